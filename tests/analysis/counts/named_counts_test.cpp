// The named evaluations on the worked examples of their published descriptions, and on
// hands worked out here by the published rule where the description gives none.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "analysis/counts/named_counts.h"

namespace {

using kestro::HandCardsFromText;
using kestro::NamedCount;

struct HandCase {
  NamedCount count;
  const char* hand;  // spades.hearts.diamonds.clubs
  int value;         // in the count's units
  const char* why;
};

class NamedHandValue : public ::testing::TestWithParam<HandCase> {};

TEST_P(NamedHandValue, OfTheHand) {
  const HandCase& c = GetParam();
  EXPECT_EQ(kestro::NamedHandValue(c.count, HandCardsFromText(c.hand)), c.value) << c.hand << ": " << c.why;
}

const HandCase kHandCases[] = {
    {NamedCount::kHcp, "AKQJT.AKQJ.A.2", 4 + 3 + 2 + 1 + 4 + 3 + 2 + 1 + 4, "Milton Work 4-3-2-1"},
    {NamedCount::kFifths, "AKQJT.5432.432.2", 100, "4 + 2.8 + 1.8 + 1 + 0.4 = 10, in tenths"},
    {NamedCount::kFifths, "A5.K5.Q5.J5432", 96, "4 + 2.8 + 1.8 + 1 = 9.6"},
    {NamedCount::kBumRap, "AKQJT.5432.432.2", 40, "4.5 + 3 + 1.5 + 0.75 + 0.25 = 10, in quarters"},
    {NamedCount::kBumRap, "J5.T5.Q5.K5432", 22, "0.75 + 0.25 + 1.5 + 3 = 5.5"},
    {NamedCount::kControls, "AK.A.KQJ.5432", 6, "A 2, K 1"},
    // Zar Petkov's opening examples: 11 HCP + 4 controls + (5 + 3) + (5 - 2) = 26, and
    // 10 + 4 + (5 + 4) + (5 - 1) = 27.
    {NamedCount::kZar, "KJ765.K65.765.A5", 26, "first opening example"},
    {NamedCount::kZar, "5.K7654.K765.A65", 27, "second opening example"},
    // The basic Losing-Trick Count's examples: Jxxx Jxx Jxx Jxx has 12 losers, a hand of
    // small cards 5-0-4-4 has 9, AKxxx Axxx Qx xx has 7.
    {NamedCount::kLtc, "J432.J32.J32.J32", 12, "three losers in every suit"},
    {NamedCount::kLtc, "98765..8765.8765", 9, "a void has no loser"},
    {NamedCount::kLtc, "AK765.A765.Q7.72", 7, "1 + 2 + 2 + 2"},
    {NamedCount::kLtc, "K.Q2.KQ2.AJ87654", 1 + 2 + 1 + 2, "singleton K 1, Qx 2, KQx 1, AJx 2"},
    // The New Losing-Trick Count's example pair: KQJ2 KQ2 KQ2 KQ2 holds four missing aces,
    // 12 half losers; A543 A43 A43 A43 four missing kings and queens, 12 half losers.
    {NamedCount::kNltc, "KQJ2.KQ2.KQ2.KQ2", 12, "a missing ace is three half losers"},
    {NamedCount::kNltc, "A543.A43.A43.A43", 12, "missing king two, missing queen one"},
    {NamedCount::kNltc, "K.32.Q32.AK65432", 3 + 5 + 5 + 1, "uncapped: singleton king 1.5, xx 2.5"},
    {NamedCount::kNltc, "A.Q2.K2.A2", 0 + 5 + 3 + 2, "singleton ace 0, Qx 2.5, Kx 1.5, Ax 1"},
    {NamedCount::kNltc, "2.J2.AK.65432", 3 + 5 + 0 + 6, "singleton 1.5, Jx 2.5, AK 0, xxxxx 3"},
    // Kaplan-Rubens, in 0.05 units, worked by the published rule:
    // AKQ2: high 3+2+1 = 6, quality (4+3+2) * 4 / 10 = 3.6; KJ7: K 2, J under one honour
    // 0.25, quality 4 * 3 / 10 = 1.2; Q93: Q without A or K 0.75, quality 2 * 3 / 10 = 0.6
    // (the 9 has neither T, 8 nor two honours); T42: the T alone counts 0.5 in quality,
    // 0.15; 4-3-3-3 -0.5. 6 + 3.6 + 2.25 + 1.2 + 0.75 + 0.6 + 0.15 - 0.5 = 14.05.
    {NamedCount::kKaplanRubens, "AKQ2.KJ7.Q93.T42", 281, "4-3-3-3 with protected honours"},
    // AJT9876: A 3, J under one honour 0.25, T under two 0.25; quality (4 + 1 + 0.5 + 1 for
    // the missing queen, the seven-card credit) * 7 / 10 = 4.55; void 3; K2: K 2, quality
    // 3 * 2 / 10 = 0.6, the first doubleton nothing; Q543: 0.75 and 0.8. Total 15.20.
    {NamedCount::kKaplanRubens, "AJT9876..K2.Q543", 304, "long suit, void, first doubleton"},
    // K: 0.5 + 0.3 + singleton 2; Q: 0 + 0.2 + 2; QJ: Q 0.25, J 0.25, quality 3 * 2 / 10,
    // first doubleton nothing; AKJ987654: 3 + 2 + 0.5, quality (4+3+1 + 2 for the missing
    // queen) * 9 / 10 = 9. Total 20.60.
    {NamedCount::kKaplanRubens, "K.Q.QJ.AKJ987654", 412, "short honours and a nine-card suit"},
    // The other reading of shortness: every doubleton 1, then one point off any shape but
    // 4-3-3-3. With one doubleton the two readings agree (304); with two singletons and a
    // doubleton 2 + 2 + 1 - 1 = 4 against 4 (412); 4-3-3-3 takes 0.5 off in both (281).
    {NamedCount::kKaplanRubensShape, "AJT9876..K2.Q543", 304, "one doubleton: the readings agree"},
    {NamedCount::kKaplanRubensShape, "K.Q.QJ.AKJ987654", 412, "two singletons and a doubleton"},
    {NamedCount::kKaplanRubensShape, "AKQ2.KJ7.Q93.T42", 281, "4-3-3-3"},
    // KT9: K 2, T with the 9 and one higher 0.25, quality (3 + 0.5 + 0.5 for the 9 with the
    // T) * 3 / 10 = 1.2; A9: 3, quality 0.8; J8: J 0, quality 0.2, the second doubleton 1;
    // Q98765: 0.75, quality (2 + 0.5 for the 9 with the 8) * 6 / 10 = 1.5. Total 10.70.
    {NamedCount::kKaplanRubens, "KT9.A9.J8.Q98765", 214, "ten and nine rules, second doubleton"},
};
INSTANTIATE_TEST_SUITE_P(PublishedRules, NamedHandValue, ::testing::ValuesIn(kHandCases));

// Without a doubleton the second reading of shortness is one point (20 units) lower,
// with one or more doubletons the same.
TEST(NamedHandValue, KaplanRubensReadingsOfShortness) {
  for (const char* text : {"AKQ2.KJ76.Q93.T", "AKQ32.KJ765.Q93.", "A5432.K5432.Q3.2", "AK.Q2.J2.T98765"}) {
    const kestro::HandCards hand = kestro::HandCardsFromText(text);
    bool doubleton = false;
    for (int length : hand.lengths) doubleton |= length == 2;
    EXPECT_EQ(kestro::NamedHandValue(NamedCount::kKaplanRubensShape, hand),
              kestro::NamedHandValue(NamedCount::kKaplanRubens, hand) - (doubleton ? 0 : 20))
        << text;
  }
}

TEST(NamedPairValue, SumsTheHandsAndLosingTrickCountsPredictTricks) {
  const kestro::HandCards west = HandCardsFromText("KQJ2.KQ2.KQ2.KQ2"), east = HandCardsFromText("A543.A43.A43.A43");
  EXPECT_EQ(kestro::NamedPairValue(NamedCount::kHcp, west, east), 21 + 16);
  // Basic count: 4 + 8 losers, 24 - 12 = 12 tricks. New count: 6 + 6 losers, 12 tricks
  // by 24 minus the losers (the published form adds one more, 25 - 12 = 13).
  EXPECT_EQ(kestro::NamedPairValue(NamedCount::kLtc, west, east), 12);
  EXPECT_EQ(kestro::NamedPairValue(NamedCount::kNltc, west, east), 24);  // half tricks
  EXPECT_EQ(kestro::NamedCountScale(NamedCount::kNltc).Value(24), 12.0);
}

TEST(NamedCountScale, EveryPossibleHandFitsItsRange) {
  // The extremes: a pair holding nearly every honour, most of them in one hand,
  // and a pair of yarboroughs 4-3-3-3.
  const kestro::HandCards strong = HandCardsFromText("AKQJT98.AKQ.AK.A"), other = HandCardsFromText("765432.JT9.QJT.K");
  const kestro::HandCards flat = HandCardsFromText("5432.432.432.432");
  for (NamedCount count : kestro::kAllNamedCounts) {
    const kestro::CountScale scale = kestro::NamedCountScale(count);
    for (const auto& [a, b] : {std::pair{strong, other}, std::pair{flat, flat}}) {
      const int bin = kestro::NamedPairValue(count, a, b) - scale.firstValue;
      EXPECT_GE(bin, 0) << kestro::NamedCountName(count);
      EXPECT_LT(bin, scale.bins) << kestro::NamedCountName(count);
    }
  }
}

// The values are read from tables of every suit holding; they must equal the formulas
// worked card by card on every hand. Checked on every holding of each suit beside fixed
// other suits (with and without a doubleton, 4-3-3-3 and its neighbours, voids and
// singletons), and on the hands and pairs of random deals, for every count, one at a
// time and all at once.
TEST(NamedPairValues, TablesMatchTheFormulasOnEveryHolding) {
  using kestro::HandCards;
  const auto expectSame = [](const HandCards& a, const HandCards& b) {
    int16_t all[kestro::kNamedCounts];
    kestro::NamedPairValues(kestro::kAllNamedCounts.data(), kestro::kNamedCounts, a, b, all);
    int failures = 0;
    for (int i = 0; i < kestro::kNamedCounts; ++i) {
      const NamedCount count = kestro::kAllNamedCounts[i];
      const int hand = kestro::NamedHandValue(count, a), handDirect = kestro::NamedHandValueDirect(count, a);
      const int pair = kestro::NamedPairValue(count, a, b), pairDirect = kestro::NamedPairValueDirect(count, a, b);
      if (hand == handDirect && pair == pairDirect && all[i] == pairDirect) continue;
      ++failures;
      ADD_FAILURE() << kestro::NamedCountName(count) << ": hand " << hand << " against " << handDirect << ", pair "
                    << pair << " and " << all[i] << " against " << pairDirect;
    }
    return failures;
  };

  // Other suits beside the holding: lengths 3-2-4, 3-3-3 and 0-1-5.
  const std::vector<std::vector<const char*>> frames = {
      {"KJ2", "Q3", "A987"}, {"T98", "AQ4", "K76"}, {"", "A", "KQJT9"}};
  for (const auto& frame : frames) {
    for (int suit = 0; suit < kestro::kSuits; ++suit) {
      for (unsigned mask = 0; mask < 1u << 13; ++mask) {
        std::string text;
        for (int s = 0, f = 0; s < kestro::kSuits; ++s) {
          if (s > 0) text += '.';
          if (s != suit) {
            text += frame[static_cast<size_t>(f++)];
            continue;
          }
          for (int rank = 0; rank < 13; ++rank)
            if (mask & (1u << rank)) text += kestro::kRankLetters[rank];
        }
        const HandCards hand = HandCardsFromText(text.c_str());
        HandCards partner = hand;  // the same holdings in other suits
        std::rotate(partner.ranks, partner.ranks + 1, partner.ranks + kestro::kSuits);
        std::rotate(partner.lengths, partner.lengths + 1, partner.lengths + kestro::kSuits);
        if (expectSame(hand, partner) > 0) FAIL() << text;
      }
    }
  }

  std::mt19937 random(21);
  std::vector<int> cards(52);
  std::iota(cards.begin(), cards.end(), 0);
  for (int deal = 0; deal < 20000; ++deal) {
    std::shuffle(cards.begin(), cards.end(), random);
    HandCards hands[kestro::kSeats];
    for (int c = 0; c < 52; ++c) {
      HandCards& hand = hands[c / 13];
      const int suit = cards[static_cast<size_t>(c)] / 13, rank = cards[static_cast<size_t>(c)] % 13;
      hand.ranks[suit] = static_cast<uint16_t>(hand.ranks[suit] | (1u << rank));
      ++hand.lengths[suit];
    }
    if (expectSame(hands[0], hands[2]) + expectSame(hands[1], hands[3]) > 0) FAIL() << "deal " << deal;
  }
}

}  // namespace
