// The parts of a condition in dealer's language that the question window's pickers
// write, and the reading of a condition back into them. A condition is read as clauses
// joined by && (or `and`) at its top level; each clause that has the form some picker
// writes sets that picker, whatever its blanks, brackets, synonyms (and, not, spade,
// hcps, ...) and order of shapes; every other clause is kept as typed, so a condition
// that the pickers cannot show loses nothing. The shapes and fits are written from the
// patterns and lengths of evaluation/hand_shape.h, so a picker means what the core's
// classes mean.
//
// The pair is the pair of the question, turned to sit North-South.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

// What one hand's picker asks of it.
enum class HandShapeChoice {
  kAny,
  kBalanced,                // 4333 4432 5332
  kBalancedOrSemiBalanced,  // also 5422 6322
  kUnbalanced,              // neither
  kFiveCardMajor,           // five or more spades or hearts
  kSingletonOrVoid,
  kSixCardSuit,             // six or more cards in a suit
};
constexpr int kHandShapeChoices = 7;

// What the fit picker asks of the pair.
enum class FitChoice {
  kAny,
  kMajorFit,          // eight cards or more in a major
  kLongMajorFit,      // nine cards or more in a major
  kNoMajorFit,        // seven cards at most in each major
  kFourFourMajorFit,  // four cards each in a major
  kFourFourFit,       // four cards each in some suit
  kLongestFitOf,      // the longest fit holds exactly `fitLength` cards
  kFitOfAtLeast,      // some fit holds `fitLength` cards or more
};
constexpr int kFitChoices = 8;

struct QuestionCondition {
  // The range of the question's count; an end absent is open.
  std::optional<double> low, high;
  HandShapeChoice north = HandShapeChoice::kAny;
  HandShapeChoice south = HandShapeChoice::kAny;
  FitChoice fit = FitChoice::kAny;
  int fitLength = 8;
  // The clauses no picker shows, as typed, in their order.
  std::vector<std::string> kept;

  bool operator==(const QuestionCondition&) const = default;
};

// How the question's count is written in dealer's language, for its range: the pair's
// value as an expression ("hcp(north) + hcp(south)") and whether it takes whole values
// only (then `> 24` reads as `>= 25`). An empty expression: the count has no form in
// the language, and its range is never part of the text.
struct CountExpression {
  std::string expression;
  bool whole = true;
};

// The condition's text: the range (when withRange and the count has a form), North's
// shape, South's, the fit, then the clauses kept, one a line and joined by &&. Empty
// when nothing is asked.
std::string ConditionText(const QuestionCondition& condition, const CountExpression& count, bool withRange = true);

// The pickers of a condition's text, and the clauses they cannot show. A text whose
// top level is not a conjunction (an || or ?: outside brackets), or that defines names
// or changes the point counts, is kept whole.
QuestionCondition ReadConditionText(std::string_view text, const CountExpression& count);

// The clause one hand's choice writes for a seat ("north", "south"); empty for kAny.
std::string ShapeClause(HandShapeChoice choice, std::string_view seat);
// The clause of a fit choice; empty for kAny.
std::string FitClause(FitChoice choice, int fitLength);

}  // namespace kestro
