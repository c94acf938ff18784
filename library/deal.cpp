#include "library/deal.h"

#include <cstring>

#include "base/number_text.h"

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

// Bit of an honour letter (A, K, Q, J: bits 0 to 3), or 0 for any other character.
struct HonourBitTable {
  uint8_t bit[256];
  constexpr HonourBitTable() : bit() {
    for (int rank = 0; rank < 4; ++rank) bit[static_cast<uint8_t>(kRankLetters[rank])] = static_cast<uint8_t>(1u << rank);
  }
};
constexpr HonourBitTable kHonourBit;

void ClearDeal(Deal& deal) {
  for (auto& seat : deal.hands)
    for (auto& suit : seat) {
      suit.length = 0;
      suit.ranks = 0;
      suit.literal = true;
    }
  for (auto& digits : deal.trickDigits) digits = {};
  for (float& points : deal.hcp) points = 0;
  for (uint32_t& aces : deal.aceSuits) aces = 0;
  deal.textForm = true;
  deal.commonPartsReady = 0;
}

void CountHcp(Deal& deal) {
  for (int seat = 0; seat < kSeats; ++seat) {
    int points = 0;
    for (const SuitText& suit : deal.hands[seat])
      for (char letter : suit.Text()) points += CardPoints(letter);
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

NameTables MakeNameTables() {
  NameTables tables;
  tables.seatNames = {" W ", " N ", " E ", " S ", "W-E", "N-S"};
  tables.denominationNames = {"NoTrump", "Spades", "Hearts", "Diamonds", "Clubs"};
  tables.rankLetters = {"A", "K", "Q", "J", "T"};
  for (int i = 5; i < 13; ++i) tables.rankLetters[i] = IntToText(14 - i);
  return tables;
}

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

namespace {

// For one byte of a suit in the binary form (byte 3: A K Q J, byte 2: T 9 8 7,
// byte 1: 6 5 4 3, two bits a card from the lowest up), packed per seat so one suit is
// decoded for all four seats at once: the seat's cards among the byte's four as a
// 4-bit mask (highest rank lowest) in bits 16s..16s+3 of masks; their number in byte s
// of counts; for byte 3, their high-card points in byte s of points.
struct ByteSplit {
  uint64_t masks = 0;
  uint32_t counts = 0;
  uint32_t points = 0;
};

struct SplitTable {
  ByteSplit split[256];
  // Both hexadecimal digits of a byte, in file order, and whether either is above 13.
  std::array<char, 2> digits[256]{};
  bool badDigits[256]{};

  constexpr SplitTable() : split() {
    for (int value = 0; value < 256; ++value) {
      for (int field = 0; field < 4; ++field) {
        const int seat = (value >> (2 * field)) & 3;
        ByteSplit& entry = split[value];
        entry.masks |= uint64_t{1} << (16 * seat + field);
        entry.counts += 1u << (8 * seat);
        entry.points += static_cast<uint32_t>(4 - field) << (8 * seat);
      }
      digits[value] = {kHexDigits[value >> 4], kHexDigits[value & 15]};
      badDigits[value] = (value >> 4) > 13 || (value & 15) > 13;
    }
  }
};

constexpr SplitTable kSplit;

}  // namespace

std::string_view SuitText::Text() const {
  if (!literal) {
    int n = 0;
    for (int rank = 0; rank < 13; ++rank)
      if (ranks & (1u << rank)) letters[n++] = kRankLetters[rank];
  }
  return {letters.data(), static_cast<size_t>(length)};
}

bool SuitText::Is(std::string_view cards) const { return static_cast<size_t>(length) == cards.size() && Text() == cards; }

namespace {

// The four bytes of one suit as the binary record holds them: A K Q J, T 9 8 7,
// 6 5 4 3, and the two's holder in the lowest two bits of the last.
struct SuitBytes {
  uint8_t honours, middle, low, two;
};

// The binary decoder over any source of suit bytes and of the ten bytes of the binary
// record's trick part (trickByte(i), i from 0 to 9).
template <typename SuitSource, typename TrickSource>
inline const char* DecodeRecordParts(SuitSource suitBytes, TrickSource trickByte, Deal& deal) {
  // Every field of the deal is written below, so nothing of the previous deal survives.
  // The holdings stop being texts as read only after a text record.
  if (deal.textForm)
    for (auto& seat : deal.hands)
      for (SuitText& holding : seat) holding.literal = false;
  uint32_t points = 0, cards = 0;  // per seat in byte s; no byte can overflow
  uint32_t aceSuits[kSeats] = {0, 0, 0, 0};
  for (int suit = 0; suit < kSuits; ++suit) {
    const SuitBytes bytes = suitBytes(suit);
    const ByteSplit& honours = kSplit.split[bytes.honours];
    const ByteSplit& middle = kSplit.split[bytes.middle];
    const ByteSplit& low = kSplit.split[bytes.low];
    const int twoHolder = bytes.two & 3;
    const uint64_t masks = honours.masks | middle.masks << 4 | low.masks << 8 | uint64_t{1} << (16 * twoHolder + 12);
    const uint32_t lengths = honours.counts + middle.counts + low.counts + (1u << (8 * twoHolder));
    cards += lengths;
    points += honours.points;
    aceSuits[bytes.honours & 3] |= 1u << suit;
    for (int seat = 0; seat < kSeats; ++seat) {
      SuitText& holding = deal.hands[seat][suit];
      holding.ranks = static_cast<uint16_t>(masks >> (16 * seat));
      holding.length = static_cast<int>((lengths >> (8 * seat)) & 0xFF);
      deal.lengths[seat][suit] = holding.length;
    }
  }
  deal.textForm = false;
  deal.commonPartsReady = 0;
  for (int seat = 0; seat < kSeats; ++seat) {
    deal.hcp[seat] = static_cast<float>((points >> (8 * seat)) & 0xFF);
    deal.aceSuits[seat] = aceSuits[seat];
  }
  bool badDigits = false;
  for (int d = 0; d < kDenominations; ++d) {
    const uint8_t bytes[2] = {trickByte(2 * d), trickByte(2 * d + 1)};
    std::memcpy(deal.trickDigits[d].data(), kSplit.digits[bytes[0]].data(), 2);
    std::memcpy(deal.trickDigits[d].data() + 2, kSplit.digits[bytes[1]].data(), 2);
    badDigits |= kSplit.badDigits[bytes[0]] | kSplit.badDigits[bytes[1]];
    // The tricks as DecodeTricks reads them from the digits: East, North, West, South,
    // each digit North-South's tricks when that seat declares.
    deal.tricks[kEast][d] = 13 - (bytes[0] >> 4);
    deal.tricks[kNorth][d] = bytes[0] & 15;
    deal.tricks[kWest][d] = 13 - (bytes[1] >> 4);
    deal.tricks[kSouth][d] = bytes[1] & 15;
  }
  // Every card goes to some seat, so only the hand sizes and the trick values can be off.
  if (cards != 0x0D0D0D0Du) return "a hand does not hold 13 cards";
  return badDigits ? "a trick digit is above 13" : nullptr;
}

}  // namespace

const char* DecodeBinaryRecord(const uint8_t* record, Deal& deal) {
  // The two sits in the lowest bits of byte 0 of a suit; the other six bits are ignored.
  return DecodeRecordParts(
      [record](int suit) {
        const uint8_t* bytes = record + 4 * suit;
        return SuitBytes{bytes[3], bytes[2], bytes[1], bytes[0]};
      },
      [record](int i) { return record[16 + i]; }, deal);
}

const char* CheckBinaryRecord(const uint8_t* record) {
  uint32_t cards = 0;
  for (int suit = 0; suit < kSuits; ++suit) {
    const uint8_t* bytes = record + 4 * suit;
    cards += kSplit.split[bytes[3]].counts + kSplit.split[bytes[2]].counts + kSplit.split[bytes[1]].counts +
             (1u << (8 * (bytes[0] & 3)));
  }
  bool badDigits = false;
  for (int i = 16; i < kBinaryRecordLength; ++i) badDigits |= kSplit.badDigits[record[i]];
  if (cards != 0x0D0D0D0Du) return "a hand does not hold 13 cards";
  return badDigits ? "a trick digit is above 13" : nullptr;
}

const char* DecodeSuitFields(const uint32_t (&fields)[kSuits], const uint64_t (&trickWords)[2], Deal& deal) {
  return DecodeRecordParts(
      [&fields](int suit) {
        const uint32_t field = fields[suit];
        return SuitBytes{static_cast<uint8_t>(field), static_cast<uint8_t>(field >> 8), static_cast<uint8_t>(field >> 16),
                         static_cast<uint8_t>(field >> 24)};
      },
      [&trickWords](int i) {
        return static_cast<uint8_t>(i < 8 ? trickWords[0] >> (8 * i) : trickWords[1] >> (8 * (i - 2)));
      },
      deal);
}

const char* DecodeTextRecord(const uint8_t* record, Deal& deal) {
  ClearDeal(deal);
  // Honours seen so far in each suit. An honour held twice would let a pair count more
  // than the 40 points of a deal, beyond the columns of the tallies.
  uint8_t seen[kSuits] = {0, 0, 0, 0};
  bool notRankLetter = false;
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
      // A lower-case 'a', an 'x' spot or a '1' for the ten would be a card without
      // points: the deal would count wrongly, so it is refused, as every reader does.
      const int rank = RankOfLetter(c);
      notRankLetter |= rank < 0;
      const uint8_t honour = kHonourBit.bit[static_cast<uint8_t>(c)];
      if (seen[suit] & honour) return "an honour appears twice";
      seen[suit] |= honour;
      holding.letters[holding.length++] = c;
      holding.literal = true;
      if (rank >= 0) holding.ranks = static_cast<uint16_t>(holding.ranks | (1u << rank));
      if (c == 'A') deal.aceSuits[seat] |= 1u << suit;
    }
    if (suit < 3) return "a hand field has fewer than three dots";
  }
  if (notRankLetter) return "a card is not a rank letter";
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
