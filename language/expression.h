// One expression of dealer's input language (a condition, a count), compiled once to a
// flat program of instructions and evaluated on a deal without a tree walk or an
// allocation. The language is dealer's: its operators, comments, identifiers and bridge
// functions with dealer's meanings; numbers may also be decimal (dealer takes whole
// numbers only), and then division and remainder are exact instead of truncated.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "library/deal.h"
#include "library/trick_request.h"

namespace kestro::language {

// "file:line:column: what is wrong", the line, a caret under the column.
struct SourceError {
  std::string file;
  int line = 0, column = 0;
  std::string message, sourceLine;
  // The three lines as the tools print them (no newline after the caret).
  std::string Format() const;
};

// What an expression sees of one deal. Seats in `deal` are the library's (0 West, 1 North,
// 2 East, 3 South). `pair` is the pair turned to North-South before evaluation (see
// evaluation/contract_rule.h: SeatOfTurnedDeal(pair, seen) gives the library seat shown at
// seat `seen`); pair 1 means not turned. declarer/dummy are LIBRARY seats of the contract
// being tallied, or -1 when there is none.
struct DealContext {
  const Deal* deal = nullptr;
  int pair = 1;
  int declarer = -1, dummy = -1;
  // The counts of deal->tricks not known yet (TrickRequest::Bits): a deal dealt for a
  // run and not solved, or solved in part. tricks() of one of them is a fault.
  uint32_t unknownTricks = 0;
};

// Why an evaluation gave no value: a division or remainder by zero, `declarer`/`dummy`
// where the context has no contract, or tricks() the deal does not know yet. `offset`
// is the place in the source text.
struct EvaluationFault {
  // kNotANumber: an arithmetic step without a number for its result (infinity less
  // infinity, infinity times 0); kInfiniteTricks: score() of an infinite trick count.
  enum class Kind {
    kNone, kDivisionByZero, kRemainderByZero, kNoContract, kTricksUnknown, kNotANumber, kInfiniteTricks
  };
  Kind kind = Kind::kNone;
  int offset = 0;
  explicit operator bool() const { return kind != Kind::kNone; }
};

namespace detail {
struct Program;
}

// Copies share one compiled program; Evaluate may run on several threads at once.
class Expression {
 public:
  // Booleans are 1 / 0 as in dealer. A run-time fault (see EvaluationFault) gives NaN,
  // which no comparison meets: as a condition the deal is left out. The tools use the
  // second form and stop with the place of the fault instead.
  double Evaluate(const DealContext& context) const;
  double Evaluate(const DealContext& context, EvaluationFault& fault) const;

  // The source text, for the one-line population caption: all of the text given to
  // CompileExpression (blanks around it removed), or the expression's own part of a
  // dealer file.
  const std::string& Text() const;

  // Whether the expression names `declarer` or `dummy`, which only a tallied contract has.
  bool UsesContractSeats() const;

  // The double-dummy counts its tricks() may ask for (every seat of a denomination
  // where the seat is the contract's declarer or dummy).
  TrickRequest TricksAsked() const;

  // A fault as the tools print it: the file, line and column of its place and what went
  // wrong, with `where` (say "deal 1234") added to the message.
  SourceError FaultError(const EvaluationFault& fault, std::string_view where) const;

  // Instructions in the compiled program (for tests and limits).
  size_t Size() const;

 private:
  friend class Compiler;
  std::shared_ptr<const detail::Program> program_;
};

// Compiles one expression (a --where condition or a --count body); identifiers defined
// earlier in the same text by `name = expr` lines are allowed as dealer allows them, and
// `pointcount` / `altcount` lines change the counts as they do in a dealer file. Returns
// the error instead when it does not compile.
std::variant<Expression, SourceError> CompileExpression(std::string_view text, std::string_view sourceName);

}  // namespace kestro::language
