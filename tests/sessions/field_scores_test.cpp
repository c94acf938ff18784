#include "sessions/field_scores.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestro {
namespace {

TableResult Scored(int northSouth, int multiplicity = 1) {
  TableResult table;
  table.outcome = TableOutcome::kPlayed;
  table.scoreNorthSouth = northSouth;
  table.multiplicity = multiplicity;
  return table;
}

TableResult Adjusted() {
  TableResult table;
  table.outcome = TableOutcome::kAdjusted;
  table.adjusted = "A60";
  return table;
}

struct Expected {
  bool compared;
  int datum, imps;
  double matchpoints, percent;
};

void ExpectStandings(const std::vector<TableResult>& tables, const std::vector<Expected>& expected) {
  const std::vector<FieldStanding> standings = CompareWithField(tables);
  ASSERT_EQ(standings.size(), expected.size());
  for (size_t t = 0; t < standings.size(); ++t) {
    SCOPED_TRACE("table " + std::to_string(t + 1));
    EXPECT_EQ(standings[t].compared, expected[t].compared);
    if (!expected[t].compared) continue;
    EXPECT_EQ(standings[t].datum, expected[t].datum);
    EXPECT_EQ(standings[t].imps, expected[t].imps);
    EXPECT_DOUBLE_EQ(standings[t].matchpoints, expected[t].matchpoints);
    EXPECT_NEAR(standings[t].percent, expected[t].percent, 1e-9);
  }
}

// Worked by hand. Five tables: each datum leaves out the top and bottom of the four
// other scores; 295 rounds to 300 (half to the even ten).
TEST(FieldScores, FiveTablesLeaveOutTopAndBottom) {
  ExpectStandings({Scored(420), Scored(420), Scored(450), Scored(-50), Scored(170)},
                  {{true, 300, 3, 5, 62.5},
                   {true, 300, 3, 5, 62.5},
                   {true, 300, 4, 8, 100},
                   {true, 420, -10, 0, 0},
                   {true, 420, -6, 2, 25}});
}

// Three tables: two other scores each, both kept.
TEST(FieldScores, SmallFieldsKeepEveryOtherScore) {
  ExpectStandings({Scored(100), Scored(-100), Scored(620)},
                  {{true, 260, -4, 2, 50}, {true, 360, -10, 0, 0}, {true, 0, 12, 4, 100}});
  // Played at one table only: nothing to compare with.
  ExpectStandings({Scored(420)}, {{false, 0, 0, 0, 0}});
}

// An adjusted score is not counted: the other two compare with each other alone. A score
// given with a multiplicity of three stands for three tables.
TEST(FieldScores, AdjustedScoresAreLeftOutAndMultiplicitiesCount) {
  ExpectStandings({Scored(420), Adjusted(), Scored(400)},
                  {{true, 400, 1, 2, 100}, {false, 0, 0, 0, 0}, {true, 420, -1, 0, 0}});
  ExpectStandings({Scored(420, 3), Scored(450)}, {{true, 430, 0, 2, 100.0 / 3}, {true, 420, 1, 6, 100}});
}

TEST(FieldScores, DatumRoundsToTheNearestTenHalvesToEven) {
  EXPECT_EQ(Datum({100, 150}), 120);    // 125: 12.5 tens to 12
  EXPECT_EQ(Datum({100, 170}), 140);    // 135: 13.5 tens to 14
  EXPECT_EQ(Datum({-100, -190}), -140);  // -145: -14.5 tens to -14
  EXPECT_EQ(Datum({-100, -210}), -160);  // -155: -15.5 tens to -16
  EXPECT_EQ(Datum({-50, 420, 450, 170}), 300);
  EXPECT_EQ(Datum({90, 110, 120}), 110);
}

}  // namespace
}  // namespace kestro
