#include "library/record_writer.h"

#include <cstring>

namespace kestro {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Record digit order: East, North, West, South.
constexpr int kSeatOfDigit[4] = {kEast, kNorth, kWest, kSouth};

}  // namespace

void EncodeBinaryRecord(const CardHolders& cards, const TrickTable& table, uint8_t* record) {
  std::memset(record, 0, kBinaryRecordLength);
  // Byte 3 of a suit holds the ace to the jack, two bits each from the lowest bits up,
  // byte 2 the ten to the seven, byte 1 the six to the three, byte 0 the two.
  for (int suit = 0; suit < kSuits; ++suit)
    for (int rank = 0; rank < 13; ++rank) {
      const unsigned seat = cards[CardIndex(suit, rank)] & 3u;
      record[4 * suit + 3 - rank / 4] |= static_cast<uint8_t>(seat << (2 * (rank % 4)));
    }
  for (int d = 0; d < kDenominations; ++d) {
    int digit[4];
    for (int j = 0; j < 4; ++j) digit[j] = NorthSouthTricks(table, kSeatOfDigit[j], d);
    record[16 + 2 * d] = static_cast<uint8_t>(digit[0] << 4 | digit[1]);
    record[17 + 2 * d] = static_cast<uint8_t>(digit[2] << 4 | digit[3]);
  }
}

void EncodeTextRecord(const CardHolders& cards, const TrickTable& table, uint8_t* record) {
  std::memset(record, ' ', kTextRecordLength);
  for (int seat = 0; seat < kSeats; ++seat) {
    // Spades, hearts, diamonds and clubs from the highest rank down, a dot between suits.
    uint8_t* field = record + 17 * seat;
    int at = 0;
    for (int suit = 0; suit < kSuits; ++suit) {
      if (suit > 0 && at < 16) field[at++] = '.';
      for (int rank = 0; rank < 13 && at < 16; ++rank)
        if (cards[CardIndex(suit, rank)] == seat) field[at++] = static_cast<uint8_t>(kRankLetters[rank]);
    }
  }
  for (int d = 0; d < kDenominations; ++d)
    for (int j = 0; j < 4; ++j)
      record[68 + 4 * d + j] = static_cast<uint8_t>(kHexDigits[NorthSouthTricks(table, kSeatOfDigit[j], d) & 15]);
  record[88] = '\n';
}

const char* CardHoldersFromDeal(const Deal& deal, CardHolders& cards) {
  cards.fill(0xFF);
  for (int seat = 0; seat < kSeats; ++seat)
    for (int suit = 0; suit < kSuits; ++suit)
      for (const char letter : deal.hands[seat][suit].Text()) {
        const int rank = RankOfLetter(letter);
        if (rank < 0) return "a card is not a rank letter";
        uint8_t& holder = cards[CardIndex(suit, rank)];
        if (holder != 0xFF) return "a card is held twice";
        holder = static_cast<uint8_t>(seat);
      }
  for (const uint8_t holder : cards)
    if (holder == 0xFF) return "a card is held by nobody";
  return nullptr;
}

TrickTable TrickTableFromDeal(const Deal& deal) {
  TrickTable table;
  for (int seat = 0; seat < kSeats; ++seat)
    for (int d = 0; d < kDenominations; ++d) table.tricks[seat][d] = static_cast<uint8_t>(deal.tricks[seat][d]);
  return table;
}

}  // namespace kestro
