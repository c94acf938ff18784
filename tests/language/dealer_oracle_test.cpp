// Every bridge function and operator of the language against dealer itself: dealer deals
// with a fixed seed and prints each deal (printoneline) and the values of a long list of
// expressions (printes); the same file compiled here must give the same values on every
// deal. Skipped when dealer is not installed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "language/query_file.h"
#include "library/deal.h"
#include "library/pbn_form.h"
#include "library/pbn_tags.h"
#include "library/record_writer.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;
using kestro::language::Action;
using kestro::language::PrintItem;
using kestro::language::QueryFile;

std::string DealerProgram() {
  for (const char* path : {"/usr/games/dealer", "/usr/bin/dealer"})
    if (fs::exists(path)) return path;
  return {};
}

// A deal as printoneline writes it: "n S.H.D.C e ... s ... w ...".
bool DealFromOneLine(const std::string& line, kestro::Deal& deal) {
  std::istringstream words(line);
  std::string seat[4], hand[4];
  for (int i = 0; i < 4; ++i)
    if (!(words >> seat[i] >> hand[i])) return false;
  if (seat[0] != "n" || seat[1] != "e" || seat[2] != "s" || seat[3] != "w") return false;
  kestro::CardHolders cards{};
  const std::string value = "N:" + hand[0] + " " + hand[1] + " " + hand[2] + " " + hand[3];
  if (kestro::ParsePbnDeal(value, cards) != nullptr) return false;
  uint8_t record[kestro::kBinaryRecordLength];
  kestro::EncodeBinaryRecord(cards, kestro::TrickTable{}, record);
  return kestro::DecodeBinaryRecord(record, deal) == nullptr;
}

// dealer's IMP scale is wrong in two places: it gives 10 IMPs for 420 (the WBF scale
// gives 9: 370 to 420) and 16 for 1200 to 1290 (the scale gives 15: 1100 to 1290). Ours
// is the WBF scale; where dealer slips, its value is one IMP more than ours.
bool DealersImpsSlip(const kestro::language::Expression& expression, const kestro::language::DealContext& context,
                     long long dealers, double ours) {
  const std::string& text = expression.Text();
  if (text.rfind("imps(", 0) != 0) return false;
  auto argument = kestro::language::CompileExpression(text.substr(5, text.size() - 6), "argument");
  if (!std::holds_alternative<kestro::language::Expression>(argument)) return false;
  const double difference = std::get<kestro::language::Expression>(argument).Evaluate(context);
  const double size = std::abs(difference);
  const bool slipping = (size > 410 && size <= 420) || (size > 1190 && size <= 1290);
  return slipping && std::abs(static_cast<double>(dealers) - ours) == 1 && (dealers > ours) == (difference > 0);
}

// Runs dealer on the file and compares every printes value with ours. Returns the
// number of deals compared; failures name the expression and the first deal it differs on.
int CompareWithDealer(const std::string& fileText, int seed, std::string dealerText = {}) {
  if (dealerText.empty()) dealerText = fileText;
  const std::string dealer = DealerProgram();
  kestro_test::ScratchDir scratch;
  const fs::path file = scratch.path() / "oracle.dl";
  const fs::path output = scratch.path() / "oracle.out";
  kestro_test::WriteBytes(file, dealerText);
  const std::string command = dealer + " -s " + std::to_string(seed) + " " + file.string() + " > " + output.string();
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << "dealer failed on\n" << dealerText;
    return 0;
  }

  auto compiled = kestro::language::CompileQueryFile(fileText, "oracle.dl");
  if (auto* error = std::get_if<kestro::language::SourceError>(&compiled)) {
    ADD_FAILURE() << error->Format();
    return 0;
  }
  const QueryFile& query = std::get<QueryFile>(compiled);
  const Action* values = nullptr;
  for (const Action& action : query.actions)
    if (action.kind == Action::Kind::kPrintEs) values = &action;
  if (values == nullptr) {
    ADD_FAILURE() << "no printes";
    return 0;
  }
  std::vector<const kestro::language::Expression*> expressions;
  for (const PrintItem& item : values->items)
    if (item.kind == PrintItem::Kind::kValue) expressions.push_back(&values->expressions[item.expression]);

  std::istringstream lines(kestro_test::ReadBytes(output));
  std::string line;
  kestro::Deal deal;
  int deals = 0;
  std::map<size_t, std::string> firstFailure;
  std::map<size_t, int> failures;
  while (std::getline(lines, line)) {
    if (line.rfind("n ", 0) != 0) continue;
    if (!DealFromOneLine(line, deal)) {
      ADD_FAILURE() << "cannot read dealer's deal: " << line;
      return deals;
    }
    std::string valueLine;
    std::getline(lines, valueLine);
    std::istringstream numbers(valueLine);
    kestro::language::DealContext context;
    context.deal = &deal;
    for (size_t i = 0; i < expressions.size(); ++i) {
      long long expected = 0;
      if (!(numbers >> expected)) {
        ADD_FAILURE() << "dealer printed too few values: " << valueLine;
        return deals;
      }
      const double ours = expressions[i]->Evaluate(context);
      if (ours != static_cast<double>(expected) && !DealersImpsSlip(*expressions[i], context, expected, ours)) {
        if (failures[i]++ == 0)
          firstFailure[i] = line + ": dealer " + std::to_string(expected) + ", ours " + std::to_string(ours);
      }
    }
    ++deals;
  }
  for (const auto& [index, count] : failures)
    ADD_FAILURE() << expressions[index]->Text() << " differs on " << count << " of " << deals
                  << " deals, first " << firstFailure[index];
  return deals;
}

// The printes list of values separated by blanks, one line per deal.
std::string OracleFile(int deals, const std::string& settings, const std::vector<std::string>& expressions) {
  std::string text = settings + "generate " + std::to_string(deals) + "\nproduce " + std::to_string(deals) +
                     "\naction printoneline, printes (";
  for (size_t i = 0; i < expressions.size(); ++i) text += expressions[i] + ", \" \", ";
  return text + "\\n)\n";
}

std::vector<std::string> HandFunctions(const std::string& seat, bool everything) {
  static const char* const kSuits[] = {"spades", "hearts", "diamonds", "clubs"};
  std::vector<std::string> list;
  const auto add = [&](const std::string& function) {
    list.push_back(function + "(" + seat + ")");
    for (const char* suit : kSuits) list.push_back(function + "(" + seat + ", " + suit + ")");
  };
  for (const char* suit : kSuits) list.push_back(std::string(suit) + "(" + seat + ")");
  add("hcp");
  add("control");
  add("loser");
  list.push_back("cccc(" + seat + ")");
  for (const char* suit : kSuits) list.push_back("quality(" + seat + ", " + suit + ")");
  if (everything) {
    for (int n = 0; n < 10; ++n) add("pt" + std::to_string(n));
    for (const char* synonym : {"tens", "jacks", "queens", "kings", "aces", "top2", "top3", "top4", "top5", "c13"})
      list.push_back(std::string(synonym) + "(" + seat + ", spades)");
    for (const char* singular : {"jack", "queen", "king", "ace", "hcps", "controls", "losers", "spade", "club"})
      list.push_back(std::string(singular) + "(" + seat + ")");
  }
  return list;
}

std::vector<std::string> AllExpressions() {
  std::vector<std::string> list;
  for (const char* seat : {"north", "west"})
    for (const std::string& e : HandFunctions(seat, true)) list.push_back(e);
  for (const char* seat : {"east", "south"})
    for (const std::string& e : HandFunctions(seat, false)) list.push_back(e);
  for (const char* e : {
           "shape(north, any 4333 + any 4432 + any 5332)", "shape(east, 54xx)", "shape(south, any 5xxx - any 0xxx)",
           "shape(west, xx6x + xx7x - any 4xxx - any 5xxx)", "shape(north, any 4333, any 4432, 2335, 3325)",
           "shape(east, any 55xx + any 6xx0)", "shape(south, 3xx4 - 3334)", "shape(west, any 7xxx)",
           "hascard(north, AS)", "hascard(east, TC)", "hascard(south, 2D)", "hascard(west, 9H)", "hascard(north, KH)",
           "score(nv, x3N, 6 + hcp(north) % 8)", "score(vul, x4S, 5 + hcp(south) % 9)",
           "score(nv, x6C, 8 + hcp(east) % 6)", "score(vul, x7H, 10 + hcp(west) % 4)",
           "score(nv, x1D, 5 + spades(north))", "score(vul, x2N, 4 + hearts(north))",
           "score(nv, x5D, 7 + diamonds(west))", "score(vul, x3C, 13 - clubs(east))",
           "score(nv, x7N, 13 - loser(south) % 3)", "score(vul, x6S, 11 + hcp(north) % 3)",
           "imps((hcp(north) - hcp(south)) * 37)", "imps((hcp(east) - hcp(west)) * 211)",
           "imps(score(vul, x6N, hcp(north) % 14) - score(nv, x3N, hcp(south) % 14))",
           "imps(cccc(north) - cccc(south))", "imps(5 * (quality(east, spades) - quality(west, hearts)))",
           "(hcp(north) - hcp(south)) / 3", "(hcp(north) - hcp(south)) % 4", "(0 - hcp(east)) / 4 * 3 % 5", "2 * -3 - hcp(south)",
           "hcp(north) > 12 ? cccc(north) : loser(south) * -7", "!spades(east) + not hearts(east) * 2",
           "hcp(north) >= 10 && spades(north) > 3 || clubs(west) == 2",
           "hcp(west) < 8 or hcp(west) > 14 and !(hearts(west) != 4)",
           "shape(north, any 4333) ? 1 : shape(north, any 4432) ? 2 : 3"})
    list.push_back(e);
  return list;
}

TEST(DealerOracle, EveryFunctionGivesDealersValuesOnAHundredThousandDeals) {
  if (DealerProgram().empty()) GTEST_SKIP() << "dealer is not installed";
  EXPECT_EQ(CompareWithDealer(OracleFile(100000, "", AllExpressions()), 20261225), 100000);
}

// pointcount and altcount change hcp and the alternative counts, wherever they stand.
// dealer itself numbers altcount two off its manual: its `altcount N` changes ptN-2 (its
// altcount 0 changes hcp's table, its altcount 1 nothing that can be seen). We follow the
// manual (altcount N changes ptN), so dealer is given altcount N + 2.
TEST(DealerOracle, PointcountAndAltcountGiveDealersValues) {
  if (DealerProgram().empty()) GTEST_SKIP() << "dealer is not installed";
  const auto settings = [](int shift) {
    const auto altcount = [&](int n) { return "altcount " + std::to_string(n + shift); };
    return "pointcount 6 4 2 1 1 0 0 0 0 0 0 0 1\n" + altcount(0) + " 1 1 1 1 1 1 1 1 1 1 1 1 1\n" + altcount(5) +
           " 3 2 1\n" + altcount(9) + " 0 0 0 0 0 0 0 0 0 0 0 0 5\n" + altcount(8) + " 1 1 1 1 1 1\n";
  };
  std::vector<std::string> list;
  for (const char* seat : {"north", "east"})
    for (const char* function : {"hcp", "pt0", "tens", "pt5", "aces", "top2", "pt9", "c13", "pt3", "top5", "pt4"}) {
      list.push_back(std::string(function) + "(" + seat + ")");
      list.push_back(std::string(function) + "(" + seat + ", hearts)");
    }
  EXPECT_EQ(CompareWithDealer(OracleFile(20000, settings(0), list), 7, OracleFile(20000, settings(2), list)), 20000);
}

}  // namespace
