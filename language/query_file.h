// A whole dealer input file as kestro-query and kestro-simulate run it: the condition,
// the limits, the vulnerability and dealer of the printed boards, the cards predealt
// and the actions, every expression compiled. The file's pointcount and altcount
// settings are in its expressions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "language/expression.h"
#include "library/board_conditions.h"
#include "library/random_deal.h"
#include "library/trick_request.h"

namespace kestro::language {

// One piece of a printes list: a text, an end of line, or an expression's value.
struct PrintItem {
  enum class Kind { kText, kNewline, kValue };
  Kind kind = Kind::kText;
  std::string text;
  int expression = -1;  // index into Action::expressions
};

struct Action {
  enum class Kind {
    kPrintAll, kPrint, kPrintEw, kPrintPbn, kPrintCompact, kPrintOneLine, kPrintEs, kAverage, kFrequency
  };
  Kind kind = Kind::kPrintAll;
  std::string label;                 // average and frequency: the optional text
  bool labelGiven = false;           // a text was given, even an empty one
  // print: the seats, library numbering, each once in dealer's order (north, east,
  // south, west) whatever the order given
  std::vector<int> seats;
  std::vector<PrintItem> items;      // printes
  std::vector<Expression> expressions;  // average 1; frequency 1 or 2; printcompact/printoneline 0 or 1
  double low[2]{}, high[2]{};        // frequency bounds, per dimension
};

struct QueryFile {
  std::optional<Expression> condition;  // absent: every deal
  int64_t generate = -1, produce = -1;  // -1: not given; 0 means dealer's default too
  Vulnerability vulnerable = Vulnerability::kNone;
  bool vulnerableGiven = false;
  int dealer = 1;  // seat, library numbering
  bool dealerGiven = false;
  Predeal predeal;  // the cards of every predeal statement
  std::vector<Action> actions;  // empty: printall
};

// Where the deals a file runs over come from.
enum class DealOrigin {
  kLibrary,       // a library's deals, dealt already: predeal is refused
  kDealtAtRandom  // dealt for the run: predeal hands its cards out first
};

// Parses and compiles a dealer input file. `declarer` and `dummy` are refused as
// seats: no contract is tallied.
std::variant<QueryFile, SourceError> CompileQueryFile(std::string_view text, std::string_view sourceName,
                                                      DealOrigin origin = DealOrigin::kLibrary);

// The double-dummy counts that tricks() asks for anywhere in the file, and in its
// condition alone.
TrickRequest TricksAsked(const QueryFile& file);
TrickRequest TricksAskedByCondition(const QueryFile& file);

}  // namespace kestro::language
