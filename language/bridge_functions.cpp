#include "language/bridge_functions.h"

#include <algorithm>
#include <bit>

namespace kestro::language {

namespace {

int Length(uint16_t ranks) { return std::popcount(static_cast<unsigned>(ranks)); }

}  // namespace

int SuitLosers(uint16_t ranks) {
  const int length = Length(ranks);
  const bool ace = Holds(ranks, kAce), king = Holds(ranks, kKing), queen = Holds(ranks, kQueen);
  switch (length) {
    case 0: return 0;
    case 1: return ace ? 0 : 1;
    case 2: return ace && king ? 0 : (ace || king ? 1 : 2);
    default: return 3 - ace - king - queen;
  }
}

int SuitControls(uint16_t ranks) { return 2 * Holds(ranks, kAce) + Holds(ranks, kKing); }

int SuitQuality(uint16_t ranks) {
  const int length = Length(ranks);
  const int factor = length * 10;
  const bool ace = Holds(ranks, kAce), king = Holds(ranks, kKing), queen = Holds(ranks, kQueen),
             jack = Holds(ranks, kJack), ten = Holds(ranks, kTen), nine = Holds(ranks, kNine),
             eight = Holds(ranks, kEight);
  int honours = 4 * ace + 3 * king + 2 * queen + jack;  // in tenths of the length
  if (length >= 7) {
    // A long suit makes up for a missing queen and jack: a seven-card suit by one point,
    // an eight-card suit by two, longer suits by three; the ten and nine no longer count.
    const int missing = 2 * !queen + !jack;
    honours += std::min(length - 6, missing);
    return honours * factor;
  }
  const int higher = ace + king + queen + jack;
  int quality = honours * factor;
  if (ten) quality += (higher >= 2 || jack) ? factor : factor / 2;
  if (nine && (higher == 2 || ten || eight)) quality += factor / 2;
  return quality;
}

int HandCccc(const uint16_t (&ranks)[4]) {
  int evaluation = 0, shortness = 0;
  bool flat = true;  // 4-3-3-3
  for (int suit = 0; suit < 4; ++suit) {
    const uint16_t holding = ranks[suit];
    const int length = Length(holding);
    if (length < 3 || length > 4) flat = false;
    evaluation += SuitQuality(holding);
    const bool ace = Holds(holding, kAce), king = Holds(holding, kKing), queen = Holds(holding, kQueen),
               jack = Holds(holding, kJack), ten = Holds(holding, kTen), nine = Holds(holding, kNine);
    if (ace) evaluation += 300;
    if (king) evaluation += length == 1 ? 50 : 200;
    // A queen counts 1, a quarter less in a doubleton and a quarter less without the ace
    // or king beside it; a singleton queen nothing.
    if (queen && length > 1) evaluation += 100 - (length == 2 ? 25 : 0) - (ace || king ? 0 : 25);
    const int higher = ace + king + queen;
    if (jack) evaluation += higher == 2 ? 50 : (higher == 1 ? 25 : 0);
    // A ten counts a quarter with exactly two higher honours, or with one and the nine.
    const int aboveTen = higher + jack;
    if (ten && (aboveTen == 2 || (aboveTen == 1 && nine))) evaluation += 25;
    if (length <= 2) shortness += (3 - length) * 100;
  }
  // Shortness counts a void 3, a singleton 2, a doubleton 1, less one for the first of
  // them; a 4-3-3-3 hand loses half a point.
  if (shortness > 0) evaluation += shortness - 100;
  if (flat) evaluation -= 50;
  return evaluation;
}

}  // namespace kestro::language
