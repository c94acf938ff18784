// Duplicate scoring against the published scoring table (every level, strain class,
// vulnerability, doubling and result) and the IMP scale at both ends of every step.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "evaluation/duplicate_score.h"
#include "evaluation/imp_scale.h"

namespace kestro {
namespace {

const int kStrainsOfClass[3][2] = {{kNotrump, kNotrump}, {0, 1}, {2, 3}};

// Undoubled: the duplicate scores of made contracts as the published table lists them:
// for each level, the score with 0, 1, 2, ... overtricks. [strain class][vulnerable][level - 1].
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
  for (int strainClass = 0; strainClass < 3; ++strainClass)
    for (const int strain : kStrainsOfClass[strainClass])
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

// Doubled and redoubled: the published table's score for making the contract exactly,
// [doubling - 1][strain class][vulnerable][level - 1], and the value of each overtrick,
// [doubling - 1][vulnerable].
const int kMadeDoubled[2][3][2][7] = {
    // Doubled
    {{{180, 490, 550, 610, 670, 1230, 1790}, {180, 690, 750, 810, 870, 1680, 2490}},
     {{160, 470, 530, 590, 650, 1210, 1770}, {160, 670, 730, 790, 850, 1660, 2470}},
     {{140, 180, 470, 510, 550, 1090, 1630}, {140, 180, 670, 710, 750, 1540, 2330}}},
    // Redoubled
    {{{560, 680, 800, 920, 1040, 1660, 2280}, {760, 880, 1000, 1120, 1240, 2110, 2980}},
     {{520, 640, 760, 880, 1000, 1620, 2240}, {720, 840, 960, 1080, 1200, 2070, 2940}},
     {{230, 560, 640, 720, 800, 1380, 1960}, {230, 760, 840, 920, 1000, 1830, 2660}}},
};
const int kDoubledOvertrick[2][2] = {{100, 200}, {200, 400}};
// Doubled undertricks, 1 to 13 down: not vulnerable, vulnerable; redoubled, twice these.
const int kDownDoubled[2][13] = {
    {100, 300, 500, 800, 1100, 1400, 1700, 2000, 2300, 2600, 2900, 3200, 3500},
    {200, 500, 800, 1100, 1400, 1700, 2000, 2300, 2600, 2900, 3200, 3500, 3800}};

TEST(DuplicateScore, DoubledAndRedoubledAsThePublishedTable) {
  for (const Doubling doubling : {Doubling::kDoubled, Doubling::kRedoubled}) {
    const int d = doubling == Doubling::kDoubled ? 0 : 1;
    for (int strainClass = 0; strainClass < 3; ++strainClass)
      for (const int strain : kStrainsOfClass[strainClass])
        for (int vulnerable = 0; vulnerable < 2; ++vulnerable)
          for (int level = 1; level <= 7; ++level)
            for (int tricks = 0; tricks <= 13; ++tricks) {
              const int needed = level + 6;
              const int expected =
                  tricks >= needed ? kMadeDoubled[d][strainClass][vulnerable][level - 1] +
                                         (tricks - needed) * kDoubledOvertrick[d][vulnerable]
                                   : -kDownDoubled[vulnerable][needed - tricks - 1] * (d + 1);
              EXPECT_EQ(DuplicateScore(level, strain, vulnerable == 1, tricks, doubling), expected)
                  << level << " strain " << strain << (d ? " redoubled" : " doubled")
                  << (vulnerable ? " vul " : " not vul ") << tricks << " tricks";
            }
  }
}

// Tricks beyond the deal's 13 or below none, as an expression of the language may give
// them, go on at the same rates.
TEST(DuplicateScore, TricksOutsideTheDealGoOnAtTheSameRates) {
  EXPECT_EQ(DuplicateScore(3, kNotrump, false, 15), 400 + 6 * 30);
  EXPECT_EQ(DuplicateScore(1, 3, true, -2), -9 * 100);
  EXPECT_EQ(DuplicateScore(4, 0, false, -1, Doubling::kDoubled), -(500 + 8 * 300));
}

// Both ends of every step, on either side of zero, and a difference between two steps.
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
                {7600, 24},  {-10, 0},    {-20, -1},   {-170, -5},  {-450, -10}, {-3990, -23},
                {-4000, -24}, {15, 1},    {4005, 24},  {INT_MAX, 24}, {INT_MIN, -24}};
  for (const auto& c : kCases) EXPECT_EQ(Imps(c.difference), c.imps) << c.difference;
}

}  // namespace
}  // namespace kestro
