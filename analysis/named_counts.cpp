#include "analysis/named_counts.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kestro {
namespace {

constexpr unsigned kAce = 1u << 0, kKing = 1u << 1, kQueen = 1u << 2, kJack = 1u << 3, kTen = 1u << 4,
                   kNine = 1u << 5, kEight = 1u << 6;

int Has(unsigned ranks, unsigned card) { return (ranks & card) != 0; }

// A weighted sum over the five top cards of every suit, weights in the count's units.
int TopCardSum(const HandCards& hand, int ace, int king, int queen, int jack, int ten) {
  int sum = 0;
  for (int suit = 0; suit < kSuits; ++suit) {
    const unsigned r = hand.ranks[suit];
    sum += ace * Has(r, kAce) + king * Has(r, kKing) + queen * Has(r, kQueen) + jack * Has(r, kJack) +
           ten * Has(r, kTen);
  }
  return sum;
}

int Zar(const HandCards& hand) {
  int lengths[kSuits];
  std::copy(hand.lengths, hand.lengths + kSuits, lengths);
  std::sort(lengths, lengths + kSuits, std::greater<int>());
  const int highCards = TopCardSum(hand, 6, 4, 2, 1, 0);
  return highCards + (lengths[0] + lengths[1]) + (lengths[0] - lengths[3]);
}

// Losers in half losers: ace, king and queen positions worth `ace`, `king`, `queen`
// halves, each position counted only in a suit long enough to hold it. Capped, never
// more than two halves (one loser) per card of the suit; uncapped, as NLTC is published,
// a singleton other than the ace is 1.5 losers and a doubleton without ace or king 2.5.
int Losers(const HandCards& hand, int ace, int king, int queen, bool capped) {
  int halves = 0;
  for (int suit = 0; suit < kSuits; ++suit) {
    const unsigned r = hand.ranks[suit];
    const int length = hand.lengths[suit];
    int suitHalves = 0;
    if (length >= 1 && !Has(r, kAce)) suitHalves += ace;
    if (length >= 2 && !Has(r, kKing)) suitHalves += king;
    if (length >= 3 && !Has(r, kQueen)) suitHalves += queen;
    halves += capped ? std::min(suitHalves, 2 * length) : suitHalves;
  }
  return halves;
}

// Kaplan-Rubens in units of 0.05 (one point is 20 units).
int KaplanRubens(const HandCards& hand, bool firstDoubletonFree) {
  int total = 0;
  int doubletons = 0;
  bool flat = true;  // 4-3-3-3
  int fours = 0;
  for (int suit = 0; suit < kSuits; ++suit) {
    const unsigned r = hand.ranks[suit];
    const int length = hand.lengths[suit];
    const int higherThanJack = Has(r, kAce) + Has(r, kKing) + Has(r, kQueen);
    const int higherThanTen = higherThanJack + Has(r, kJack);

    // Protected high cards: A 3, K 2, Q 1, with the short and lower honours.
    int high = 0;
    if (Has(r, kAce)) high += 60;
    if (Has(r, kKing)) high += length == 1 ? 10 : 40;
    if (Has(r, kQueen)) {
      const bool withAceOrKing = Has(r, kAce) || Has(r, kKing);
      if (length >= 3) high += withAceOrKing ? 20 : 15;
      else if (length == 2) high += withAceOrKing ? 10 : 5;
      // a singleton queen counts nothing
    }
    if (Has(r, kJack)) {
      if (higherThanJack >= 2) high += 10;
      else if (higherThanJack == 1) high += 5;
    }
    if (Has(r, kTen) && (higherThanTen >= 2 || (Has(r, kNine) && higherThanTen == 1))) high += 5;
    total += high;

    // Suit quality: the honour count in half points, times the length / 10.
    int halves = 8 * Has(r, kAce) + 6 * Has(r, kKing) + 4 * Has(r, kQueen) + 2 * Has(r, kJack);
    if (Has(r, kTen)) halves += (length <= 6 && (Has(r, kJack) || higherThanJack >= 2)) ? 2 : 1;
    if (Has(r, kNine) && length <= 6 && (Has(r, kTen) || Has(r, kEight) || higherThanTen >= 2)) halves += 1;
    if (length >= 7) {
      // The missing queen and jack are credited, up to 1 point in a seven-card suit,
      // 2 in an eight-card suit and 3 in a longer one.
      const int missing = 4 * !Has(r, kQueen) + 2 * !Has(r, kJack);
      const int cap = length == 7 ? 2 : length == 8 ? 4 : 6;
      halves += std::min(missing, cap);
    }
    // halves / 2 points * length / 10 = halves * length units of 0.05.
    total += halves * length;

    // Shortness.
    if (length == 0) total += 60;
    else if (length == 1) total += 40;
    else if (length == 2 && (!firstDoubletonFree || doubletons++ > 0)) total += 20;  // the first doubleton free
    fours += length == 4;
    flat &= length == 3 || length == 4;
  }
  if (flat && fours == 1) total -= 10;
  else if (!firstDoubletonFree) total -= 20;  // the other reading: one point off any shape but 4-3-3-3
  return total;
}

}  // namespace

HandCards HandCardsOf(const Deal& deal, int seat) {
  HandCards hand;
  for (int suit = 0; suit < kSuits; ++suit) {
    hand.ranks[suit] = deal.hands[seat][suit].ranks;
    hand.lengths[suit] = deal.lengths[seat][suit];
  }
  return hand;
}

HandCards HandCardsFromText(const char* text) {
  HandCards hand;
  int suit = 0;
  for (const char* c = text; *c && suit < kSuits; ++c) {
    if (*c == '.') {
      ++suit;
      continue;
    }
    const char* found = static_cast<const char*>(std::memchr(kRankLetters, *c, sizeof kRankLetters));
    if (!found) continue;
    hand.ranks[suit] = static_cast<uint16_t>(hand.ranks[suit] | (1u << (found - kRankLetters)));
    ++hand.lengths[suit];
  }
  return hand;
}

CountScale NamedCountScale(NamedCount count) {
  switch (count) {
    case NamedCount::kHcp: return CountScale{1, 0, 41};
    case NamedCount::kFifths: return CountScale{10, 0, 401};
    case NamedCount::kBumRap: return CountScale{4, 0, 161};
    case NamedCount::kControls: return CountScale{1, 0, 13};
    case NamedCount::kZar: return CountScale{1, 0, 151};
    case NamedCount::kLtc: return CountScale{1, 0, 25};
    case NamedCount::kNltc: return CountScale{2, 0, 49};
    case NamedCount::kKaplanRubens:
    case NamedCount::kKaplanRubensShape: return CountScale{20, -20, 2021};
  }
  return CountScale{};
}

int NamedHandValue(NamedCount count, const HandCards& hand) {
  switch (count) {
    case NamedCount::kHcp: return TopCardSum(hand, 4, 3, 2, 1, 0);
    case NamedCount::kFifths: return TopCardSum(hand, 40, 28, 18, 10, 4);
    case NamedCount::kBumRap: return TopCardSum(hand, 18, 12, 6, 3, 1);
    case NamedCount::kControls: return TopCardSum(hand, 2, 1, 0, 0, 0);
    case NamedCount::kZar: return Zar(hand);
    case NamedCount::kLtc: return Losers(hand, 2, 2, 2, true) / 2;
    case NamedCount::kNltc: return Losers(hand, 3, 2, 1, false);
    case NamedCount::kKaplanRubens: return KaplanRubens(hand, true);
    case NamedCount::kKaplanRubensShape: return KaplanRubens(hand, false);
  }
  return 0;
}

int NamedPairValue(NamedCount count, const HandCards& first, const HandCards& second) {
  const int sum = NamedHandValue(count, first) + NamedHandValue(count, second);
  if (count == NamedCount::kLtc) return 24 - sum;
  if (count == NamedCount::kNltc) return 48 - sum;
  return sum;
}

}  // namespace kestro
