// The well-known hand evaluations, each computed for one hand from its cards and summed
// over the pair's two hands (for the two losing-trick counts the pair's value is the
// tricks they predict, 24 minus the pair's losers). Values are fixed-point numbers in
// units of 1 / NamedCountScale(count).scale, so sums and comparisons are exact.
//
// HCP       A 4, K 3, Q 2, J 1 (Milton Work).
// Fifths    A 4, K 2.8, Q 1.8, J 1, T 0.4.
// BUM-RAP   A 4.5, K 3, Q 1.5, J 0.75, T 0.25.
// Controls  A 2, K 1.
// Zar       Zar Petkov's initial evaluation: high-card points 6-4-2-1 (HCP plus
//           controls) plus distribution points (a + b) + (a - d), where a >= b >= c >= d
//           are the suit lengths. The later adjustments for fit and honour placement
//           are not part of it.
// LTC       the basic Losing-Trick Count: in each suit, of its first three cards, a
//           missing ace, a missing king in a suit of two or more, and a missing queen in
//           a suit of three or more are losers, never more losers than cards.
// NLTC      the New Losing-Trick Count (Klinger): the same positions, a missing ace 1.5
//           losers, king 1, queen 0.5, with no cap at the suit's length: a singleton
//           other than the ace is 1.5 losers, a doubleton without ace or king 2.5.
// Kaplan-Rubens
//           the "four C's" computer evaluation of Kaplan and Rubens: protected high
//           cards (3-2-1 with the short-honour and lower-honour values), shortness
//           (void 3, singleton 2, doubleton 1, the first doubleton discounted, 4-3-3-3
//           minus 0.5) and suit quality (honour count 4-3-2-1 with the ten and nine
//           rules and the long-suit credits, times the suit's length / 10); in units of
//           0.05. The ten counts under two or more higher honours.
// Kaplan-Rubens2
//           the same with the other reading of shortness: void 3, singleton 2, every
//           doubleton 1, one point off any shape but 4-3-3-3 (which takes its 0.5 off).
// Where a published rule leaves a case open, the README's section on kestro-compare
// says what is done here.
#pragma once

#include <cstdint>

#include "analysis/counts/count_id.h"
#include "analysis/counts/count_tally.h"
#include "library/deal.h"

namespace kestro {

// One hand's cards: per suit the rank mask (bit r for kRankLetters[r]: 0 the ace ..
// 12 the two) and the number of cards (the cards of the mask).
struct HandCards {
  uint16_t ranks[kSuits]{};
  int lengths[kSuits]{};
};
HandCards HandCardsOf(const Deal& deal, int seat);
// From a text such as "AKQ2.T98.-.J65432" (spades first, '-' or nothing for a void);
// for tests and examples. Cards that are not rank letters are ignored.
HandCards HandCardsFromText(const char* text);

// The fixed-point scale and range of the pair values of a count.
CountScale NamedCountScale(NamedCount count);

// One hand's value in the count's units (LTC and NLTC: the hand's losers).
int NamedHandValue(NamedCount count, const HandCards& hand);
// The pair's value in the count's units: the sum of the two hands (LTC and NLTC: 24
// minus the sum of the losers).
int NamedPairValue(NamedCount count, const HandCards& first, const HandCards& second);
// Several counts of one pair at once: out[i] = NamedPairValue(counts[i], first, second)
// for i < n. The suits are looked up once for all the counts, and Kaplan-Rubens' suit
// part once for both its readings.
void NamedPairValues(const NamedCount* counts, int n, const HandCards& first, const HandCards& second,
                     int16_t* out);

// The values above are read from tables of every suit holding and every shape, built
// from the counts' formulas; these compute a hand's value card by card from the same
// formulas, the definitions the tables must match. Slower; for tests and benchmarks.
int NamedHandValueDirect(NamedCount count, const HandCards& hand);
int NamedPairValueDirect(NamedCount count, const HandCards& first, const HandCards& second);

}  // namespace kestro
