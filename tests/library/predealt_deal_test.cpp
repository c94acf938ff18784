// Dealing around a predeal: every deal holds the predealt cards, and the rest are dealt
// uniformly among the deals that agree with them. The other hands' HCP and suit lengths
// are held against their exact combinatorial distributions by chi-square tests at a
// fixed seed.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/deal.h"
#include "library/random_deal.h"

namespace kestro {
namespace {

Predeal PredealOf(const std::vector<std::pair<int, std::string>>& hands) {
  Predeal predeal;
  for (const auto& [seat, cards] : hands) {
    int suit = 0;
    for (const char c : cards) {
      if (c == '.') {
        ++suit;
        continue;
      }
      for (int rank = 0; rank < 13; ++rank)
        if (kRankLetters[rank] == c) predeal.holders[CardIndex(suit, rank)] = static_cast<uint8_t>(seat);
    }
  }
  return predeal;
}

double Choose(int n, int k) {
  if (k < 0 || k > n) return 0;
  return std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0));
}

// The chance of each HCP total for `drawn` cards taken at random from the open cards.
std::vector<double> ExactHcp(const Predeal& predeal, int drawn) {
  int byPoints[5] = {};  // open cards worth 0..4
  for (int card = 0; card < kCards; ++card)
    if (predeal.holders[card] == Predeal::kOpen) ++byPoints[CardPoints(kRankLetters[card % 13])];
  int open = 0;
  for (const int n : byPoints) open += n;
  // ways[k][h]: ways to take k cards worth h points, point class by point class.
  std::vector<std::vector<double>> ways(static_cast<size_t>(drawn) + 1, std::vector<double>(41, 0));
  ways[0][0] = 1;
  for (int points = 0; points <= 4; ++points) {
    std::vector<std::vector<double>> next(ways.size(), std::vector<double>(41, 0));
    for (int k = 0; k <= drawn; ++k)
      for (int h = 0; h <= 40; ++h) {
        if (ways[static_cast<size_t>(k)][static_cast<size_t>(h)] == 0) continue;
        for (int take = 0; take <= byPoints[points] && k + take <= drawn && h + take * points <= 40; ++take)
          next[static_cast<size_t>(k + take)][static_cast<size_t>(h + take * points)] +=
              ways[static_cast<size_t>(k)][static_cast<size_t>(h)] * Choose(byPoints[points], take);
      }
    ways = std::move(next);
  }
  std::vector<double> chance(41);
  for (int h = 0; h <= 40; ++h) chance[static_cast<size_t>(h)] = ways[static_cast<size_t>(drawn)][static_cast<size_t>(h)] / Choose(open, drawn);
  return chance;
}

// The chance of each length in a suit with `inSuit` of the `open` cards, for `drawn`.
std::vector<double> ExactLength(int inSuit, int open, int drawn) {
  std::vector<double> chance(14);
  for (int k = 0; k <= 13; ++k)
    chance[static_cast<size_t>(k)] = Choose(inSuit, k) * Choose(open - inSuit, drawn - k) / Choose(open, drawn);
  return chance;
}

// Observed counts against expected chances, the bins with fewer than 5 expected pooled
// into their neighbour; the statistic's Wilson-Hilferty z. |z| < 4 holds for a fair
// dealer at all but one seed in some 30,000.
double ChiSquareZ(const std::vector<int64_t>& counts, const std::vector<double>& chance, int64_t total) {
  std::vector<double> observed, expected;
  double poolObserved = 0, poolExpected = 0;
  for (size_t bin = 0; bin < chance.size(); ++bin) {
    poolObserved += static_cast<double>(counts[bin]);
    poolExpected += chance[bin] * static_cast<double>(total);
    if (poolExpected >= 5) {
      observed.push_back(poolObserved);
      expected.push_back(poolExpected);
      poolObserved = poolExpected = 0;
    }
  }
  if (poolExpected > 0) {
    observed.back() += poolObserved;
    expected.back() += poolExpected;
  }
  double chiSquare = 0;
  for (size_t bin = 0; bin < observed.size(); ++bin)
    chiSquare += (observed[bin] - expected[bin]) * (observed[bin] - expected[bin]) / expected[bin];
  const double k = static_cast<double>(observed.size() - 1);
  return (std::cbrt(chiSquare / k) - (1 - 2 / (9 * k))) / std::sqrt(2 / (9 * k));
}

int Hcp(const CardHolders& cards, int seat) {
  int hcp = 0;
  for (int card = 0; card < kCards; ++card)
    if (cards[card] == seat) hcp += CardPoints(kRankLetters[card % 13]);
  return hcp;
}

int Length(const CardHolders& cards, int seat, int suit) {
  int length = 0;
  for (int rank = 0; rank < 13; ++rank) length += cards[CardIndex(suit, rank)] == seat;
  return length;
}

// "You hold SAQ542 HKJ87 D32 CAK" (16 HCP): West's HCP, West's spades and North's
// hearts are those of 13 cards from the other 39.
TEST(PredealtDeal, TheOtherHandsAreDealtUniformlyAroundAWholeHand) {
  const Predeal predeal = PredealOf({{kSouth, "AQ542.KJ87.32.AK"}});
  constexpr int64_t kDeals = 200000;
  std::vector<int64_t> westHcp(41), westSpades(14), northHearts(14);
  for (int64_t n = 1; n <= kDeals; ++n) {
    const CardHolders cards = RandomDeal(35, static_cast<uint64_t>(n), predeal);
    for (int card = 0; card < kCards; ++card)
      if (predeal.holders[card] != Predeal::kOpen) ASSERT_EQ(cards[card], predeal.holders[card]) << "deal " << n;
    ++westHcp[static_cast<size_t>(Hcp(cards, kWest))];
    ++westSpades[static_cast<size_t>(Length(cards, kWest, 0))];
    ++northHearts[static_cast<size_t>(Length(cards, kNorth, 1))];
  }
  EXPECT_LT(std::fabs(ChiSquareZ(westHcp, ExactHcp(predeal, 13), kDeals)), 4);
  EXPECT_LT(std::fabs(ChiSquareZ(westSpades, ExactLength(8, 39, 13), kDeals)), 4);
  EXPECT_LT(std::fabs(ChiSquareZ(northHearts, ExactLength(9, 39, 13), kDeals)), 4);
  // The test has teeth: West's HCP of deals dealt without the predeal are far off.
  std::vector<int64_t> unconditioned(41);
  for (int64_t n = 1; n <= kDeals; ++n) ++unconditioned[static_cast<size_t>(Hcp(RandomDeal(35, static_cast<uint64_t>(n)), kWest))];
  EXPECT_GT(std::fabs(ChiSquareZ(unconditioned, ExactHcp(predeal, 13), kDeals)), 20);
}

// dealer's Descr.6c: North and South whole, two diamonds each to West and East; the 22
// open cards go 11 and 11, and every seat keeps 13.
TEST(PredealtDeal, PartialHandsGetTheRestOfTheirCardsUniformly) {
  const Predeal predeal = PredealOf({{kNorth, "J865432.J5.72.95"},
                                     {kWest, "..Q5."},
                                     {kSouth, "A.AQ.A.AQJT87642"},
                                     {kEast, "..KJ."}});
  EXPECT_EQ(predeal.Cards(kWest), 2);
  constexpr int64_t kDeals = 100000;
  std::vector<int64_t> westHearts(14);
  for (int64_t n = 1; n <= kDeals; ++n) {
    const CardHolders cards = RandomDeal(6, static_cast<uint64_t>(n), predeal);
    int perSeat[kSeats] = {};
    for (int card = 0; card < kCards; ++card) {
      ++perSeat[cards[card]];
      if (predeal.holders[card] != Predeal::kOpen) ASSERT_EQ(cards[card], predeal.holders[card]) << "deal " << n;
    }
    for (const int count : perSeat) ASSERT_EQ(count, 13) << "deal " << n;
    ++westHearts[static_cast<size_t>(Length(cards, kWest, 1))];
  }
  // Nine hearts are open (North holds two, South two); West draws 11 of the 22.
  EXPECT_LT(std::fabs(ChiSquareZ(westHearts, ExactLength(9, 22, 11), kDeals)), 4);
}

TEST(PredealtDeal, DependsOnSeedNumberAndPredealOnly) {
  const Predeal predeal = PredealOf({{kNorth, "AK..."}});
  EXPECT_EQ(RandomDeal(9, 4, predeal), RandomDeal(9, 4, predeal));
  EXPECT_NE(RandomDeal(9, 4, predeal), RandomDeal(9, 5, predeal));
  // Without a predeal the deals are the library maker's.
  EXPECT_EQ(RandomDeal(9, 4, Predeal()), RandomDeal(9, 4));
  // A whole deal predealt is that deal every time.
  Predeal whole;
  for (int card = 0; card < kCards; ++card) whole.holders[card] = static_cast<uint8_t>(card / 13);
  EXPECT_EQ(RandomDeal(1, 1, whole), whole.holders);
}

}  // namespace
}  // namespace kestro
