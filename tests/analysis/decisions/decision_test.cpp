// Duplicate scoring against the published table, the IMP scale, the decisions' expected
// scores, gains and break-evens on hand-made trick distributions, where bidding higher
// starts to pay, and the pass over a fixture library (against a hand-made tally, across
// threads, with a condition and the resampled replicates).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/test_files.h"
#include "analysis/decisions/decision.h"
#include "analysis/decisions/decision_pass.h"
#include "analysis/decisions/decision_report.h"
#include "analysis/decisions/duplicate_score.h"
#include "analysis/decisions/imp_scale.h"
#include "evaluation/contract.h"
#include "library/deal_source.h"

namespace kestro {
namespace {

// The duplicate scores of made contracts as the published table lists them: for each
// level, the score with 0, 1, 2, ... overtricks. [strain class][vulnerable][level - 1].
const std::vector<int> kMade[3][2][7] = {
    // Notrump
    {{{90, 120, 150, 180, 210, 240, 270},
      {120, 150, 180, 210, 240, 270},
      {400, 430, 460, 490, 520},
      {430, 460, 490, 520},
      {460, 490, 520},
      {990, 1020},
      {1520}},
     {{90, 120, 150, 180, 210, 240, 270},
      {120, 150, 180, 210, 240, 270},
      {600, 630, 660, 690, 720},
      {630, 660, 690, 720},
      {660, 690, 720},
      {1440, 1470},
      {2220}}},
    // Spades and hearts
    {{{80, 110, 140, 170, 200, 230, 260},
      {110, 140, 170, 200, 230, 260},
      {140, 170, 200, 230, 260},
      {420, 450, 480, 510},
      {450, 480, 510},
      {980, 1010},
      {1510}},
     {{80, 110, 140, 170, 200, 230, 260},
      {110, 140, 170, 200, 230, 260},
      {140, 170, 200, 230, 260},
      {620, 650, 680, 710},
      {650, 680, 710},
      {1430, 1460},
      {2210}}},
    // Diamonds and clubs
    {{{70, 90, 110, 130, 150, 170, 190},
      {90, 110, 130, 150, 170, 190},
      {110, 130, 150, 170, 190},
      {130, 150, 170, 190},
      {400, 420, 440},
      {920, 940},
      {1440}},
     {{70, 90, 110, 130, 150, 170, 190},
      {90, 110, 130, 150, 170, 190},
      {110, 130, 150, 170, 190},
      {130, 150, 170, 190},
      {600, 620, 640},
      {1370, 1390},
      {2140}}},
};
// Undoubled undertricks, 1 to 13 down: not vulnerable, vulnerable.
const int kDown[2][13] = {{50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650},
                          {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300}};

TEST(DuplicateScore, EveryLevelStrainVulnerabilityAndTricksAsThePublishedTable) {
  const int strainsOfClass[3][2] = {{kNotrump, kNotrump}, {0, 1}, {2, 3}};
  for (int strainClass = 0; strainClass < 3; ++strainClass)
    for (const int strain : strainsOfClass[strainClass])
      for (int vulnerable = 0; vulnerable < 2; ++vulnerable)
        for (int level = 1; level <= 7; ++level) {
          const std::vector<int>& made = kMade[strainClass][vulnerable][level - 1];
          ASSERT_EQ(made.size(), static_cast<size_t>(8 - level));
          for (int tricks = 0; tricks <= 13; ++tricks) {
            const int needed = level + 6;
            const int expected = tricks >= needed ? made[static_cast<size_t>(tricks - needed)]
                                                  : -kDown[vulnerable][needed - tricks - 1];
            EXPECT_EQ(DuplicateScore(level, strain, vulnerable == 1, tricks), expected)
                << level << " strain " << strain << (vulnerable ? " vul " : " not vul ") << tricks << " tricks";
          }
        }
}

// Doubled and redoubled contracts as the published scoring table gives them: the score
// of each contract made exactly [doubling - 1][strain class][level - 1] = {not vulnerable,
// vulnerable}; each overtrick; the penalties 1 to 13 down.
const int kMadeDoubled[2][3][7][2] = {
    {{{180, 180}, {490, 690}, {550, 750}, {610, 810}, {670, 870}, {1230, 1680}, {1790, 2490}},
     {{160, 160}, {470, 670}, {530, 730}, {590, 790}, {650, 850}, {1210, 1660}, {1770, 2470}},
     {{140, 140}, {180, 180}, {470, 670}, {510, 710}, {550, 750}, {1090, 1540}, {1630, 2330}}},
    {{{560, 760}, {680, 880}, {800, 1000}, {920, 1120}, {1040, 1240}, {1660, 2110}, {2280, 2980}},
     {{520, 720}, {640, 840}, {760, 960}, {880, 1080}, {1000, 1200}, {1620, 2070}, {2240, 2940}},
     {{230, 230}, {560, 760}, {640, 840}, {720, 920}, {800, 1000}, {1380, 1830}, {1960, 2660}}},
};
const int kOvertrickDoubled[2][2] = {{100, 200}, {200, 400}};
const int kDownDoubled[2][2][13] = {
    {{100, 300, 500, 800, 1100, 1400, 1700, 2000, 2300, 2600, 2900, 3200, 3500},
     {200, 500, 800, 1100, 1400, 1700, 2000, 2300, 2600, 2900, 3200, 3500, 3800}},
    {{200, 600, 1000, 1600, 2200, 2800, 3400, 4000, 4600, 5200, 5800, 6400, 7000},
     {400, 1000, 1600, 2200, 2800, 3400, 4000, 4600, 5200, 5800, 6400, 7000, 7600}},
};

TEST(DuplicateScore, DoubledAndRedoubledAsThePublishedTable) {
  const int strainsOfClass[3][2] = {{kNotrump, kNotrump}, {0, 1}, {2, 3}};
  for (const Doubling doubling : {Doubling::kDoubled, Doubling::kRedoubled}) {
    const int row = doubling == Doubling::kDoubled ? 0 : 1;
    for (int strainClass = 0; strainClass < 3; ++strainClass)
      for (const int strain : strainsOfClass[strainClass])
        for (int vulnerable = 0; vulnerable < 2; ++vulnerable)
          for (int level = 1; level <= 7; ++level)
            for (int tricks = 0; tricks <= 13; ++tricks) {
              const int needed = level + 6;
              const int expected = tricks >= needed ? kMadeDoubled[row][strainClass][level - 1][vulnerable] +
                                                          (tricks - needed) * kOvertrickDoubled[row][vulnerable]
                                                    : -kDownDoubled[row][vulnerable][needed - tricks - 1];
              EXPECT_EQ(DuplicateScore(level, strain, doubling, vulnerable == 1, tricks), expected)
                  << level << " strain " << strain << (row == 0 ? " X" : " XX") << (vulnerable ? " vul " : " not vul ")
                  << tricks << " tricks";
            }
  }
}

TEST(ImpScale, StepsOfTheScale) {
  const struct {
    int difference, imps;
  } kCases[] = {{0, 0},      {10, 0},     {20, 1},     {40, 1},     {50, 2},     {80, 2},     {90, 3},
                {120, 3},    {130, 4},    {160, 4},    {170, 5},    {210, 5},    {220, 6},    {260, 6},
                {270, 7},    {310, 7},    {320, 8},    {360, 8},    {370, 9},    {420, 9},    {430, 10},
                {490, 10},   {500, 11},   {590, 11},   {600, 12},   {740, 12},   {750, 13},   {890, 13},
                {900, 14},   {1090, 14},  {1100, 15},  {1290, 15},  {1300, 16},  {1490, 16},  {1500, 17},
                {1740, 17},  {1750, 18},  {1990, 18},  {2000, 19},  {2240, 19},  {2250, 20},  {2490, 20},
                {2500, 21},  {2990, 21},  {3000, 22},  {3490, 22},  {3500, 23},  {3990, 23},  {4000, 24},
                {7600, 24},  {-170, -5},  {-450, -10}, {-4000, -24}};
  for (const auto& c : kCases) EXPECT_EQ(Imps(c.difference), c.imps) << c.difference;
}

TrickDistribution Tricks(StrainClass strain, std::initializer_list<std::pair<int, double>> hands) {
  TrickDistribution distribution;
  for (const auto& [tricks, count] : hands) distribution.hands[static_cast<int>(strain)][tricks] += count;
  return distribution;
}

// Worked by hand from the scoring table and the IMP scale; each case says how.
TEST(Decision, ExpectedScoresGainsAndBreakEvensOfHandMadeDistributions) {
  const struct {
    const char* what;
    Decision decision;
    TrickDistribution tricks;
    bool vulnerable;
    Scoring scoring;
    double makeRate, lowerScore, higherScore, gain, breakEven;
  } kCases[] = {
      // 8 or 9 tricks in notrump, half each. Not vulnerable: 9 tricks 400 v 150 = +250,
      // 6 IMPs; 8 tricks -50 v 120 = -170, -5 IMPs. Break-even 5 / 11.
      {"NT 8/9 imps", Decision::kGame, Tricks(StrainClass::kNotrump, {{8, 1}, {9, 1}}), false, Scoring::kImps, 0.5,
       135, 175, 0.5, 5.0 / 11},
      // Vulnerable: 600 v 150 = +450, 10 IMPs; -100 v 120 = -220, -6 IMPs. Break-even 6 / 16.
      {"NT 8/9 imps vul", Decision::kGame, Tricks(StrainClass::kNotrump, {{8, 1}, {9, 1}}), true, Scoring::kImps,
       0.5, 135, 250, 2.0, 0.375},
      // Matchpoints: the higher contract scores more exactly when it makes.
      {"NT 8/9 mp", Decision::kGame, Tricks(StrainClass::kNotrump, {{8, 1}, {9, 1}}), false, Scoring::kMatchpoints,
       0.5, 135, 175, 0.0, 0.5},
      {"NT 8/9 total", Decision::kGame, Tricks(StrainClass::kNotrump, {{8, 1}, {9, 1}}), true, Scoring::kTotal, 0.5,
       135, 250, (450 - 220) / 2.0, 220.0 / 670},
      // A major, 8 tricks once (down two in 4, down one in 3), 10 once, 11 twice.
      // Not vulnerable: 8: -100 v -50 = -50, -2 IMPs; 10: 420 v 170, +6; 11: 450 v 200,
      // +6. Gain (-2 + 6 + 12) / 4; break-even 2 / (6 + 2).
      {"major overtricks imps", Decision::kGame, Tricks(StrainClass::kMajor, {{8, 1}, {10, 1}, {11, 2}}), false,
       Scoring::kImps, 0.75, (-50 + 170 + 400) / 4.0, (-100 + 420 + 900) / 4.0, 4.0, 0.25},
      // Vulnerable: 8: -200 v -100, -3; 10: 620 v 170, +10; 11: 650 v 200, +10.
      {"major overtricks imps vul", Decision::kGame, Tricks(StrainClass::kMajor, {{8, 1}, {10, 1}, {11, 2}}), true,
       Scoring::kImps, 0.75, (-100 + 170 + 400) / 4.0, (-200 + 620 + 1300) / 4.0, 27.0 / 4, 3.0 / 13},
      // A minor game with 7 tricks (down four in 5, down three in 4) and 11: not
      // vulnerable -200 v -150 = -50, -2 IMPs; 400 v 150 = +250, +6. Break-even 2 / 8.
      {"minor down four", Decision::kGame, Tricks(StrainClass::kMinor, {{7, 1}, {11, 1}}), false, Scoring::kImps,
       0.5, 0, 100, 2, 0.25},
      // Small slam in a minor, vulnerable: 11 tricks -100 v 600 = -700, -12 IMPs; 12 and
      // 13 tricks 1370 v 620 and 1390 v 640 = +750, +13. Break-even 12 / 25.
      {"minor slam vul", Decision::kSmallSlam, Tricks(StrainClass::kMinor, {{11, 1}, {12, 1}, {13, 1}}), true,
       Scoring::kImps, 2.0 / 3, (600 + 620 + 640) / 3.0, (-100 + 1370 + 1390) / 3.0, 14.0 / 3, 12.0 / 25},
      // Not vulnerable: -50 v 400 = -450, -10; 920 v 420 and 940 v 440 = +500, +11.
      {"minor slam", Decision::kSmallSlam, Tricks(StrainClass::kMinor, {{11, 1}, {12, 1}, {13, 1}}), false,
       Scoring::kImps, 2.0 / 3, (400 + 420 + 440) / 3.0, (-50 + 920 + 940) / 3.0, 4.0, 10.0 / 21},
      // Grand slam in notrump: 12 tricks -50 v 990 = -1040, -14; 13: 1520 v 1020, +11.
      {"grand", Decision::kGrandSlam, Tricks(StrainClass::kNotrump, {{12, 1}, {13, 1}}), false, Scoring::kImps, 0.5,
       1005, 735, -1.5, 14.0 / 25},
      // Notrump slam v game vulnerable, 11 tricks: 6NT down one -100 v 3NT+2 660 = -760,
      // -13 IMPs; no board on which the slam makes, so no break-even.
      {"nt slam fails", Decision::kSmallSlam, Tricks(StrainClass::kNotrump, {{11, 3}}), true, Scoring::kImps, 0.0,
       660, -100, -13, NAN},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const DecisionSummary s = Summarize(c.tricks, c.decision, c.vulnerable, c.scoring);
    EXPECT_NEAR(s.makeRate, c.makeRate, 1e-12);
    EXPECT_NEAR(s.lowerScore, c.lowerScore, 1e-9);
    EXPECT_NEAR(s.higherScore, c.higherScore, 1e-9);
    EXPECT_NEAR(s.gain, c.gain, 1e-9);
    if (std::isnan(c.breakEven)) EXPECT_TRUE(std::isnan(s.breakEven));
    else EXPECT_NEAR(s.breakEven, c.breakEven, 1e-12);
    EXPECT_LE(s.make.low, s.makeRate);
    EXPECT_GE(s.make.high, s.makeRate);
  }
}

TEST(Decision, MixedStrainsEachScoreTheirOwnGame) {
  // One hand in notrump with 9 tricks (3NT v 2NT: +6), one in a minor with 10 (5m v 4m
  // down one: -50 v 130 = -180, -5).
  TrickDistribution mixed;
  mixed.hands[0][9] = 1;
  mixed.hands[2][10] = 1;
  const DecisionSummary s = Summarize(mixed, Decision::kGame, false, Scoring::kImps);
  EXPECT_DOUBLE_EQ(s.gain, 0.5);
  EXPECT_DOUBLE_EQ(s.makeRate, 0.5);
  EXPECT_DOUBLE_EQ(s.breakEven, 5.0 / 11);
  const DecisionSummary empty = Summarize(TrickDistribution{}, Decision::kGame, false, Scoring::kImps);
  EXPECT_EQ(empty.hands, 0);
  EXPECT_TRUE(std::isnan(empty.breakEven));
}

TEST(Decision, PaysFromTheLowestValueAboveWhichEveryConsideredGainIsPositive) {
  const struct {
    std::vector<double> gain;
    std::vector<bool> considered;
    std::optional<int> from;
  } kCases[] = {
      {{-1, -0.5, 0.2, 0.4}, {true, true, true, true}, 2},
      {{-1, 0.5, -0.2, 0.4}, {true, true, true, true}, 3},             // a dip later starts it again
      {{-1, -0.5, 0.2, -3, 0.4}, {true, true, true, false, true}, 2},  // too few hands at the dip
      {{0.1, 0.2}, {true, true}, 0},
      {{0.1, 0.0}, {true, true}, std::nullopt},                         // zero does not pay
      {{0.1, -0.2, 5}, {true, true, false}, std::nullopt},
      {{}, {}, std::nullopt},
  };
  for (const auto& c : kCases) {
    std::unique_ptr<bool[]> considered(new bool[c.considered.size() + 1]);
    for (size_t i = 0; i < c.considered.size(); ++i) considered[i] = c.considered[i];
    EXPECT_EQ(PaysFromBin(c.gain.data(), considered.get(), static_cast<int>(c.gain.size())), c.from);
  }
}

TEST(DealResampling, GroupsAreEvenAndWeightsPoissonOneFixedByTheSeed) {
  EXPECT_EQ(DealGroup(7, 12), DealGroup(7, 12));
  EXPECT_EQ(DealWeight(7, 12, 3), GroupWeight(7, DealGroup(7, 12), 3));
  int sizes[kDealGroups]{};
  constexpr int kDeals = 64000;
  for (int deal = 1; deal <= kDeals; ++deal) ++sizes[DealGroup(5, deal)];
  for (const int size : sizes) EXPECT_NEAR(size, kDeals / kDealGroups, 150);
  double sum = 0, squares = 0, zeros = 0, differ = 0;
  constexpr int kReplicates = 2000;
  for (int group = 0; group < kDealGroups; ++group)
    for (int r = 0; r < kReplicates; ++r) {
      const int w = GroupWeight(3, group, r);
      sum += w;
      squares += w * w;
      zeros += w == 0;
      differ += w != GroupWeight(4, group, r);
    }
  const double n = static_cast<double>(kDealGroups) * kReplicates;
  EXPECT_NEAR(sum / n, 1.0, 0.02);                              // mean 1
  EXPECT_NEAR(squares / n - (sum / n) * (sum / n), 1.0, 0.03);  // variance 1
  EXPECT_NEAR(zeros / n, std::exp(-1.0), 0.01);
  EXPECT_GT(differ / n, 0.5);  // another seed draws otherwise
}

AnalysisSource FixtureSource(const char* name, int64_t deals) {
  AnalysisSource source;
  source.folder = kestro_test::TestData("");
  source.libraryFiles = {kestro_test::TestData(name)};
  source.library.libraryPath = name;
  source.library.dealCount = deals;
  return source;
}

TEST(DecisionPass, TalliesEveryPairInNotrumpByHcpAndTricksAsTheDealsSay) {
  // The tally made by hand from the deals: every pair, its notrump declarer's tricks.
  std::vector<int64_t> expected(41 * kTrickRows, 0);
  DealSource deals;
  ASSERT_TRUE(deals.Open({kestro_test::TestData("first200.bin")}).ok());
  Deal deal;
  Status status = Status::Ok();
  while (deals.NextDeal(deal, status))
    for (int pair = 0; pair < 2; ++pair)
      ++expected[static_cast<size_t>((deal.Hcp(pair) + deal.Hcp(pair + 2)) * kTrickRows +
                                     ChooseDeclarer(deal, pair, kNotrump).tricks)];
  ASSERT_TRUE(status.ok());

  DecisionPopulation population;
  population.rule = ContractRule::kNotrump;
  const std::vector<DecisionCount> counts = {DecisionCount::Of(CountId::Named(NamedCount::kHcp)),
                                             DecisionCount::Of(CountId::Combination(0))};
  DecisionPassResult one, three;
  DecisionControl control;
  control.replicates = 50;
  ASSERT_TRUE(RunDecisionPass(FixtureSource("first200.bin", 200), population, counts, control, one).ok());
  control.threads = 3;
  ASSERT_TRUE(RunDecisionPass(FixtureSource("first200.bin", 200), population, counts, control, three).ok());
  EXPECT_EQ(one.dealsRead, 200);
  EXPECT_EQ(one.populationHands, 400);
  for (const DecisionPassResult* result : {&one, &three})
    for (const DecisionTally& tally : result->counts) {
      SCOPED_TRACE(tally.name);
      EXPECT_EQ(tally.hands, 400);
      for (int bin = 0; bin < 41; ++bin)
        for (int tricks = 0; tricks < kTrickRows; ++tricks)
          EXPECT_EQ(tally.Distribution(bin).hands[0][tricks], expected[static_cast<size_t>(bin * kTrickRows + tricks)]);
    }
  // The replicates do not depend on the threads, and each deal's two pairs carry one weight:
  // summed over every cell each replicate holds twice the weights of the deals.
  EXPECT_EQ(one.counts[0].groups, three.counts[0].groups);
  for (int r = 0; r < 50; ++r) {
    int64_t weights = 0, resampled = 0;
    for (int number = 1; number <= 200; ++number) weights += DealWeight(control.seed, number, r);
    for (int bin = 0; bin < 41; ++bin) resampled += static_cast<int64_t>(one.counts[0].Replicate(bin, r).Total());
    EXPECT_EQ(resampled, 2 * weights);
  }
}

TEST(DecisionPass, AConditionAndAUserCountSeeTheContract) {
  DecisionPopulation population;
  population.rule = ContractRule::kParts;
  // Only contracts North or South declares; the user's count is the declarer's tricks.
  population.condition = [](const Deal&, int, const PairPlay& play) { return play.declarer % 2 == 1; };
  population.conditionText = "north-south declares";
  const std::vector<DecisionCount> counts = {
      DecisionCount::User("tricks", [](const Deal&, int, const PairPlay& play) { return play.tricks; }),
      DecisionCount::Of(CountId::Named(NamedCount::kHcp))};
  DecisionPassResult result;
  DecisionControl control;
  control.replicates = 0;
  ASSERT_TRUE(RunDecisionPass(FixtureSource("first200.bin", 200), population, counts, control, result).ok());
  // By hand: the contracts the tallies' rule gives North-South.
  DealSource deals;
  ASSERT_TRUE(deals.Open({kestro_test::TestData("first200.bin")}).ok());
  Deal deal;
  ContractTables tables;
  Status status = Status::Ok();
  int64_t hands = 0;
  while (deals.NextDeal(deal, status)) {
    EvaluateDeal(deal, tables);
    hands += PlaysOfPair(deal, tables, ContractRule::kParts, 1).count;
  }
  EXPECT_EQ(result.populationHands, hands);
  const DecisionTally& tricks = result.counts[0];
  EXPECT_EQ(tricks.hands, hands);
  // A value of t tricks sits in bin (t + 20) * 2, and only there do the tricks equal t.
  for (int t = 0; t < kTrickRows; ++t) {
    const TrickDistribution at = tricks.Distribution((t + 20) * 2);
    double total = 0;
    for (int strain = 0; strain < kStrainClasses; ++strain) total += at.hands[strain][t];
    EXPECT_EQ(total, at.Total());
  }
  EXPECT_EQ(PopulationCaption(population, result),
            "condition north-south declares; contract rule parts; " + std::to_string(hands) + " hands of 200 deals");
}

TEST(DecisionReport, RowsAndAnswersFollowTheTallies) {
  DecisionPopulation population;
  population.rule = ContractRule::kNotrump;
  DecisionPassResult result;
  DecisionControl control;
  control.replicates = 40;
  ASSERT_TRUE(RunDecisionPass(FixtureSource("first200.bin", 200), population,
                              {DecisionCount::Of(CountId::Named(NamedCount::kHcp))}, control, result)
                  .ok());
  DecisionReportChoice choice;
  choice.minHands = 5;
  const DecisionReport report = MakeDecisionReport(result, population, choice);
  ASSERT_FALSE(report.rows.empty());
  for (const DecisionRow& row : report.rows) {
    const TrickDistribution at = result.counts[0].Distribution(static_cast<int>(row.points));
    const DecisionSummary s = Summarize(at, row.decision, row.vulnerable == 1, row.scoring);
    EXPECT_EQ(row.hands, static_cast<int64_t>(s.hands));
    EXPECT_DOUBLE_EQ(row.gain, s.gain);
    EXPECT_LE(row.gainLow, row.gainHigh);
  }
  EXPECT_EQ(report.answers.size(), 3u * 2 * 3);
  const std::string csv = FormatDecisionCsv(report);
  EXPECT_EQ(csv.substr(0, csv.find('\n')), kDecisionCsvHeader);
  EXPECT_EQ(static_cast<size_t>(std::count(csv.begin(), csv.end(), '\n')), report.rows.size() + 1);
}

}  // namespace
}  // namespace kestro
