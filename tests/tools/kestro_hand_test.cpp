// kestro-hand: every count of a table of hands against values worked out by hand, the
// hands read in each form a player types, bad hands refused in one sentence with the
// place, the library's pairs counted as kestro-query counts them for the same
// condition, and with four hands the double-dummy tricks and par of a deal whose answer
// is plain.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/tools/run_tool.h"

namespace {

namespace fs = std::filesystem;
using kestro_test::RunWords;
using kestro_test::ToolRun;

const std::string kHand = std::string(KESTRO_BIN_DIR) + "/kestro-hand";
const std::string kQuery = std::string(KESTRO_BIN_DIR) + "/kestro-query";
const std::string kSample = (fs::path(KESTRO_TEST_DATA) / ".." / ".." / "sample" / "Library.bin").string();

ToolRun Hand(std::vector<std::string> words) {
  words.insert(words.begin(), kHand);
  return RunWords(words);
}

// The lines of one section of the text output: from the line starting with `heading`
// to the first empty line.
std::vector<std::string> Section(const std::string& output, const std::string& heading) {
  std::vector<std::string> lines;
  size_t at = output.find(heading);
  if (at == std::string::npos || (at > 0 && output[at - 1] != '\n')) return lines;
  while (at < output.size()) {
    const size_t end = output.find('\n', at);
    const std::string line = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.empty()) break;
    lines.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

struct HandCase {
  const char* text;
  std::vector<std::string> lines;  // each must be a line of the hand's section
};

// Worked out card by card: HCP A4 K3 Q2 J1; Fifths A4 K2.8 Q1.8 J1 T0.4; BUM-RAP A4.5 K3
// Q1.5 J0.75 T0.25; Controls A2 K1; Zar HCP + controls + (a + b) + (a - d); LTC the
// missing A, K, Q of the first three cards; NLTC 1.5, 1 and 0.5 for them.
TEST(KestroHand, EveryCountOfATableOfHandsIsTheOneWorkedByHand) {
  const std::vector<HandCase> cases = {
      {"SAKQ2, HJ4, DKT93, CA82",
       {"HCP 17", "Fifths 16.8", "BUM-RAP 17.5", "Controls 6", "Zar 33", "LTC 6", "NLTC 6", "Length points 0",
        "Shape 4-4-3-2 balanced", "Five-card major no", "Singleton or void no", "Six-card suit no",
        "Stoppers spades diamonds clubs"}},
      // A void, a seven-card major: 10 HCP, 3 controls, Zar 13 + (7 + 4) + (7 - 0).
      {"S-HAKQJT98D5432C32",
       {"HCP 10", "Fifths 10", "BUM-RAP 10", "Controls 3", "Zar 31", "LTC 5", "NLTC 5.5", "Length points 3",
        "Shape 7-4-2-0 unbalanced", "Five-card major yes", "Singleton or void yes", "Six-card suit yes",
        "Stoppers hearts"}},
      // A singleton king: one loser in LTC (never more than the suit's cards), 1.5 in
      // NLTC; it stops nothing.
      {"K.5432.AQJ32.432",
       {"HCP 10", "Fifths 9.6", "BUM-RAP 9.75", "Controls 3", "Zar 26", "LTC 8", "NLTC 8.5", "Length points 1",
        "Shape 5-4-3-1 unbalanced", "Five-card major no", "Singleton or void yes", "Six-card suit no",
        "Stoppers diamonds"}},
      // 10 for the ten, lower case, a void as "-" between dots' places.
      {"s 10 9 8 7 6 5 h a k q d - c j 3 2 4",
       {"HCP 10", "Fifths 10", "Controls 3", "LTC 6", "Shape 6-4-3-0 unbalanced", "Stoppers hearts clubs"}},
  };
  for (const HandCase& c : cases) {
    const ToolRun run = Hand({c.text, "--deals", "0"});
    ASSERT_EQ(run.status, 0) << c.text << "\n" << run.output;
    const std::vector<std::string> section = Section(run.output, "South  ");
    ASSERT_FALSE(section.empty()) << c.text << "\n" << run.output;
    for (const std::string& line : c.lines) EXPECT_TRUE(Has(section, line)) << c.text << ": " << line << "\n" << run.output;
  }
}

TEST(KestroHand, APairIsCountedTogetherInEveryFormOfInput) {
  // The same pair as a PBN deal, as two hands with the first at North, and dotted.
  const std::vector<std::vector<std::string>> forms = {
      {"N:AKQ2.J4.KT93.A82 - JT98.AKQ3.A84.K3 -"},
      {"SAKQ2, HJ4, DKT93, CA82", "SJT98 HAKQ3 DA84 CK3", "--seat", "north"},
      {"JT98.AKQ3.A84.K3", "AKQ2.J4.KT93.A82", "--seat", "S"},
  };
  for (const auto& form : forms) {
    std::vector<std::string> words = form;
    words.insert(words.end(), {"--deals", "0", "--count", "(DL)", "--count", "extra=hcp(north) + hcp(south) - 20"});
    const ToolRun run = Hand(words);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Has(Section(run.output, "North  "), "North  SAKQ2, HJ4, DKT93, CA82")) << run.output;
    EXPECT_TRUE(Has(Section(run.output, "South  "), "South  SJT98, HAKQ3, DA84, CK3")) << run.output;
    const std::vector<std::string> pair = Section(run.output, "North-South together");
    for (const char* line : {"HCP 34", "Controls 12", "Zar 66", "LTC 12", "NLTC 12", "Longest fit 8 spades",
                             "Major fit 8 spades", "4-4 fit yes", "Stoppers spades hearts diamonds clubs",
                             // North declares spades (four trumps each, the same HCP): South's
                             // doubleton club is a dummy point; no suit of five adds length.
                             "(DL) 34 in notrump, 35 in spades", "extra 14"})
      EXPECT_TRUE(Has(pair, line)) << line << "\n" << run.output;
  }
}

TEST(KestroHand, ABadHandIsRefusedInOneSentenceWithThePlace) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"SAKQ2, HJ4, DKT93, CA8A"}, "the ace of clubs is given twice (at character 23)"},
      {{"SAKQ2, HJ4, DKT93, CA8"}, "the hand holds 12 cards, not 13 (at character 23)"},
      {{"AKQ2.J4.KT93.A832"}, "the hand holds 14 cards, not 13"},
      {{"AKQ2.J4.KX93.A82"}, "'X' is not a card: the ranks are A K Q J T (or 10) 9 8 7 6 5 4 3 2 (at character 10)"},
      {{"AKQ2.J4.KT93A82"}, "the hand has 3 suits, not four apart by dots"},
      {{"AKQ2.J4.KT93.A82", "AT98.KQ53.A84.K3"}, "the second hand 'AT98.KQ53.A84.K3': the ace of spades is in another hand already (at character 1)"},
      {{"N:AKQ2.J4.KT93.A82 - JT98.AKQ3.A84.K3"}, "the deal has 3 hands, not four"},
      {{"N:AKQ2.J4.KT93.A82 - JT98.AKQ3.A84.K3A -"}, "the ace of clubs is in another hand already (at character 38)"},
      {{"AKQ2.J4.KT93.A82", "--seat", "middle"}, "--seat takes north, east, south or west, not 'middle'"},
      {{"AKQ2.J4.KT93.A82", "--count", "HCP", "--count", "Zar"}, "matched by one count"},
  };
  for (const auto& [words, expected] : cases) {
    const ToolRun run = Hand(words);
    EXPECT_EQ(run.status, 2) << words.front() << "\n" << run.output;
    EXPECT_NE(run.output.find("kestro-hand: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(expected), std::string::npos) << words.front() << "\n" << run.output;
    EXPECT_EQ(run.output.find("\nHCP "), std::string::npos) << "nothing is counted: " << run.output;
  }
}

// The library's part counts the pairs that kestro-query finds for the same condition,
// asked of each pair of the deals in turn (a deal's two pairs are two pairs).
TEST(KestroHand, TheLibrarysPairsAreThoseKestroQueryFinds) {
  const kestro_test::ScratchDir folder;
  // 25 HCP, both balanced, the longest fit seven cards in a minor (diamonds and clubs
  // tie): the same value, the same classes and the same longest fit.
  const ToolRun run = Hand({"AK2.KJ4.KT93.A82", "T98.Q32.A54.JT76", "--library", kSample, "--replicates", "0"});
  ASSERT_EQ(run.status, 0) << run.output;
  std::smatch match;
  ASSERT_TRUE(std::regex_search(run.output, match,
                                std::regex("Pairs like 25 HCP, both balanced, the longest fit 7 cards in a minor: ([0-9,]+)")))
      << run.output;
  std::string digits = match[1];
  digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
  const long long like = std::stoll(digits);
  EXPECT_GT(like, 30);
  // The condition with the fit said exactly: the longest fit 7 cards, in a minor.
  const auto exactly = [&](const std::string& first, const std::string& second) {
    const std::string balanced = "any 4333 + any 4432 + any 5332";
    const auto suit = [&](const std::string& s) { return s + "(" + first + ") + " + s + "(" + second + ")"; };
    const std::string condition = "hcp(" + first + ") + hcp(" + second + ") == 25 && shape(" + first + ", " +
                                  balanced + ") && shape(" + second + ", " + balanced + ") && " + suit("spades") +
                                  " < 7 && " + suit("hearts") + " < 7 && " + suit("diamonds") + " <= 7 && " +
                                  suit("clubs") + " <= 7 && (" + suit("diamonds") + " == 7 || " + suit("clubs") +
                                  " == 7)";
    const fs::path file = folder.path() / ("x_" + first + ".dlr");
    kestro_test::WriteBytes(file, "produce 10000000\ncondition " + condition + "\naction average hcp(" + first + ")\n");
    const ToolRun q = RunWords({kQuery, file.string(), "--library", kSample});
    std::smatch m;
    EXPECT_TRUE(std::regex_search(q.output, m, std::regex("Produced ([0-9]+) hands"))) << q.output;
    return m.empty() ? -1 : std::stoll(m[1]);
  };
  EXPECT_EQ(like, exactly("north", "south") + exactly("east", "west"));

  // With one hand, the pairs where either hand matches: 17 HCP and balanced.
  const ToolRun one = Hand({"AKQ2.J4.KT93.A82", "--library", kSample, "--replicates", "0", "--json"});
  ASSERT_EQ(one.status, 0) << one.output;
  ASSERT_TRUE(std::regex_search(one.output, match, std::regex("\"pairsLike\": \"17 HCP, balanced\", \"hands\": 1, \"pairs\": ([0-9]+)")))
      << one.output;
  const long long oneHand = std::stoll(match[1]);
  const auto eitherHand = [&](const std::string& first, const std::string& second) {
    const std::string balanced = "any 4333 + any 4432 + any 5332";
    const auto hand = [&](const std::string& seat) {
      return "(hcp(" + seat + ") == 17 && shape(" + seat + ", " + balanced + "))";
    };
    const fs::path file = folder.path() / ("o_" + first + ".dlr");
    kestro_test::WriteBytes(file, "produce 10000000\ncondition " + hand(first) + " || " + hand(second) +
                                      "\naction average hcp(" + first + ")\n");
    const ToolRun q = RunWords({kQuery, file.string(), "--library", kSample});
    std::smatch m;
    EXPECT_TRUE(std::regex_search(q.output, m, std::regex("Produced ([0-9]+) hands"))) << q.output;
    return m.empty() ? -1 : std::stoll(m[1]);
  };
  EXPECT_EQ(oneHand, eitherHand("north", "south") + eitherHand("east", "west"));
}

TEST(KestroHand, FewPairsAreSaidPlainlyAndNoLibraryIsAFailureAfterTheCounts) {
  const ToolRun few = Hand({"AKQ2.AKQ2.AK3.A2", "JT98.J43.QJT.KQJ", "--library", kSample, "--replicates", "0"});
  ASSERT_EQ(few.status, 0) << few.output;
  EXPECT_TRUE(few.output.find("Fewer than 30 pairs: too few to say much") != std::string::npos ||
              few.output.find("The library holds no such pair.") != std::string::npos)
      << few.output;

  const kestro_test::ScratchDir empty;
  const ToolRun none = Hand({"AKQ2.J4.KT93.A82", "--folder", empty.path().string()});
  EXPECT_EQ(none.status, 1) << none.output;
  EXPECT_NE(none.output.find("HCP 17"), std::string::npos) << none.output;
  EXPECT_NE(none.output.find("is not found in"), std::string::npos) << none.output;
}

// Each seat holds one whole suit: each side makes a grand slam in its suits (the trumps
// in one hand, the other hand's suit ruffed) and nothing in notrump. North-South's 7S outranks East-West's 7H, and East-West's only
// way above it, 7NT, goes down thirteen: par is North-South's 7S, 1510 or 2210.
TEST(KestroHand, FourHandsGetTheirDoubleDummyTricksAndPar) {
  const ToolRun run = Hand({"N:AKQJT98765432... .AKQJT98765432.. ..AKQJT98765432. ...AKQJT98765432", "--deals", "0",
                            "--json"});
  ASSERT_EQ(run.status, 0) << run.output;
  if (run.output.find("no double-dummy solver") != std::string::npos) GTEST_SKIP() << "built without DDS";
  for (const char* part : {"\"North\": {\"NT\": 0, \"S\": 13, \"H\": 0", "\"East\": {\"NT\": 0, \"S\": 0, \"H\": 13",
                           "\"South\": {\"NT\": 0, \"S\": 13, \"H\": 0, \"D\": 13",
                           "{\"vulnerable\": \"none\", \"score\": 1510", "{\"vulnerable\": \"both\", \"score\": 2210"})
    EXPECT_NE(run.output.find(part), std::string::npos) << part << "\n" << run.output;
  // Every seat's hand is counted too.
  EXPECT_NE(run.output.find("\"seat\": \"West\", \"cards\": \"S-, H-, D-, CAKQJT98765432\""), std::string::npos)
      << run.output;
}

}  // namespace
