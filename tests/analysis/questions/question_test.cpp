/*
 * Tests how a question is answered from a tally of pairs by points, strain and tricks. Goals are
 * first checked for their levels and tricks, then AnswerQuestion runs on a small tally whose
 * scores are worked out by hand. A larger test runs the decision pass over a fixture library and
 * feeds the same tally to both AnswerQuestion and MakeDecisionReport, which must agree. The last
 * test checks that counts written in the condition language give the program's own values, and
 * that the text made from a user's count can be read back.
 */
#include "analysis/questions/question.h"

#include <gtest/gtest.h>

#include <variant>

#include "analysis/counts/named_counts.h"
#include "analysis/decisions/decision_report.h"
#include "language/expression.h"
#include "library/deal_source.h"
#include "tests/support/test_files.h"

namespace kestro {
namespace {

TEST(Question, GoalsGiveTheirLevelsAndTheContractBelow) {
  // The last goal sets level 3 beside 10 tricks. A goal in tricks ignores the level, so LevelIn
  // gives 0 while TricksIn gives 10.
  const QuestionGoal game{GoalKind::kGame}, slam{GoalKind::kSmallSlam}, grand{GoalKind::kGrandSlam},
      four{GoalKind::kLevel, 4}, tricks{GoalKind::kTricks, 3, 10};
  EXPECT_EQ(game.LevelIn(StrainClass::kNotrump), 3);
  EXPECT_EQ(game.LevelIn(StrainClass::kMajor), 4);
  // Tricks are the level plus six, so a minor game at level 5 needs 11.
  EXPECT_EQ(game.TricksIn(StrainClass::kMinor), 11);
  EXPECT_EQ(slam.TricksIn(StrainClass::kNotrump), 12);
  EXPECT_EQ(grand.LevelIn(StrainClass::kMajor), 7);
  EXPECT_EQ(four.TricksIn(StrainClass::kNotrump), 10);
  EXPECT_EQ(tricks.LevelIn(StrainClass::kMajor), 0);
  EXPECT_EQ(tricks.TricksIn(StrainClass::kMajor), 10);
  // A small slam is weighed against game in its strain, so from level 6 a minor drops to 5 and
  // notrump to 3. A grand slam drops to the small slam, and other levels drop by one. A result of
  // 0 means there is no contract below.
  EXPECT_EQ(LowerLevel(6, StrainClass::kMinor), 5);
  EXPECT_EQ(LowerLevel(6, StrainClass::kNotrump), 3);
  EXPECT_EQ(LowerLevel(7, StrainClass::kMajor), 6);
  EXPECT_EQ(LowerLevel(4, StrainClass::kMajor), 3);
  EXPECT_EQ(LowerLevel(1, StrainClass::kNotrump), 0);
}

// A tally of two points values by hand: 24 points, four pairs in notrump taking 8, 9,
// 9 and 10 tricks; 25 points, two pairs in a major taking 10 and 9.
DecisionTally HandMadeTally() {
  DecisionTally tally;
  tally.Reset(CountScale{1, 0, 41}, 0, 1);
  const auto add = [&](int points, StrainClass strain, int tricks) {
    // Cells lie by points, then strain, then tricks. The points serve directly as the bin number,
    // which holds only for the scale set in Reset above.
    ++tally.cells[static_cast<size_t>(points) * DecisionTally::kCellsPerBin +
                  static_cast<size_t>(strain) * kTrickRows + tricks];
  };
  for (int tricks : {8, 9, 9, 10}) add(24, StrainClass::kNotrump, tricks);
  for (int tricks : {10, 9}) add(25, StrainClass::kMajor, tricks);
  return tally;
}

TEST(Question, AnswersAHandMadeTallyAsScoredByHand) {
  const DecisionTally tally = HandMadeTally();
  // Game, not vulnerable, at IMPs: 3NT v 2NT and 4M v 3M.
  const QuestionAnswer game = AnswerQuestion(tally, QuestionGoal{GoalKind::kGame}, false, Scoring::kImps, 24, 24);
  // The range 24 to 24 does not remove the row at 25, it only marks it as outside. The assertion
  // stops the test before a missing row is indexed.
  ASSERT_EQ(game.rows.size(), 2u);
  const QuestionRow& nt = game.rows[0];
  EXPECT_EQ(nt.points, 24);
  EXPECT_EQ(nt.pairs, 4);
  // 3NT needs nine tricks, so the pairs taking 9, 9 and 10 make it and the one taking 8 does not.
  EXPECT_EQ(nt.makes, 3);
  EXPECT_DOUBLE_EQ(nt.rate, 0.75);
  EXPECT_TRUE(nt.inRange);
  EXPECT_FALSE(game.rows[1].inRange);
  // 3NT: -50, 400, 400, 430; 2NT against it: 120, 150, 150, 180.
  EXPECT_DOUBLE_EQ(nt.score, (-50 + 400 + 400 + 430) / 4.0);
  EXPECT_DOUBLE_EQ(nt.lowerScore, 0);  // not asked for: the gain is what counts
  // IMPs: -170 is -5, 250 is +6 (twice), 250 is +6.
  EXPECT_DOUBLE_EQ(nt.gain, (-5 + 6 + 6 + 6) / 4.0);
  EXPECT_TRUE(std::isnan(nt.gainLow));  // no replicates
  // The total covers only the rows in range: the four pairs at 24, not the two at 25.
  EXPECT_EQ(game.total.pairs, 4);
  EXPECT_TRUE(game.Few());
  // The major pairs at 25: 4M made once (420) and down once (-50) against 3M (170, 140).
  const QuestionRow& major = game.rows[1];
  EXPECT_EQ(major.makes, 1);
  EXPECT_DOUBLE_EQ(major.score, (420 - 50) / 2.0);
  EXPECT_DOUBLE_EQ(major.gain, (6 - 5) / 2.0);
  // Ten tricks or more over both values; no contract, so no score.
  const QuestionAnswer ten =
      AnswerQuestion(tally, QuestionGoal{GoalKind::kTricks, 3, 10}, false, Scoring::kImps, std::nullopt, std::nullopt);
  // Leaving out both bounds brings in both points values, four pairs and two.
  EXPECT_EQ(ten.total.pairs, 6);
  // One pair at each points value takes ten tricks. The strain plays no part in this goal.
  EXPECT_EQ(ten.total.makes, 2);
  EXPECT_FALSE(ten.total.scored);
  EXPECT_FALSE(ten.total.weighed);
  // One notrump has no contract below.
  const QuestionAnswer one = AnswerQuestion(tally, QuestionGoal{GoalKind::kLevel, 1}, true, Scoring::kTotal, 24, 25);
  EXPECT_TRUE(one.total.scored);
  EXPECT_FALSE(one.total.weighed);
  // Level 1 needs seven tricks and the weakest pair takes eight, so all six make it.
  EXPECT_EQ(one.total.makes, 6);
}

// Game and slams are the decisions': the same gains and intervals as their report.
TEST(Question, GameAndSlamsAreTheDecisionsWithTheirIntervals) {
  AnalysisSource source;
  source.folder = kestro_test::TestData("");
  source.libraryFiles = {kestro_test::TestData("first200.bin")};
  source.library.libraryPath = "first200.bin";
  source.library.dealCount = 200;
  DecisionPopulation population;
  population.rule = ContractRule::kFit;
  DecisionPassResult result;
  // The pass is given a single count, so its tally is counts[0] below.
  ASSERT_TRUE(RunDecisionPass(source, population, {DecisionCount::Of(CountId::Named(NamedCount::kHcp))},
                              DecisionControl{}, result)
                  .ok());
  DecisionReportChoice choice;
  // The report is given no minimum number of hands, so thin rows can be compared too.
  choice.minHands = 0;
  const DecisionReport report = MakeDecisionReport(result, population, choice);
  const std::pair<GoalKind, Decision> goals[] = {{GoalKind::kGame, Decision::kGame},
                                                 {GoalKind::kSmallSlam, Decision::kSmallSlam},
                                                 {GoalKind::kGrandSlam, Decision::kGrandSlam}};
  int compared = 0;
  for (const auto& [kind, decision] : goals)
    for (int vulnerable = 0; vulnerable < 2; ++vulnerable)
      for (const Scoring scoring : kAllScorings) {
        // With no bounds given, the answer is not narrowed to part of the report's points.
        const QuestionAnswer answer =
            AnswerQuestion(result.counts[0], QuestionGoal{kind}, vulnerable == 1, scoring, std::nullopt, std::nullopt);
        for (const DecisionRow& row : report.rows) {
          // The report's rows mix all decisions, vulnerabilities and scorings, while an answer
          // covers one of each.
          if (row.decision != decision || row.vulnerable != vulnerable || row.scoring != scoring) continue;
          const auto at = std::find_if(answer.rows.begin(), answer.rows.end(),
                                       [&](const QuestionRow& r) { return r.points == row.points; });
          // This must stop the test, since the lines below dereference the iterator.
          ASSERT_NE(at, answer.rows.end());
          EXPECT_EQ(at->pairs, row.hands);
          EXPECT_DOUBLE_EQ(at->rate, row.makeRate);
          EXPECT_DOUBLE_EQ(at->score, row.higherScore);
          EXPECT_NEAR(at->gain, row.gain, 1e-9);
          // The report keeps the replicates' gains as floats.
          if (!std::isnan(row.gainLow)) {
            // The tolerance grows with the value but never falls below 1e-6: a bound of -250 may
            // differ by 0.00025.
            EXPECT_NEAR(at->gainLow, row.gainLow, 1e-6 * std::max(1.0, std::abs(row.gainLow)));
            EXPECT_NEAR(at->gainHigh, row.gainHigh, 1e-6 * std::max(1.0, std::abs(row.gainHigh)));
          }
          ++compared;
        }
      }
  // The filter above could skip every row and leave nothing checked, so a minimum number of
  // comparisons is required.
  EXPECT_GT(compared, 200);
}

TEST(Question, TheCountsWrittenInDealersLanguageAreTheProgramsOwn) {
  const struct {
    NamedCount count;
  } counts[] = {{NamedCount::kHcp}, {NamedCount::kControls}, {NamedCount::kLtc}};
  DealSource deals;
  ASSERT_TRUE(deals.Open({kestro_test::TestData("first200.bin")}).ok());
  // The deals are read once and kept, because each count goes through all of them.
  std::vector<Deal> all;
  Deal deal;
  Status status = Status::Ok();
  while (deals.NextDeal(deal, status)) all.push_back(deal);
  for (const auto& c : counts) {
    const CountExpression form = CountExpressionOf(CountId::Named(c.count));
    ASSERT_FALSE(form.expression.empty());
    auto compiled = language::CompileExpression(form.expression, "count");
    ASSERT_TRUE(std::holds_alternative<language::Expression>(compiled));
    const language::Expression expression = std::get<language::Expression>(compiled);
    for (const Deal& d : all)
      for (int pair = 0; pair < 2; ++pair)
        EXPECT_EQ(expression.Evaluate(language::DealContext{&d, pair}),
                  NamedPairValue(c.count, HandCardsOf(d, pair), HandCardsOf(d, pair + 2)))
            << NamedCountName(c.count);
  }
  // An empty expression is how a count says it has no form in the language.
  EXPECT_TRUE(CountExpressionOf(CountId::Named(NamedCount::kZar)).expression.empty());
  EXPECT_EQ(CountExpressionOf(CountId::Combination(0)).expression, "hcp(north) + hcp(south)");
  EXPECT_TRUE(CountExpressionOf(CountId::Combination(3)).expression.empty());
  // Outer spaces are trimmed and brackets added, so that a bound written after the count applies
  // to the whole of it. Without them, a bound after a || b would compare only b.
  EXPECT_EQ(UserCountExpression(" hcp(north) + 2 * aces(north)\n").expression, "(hcp(north) + 2 * aces(north))");
  // A text with an assignment is more than one expression and cannot stand inside brackets.
  EXPECT_TRUE(UserCountExpression("x = hcp(north)\nx * 2").expression.empty());
  // A comment runs to the end of its line and would swallow the closing bracket and the bound.
  EXPECT_TRUE(UserCountExpression("hcp(north) // mine").expression.empty());
  // A user's count's bounds read back through its brackets.
  const CountExpression own = UserCountExpression("hcp(north) + 2 * aces(north)");
  QuestionCondition condition;
  condition.low = 20;
  // A fractional bound must keep its fraction in the text, while the whole bound 20 is written
  // without decimals.
  condition.high = 22.5;
  const std::string text = ConditionText(condition, own);
  EXPECT_EQ(text, "(hcp(north) + 2 * aces(north)) >= 20\n&& (hcp(north) + 2 * aces(north)) <= 22.5");
  EXPECT_TRUE(ReadConditionText(text, own) == condition);
}

}  // namespace
}  // namespace kestro
