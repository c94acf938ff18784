// The command line of kestro-hand: the hands read and every count named before anything
// touches a file, so a bad hand or count never starts a pass.
#pragma once

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/counts/count_id.h"
#include "analysis/counts/user_count.h"
#include "analysis/decisions/decision.h"
#include "library/deal_source.h"
#include "library/hand_text.h"
#include "stats/deal_resampling.h"
#include "tools/common/shared_options.h"
#include "tools/common/tool_main.h"

namespace kestro {

// Filled in two steps: the options write the upper fields as plain text or numbers, then
// CheckHandArguments turns the texts into the lower ones. The lower fields can be relied on only
// after that check has returned an empty string.
struct HandArguments {
  std::vector<std::string> handTexts;  // the operands, as given
  std::string seatText = "south";
  std::vector<std::string> countTexts;  // every --count as given
  // Empty means the option was not given, and the defaults of scorings and vulnerabilities below
  // then stand.
  std::string scoring, vulnerability;
  bool json = false;
  std::string folder = ".";
  std::vector<std::string> libraries;
  LibraryReading libraryReading;
  int threads = DefaultThreads();
  // No value means the whole library, which differs from 0, a request to read nothing.
  std::optional<int64_t> deals;
  int replicates = kDefaultReplicates;
  uint64_t seed = kDefaultResamplingSeed;

  // What the checks make of them.
  CardHolders cards{};  // kNoSeat where no hand given holds the card
  int seat = kSouth;    // the seat of the first hand (not of a PBN deal)
  // Stays at HCP unless a --count names another of the program's counts; option codes and the
  // user's own counts leave it alone.
  NamedCount lookupCount = NamedCount::kHcp;
  std::vector<OptionSet> combinations;  // option codes asked for, in order
  std::vector<UserCount> userCounts;
  std::vector<Scoring> scorings = {Scoring::kImps, Scoring::kMatchpoints, Scoring::kTotal};
  // 0 is not vulnerable, 1 vulnerable.
  std::vector<int> vulnerabilities = {0, 1};
};

// "north", "n", ... in any case: the seat, or -1.
inline int SeatOfWord(std::string_view word) {
  // The position in this list is the seat's number, so the order must match the seat constants.
  // The four initials differ, which lets one letter name a seat: "N" gives 1. An empty word
  // matches nothing and gives -1.
  static constexpr std::string_view kNames[kSeats] = {"west", "north", "east", "south"};
  std::string lower;
  // tolower is undefined for negative values other than EOF, which a plain char can hold for
  // letters outside ASCII; the inner cast prevents that.
  for (const char c : word) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (int seat = 0; seat < kSeats; ++seat)
    if (lower == kNames[seat] || (lower.size() == 1 && lower[0] == kNames[seat][0])) return seat;
  return -1;
}

// The options are handed addresses inside a, and two of them a reference to it, so a must stay
// where it is until the line has been parsed.
inline void DeclareHandOptions(tools::CommandLine& line, HandArguments& a) {
  using tools::ValueKind;
  line.Operands("HAND",
                "a hand (SAKQ2,HJ4,DKT93,CA82 or AKQ2.J4.KT93.A82), a second hand for\n"
                "partner, or a PBN deal N:AKQ2.J4.KT93.A82 - JT98.AKQ3.A84.K3 - ('-'\n"
                "for a hand not given)",
                [&a](std::string_view text) -> std::string {
                  // A returned sentence refuses the operand and an empty string accepts it.
                  // Whether the two are plain hands or a deal is left to CheckHandArguments, which
                  // sees them together.
                  if (a.handTexts.size() == 2) return "at most two hands are given (or one PBN deal)";
                  a.handTexts.emplace_back(text);
                  return std::string();
                });
  line.Text("--seat", "SEAT", "the seat of the first hand: north, east, south (default) or west", &a.seatText);
  line.Texts("--count", "NAME",
             "the count the library's pairs are matched by: HCP (default), Fifths,\n"
             "BUM-RAP, Controls, Zar, LTC, NLTC, Kaplan-Rubens; an option code such\n"
             "as (DL) to show that combination too; or NAME=EXPR, a count of your\n"
             "own in dealer's input language. Repeatable",
             &a.countTexts, ValueKind::kWord);
  line.Text("--scoring", "WHICH", "the decisions at imps, mp, total, a comma-separated list, or all (default)",
            &a.scoring);
  line.Choice("--vulnerability", {"none", "vul", "all"},
              "the decisions not vulnerable, vulnerable or both (default all); with\n"
              "four hands, par with neither side vulnerable, both, or all four ways",
              &a.vulnerability);
  line.Flag("--json", "everything as one JSON object on standard output", &a.json);
  tools::AddFolderOption(line, &a.folder);
  tools::AddLibraryOption(line, &a.libraries, tools::kLibraryHelp);
  tools::AddDistinctOption(line, &a.libraryReading, tools::kDistinctHelp);
  tools::AddStrictOption(line, &a.libraryReading, tools::kStrictHelp);
  tools::AddThreadsOption(line, &a.threads, nullptr, "threads to use, " + tools::ThreadsRangeText());
  // The lowest value here is 0, where kestro-decide starts at 1: this tool still has something to
  // say about a hand without the library.
  tools::AddDealsOption(line, &a.deals, 0, tools::kMostDeals, "library deals 1..N (default: all; 0 reads nothing)");
  line.Number("--replicates", "N",
              "deal-resampled replicates behind the decisions' intervals (default " +
                  std::to_string(kDefaultReplicates) + "; 0: none)",
              0, kMaxReplicates, [&a](uint64_t value) { a.replicates = static_cast<int>(value); });
  tools::AddSeedOption(line, &a.seed, nullptr,
                       "the seed of the resampling (default " + std::to_string(kDefaultResamplingSeed) + ")");
}

// The hand's place in a sentence: "hand 2 ('SAKQ2 HJ4'), at character 5".
inline std::string HandProblemText(const std::string& which, const std::string& text, const HandTextProblem& p) {
  // The place counts from 0 and is shown from 1, so place 4 reads "at character 5".
  return which + " '" + text + "': " + p.reason + " (at character " + std::to_string(p.place + 1) + ")";
}

// Returns the first refusal as a sentence, or an empty string when all is well. A refusal leaves
// the derived fields partly filled. The seat is settled before the hands because it decides where
// they go.
inline std::string CheckHandArguments(HandArguments& a) {
  // Checked even for a PBN deal, which names its own seats: a misspelt --seat is refused there
  // too.
  a.seat = SeatOfWord(a.seatText);
  if (a.seat < 0) return "--seat takes north, east, south or west, not '" + a.seatText + "'";
  if (a.handTexts.empty()) return "give a hand (such as SAKQ2,HJ4,DKT93,CA82), two hands, or a PBN deal";
  // Every card starts without a holder, and both hands are then added to the same array.
  a.cards.fill(kNoSeat);
  if (IsPbnDealText(a.handTexts.front())) {
    if (a.handTexts.size() > 1) return "a PBN deal gives every hand: give no second hand beside it";
    if (auto problem = AddPbnDealText(a.handTexts.front(), a.cards))
      return HandProblemText("the deal", a.handTexts.front(), *problem);
  } else {
    for (size_t i = 0; i < a.handTexts.size(); ++i) {
      // Cannot be true for the first text, already tested above; it catches a plain hand followed
      // by a deal.
      if (IsPbnDealText(a.handTexts[i])) return "a PBN deal gives every hand: give no other hand beside it";
      // With --seat north the first hand sits North and the second South.
      const int seat = i == 0 ? a.seat : PartnerSeat(a.seat);
      if (auto problem = AddHandText(a.handTexts[i], seat, a.cards))
        return HandProblemText(i == 0 ? "the hand" : "the second hand", a.handTexts[i], *problem);
    }
  }
  // Tells HCP by default from HCP by name. "--count Zar" alone replaces the default, while
  // "--count HCP --count Zar" is refused.
  bool lookupGiven = false;
  for (const std::string& text : a.countTexts) {
    // An equals sign marks a count of the user's own; such a text never reaches the reading of
    // named counts and option codes.
    if (text.find('=') != std::string::npos) {
      auto parsed = ParseUserCount(text, "--count");
      if (auto* failure = std::get_if<language::SourceError>(&parsed)) return failure->Format();
      UserCount count = std::get<UserCount>(std::move(parsed));
      for (const UserCount& other : a.userCounts)
        if (other.name == count.name) return "--count " + count.name + " is given twice";
      a.userCounts.push_back(std::move(count));
      continue;
    }
    const Result<CountSelection> selection = ParseCountSelection(text);
    if (!selection) return "--count: " + selection.message();
    // One text can select several combinations. They are added in index order, text after text as
    // given.
    for (int c = 0; c < kCombinations; ++c)
      if (selection->combinations[c]) a.combinations.push_back(CombinationOptions(c));
    for (const NamedCount count : kAllNamedCounts)
      if (selection->named[static_cast<size_t>(count)]) {
        // Naming the same count again passes; a different one is refused, also when a single text
        // selects both.
        if (lookupGiven && count != a.lookupCount)
          return "--count: the library's pairs are matched by one count; " + std::string(NamedCountName(a.lookupCount)) +
                 " and " + NamedCountName(count) + " are both named";
        a.lookupCount = count;
        lookupGiven = true;
      }
  }
  // The parser's answer is a refusal, empty when the list was read.
  if (!a.scoring.empty())
    if (std::string refused = tools::ParseScoringList(a.scoring, a.scorings); !refused.empty()) return refused;
  // "all" and a missing option both fall through and keep the two defaults.
  if (a.vulnerability == "none") a.vulnerabilities = {0};
  else if (a.vulnerability == "vul") a.vulnerabilities = {1};
  return std::string();
}

// Parsing and checking in one call, with the same two functions in that order, so a caller never
// gets arguments that skipped the check.
inline tools::ParsedArguments<HandArguments> ParseHandArguments(int argc, const char* const* argv) {
  return tools::ParseArguments<HandArguments>("kestro-hand", argc, argv, DeclareHandOptions, CheckHandArguments);
}

}  // namespace kestro
