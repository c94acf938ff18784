// The lookup of pairs like a given pair against the decision pass asked the same in
// dealer's language: for each description a condition written out by hand (the count's
// value, the two hands' patterns, the longest fit), run under the rules notrump, fit
// and major-or-notrump, must find the same pairs, the same tricks and the same
// decisions with the same intervals, in one pass for every description.
#include "analysis/hands/pair_lookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "analysis/decisions/decision_report.h"
#include "analysis/decisions/hand_expression.h"
#include "language/expression.h"
#include "tests/support/test_files.h"

namespace kestro {
namespace {

// The library and its deal count are written in by hand here, with no scan of the folder, so the
// count has to agree with the sample file that the path leads to, two folders above the test data.
AnalysisSource SampleSource() {
  AnalysisSource source;
  source.folder = std::filesystem::path(KESTRO_TEST_DATA) / ".." / ".." / "sample";
  source.library.libraryPath = "Library.bin";
  source.library.dealCount = 100000;
  return source;
}

// These two lists restate the shape classes of the lookup in dealer's language. If the classes
// change, the lists must change with them, or the two sides describe different hands.
const char kBalanced[] = "any 4333 + any 4432 + any 5332";
const char kSemiBalanced[] = "any 5422 + any 6322";

// Unbalanced is the negation of both lists joined, so each hand pattern belongs to exactly one of
// the three classes. The result goes into a larger condition as one operand of &&.
std::string Shape(const std::string& seat, ShapeClass shape) {
  switch (shape) {
    case ShapeClass::kBalanced: return "shape(" + seat + ", " + kBalanced + ")";
    case ShapeClass::kSemiBalanced: return "shape(" + seat + ", " + kSemiBalanced + ")";
    case ShapeClass::kUnbalanced: return "not shape(" + seat + ", " + kBalanced + " + " + kSemiBalanced + ")";
  }
  return "";
}

// The description as a condition of dealer's language on the pair turned North-South.
std::string LanguageCondition(const PairDescription& d, const std::string& value) {
  // Both bounds are inclusive: 16 within 1 gives 15 to 17, and within 0 leaves the value itself.
  const std::string low = std::to_string(d.value - d.within), high = std::to_string(d.value + d.within);
  // For a description of one hand either seat may hold it. The two seats are joined by ||, so a
  // pair in which both hands fit still meets the condition once.
  if (d.hands == 1) {
    const auto hand = [&](const std::string& seat) {
      const std::string v = value + "(" + seat + ")";
      return "(" + v + " >= " + low + " && " + v + " <= " + high + " && " + Shape(seat, d.first) + ")";
    };
    return hand("north") + " || " + hand("south");
  }
  // The sum is pasted in without brackets and relies on + binding tighter than the comparisons.
  // The shapes are tried both ways round, because a description does not say which hand sits
  // North.
  const std::string v = value + "(north) + " + value + "(south)";
  std::string text = v + " >= " + low + " && " + v + " <= " + high + " && ((" + Shape("north", d.first) + " && " +
                     Shape("south", d.second) + ") || (" + Shape("north", d.second) + " && " +
                     Shape("south", d.first) + "))";
  const std::string n = std::to_string(d.fitLength);
  const std::string s = "spades(north) + spades(south)", h = "hearts(north) + hearts(south)",
                    di = "diamonds(north) + diamonds(south)", c = "clubs(north) + clubs(south)";
  // No suit may exceed n and one must equal it, which makes n the longest fit.
  text += " && " + s + " <= " + n + " && " + h + " <= " + n + " && " + di + " <= " + n + " && " + c + " <= " + n;
  // A tie between a major and a minor belongs to the major: with 8 spades and 8 diamonds the major
  // form holds, while the minor form fails on spades < 8.
  text += d.majorFit ? " && (" + s + " == " + n + " || " + h + " == " + n + ")"
                     : " && (" + di + " == " + n + " || " + c + " == " + n + ") && " + s + " < " + n + " && " + h +
                           " < " + n;
  return text;
}

struct Asked {
  DecisionPassResult result;
  DecisionReport report;
};

// The decision pass under a rule, with the condition, every hand in one bin.
Asked AskDecisionPass(const std::string& condition, ContractRule rule) {
  auto compiled = language::CompileExpression(condition, "condition");
  // The function returns a value, so it cannot use ASSERT_TRUE. A condition that does not compile
  // is reported here, and std::get on the next line then throws.
  EXPECT_TRUE(std::holds_alternative<language::Expression>(compiled)) << condition;
  const language::Expression expression = std::get<language::Expression>(compiled);
  DecisionPopulation population;
  population.rule = rule;
  population.condition = ConditionOf(expression, nullptr);
  population.conditionText = condition;
  // The constant count leaves the hands undivided by points, so Distribution(0) holds the whole
  // population that the lookup is compared with.
  std::vector<DecisionCount> counts = {
      DecisionCount::User("all", [](const Deal&, int, const PairPlay&) { return 0.0; }, CountScale{1, 0, 1})};
  DecisionControl control;
  control.threads = 2;
  Asked asked;
  EXPECT_TRUE(RunDecisionPass(SampleSource(), population, counts, control, asked.result).ok());
  DecisionReportChoice choice;
  // With no minimum, rare descriptions also keep their rows and can be compared.
  choice.minHands = 0;
  asked.report = MakeDecisionReport(asked.result, population, choice);
  return asked;
}

// Leaves the number of hands and the tolerance at their defaults; a caller wanting a range sets
// within afterwards.
PairDescription Pair(NamedCount count, int value, ShapeClass first, ShapeClass second, int fit, bool major) {
  PairDescription d;
  d.count = count;
  d.value = value;
  d.first = first;
  d.second = second;
  d.fitLength = fit;
  d.majorFit = major;
  return d;
}

// The shape is stored in both fields, though LanguageCondition reads only the first when hands is
// 1.
PairDescription Hand(NamedCount count, int value, ShapeClass shape, int within = 0) {
  PairDescription d;
  d.hands = 1;
  d.count = count;
  d.value = value;
  d.within = within;
  d.first = d.second = shape;
  return d;
}

// The lookup answers all descriptions in one call, while the decision pass runs anew for each
// description and rule: 6 x 3 = 18 runs. The two sides also use different numbers of threads, 3
// and 2, and leave the other settings at their defaults, which the equality of the intervals
// depends on.
TEST(PairLookup, FindsWhatTheDecisionPassFindsForTheSameConditionInDealersLanguage) {
  using S = ShapeClass;
  // The first case is the tightest fit possible: 26 cards in four suits force a longest fit of at
  // least 7, and with both majors below 7 the suits can only divide 6-6-7-7.
  std::vector<PairDescription> descriptions = {
      Pair(NamedCount::kHcp, 25, S::kBalanced, S::kBalanced, 7, false),
      Pair(NamedCount::kHcp, 24, S::kSemiBalanced, S::kBalanced, 8, true),
      Pair(NamedCount::kHcp, 26, S::kUnbalanced, S::kBalanced, 9, true),
      Pair(NamedCount::kControls, 7, S::kUnbalanced, S::kUnbalanced, 10, false),
      Hand(NamedCount::kHcp, 16, S::kBalanced, 1),
      Hand(NamedCount::kHcp, 12, S::kUnbalanced),
  };
  descriptions[2].within = 1;
  DecisionControl control;
  control.threads = 3;
  std::vector<PairAnswer> answers;
  ASSERT_TRUE(LookUpPairs(SampleSource(), descriptions, control, answers).ok());
  ASSERT_EQ(answers.size(), descriptions.size());

  for (size_t i = 0; i < descriptions.size(); ++i) {
    const PairDescription& d = descriptions[i];
    // Only two counts have a name here. Any count other than HCP is written as control, so a
    // description with a third count needs its own name added.
    const std::string condition = LanguageCondition(d, d.count == NamedCount::kHcp ? "hcp" : "control");
    SCOPED_TRACE(condition);
    const PairAnswer& answer = answers[i];
    const struct {
      LookupStrain strain;
      ContractRule rule;
    } strains[] = {{LookupStrain::kNotrump, ContractRule::kNotrump},
                   {LookupStrain::kLongestFit, ContractRule::kFit},
                   {LookupStrain::kPlayed, ContractRule::kMajorOrNotrump}};
    for (const auto& s : strains) {
      const Asked asked = AskDecisionPass(condition, s.rule);
      // The same number is expected under all three rules, so each rule must enter a pair exactly
      // once.
      EXPECT_EQ(answer.pairs, asked.result.populationHands);
      const TrickDistribution expected = asked.result.counts[0].Distribution(0);
      const StrainTricks& got = answer.strains[static_cast<size_t>(s.strain)];
      double sum = 0;
      for (int strain = 0; strain < kStrainClasses; ++strain)
        for (int tricks = 0; tricks < kTrickRows; ++tricks) {
          // The tallies are whole numbers held as doubles, so they are compared exactly.
          EXPECT_EQ(got.distribution.hands[strain][tricks], expected.hands[strain][tricks]) << strain << " " << tricks;
          sum += tricks * expected.hands[strain][tricks];
        }
      if (answer.pairs > 0) EXPECT_NEAR(got.mean, sum / static_cast<double>(answer.pairs), 1e-9);
      EXPECT_LE(got.meanInterval.low, got.mean);
      EXPECT_GE(got.meanInterval.high, got.mean);
      // The decisions are compared only for the played strain, whose rule is major-or-notrump, so
      // this part runs once per description.
      if (s.strain != LookupStrain::kPlayed) continue;
      // The decisions and their intervals are the decision report's for the same hands.
      for (const DecisionRow& row : asked.report.rows) {
        const LookupDecision& decision =
            answer.decisions[static_cast<int>(row.decision)][row.vulnerable][static_cast<int>(row.scoring)];
        EXPECT_DOUBLE_EQ(decision.summary.gain, row.gain);
        EXPECT_DOUBLE_EQ(decision.summary.makeRate, row.makeRate);
        // EXPECT_DOUBLE_EQ fails on NaN even when both sides are NaN, so rows without an interval
        // stop here.
        if (std::isnan(row.gainLow)) continue;
        EXPECT_DOUBLE_EQ(decision.gainLow, row.gainLow);
        EXPECT_DOUBLE_EQ(decision.gainHigh, row.gainHigh);
      }
      // Whether a contract makes depends on the tricks alone, so the entry for one vulnerability
      // and one scoring stands for the others.
      for (const Decision decision : kAllDecisions)
        EXPECT_DOUBLE_EQ(answer.makes[static_cast<size_t>(decision)].rate,
                         answer.decisions[static_cast<int>(decision)][0][0].summary.makeRate);
    }
    // Without this the comparisons above could pass on two empty tallies.
    EXPECT_GT(answer.pairs, 0);
  }
  // The common descriptions have many pairs, the rare ones say they have few.
  EXPECT_FALSE(answers[0].Few());
  EXPECT_GT(answers[4].pairs, 1000);
}

TEST(PairLookup, DescribesHandsAsTheyAreAndTheSameOnAnyNumberOfThreads) {
  const HandCards north = HandCardsFromText("AKQ2.J4.KT93.A82"), south = HandCardsFromText("JT98.AKQ3.A84.K3");
  const PairDescription pair = DescribePair(NamedCount::kHcp, north, south);
  EXPECT_EQ(pair.value, 17 + 17);
  EXPECT_EQ(pair.first, ShapeClass::kBalanced);
  EXPECT_EQ(pair.second, ShapeClass::kBalanced);
  // The other suits stay shorter: hearts 2 + 4 = 6, diamonds 4 + 3 = 7, clubs 3 + 2 = 5.
  EXPECT_EQ(pair.fitLength, 8);  // spades 4 + 4, first of the eights
  EXPECT_TRUE(pair.majorFit);
  EXPECT_EQ(pair.fitSuit, 0);
  EXPECT_EQ(pair.Caption(), "34 HCP, both balanced, the longest fit 8 cards in a major");
  const PairDescription hand = DescribeHand(NamedCount::kFifths, north, DefaultWithin(NamedCount::kFifths));
  // The sum is 168 tenths, and the caption's 16.3 to 17.3 is that value with 5 tenths either side.
  EXPECT_EQ(hand.value, 40 + 28 + 18 + 10 + 28 + 4 + 40);  // A K Q J  K T  A, in tenths
  EXPECT_EQ(hand.Caption(), "16.3 to 17.3 Fifths, balanced");

  std::vector<PairAnswer> one, many;
  DecisionControl control;
  control.deals = 20000;
  ASSERT_TRUE(LookUpPairs(SampleSource(), {DescribeHand(NamedCount::kHcp, north)}, control, one).ok());
  control.threads = 5;
  ASSERT_TRUE(LookUpPairs(SampleSource(), {DescribeHand(NamedCount::kHcp, north)}, control, many).ok());
  // Ensures that the equalities below compare a real population.
  ASSERT_GT(one[0].pairs, 100);
  EXPECT_EQ(one[0].pairs, many[0].pairs);
  EXPECT_EQ(one[0].strains[2].pairs, many[0].strains[2].pairs);
  // The lower bound comes from the resampled replicates, so its equality shows that they do not
  // depend on how the deals were shared among threads.
  EXPECT_DOUBLE_EQ(one[0].decisions[0][1][0].gainLow, many[0].decisions[0][1][0].gainLow);
}

}  // namespace
}  // namespace kestro
