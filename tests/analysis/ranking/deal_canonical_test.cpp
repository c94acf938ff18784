/*
 * Tests the key that identifies a deal regardless of how the table is turned or the suits are
 * named, and the fold derived from that key. RandomDeal supplies deals and Moved makes equivalent
 * ones, whose keys must match, while exchanging one pair's hands must change the key. Fixed seeds
 * give the generator the same numbers on every run.
 */
#include "analysis/ranking/deal_canonical.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

// A random deal: each card to a seat, 13 cards a seat.
kestro::Deal RandomDeal(std::mt19937& random) {
  std::vector<int> cards(52);
  std::iota(cards.begin(), cards.end(), 0);
  std::shuffle(cards.begin(), cards.end(), random);
  kestro::Deal deal;
  for (int i = 0; i < 52; ++i) {
    // The position in the shuffled pack gives the seat, the card number its suit and rank. Card 30
    // at position 15 goes to seat 1 as suit 2, rank 4, which is bit 16.
    const int seat = i / 13, suit = cards[i] / 13, rank = cards[i] % 13;
    deal.hands[seat][suit].ranks = static_cast<uint16_t>(deal.hands[seat][suit].ranks | (1u << rank));
  }
  return deal;
}

// The deal with seat s moved to seat s + turn and suit t renamed order[t].
kestro::Deal Moved(const kestro::Deal& deal, int turn, const int order[4]) {
  kestro::Deal moved;
  for (int seat = 0; seat < 4; ++seat)
    for (int suit = 0; suit < 4; ++suit)
      moved.hands[(seat + turn) % 4][order[suit]].ranks = deal.hands[seat][suit].ranks;
  return moved;
}

TEST(CanonicalDealKey, TurningTheTableAndRenamingSuitsKeepTheKeyExchangingPartnersDoesNot) {
  std::mt19937 random(5);
  for (int trial = 0; trial < 50; ++trial) {
    const kestro::Deal deal = RandomDeal(random);
    const kestro::CanonicalKey key = kestro::CanonicalDealKey(deal);
    // One renaming is used with all four turns, so turn 0 tests the renaming alone.
    int order[4] = {0, 1, 2, 3};
    std::shuffle(order, order + 4, random);
    for (int turn = 0; turn < 4; ++turn) {
      EXPECT_EQ(kestro::CanonicalDealKey(Moved(deal, turn, order)), key);
      EXPECT_EQ(kestro::FoldOfKey(kestro::CanonicalDealKey(Moved(deal, turn, order))), kestro::FoldOfKey(key));
    }
    kestro::Deal swapped = deal;  // West and East exchange hands, North and South stay
    for (int suit = 0; suit < 4; ++suit) std::swap(swapped.hands[0][suit], swapped.hands[2][suit]);
    EXPECT_NE(kestro::CanonicalDealKey(swapped), key);
    EXPECT_NE(kestro::CanonicalDealKey(RandomDeal(random)), key);
  }
}

TEST(CanonicalDealKey, FoldsSplitDealsAboutEvenly) {
  std::mt19937 random(9);
  int first = 0;
  for (int trial = 0; trial < 2000; ++trial) first += kestro::FoldOfKey(kestro::CanonicalDealKey(RandomDeal(random))) == 0;
  // An even split of 2000 deals has a standard deviation of about 22, so 120 leaves more than five
  // of them on each side.
  EXPECT_NEAR(first, 1000, 120);
}

}  // namespace
