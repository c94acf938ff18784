// Writing library records: a deal given as the seat that holds each card, with its
// double-dummy trick table, encoded into the 26-byte binary record and the 89-byte text
// record that the decoders in deal.h read back.
#pragma once

#include <array>
#include <cstdint>

#include "library/deal.h"

namespace kestro {

constexpr int kCards = 52;

// Cards are numbered 13 * suit + rank, rank 0 = ace .. 12 = two (the order of
// kRankLetters), suits 0 = spades .. 3 = clubs.
constexpr int CardIndex(int suit, int rank) { return 13 * suit + rank; }

// The seat (0 West .. 3 South) holding each card.
using CardHolders = std::array<uint8_t, kCards>;

// Tricks of the declarer's side for every declarer and denomination, laid out like
// Deal::tricks: [seat][DenominationIndex(d)], each 0..13.
struct TrickTable {
  uint8_t tricks[kSeats][kDenominations]{};

  int Tricks(int seat, int denomination) const { return tricks[seat][DenominationIndex(denomination)]; }
  bool operator==(const TrickTable&) const = default;
};

// The record's trick digit of one seat as declarer: the tricks North-South take.
inline int NorthSouthTricks(const TrickTable& table, int seat, int denominationIndex) {
  const int tricks = table.tricks[seat][denominationIndex];
  return (seat == kNorth || seat == kSouth) ? tricks : 13 - tricks;
}

// Both encoders expect a whole deal (13 cards per seat) and tricks of at most 13; they
// write exactly one record and allocate nothing.
void EncodeBinaryRecord(const CardHolders& cards, const TrickTable& table, uint8_t* record);
void EncodeTextRecord(const CardHolders& cards, const TrickTable& table, uint8_t* record);

// The cards of a decoded deal as holders. Returns nullptr, or the reason the hands do
// not make one whole deal (a letter that is not a rank, a card held twice or by nobody).
const char* CardHoldersFromDeal(const Deal& deal, CardHolders& cards);

// The trick table of a decoded deal (after DecodeTricks).
TrickTable TrickTableFromDeal(const Deal& deal);

}  // namespace kestro
