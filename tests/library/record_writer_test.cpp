#include "library/record_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kestro {
namespace {

std::vector<uint8_t> ReadFile(const std::string& name) {
  std::ifstream in(std::string(KESTRO_TEST_DATA) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Text(const uint8_t* record, int length) { return {reinterpret_cast<const char*>(record), size_t(length)}; }

// Real DDS-solved deals, the same deals in both forms: decoding a binary record and
// writing it again must give back both original records byte for byte.
TEST(RecordWriter, RewritesRealRecordsOfBothFormsExactly) {
  for (const std::string name : {"first40", "real4"}) {
    const std::vector<uint8_t> binary = ReadFile(name + ".bin"), text = ReadFile(name + ".asc");
    const size_t count = binary.size() / kBinaryRecordLength;
    ASSERT_GT(count, 0u);
    ASSERT_EQ(text.size(), count * kTextRecordLength);
    for (size_t n = 0; n < count; ++n) {
      SCOPED_TRACE(name + " record " + std::to_string(n + 1));
      const uint8_t* original = binary.data() + n * kBinaryRecordLength;
      Deal deal;
      ASSERT_EQ(DecodeBinaryRecord(original, deal), nullptr);
      DecodeTricks(deal);
      CardHolders cards;
      ASSERT_EQ(CardHoldersFromDeal(deal, cards), nullptr);
      const TrickTable table = TrickTableFromDeal(deal);
      uint8_t rewritten[kBinaryRecordLength], rewrittenText[kTextRecordLength];
      EncodeBinaryRecord(cards, table, rewritten);
      EncodeTextRecord(cards, table, rewrittenText);
      EXPECT_EQ(Text(rewritten, kBinaryRecordLength), Text(original, kBinaryRecordLength));
      EXPECT_EQ(Text(rewrittenText, kTextRecordLength), Text(text.data() + n * kTextRecordLength, kTextRecordLength));
    }
  }
}

// West holds every spade, North every heart, East every diamond, South every club:
// each hand has three voids, and every digit position gets a different value.
TEST(RecordWriter, LaysOutVoidsDigitsAndSeparators) {
  CardHolders cards;
  for (int suit = 0; suit < kSuits; ++suit)
    for (int rank = 0; rank < 13; ++rank) cards[CardIndex(suit, rank)] = static_cast<uint8_t>(suit);
  TrickTable table;
  // Notrump: East's side takes 3 (North-South 10), North 11, West 1 (North-South 12),
  // South 13. Every other denomination: each declarer's side takes 7, so the digits
  // run 6 (East), 7 (North), 6 (West), 7 (South).
  table.tricks[kEast][0] = 3;
  table.tricks[kNorth][0] = 11;
  table.tricks[kWest][0] = 1;
  table.tricks[kSouth][0] = 13;
  for (int seat = 0; seat < kSeats; ++seat)
    for (int d = 1; d < kDenominations; ++d) table.tricks[seat][d] = 7;

  uint8_t text[kTextRecordLength];
  EncodeTextRecord(cards, table, text);
  EXPECT_EQ(Text(text, kTextRecordLength),
            "AKQJT98765432... .AKQJT98765432.. ..AKQJT98765432. ...AKQJT98765432 ABCD6767676767676767\n");

  uint8_t binary[kBinaryRecordLength];
  EncodeBinaryRecord(cards, table, binary);
  const uint8_t expected[kBinaryRecordLength] = {
      0x00, 0x00, 0x00, 0x00,  // spades: all West, byte 0 holds the two and nothing else
      0x01, 0x55, 0x55, 0x55,  // hearts: all North
      0x02, 0xAA, 0xAA, 0xAA,  // diamonds: all East
      0x03, 0xFF, 0xFF, 0xFF,  // clubs: all South
      0xAB, 0xCD, 0x67, 0x67, 0x67, 0x67, 0x67, 0x67, 0x67, 0x67};
  EXPECT_EQ(Text(binary, kBinaryRecordLength), Text(expected, kBinaryRecordLength));

  // Both read back as the same deal and table.
  for (const bool fromBinary : {true, false}) {
    Deal deal;
    ASSERT_EQ(fromBinary ? DecodeBinaryRecord(binary, deal) : DecodeTextRecord(text, deal), nullptr);
    DecodeTricks(deal);
    CardHolders back;
    ASSERT_EQ(CardHoldersFromDeal(deal, back), nullptr);
    EXPECT_EQ(back, cards);
    EXPECT_EQ(TrickTableFromDeal(deal), table);
    EXPECT_EQ(deal.hands[kWest][1].length, 0);
  }
}

TEST(RecordWriter, RefusesHandsThatAreNotOneWholeDeal) {
  // Read from the text form, whose hands hold the letters as the file has them.
  const std::vector<uint8_t> text = ReadFile("real4.asc");
  ASSERT_GE(text.size(), size_t(kTextRecordLength));
  Deal whole;
  ASSERT_EQ(DecodeTextRecord(text.data(), whole), nullptr);
  struct Case {
    const char* what;
    char letter;  // replaces West's highest spade
    const char* reason;
  };
  // West's top spade is the ace (see the record); North holds the king of spades.
  ASSERT_EQ(whole.hands[kWest][0].letters[0], 'A');
  ASSERT_NE(whole.hands[kNorth][0].Text().find('K'), std::string_view::npos);
  for (const Case& c : {Case{"not a rank", 'X', "a card is not a rank letter"},
                        Case{"held twice", 'K', "a card is held twice"}}) {
    SCOPED_TRACE(c.what);
    Deal deal = whole;
    deal.hands[kWest][0].letters[0] = c.letter;
    CardHolders cards;
    const char* reason = CardHoldersFromDeal(deal, cards);
    ASSERT_NE(reason, nullptr);
    EXPECT_STREQ(reason, c.reason);
  }
  Deal missing = whole;
  missing.hands[kWest][0].length -= 1;
  CardHolders cards;
  EXPECT_STREQ(CardHoldersFromDeal(missing, cards), "a card is held by nobody");
}

}  // namespace
}  // namespace kestro
