// The current deal: every seat's cards, high-card points, suit lengths and the
// double-dummy tricks of each seat as declarer, decoded from one library record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestro {

// Seats 0 = West, 1 = North, 2 = East, 3 = South; pair p is seats p and p + 2.
// Suits 0 = spades .. 3 = clubs; denominations -1 = notrump, then the suits.
constexpr int kWest = 0, kNorth = 1, kEast = 2, kSouth = 3;
constexpr int kNotrump = -1;
constexpr int kSeats = 4, kSuits = 4, kDenominations = 5;

// Tables indexed by denomination -1..3 are stored 0..4.
constexpr int DenominationIndex(int denomination) { return denomination + 1; }

// The rank letters, highest first: "A", "K", "Q", "J", "T", "9" .. "2".
constexpr char kRankLetters[13] = {'A', 'K', 'Q', 'J', 'T', '9', '8', '7', '6', '5', '4', '3', '2'};

// The rank of a letter, 0 the ace .. 12 the two; -1 for any other character.
constexpr int RankOfLetter(char letter) {
  for (int rank = 0; rank < 13; ++rank)
    if (kRankLetters[rank] == letter) return rank;
  return -1;
}

// High-card points of one character of a hand; anything that is not a rank letter
// scores 0.
constexpr int CardPoints(char letter) {
  switch (letter) {
    case 'A': return 4;
    case 'K': return 3;
    case 'Q': return 2;
    case 'J': return 1;
    default: return 0;
  }
}

// One seat's holding in one suit. The binary form is decoded into a rank mask (bit r
// for rank letter r: 0 the ace .. 12 the two), which is all the evaluation needs; the
// text is built from it when asked for. The text form keeps the characters as read,
// since a character that is not a rank letter still counts as a card.
struct SuitText {
  uint16_t ranks = 0;
  int length = 0;
  bool literal = false;  // letters hold the characters as read from a text record
  mutable std::array<char, 16> letters{};

  // The rank letters, highest first.
  std::string_view Text() const;
  // Whether the holding is exactly these cards, compared as texts ("KQ").
  bool Is(std::string_view cards) const;
};

struct Deal {
  SuitText hands[kSeats][kSuits];
  std::array<char, 4> trickDigits[kDenominations]{};  // [DenominationIndex(d)]
  float hcp[kSeats]{};
  int lengths[kSeats][kSuits]{};
  int tricks[kSeats][kDenominations]{};  // [seat][DenominationIndex(d)]
  // Suits (bit s for suit s) in which a seat's holding contains an ace, found while
  // decoding so the ace options need not search the texts again.
  // (32-bit fields throughout the per-deal state: a byte store may alias anything and
  // would make the compiler reload what it holds in registers.)
  uint32_t aceSuits[kSeats]{};
  // Read from a text record: the holdings' letters are as read, not rank masks.
  bool textForm = false;
  // The four honour and ace parts of each pair's correction, computed on first use:
  // both contracts of a pair share them. Bit p of commonPartsReady says pair p's are in.
  mutable uint32_t commonPartsReady = 0;
  mutable std::array<int32_t, 4> commonParts[2]{};

  int Tricks(int seat, int denomination) const { return tricks[seat][DenominationIndex(denomination)]; }
  int Hcp(int seat) const { return static_cast<int>(hcp[seat]); }
};

// The name tables that other parts print.
struct NameTables {
  std::array<std::string, 6> seatNames;           // " W ", " N ", " E ", " S ", "W-E", "N-S"
  std::array<std::string, 5> denominationNames;   // [DenominationIndex(d)]
  std::array<std::string, 13> rankLetters;

  const std::string& Denomination(int denomination) const {
    return denominationNames[DenominationIndex(denomination)];
  }
};

NameTables MakeNameTables();

// Seat 0 gives 2, 1 gives 3, 3 gives 1, anything else gives 0.
constexpr int PartnerSeat(int seat) { return seat == 0 ? 2 : seat == 1 ? 3 : seat == 3 ? 1 : 0; }

// Returns the text before the first blank and replaces the text by what follows
// that blank, trimmed. A text without a blank is returned whole and emptied.
std::string NextToken(std::string& text);

// Returns the text before the first "." and replaces the text by what follows it.
std::string NextSuit(std::string& text);

// Record lengths of the two library forms.
constexpr int kBinaryRecordLength = 26;
constexpr int kTextRecordLength = 89;

// Decode one record into the deal: hands, trick digits and HCP (the first step of a
// full decode). The binary decoder also sets lengths and tricks on the way, exactly as
// CountSuitLengths and DecodeTricks would. Returns nullptr on success or a short reason why the record is
// malformed; on failure the deal holds nothing usable.
const char* DecodeBinaryRecord(const uint8_t* record, Deal& deal);
const char* DecodeTextRecord(const uint8_t* record, Deal& deal);

// The checks of DecodeBinaryRecord alone, without decoding: the same reasons.
const char* CheckBinaryRecord(const uint8_t* record);

// The binary decoder on a record given as its parts: each suit's 26-bit field of card
// holders (two bits a card, the ace in the lowest two, as the four suit bytes of the
// binary record read from the last to the first) and the ten bytes of the binary
// record's trick part as two numbers, bytes 0-7 and bytes 2-9 from their lowest byte up.
// The same deal and checks as DecodeBinaryRecord.
const char* DecodeSuitFields(const uint32_t (&fields)[kSuits], const uint64_t (&trickWords)[2], Deal& deal);

// Sets lengths from hands.
void CountSuitLengths(Deal& deal);

// Sets tricks from trickDigits, which the decoders have checked to be hexadecimal
// digits of at most 13.
void DecodeTricks(Deal& deal);

}  // namespace kestro
