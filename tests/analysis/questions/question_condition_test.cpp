/*
 * Tests the two directions between a QuestionCondition, the picker settings of a question, and its
 * text in the condition language. The first test writes each condition with ConditionText,
 * compiles the text and reads it back with ReadConditionText, expecting an equal condition. The
 * second starts from typed text and checks which clauses become picker values and which stay in
 * kept. The last evaluates the clauses on the deals of a fixture file and compares them with the
 * core's own shape and fit functions, so a clause must be right in meaning as well as in spelling.
 */
#include "analysis/questions/question_condition.h"

#include <gtest/gtest.h>

#include <variant>

#include "evaluation/hand_shape.h"
#include "language/expression.h"
#include "library/deal_source.h"
#include "tests/support/test_files.h"

namespace kestro {
namespace {

const CountExpression kHcp{"hcp(north) + hcp(south)", true};

// ADD_FAILURE records the message but does not leave the function. For text that fails to compile,
// std::get then throws and ends the test, so no caller goes on with a missing expression.
language::Expression Compile(const std::string& text) {
  auto compiled = language::CompileExpression(text, "condition");
  if (auto* error = std::get_if<language::SourceError>(&compiled)) ADD_FAILURE() << error->Format();
  return std::get<language::Expression>(compiled);
}

TEST(QuestionCondition, EveryPickerWritesAConditionThatReadsBackToItself) {
  std::vector<QuestionCondition> conditions;
  // The casts below need the enumerators of both choices to run from 0 without gaps.
  for (int north = 0; north < kHandShapeChoices; ++north)
    for (int fit = 0; fit < kFitChoices; ++fit) {
      QuestionCondition condition;
      condition.north = static_cast<HandShapeChoice>(north);
      // South runs fit places ahead of North, so equal and different shapes for the two hands both
      // occur.
      condition.south = static_cast<HandShapeChoice>((north + fit) % kHandShapeChoices);
      condition.fit = static_cast<FitChoice>(fit);
      // Lengths cycle through 7, 8 and 9 with the fit.
      condition.fitLength = 7 + fit % 3;
      // The remainder of fit by 3 picks the form of the range. Fit 0 gives 25 to 25, fit 3 gives
      // 25 to 26, fit 1 has only an upper bound of 26, and fit 2 has no bounds.
      if (fit % 3 == 0) condition.low = 25;
      if (fit % 3 != 2) condition.high = 25 + fit % 2;
      conditions.push_back(condition);
    }
  QuestionCondition kept;
  kept.low = 20;
  // Clauses that no picker stands for must come back in the same order and spelling.
  kept.kept = {"spades(north) >= 3", "hascard(south, AS)"};
  conditions.push_back(kept);
  for (const QuestionCondition& condition : conditions) {
    const std::string text = ConditionText(condition, kHcp);
    SCOPED_TRACE(text);
    Compile(text);
    QuestionCondition read = ReadConditionText(text, kHcp);
    // Only these two fits write their length into the text. For the others it cannot be read back,
    // so it is copied over before the comparison of whole conditions.
    if (condition.fit != FitChoice::kLongestFitOf && condition.fit != FitChoice::kFitOfAtLeast)
      read.fitLength = condition.fitLength;
    EXPECT_TRUE(read == condition);
  }
  EXPECT_EQ(ConditionText(QuestionCondition{}, kHcp), "");
  // Without a form in the language, the range is not written (nor read).
  QuestionCondition zar;
  zar.low = 50;
  zar.north = HandShapeChoice::kBalanced;
  EXPECT_EQ(ConditionText(zar, CountExpression{}), "shape(north, any 4333 + any 4432 + any 5332)");
  // The third argument, when false, leaves the range out even though the count has a form.
  EXPECT_EQ(ConditionText(zar, kHcp, false), "shape(north, any 4333 + any 4432 + any 5332)");
}

TEST(QuestionCondition, TypedConditionsSetThePickersTheyCanAndKeepTheRest) {
  struct Case {
    const char* text;
    // An empty optional means no bound on that side, which differs from a bound of 0.
    std::optional<double> low, high;
    HandShapeChoice north, south;
    FitChoice fit;
    // Kept clauses stay in typed order with their own brackets, but without a comment that follows
    // a clause.
    std::vector<std::string> kept;
  };
  using H = HandShapeChoice;
  // Each entry gives the text, then low, high, North, South, the fit and the kept clauses. An
  // equality fills both bounds, so == 25 gives 25 and 25.
  const Case cases[] = {
      // The issue's own question, typed with synonyms, brackets and shapes in another order.
      {"hcps(north)+hcps(south)==25 and shape(north, any 5332 + any 4333 + any 4432 + any 6322 + any 5422)\n"
       "and (shape(south,any 4333+any 4432+any 5332+any 5422+any 6322)) and not (spade(north) + spade(south) >= 8 "
       "or hearts(north)+hearts(south) >= 8)",
       25, 25, H::kBalancedOrSemiBalanced, H::kBalancedOrSemiBalanced, FitChoice::kNoMajorFit, {}},
      // Strict bounds of a whole count; an unknown clause kept as typed.
      {"hcp(north) + hcp(south) > 22 && hcp(north) + hcp(south) < 27 && spades(north) >= 3",
       23, 26, H::kAny, H::kAny, FitChoice::kAny, {"spades(north) >= 3"}},
      // Two clauses for North: the second is kept.
      {"shape(north, any 0xxx + any 1xxx) && (hearts(north) >= 5 || spades(north) >= 5)", {}, {},
       H::kSingletonOrVoid, H::kAny, FitChoice::kAny, {"(hearts(north) >= 5 || spades(north) >= 5)"}},
      {"(spades(south) >= 5 || hearts(south) >= 5) // a major\n&& hcp(north) >= 12", {}, {}, H::kAny,
       H::kFiveCardMajor, FitChoice::kAny, {"hcp(north) >= 12"}},
      // A top level that is no conjunction is kept whole.
      {"hcp(north) + hcp(south) >= 25 || shape(north, any 4333)", {}, {}, H::kAny, H::kAny, FitChoice::kAny,
       {"hcp(north) + hcp(south) >= 25 || shape(north, any 4333)"}},
      {"x = hcp(north)\nx >= 12", {}, {}, H::kAny, H::kAny, FitChoice::kAny, {"x = hcp(north)\nx >= 12"}},
      // Fits: a 4-4 major fit and the longest fit of nine.
      {"((spades(north) == 4 && spades(south) == 4) || (hearts(north) == 4 && hearts(south) == 4))", {}, {}, H::kAny,
       H::kAny, FitChoice::kFourFourMajorFit, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QuestionCondition read = ReadConditionText(c.text, kHcp);
    EXPECT_EQ(read.low, c.low);
    EXPECT_EQ(read.high, c.high);
    EXPECT_EQ(read.north, c.north);
    EXPECT_EQ(read.south, c.south);
    EXPECT_EQ(read.fit, c.fit);
    EXPECT_EQ(read.kept, c.kept);
  }
  // A clause made by FitClause alone, with no range or shape beside it, must give back both the
  // fit and its length.
  const QuestionCondition nine = ReadConditionText(FitClause(FitChoice::kLongestFitOf, 9), kHcp);
  EXPECT_EQ(nine.fit, FitChoice::kLongestFitOf);
  EXPECT_EQ(nine.fitLength, 9);
}

// The clauses mean what the core's classes and fits mean, on real hands.
TEST(QuestionCondition, ClausesAgreeWithTheCoreShapesOnEveryHandOfTheFixture) {
  DealSource deals;
  ASSERT_TRUE(deals.Open({kestro_test::TestData("first200.bin")}).ok());
  // Clauses are written for North only. The loop below moves the pair, so the name covers two
  // seats of each deal.
  const auto clause = [](HandShapeChoice choice) { return Compile(ShapeClause(choice, "north")); };
  const language::Expression balanced = clause(HandShapeChoice::kBalanced),
                             semi = clause(HandShapeChoice::kBalancedOrSemiBalanced),
                             unbalanced = clause(HandShapeChoice::kUnbalanced),
                             major = clause(HandShapeChoice::kFiveCardMajor),
                             shortSuit = clause(HandShapeChoice::kSingletonOrVoid),
                             six = clause(HandShapeChoice::kSixCardSuit);
  // The default of 8 serves the fits whose clause does not depend on a length.
  const auto fit = [](FitChoice choice, int length = 8) { return Compile(FitClause(choice, length)); };
  const language::Expression majorFit = fit(FitChoice::kMajorFit), longMajor = fit(FitChoice::kLongMajorFit),
                             noMajor = fit(FitChoice::kNoMajorFit), fourFour = fit(FitChoice::kFourFourFit),
                             fourFourMajor = fit(FitChoice::kFourFourMajorFit),
                             longest8 = fit(FitChoice::kLongestFitOf, 8), atLeast9 = fit(FitChoice::kFitOfAtLeast, 9);
  Deal deal;
  Status status = Status::Ok();
  int hands = 0;
  while (deals.NextDeal(deal, status)) {
    for (int pair = 0; pair < 2; ++pair) {
      // The context makes "north" mean seat pair and "south" seat pair + 2, the same seats whose
      // lengths are taken below.
      const language::DealContext context{&deal, pair};
      const auto& north = deal.lengths[pair];
      const auto& south = deal.lengths[pair + 2];
      const ShapeClass shape = ShapeClassOf(north);
      EXPECT_EQ(balanced.Evaluate(context) != 0, shape == ShapeClass::kBalanced);
      // This choice takes in two classes, so it is checked as everything but unbalanced.
      EXPECT_EQ(semi.Evaluate(context) != 0, shape != ShapeClass::kUnbalanced);
      EXPECT_EQ(unbalanced.Evaluate(context) != 0, shape == ShapeClass::kUnbalanced);
      EXPECT_EQ(major.Evaluate(context) != 0, HasFiveCardMajor(north));
      EXPECT_EQ(shortSuit.Evaluate(context) != 0, HasSingletonOrVoid(north));
      EXPECT_EQ(six.Evaluate(context) != 0, HasSixCardSuit(north));
      const Fit longest = LongestFit(north, south), longestMajor = LongestMajorFit(north, south);
      EXPECT_EQ(majorFit.Evaluate(context) != 0, longestMajor.length >= 8);
      // A nine-card major fit satisfies both this clause and the one above, while exactly eight
      // satisfies only the one above.
      EXPECT_EQ(longMajor.Evaluate(context) != 0, longestMajor.length >= 9);
      EXPECT_EQ(noMajor.Evaluate(context) != 0, longestMajor.length < 8);
      EXPECT_EQ(fourFour.Evaluate(context) != 0, HasFourFourFit(north, south, false));
      EXPECT_EQ(fourFourMajor.Evaluate(context) != 0, HasFourFourFit(north, south, true));
      // Exact length against minimum length: a longest fit of nine fails this clause and passes
      // the next.
      EXPECT_EQ(longest8.Evaluate(context) != 0, longest.length == 8);
      EXPECT_EQ(atLeast9.Evaluate(context) != 0, longest.length >= 9);
      ++hands;
    }
  }
  // NextDeal ends the loop on a read error as well as at the end of the file, and only the status
  // tells them apart.
  ASSERT_TRUE(status.ok());
  // 200 deals with two pairs each. Without this count, a loop that read nothing would pass.
  EXPECT_EQ(hands, 400);
}

}  // namespace
}  // namespace kestro
