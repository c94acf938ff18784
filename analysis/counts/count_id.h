// The counts that the comparison ranks: the 128 combinations of the seven point-count
// options, and the well-known hand evaluations, each named as the output names it
// ("(none)", "(DL)", ..., "HCP", "Fifths", "BUM-RAP", "Controls", "Zar", "LTC", "NLTC",
// "Kaplan-Rubens"), and the parsing of a --counts list.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/counts/user_count.h"
#include "base/result.h"
#include "evaluation/options.h"

namespace kestro {

// Option combinations are numbered 0..127: bit (option - 1) set when the option is on,
// so 0 is (none), 3 is (DL) and 127 is (DLSBACU).
constexpr int kCombinations = 128;
OptionSet CombinationOptions(int combination);
int CombinationNumber(const OptionSet& options);

enum class NamedCount { kHcp, kFifths, kBumRap, kControls, kZar, kLtc, kNltc, kKaplanRubens, kKaplanRubensShape };
constexpr int kNamedCounts = 9;
constexpr std::array<NamedCount, kNamedCounts> kAllNamedCounts = {
    NamedCount::kHcp, NamedCount::kFifths, NamedCount::kBumRap, NamedCount::kControls,
    NamedCount::kZar, NamedCount::kLtc,    NamedCount::kNltc,   NamedCount::kKaplanRubens,
    NamedCount::kKaplanRubensShape};

// "HCP", "Fifths", "BUM-RAP", "Controls", "Zar", "LTC", "NLTC", "Kaplan-Rubens",
// "Kaplan-Rubens2".
const char* NamedCountName(NamedCount count);

// One count: an option combination, a named evaluation or a count of the user's.
struct CountId {
  bool named = false;
  int combination = 0;                  // when !named
  NamedCount evaluation = NamedCount::kHcp;  // when named
  bool user = false;                    // a count of the user's (named is set too: it needs the cards)
  int userIndex = 0;                    // its place in CountSelection::user
  std::string userName;

  static CountId Combination(int number) { return CountId{false, number, NamedCount::kHcp, false, 0, {}}; }
  static CountId Named(NamedCount count) { return CountId{true, 0, count, false, 0, {}}; }
  static CountId User(int index, std::string name) {
    return CountId{true, 0, NamedCount::kHcp, true, index, std::move(name)};
  }
  // The OptionCode of a combination, the evaluation's name, or the name the user gave.
  std::string Name() const;
  bool operator==(const CountId&) const = default;
};

// Which counts a run computes.
struct CountSelection {
  std::array<bool, kCombinations> combinations{};
  std::array<bool, kNamedCounts> named{};
  std::vector<UserCount> user;  // --count NAME=EXPR, in the order given

  bool AnyNamed() const;
  bool AnyCombination() const;
  // Whether a count needs the cards of each hand (a named evaluation or a user's count),
  // so that the pass must read the library rather than the evaluation cache.
  bool NeedsCards() const { return AnyNamed() || !user.empty(); }
  // Counts in output order: combinations by number, then the named ones in list order,
  // then the user's in the order given.
  std::vector<CountId> Counts() const;
};

// "all", "options", "named", or a comma-separated list whose items are named counts
// (case as printed or any case) or option combinations ("(DL)", "DL", "(none)", "none").
// An unknown item is refused with a sentence that names it.
Result<CountSelection> ParseCountSelection(std::string_view text);

}  // namespace kestro
