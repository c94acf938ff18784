// A count of the user's own (--count NAME=EXPR, the window's box of counts): a name and
// an expression of dealer's language, scored beside the option combinations and the
// named evaluations. It is evaluated on every hand a pass tallies, with the deal turned
// so that the pair sits North-South and `declarer` / `dummy` the seats of the contract
// being tallied; its values are kept to the nearest 0.05 between -50 and 150.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "language/expression.h"

namespace kestro {

struct UserCount {
  std::string name;
  language::Expression expression;
};

// Values are fixed-point in units of 1 / kUserCountScale; the lowest and highest values
// kept (a value beyond them counts at the end it passed).
constexpr int kUserCountScale = 20;
constexpr int kUserCountLowest = -50, kUserCountHighest = 150;
// Counts of the user's in one pass, at most.
constexpr int kMaxUserCounts = 64;

// "NAME=EXPR" or "NAME = EXPR": the name is letters, digits and the characters
// _ - + . ( ) and may not be one of the counts the program names already (HCP, Zar,
// (DL), none, ...). An error's column is that of the definition's own text; `line`
// says which line of a box or file it is.
std::variant<UserCount, language::SourceError> ParseUserCount(std::string_view definition,
                                                              std::string_view sourceName, int line = 1);

// The definitions of a box, one a line; empty lines and lines starting with # are
// skipped. Two counts of one name are refused at the second.
std::variant<std::vector<UserCount>, language::SourceError> ParseUserCounts(std::string_view lines,
                                                                            std::string_view sourceName);

// The fixed-point value of a count's result, limited to the range kept.
inline int UserCountUnits(double value) {
  const double units = value * kUserCountScale;
  constexpr double low = kUserCountLowest * kUserCountScale, high = kUserCountHighest * kUserCountScale;
  const double limited = units < low ? low : units > high ? high : units;
  return static_cast<int>(limited < 0 ? limited - 0.5 : limited + 0.5);
}

}  // namespace kestro
