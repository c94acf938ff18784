#include "library/deal.h"

namespace kestro {
namespace {

// Value of a hexadecimal digit of either case, or -1.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

struct HexTable {
  int8_t value[256];
  constexpr HexTable() : value() {
    for (int c = 0; c < 256; ++c) value[c] = static_cast<int8_t>(HexDigitValue(static_cast<char>(c)));
  }
};
constexpr HexTable kHex;

inline int HexValue(char c) { return kHex.value[static_cast<uint8_t>(c)]; }

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Bit of a rank letter (A = bit 0 .. 2 = bit 12), or 0 for any other character.
struct RankBitTable {
  uint16_t bit[256];
  constexpr RankBitTable() : bit() {
    for (int rank = 0; rank < 13; ++rank) bit[static_cast<uint8_t>(kRankLetters[rank])] = static_cast<uint16_t>(1u << rank);
  }
};
constexpr RankBitTable kRankBit;

void ClearDeal(Deal& deal) {
  for (auto& seat : deal.hands)
    for (auto& suit : seat) suit.length = 0;
  for (auto& digits : deal.trickDigits) digits = {};
  for (float& points : deal.hcp) points = 0;
  for (uint8_t& aces : deal.aceSuits) aces = 0;
}

void CountHcp(Deal& deal) {
  for (int seat = 0; seat < kSeats; ++seat) {
    int points = 0;
    for (const SuitText& suit : deal.hands[seat])
      for (int i = 0; i < suit.length; ++i) points += CardPoints(suit.letters[i]);
    deal.hcp[seat] = static_cast<float>(points);
  }
}

// Every seat must hold exactly 13 cards.
const char* CheckHandSizes(const Deal& deal) {
  for (const auto& seat : deal.hands) {
    int cards = 0;
    for (const SuitText& suit : seat) cards += suit.length;
    if (cards != 13) return "a hand does not hold 13 cards";
  }
  return nullptr;
}

const char* CheckTrickDigits(const Deal& deal) {
  for (const auto& digits : deal.trickDigits)
    for (char digit : digits) {
      const int value = HexValue(digit);
      if (value < 0) return "a trick digit is not a hexadecimal digit";
      if (value > 13) return "a trick digit is above 13";
    }
  return nullptr;
}

}  // namespace

NameTables InitTables() {
  NameTables tables;
  tables.SeatNames = {" W ", " N ", " E ", " S ", "W-E", "N-S"};
  tables.DenominationNames = {"NoTrump", "Spades", "Hearts", "Diamonds", "Clubs"};
  tables.RankLetters = {"A", "K", "Q", "J", "T"};
  for (int i = 5; i < 13; ++i) tables.RankLetters[i] = IntToText(14 - i);
  return tables;
}

int PartnerSeat(int seat) {
  switch (seat) {
    case 0: return 2;
    case 1: return 3;
    case 3: return 1;
    default: return 0;
  }
}

std::string IntToText(long long value) { return std::to_string(value); }

std::string NextToken(std::string& text) {
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) {
    std::string token = std::move(text);
    text.clear();
    return token;
  }
  std::string token = text.substr(0, blank);
  const size_t first = text.find_first_not_of(' ', blank + 1);
  if (first == std::string::npos) {
    text.clear();
  } else {
    const size_t last = text.find_last_not_of(' ');
    text = text.substr(first, last - first + 1);
  }
  return token;
}

std::string NextSuit(std::string& text) {
  const size_t dot = text.find('.');
  if (dot == std::string::npos) {
    std::string suit = std::move(text);
    text.clear();
    return suit;
  }
  std::string suit = text.substr(0, dot);
  text.erase(0, dot + 1);
  return suit;
}

const char* DecodeBinaryRecord(const uint8_t* record, Deal& deal) {
  ClearDeal(deal);
  int points[kSeats] = {0, 0, 0, 0};
  for (int suit = 0; suit < kSuits; ++suit) {
    const uint8_t* bytes = record + 4 * suit;
    const auto append = [&](int seat, int rank) {
      SuitText& holding = deal.hands[seat][suit];
      holding.letters[holding.length++] = kRankLetters[rank];
    };
    // Byte 3 holds the ace to the jack, two bits each from the lowest up; byte 2 the
    // ten to the seven, byte 1 the six to the three, and the low bits of byte 0 the two.
    const unsigned honours = bytes[3];
    for (int field = 0; field < 4; ++field) {
      const int seat = (honours >> (2 * field)) & 3;
      append(seat, field);
      points[seat] += 4 - field;
    }
    deal.aceSuits[honours & 3] |= static_cast<uint8_t>(1u << suit);
    for (int byte = 2; byte >= 1; --byte) {
      const unsigned value = bytes[byte];
      const int rank = 4 + 4 * (2 - byte);
      for (int field = 0; field < 4; ++field) append((value >> (2 * field)) & 3, rank + field);
    }
    append(bytes[0] & 3, 12);
  }
  for (int seat = 0; seat < kSeats; ++seat) deal.hcp[seat] = static_cast<float>(points[seat]);
  bool digitsOk = true;
  for (int d = 0; d < kDenominations; ++d) {
    const uint8_t* bytes = record + 16 + 2 * d;
    const unsigned first = bytes[0], second = bytes[1];
    const unsigned nibbles[4] = {first >> 4, first & 15u, second >> 4, second & 15u};
    for (int j = 0; j < 4; ++j) {
      deal.trickDigits[d][j] = kHexDigits[nibbles[j]];
      digitsOk &= nibbles[j] <= 13;
    }
  }
  // Every card goes to some seat, so only the hand sizes and the trick values can be off.
  if (const char* reason = CheckHandSizes(deal)) return reason;
  return digitsOk ? nullptr : "a trick digit is above 13";
}

const char* DecodeTextRecord(const uint8_t* record, Deal& deal) {
  ClearDeal(deal);
  // Rank letters seen so far in each suit. A card held twice would let a pair count
  // more than the 40 points of a deal, beyond the columns of the tallies; other
  // characters count as cards without points and may repeat.
  uint16_t seen[kSuits] = {0, 0, 0, 0};
  for (int seat = 0; seat < kSeats; ++seat) {
    const uint8_t* field = record + 17 * seat;
    // Spades, hearts and diamonds end at a dot; the clubs are what is left.
    int suit = 0;
    for (int i = 0; i < 16; ++i) {
      const char c = static_cast<char>(field[i]);
      if (c == '.' && suit < 3) {
        ++suit;
        continue;
      }
      SuitText& holding = deal.hands[seat][suit];
      if (holding.length == 13) return "a hand does not hold 13 cards";
      const uint16_t rank = kRankBit.bit[static_cast<uint8_t>(c)];
      if (seen[suit] & rank) return "a card appears twice";
      seen[suit] |= rank;
      holding.letters[holding.length++] = c;
      if (c == 'A') deal.aceSuits[seat] |= static_cast<uint8_t>(1u << suit);
    }
    if (suit < 3) return "a hand field has fewer than three dots";
  }
  for (int d = 0; d < kDenominations; ++d)
    for (int j = 0; j < 4; ++j) deal.trickDigits[d][j] = static_cast<char>(record[68 + 4 * d + j]);
  CountHcp(deal);
  if (const char* reason = CheckHandSizes(deal)) return reason;
  return CheckTrickDigits(deal);
}

void CountSuitLengths(Deal& deal) {
  for (int seat = 0; seat < kSeats; ++seat)
    for (int suit = 0; suit < kSuits; ++suit) deal.lengths[seat][suit] = deal.hands[seat][suit].length;
}

void DecodeTricks(Deal& deal) {
  // Digit 1 belongs to East, 2 to North, 3 to West, 4 to South; each counts the tricks
  // of North-South when that seat declares.
  constexpr int kSeatOfDigit[4] = {kEast, kNorth, kWest, kSouth};
  for (int d = 0; d < kDenominations; ++d)
    for (int j = 0; j < 4; ++j) {
      const int value = HexValue(deal.trickDigits[d][j]);
      const int seat = kSeatOfDigit[j];
      deal.tricks[seat][d] = (seat == kWest || seat == kEast) ? 13 - value : value;
    }
}

}  // namespace kestro
