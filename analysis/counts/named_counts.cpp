#include "analysis/counts/named_counts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace kestro {
namespace {

constexpr unsigned kAce = 1u << 0, kKing = 1u << 1, kQueen = 1u << 2, kJack = 1u << 3, kTen = 1u << 4,
                   kNine = 1u << 5, kEight = 1u << 6;
constexpr int kRankMasks = 1 << 13;

constexpr int Has(unsigned ranks, unsigned card) { return (ranks & card) != 0; }

// ---- The definitions, suit by suit ----

// A weighted sum over the five top cards of one suit, weights in the count's units.
constexpr int TopCardsOfSuit(unsigned r, int ace, int king, int queen, int jack, int ten) {
  return ace * Has(r, kAce) + king * Has(r, kKing) + queen * Has(r, kQueen) + jack * Has(r, kJack) +
         ten * Has(r, kTen);
}

// One suit's losers in half losers: ace, king and queen positions worth `ace`, `king`,
// `queen` halves, each position counted only in a suit long enough to hold it. Capped,
// never more than two halves (one loser) per card of the suit; uncapped, as NLTC is
// published, a singleton other than the ace is 1.5 losers and a doubleton without ace or
// king 2.5.
constexpr int LoserHalvesOfSuit(unsigned r, int length, int ace, int king, int queen, bool capped) {
  int halves = 0;
  if (length >= 1 && !Has(r, kAce)) halves += ace;
  if (length >= 2 && !Has(r, kKing)) halves += king;
  if (length >= 3 && !Has(r, kQueen)) halves += queen;
  return capped ? std::min(halves, 2 * length) : halves;
}

// Kaplan-Rubens' cards of one suit, protected high cards and suit quality, in units of
// 0.05 (one point is 20 units).
constexpr int KaplanRubensSuitCards(unsigned r, int length) {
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
  return high + halves * length;
}

// Zar's distribution points of a hand of these suit lengths: (a + b) + (a - d), where
// a >= b >= c >= d are the lengths.
constexpr int ZarDistribution(const int (&suitLengths)[kSuits]) {
  int lengths[kSuits] = {suitLengths[0], suitLengths[1], suitLengths[2], suitLengths[3]};
  for (int i = 1; i < kSuits; ++i)  // longest first
    for (int j = i; j > 0 && lengths[j - 1] < lengths[j]; --j) std::swap(lengths[j - 1], lengths[j]);
  return (lengths[0] + lengths[1]) + (lengths[0] - lengths[3]);
}

// Kaplan-Rubens' shortness points of a suit: void 3, singleton 2, doubleton 1.
constexpr int KaplanRubensShortness(int length) { return length == 0 ? 60 : length == 1 ? 40 : length == 2 ? 20 : 0; }
// What the shape takes off: 4-3-3-3 0.5 in both readings; any other shape one point in
// the reading where every doubleton counts.
constexpr int kKaplanRubensFlat = 10, kKaplanRubensNotFlat = 20;

// ---- The definitions, hand by hand: the direct formulas ----

int TopCardSum(const HandCards& hand, int ace, int king, int queen, int jack, int ten) {
  int sum = 0;
  for (int suit = 0; suit < kSuits; ++suit) sum += TopCardsOfSuit(hand.ranks[suit], ace, king, queen, jack, ten);
  return sum;
}

int Zar(const HandCards& hand) {
  const int highCards = TopCardSum(hand, 6, 4, 2, 1, 0);
  return highCards + ZarDistribution(hand.lengths);
}

int Losers(const HandCards& hand, int ace, int king, int queen, bool capped) {
  int halves = 0;
  for (int suit = 0; suit < kSuits; ++suit)
    halves += LoserHalvesOfSuit(hand.ranks[suit], hand.lengths[suit], ace, king, queen, capped);
  return halves;
}

// Kaplan-Rubens in units of 0.05.
int KaplanRubens(const HandCards& hand, bool firstDoubletonFree) {
  int total = 0;
  int doubletons = 0;
  bool flat = true;  // 4-3-3-3
  int fours = 0;
  for (int suit = 0; suit < kSuits; ++suit) {
    const int length = hand.lengths[suit];
    total += KaplanRubensSuitCards(hand.ranks[suit], length);
    const bool freeDoubleton = firstDoubletonFree && length == 2 && doubletons++ == 0;
    if (!freeDoubleton) total += KaplanRubensShortness(length);
    fours += length == 4;
    flat &= length == 3 || length == 4;
  }
  if (flat && fours == 1) total -= kKaplanRubensFlat;
  else if (!firstDoubletonFree) total -= kKaplanRubensNotFlat;  // one point off any shape but 4-3-3-3
  return total;
}

// ---- The tables ----

// Every count's part of one suit holding, packed in one word in fields wide enough that
// the words of a pair's eight suits add up without a carry from one field into the next.
// Kaplan-Rubens' field holds the suit's cards and its shortness with every doubleton
// counted; the shape's corrections are made per hand.
enum Field { kHcpField, kFifthsField, kBumRapField, kControlsField, kZarField, kLtcField, kNltcField, kKrField,
             kFields };
constexpr int kFieldShift[kFields + 1] = {0, 7, 17, 26, 31, 38, 43, 49, 61};

constexpr std::array<int, kFields> SuitParts(unsigned r) {
  const int length = std::popcount(r);
  return {TopCardsOfSuit(r, 4, 3, 2, 1, 0),
          TopCardsOfSuit(r, 40, 28, 18, 10, 4),
          TopCardsOfSuit(r, 18, 12, 6, 3, 1),
          TopCardsOfSuit(r, 2, 1, 0, 0, 0),
          TopCardsOfSuit(r, 6, 4, 2, 1, 0),
          LoserHalvesOfSuit(r, length, 2, 2, 2, true) / 2,
          LoserHalvesOfSuit(r, length, 3, 2, 1, false),
          KaplanRubensSuitCards(r, length) + KaplanRubensShortness(length)};
}

constexpr std::array<uint64_t, kRankMasks> MakeSuitTable() {
  std::array<uint64_t, kRankMasks> table{};
  for (unsigned r = 0; r < kRankMasks; ++r) {
    const std::array<int, kFields> parts = SuitParts(r);
    for (int f = 0; f < kFields; ++f) table[r] |= static_cast<uint64_t>(parts[f]) << kFieldShift[f];
  }
  return table;
}
constexpr std::array<uint64_t, kRankMasks> kSuitTable = MakeSuitTable();

// Eight suits' largest parts must fit their fields.
constexpr bool FieldsHoldEightSuits() {
  std::array<int, kFields> largest{};
  for (unsigned r = 0; r < kRankMasks; ++r) {
    const std::array<int, kFields> parts = SuitParts(r);
    for (int f = 0; f < kFields; ++f) {
      if (parts[f] < 0) return false;
      largest[f] = std::max(largest[f], parts[f]);
    }
  }
  for (int f = 0; f < kFields; ++f)
    if (8 * largest[f] >= 1 << (kFieldShift[f + 1] - kFieldShift[f])) return false;
  return true;
}
static_assert(FieldsHoldEightSuits());

int FieldOf(uint64_t sums, Field field) {
  const uint64_t mask = (uint64_t{1} << (kFieldShift[field + 1] - kFieldShift[field])) - 1;
  return static_cast<int>((sums >> kFieldShift[field]) & mask);
}

uint64_t SuitSums(const HandCards& hand) {
  return kSuitTable[hand.ranks[0] & (kRankMasks - 1)] + kSuitTable[hand.ranks[1] & (kRankMasks - 1)] +
         kSuitTable[hand.ranks[2] & (kRankMasks - 1)] + kSuitTable[hand.ranks[3] & (kRankMasks - 1)];
}

// The shape's parts of a hand, looked up by its four lengths (four bits each): Zar's
// distribution points in the low six bits, and above them which of Kaplan-Rubens'
// corrections for the shape applies (a table rather than code: the shapes of random
// deals defeat a branch predictor).
enum KaplanRubensShapeKind { kNoDoubleton, kDoubleton, kFlat, kShapeKinds };
constexpr int kShapeKindShift = 6;
// What each reading takes off the suit parts (which count every doubleton) for each kind.
constexpr int kFirstDoubletonFreeOff[kShapeKinds] = {0, KaplanRubensShortness(2), kKaplanRubensFlat};
constexpr int kEveryDoubletonOff[kShapeKinds] = {kKaplanRubensNotFlat, kKaplanRubensNotFlat, kKaplanRubensFlat};

constexpr int kShapeKeys = 1 << 16;
std::array<uint8_t, kShapeKeys> MakeShapeTable() {
  std::array<uint8_t, kShapeKeys> table{};
  for (int key = 0; key < kShapeKeys; ++key) {
    const int lengths[kSuits] = {key & 15, (key >> 4) & 15, (key >> 8) & 15, key >> 12};
    int doubletons = 0, fours = 0, flatSuits = 0;
    for (int length : lengths) {
      doubletons += length == 2;
      fours += length == 4;
      flatSuits += length == 3 || length == 4;
    }
    const int kind = flatSuits == kSuits && fours == 1 ? kFlat : doubletons > 0 ? kDoubleton : kNoDoubleton;
    table[static_cast<size_t>(key)] = static_cast<uint8_t>(ZarDistribution(lengths) | kind << kShapeKindShift);
  }
  return table;
}
static_assert(ZarDistribution({15, 15, 15, 0}) < 1 << kShapeKindShift);

// The hand's entry in the shape table (lengths are at most 13).
int ShapeOf(const HandCards& hand) {
  static const std::array<uint8_t, kShapeKeys> table = MakeShapeTable();
  const int* l = hand.lengths;
  return table[static_cast<size_t>((l[0] & 15) | (l[1] & 15) << 4 | (l[2] & 15) << 8 | (l[3] & 15) << 12)];
}
int ZarShape(int shape) { return shape & ((1 << kShapeKindShift) - 1); }
int FirstDoubletonFreeOff(int shape) { return kFirstDoubletonFreeOff[shape >> kShapeKindShift]; }
int EveryDoubletonOff(int shape) { return kEveryDoubletonOff[shape >> kShapeKindShift]; }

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

int NamedHandValueDirect(NamedCount count, const HandCards& hand) {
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

int NamedPairValueDirect(NamedCount count, const HandCards& first, const HandCards& second) {
  const int sum = NamedHandValueDirect(count, first) + NamedHandValueDirect(count, second);
  if (count == NamedCount::kLtc) return 24 - sum;
  if (count == NamedCount::kNltc) return 48 - sum;
  return sum;
}

int NamedHandValue(NamedCount count, const HandCards& hand) {
  const uint64_t sums = SuitSums(hand);
  switch (count) {
    case NamedCount::kHcp: return FieldOf(sums, kHcpField);
    case NamedCount::kFifths: return FieldOf(sums, kFifthsField);
    case NamedCount::kBumRap: return FieldOf(sums, kBumRapField);
    case NamedCount::kControls: return FieldOf(sums, kControlsField);
    case NamedCount::kZar: return FieldOf(sums, kZarField) + ZarShape(ShapeOf(hand));
    case NamedCount::kLtc: return FieldOf(sums, kLtcField);
    case NamedCount::kNltc: return FieldOf(sums, kNltcField);
    case NamedCount::kKaplanRubens: return FieldOf(sums, kKrField) - FirstDoubletonFreeOff(ShapeOf(hand));
    case NamedCount::kKaplanRubensShape: return FieldOf(sums, kKrField) - EveryDoubletonOff(ShapeOf(hand));
  }
  return 0;
}

int NamedPairValue(NamedCount count, const HandCards& first, const HandCards& second) {
  int16_t value = 0;
  NamedPairValues(&count, 1, first, second, &value);
  return value;
}

void NamedPairValues(const NamedCount* counts, int n, const HandCards& first, const HandCards& second,
                     int16_t* out) {
  const uint64_t sums = SuitSums(first) + SuitSums(second);
  const int firstShape = ShapeOf(first), secondShape = ShapeOf(second);
  for (int i = 0; i < n; ++i) {
    int value = 0;
    switch (counts[i]) {
      case NamedCount::kHcp: value = FieldOf(sums, kHcpField); break;
      case NamedCount::kFifths: value = FieldOf(sums, kFifthsField); break;
      case NamedCount::kBumRap: value = FieldOf(sums, kBumRapField); break;
      case NamedCount::kControls: value = FieldOf(sums, kControlsField); break;
      case NamedCount::kZar: value = FieldOf(sums, kZarField) + ZarShape(firstShape) + ZarShape(secondShape); break;
      case NamedCount::kLtc: value = 24 - FieldOf(sums, kLtcField); break;
      case NamedCount::kNltc: value = 48 - FieldOf(sums, kNltcField); break;
      case NamedCount::kKaplanRubens:
        value = FieldOf(sums, kKrField) - FirstDoubletonFreeOff(firstShape) - FirstDoubletonFreeOff(secondShape);
        break;
      case NamedCount::kKaplanRubensShape:
        value = FieldOf(sums, kKrField) - EveryDoubletonOff(firstShape) - EveryDoubletonOff(secondShape);
        break;
    }
    out[i] = static_cast<int16_t>(value);
  }
}

}  // namespace kestro
