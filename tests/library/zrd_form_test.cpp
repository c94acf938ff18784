#include "library/zrd_form.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "library/random_deal.h"
#include "tests/support/test_files.h"

namespace kestro {
namespace {

// A .zrd record put together bit by bit from the published layout, independently of
// the encoder: the 184 bits numbered from the lowest bit of the first byte.
class BitRecord {
 public:
  void Put(int firstBit, int bits, unsigned value) {
    for (int k = 0; k < bits; ++k) {
      const auto bit = static_cast<uint8_t>(1u << ((firstBit + k) % 8));
      uint8_t& byte = bytes[(firstBit + k) / 8];
      byte = static_cast<uint8_t>(((value >> k) & 1u) ? byte | bit : byte & ~bit);
    }
  }
  // The holder code of a card: suits spades .. clubs, ranks ace .. two.
  void Card(int suit, int rank, unsigned holder) { Put(26 * suit + 2 * rank, 2, holder); }
  // A declarer's tricks: denomination 0 notrump, 1 spades .. 4 clubs; seats West,
  // North, East, South.
  void Tricks(int denomination, int seat, unsigned tricks) { Put(104 + 16 * denomination + 4 * seat, 4, tricks); }

  std::array<uint8_t, 23> bytes{};
};

// Every suit dealt round the table (ace to West, king to North, queen to East, ...),
// starting one seat further on each suit, and distinct trick counts.
BitRecord RoundTheTable() {
  BitRecord record;
  for (int suit = 0; suit < 4; ++suit)
    for (int rank = 0; rank < 13; ++rank) record.Card(suit, rank, static_cast<unsigned>((rank + suit) % 4));
  for (int d = 0; d < 5; ++d)
    for (int seat = 0; seat < 4; ++seat) record.Tricks(d, seat, static_cast<unsigned>((3 * d + seat) % 14));
  return record;
}

TEST(ZrdForm, DecodesARecordBuiltBitByBit) {
  const BitRecord record = RoundTheTable();
  CardHolders cards;
  TrickTable table;
  ASSERT_EQ(DecodeZrdRecord(record.bytes.data(), cards, table), nullptr);
  for (int suit = 0; suit < 4; ++suit)
    for (int rank = 0; rank < 13; ++rank) EXPECT_EQ(cards[CardIndex(suit, rank)], (rank + suit) % 4) << suit << rank;
  for (int d = 0; d < 5; ++d)
    for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(table.tricks[seat][d], (3 * d + seat) % 14);

  // The same deal through the binary record: hands, HCP, lengths and tricks as decoded
  // from the 26-byte form.
  uint8_t binary[kBinaryRecordLength];
  ASSERT_EQ(ZrdToBinaryRecord(record.bytes.data(), binary), nullptr);
  Deal deal;
  ASSERT_EQ(DecodeBinaryRecord(binary, deal), nullptr);
  EXPECT_EQ(deal.hands[kWest][0].Text(), "AT62");   // spades: ranks 0, 4, 8, 12
  EXPECT_EQ(deal.hands[kNorth][1].Text(), "AT62");  // hearts start one seat on
  EXPECT_EQ(deal.hands[kSouth][0].Text(), "J73");
  EXPECT_EQ(deal.Hcp(kWest), 4 + 3 + 2 + 1);        // spade A, club K, diamond Q, heart J
  for (int d = 0; d < 5; ++d)
    for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(deal.tricks[seat][d], (3 * d + seat) % 14);
  // Decoded straight into the Deal, as a scan reads the form: the same deal.
  Deal straight;
  ASSERT_EQ(DecodeZrdDeal(record.bytes.data(), straight), nullptr);
  for (int seat = 0; seat < 4; ++seat) {
    EXPECT_EQ(straight.hcp[seat], deal.hcp[seat]);
    for (int suit = 0; suit < 4; ++suit) {
      EXPECT_EQ(straight.hands[seat][suit].Text(), deal.hands[seat][suit].Text());
      EXPECT_EQ(straight.lengths[seat][suit], deal.lengths[seat][suit]);
    }
    for (int d = 0; d < 5; ++d) EXPECT_EQ(straight.tricks[seat][d], deal.tricks[seat][d]);
  }
  for (int d = 0; d < 5; ++d) EXPECT_EQ(straight.trickDigits[d], deal.trickDigits[d]);
  uint8_t back[kZrdRecordLength];
  BinaryToZrdRecord(binary, back);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 23), std::vector<uint8_t>(record.bytes.begin(), record.bytes.end()));
}

TEST(ZrdForm, FirstAndLastFieldsOfEachSuit) {
  // Bits 0-1 the spade ace, 24-25 the spade two, 26-27 the heart ace, 102-103 the club two.
  BitRecord record = RoundTheTable();
  CardHolders cards;
  TrickTable table;
  ASSERT_EQ(DecodeZrdRecord(record.bytes.data(), cards, table), nullptr);
  EXPECT_EQ(record.bytes[0] & 3, 0);                     // spade ace: West
  EXPECT_EQ(cards[CardIndex(0, 12)], 0);                 // spade two: 12 % 4
  EXPECT_EQ(cards[CardIndex(1, 0)], 1);                  // heart ace: North
  EXPECT_EQ(cards[CardIndex(3, 12)], (12 + 3) % 4);      // club two: South
  EXPECT_EQ((record.bytes[12] >> 6) & 3, (12 + 3) % 4);  // bits 102-103
  EXPECT_EQ(table.tricks[kWest][0], record.bytes[13] & 15);  // bits 104-107
}

TEST(ZrdForm, EncoderMatchesTheLayoutAndRoundTripsRealRecords) {
  // Random deals: the encoder gives the bit-built record.
  for (uint64_t n = 1; n <= 50; ++n) {
    const CardHolders cards = RandomDeal(7, n);
    TrickTable table;
    BitRecord expected;
    for (int card = 0; card < 52; ++card) expected.Card(card / 13, card % 13, cards[card]);
    for (int d = 0; d < 5; ++d)
      for (int seat = 0; seat < 4; ++seat) {
        table.tricks[seat][d] = static_cast<uint8_t>((n + 5 * d + seat) % 14);
        expected.Tricks(d, seat, table.tricks[seat][d]);
      }
    uint8_t zrd[kZrdRecordLength];
    EncodeZrdRecord(cards, table, zrd);
    EXPECT_EQ(std::vector<uint8_t>(zrd, zrd + 23), std::vector<uint8_t>(expected.bytes.begin(), expected.bytes.end()));
  }
  // Real solved records: binary to .zrd and back gives the original bytes.
  const std::string binary = kestro_test::ReadBytes(kestro_test::TestData("first200.bin"));
  ASSERT_EQ(binary.size(), 200u * kBinaryRecordLength);
  for (size_t n = 0; n < 200; ++n) {
    const auto* original = reinterpret_cast<const uint8_t*>(binary.data()) + n * kBinaryRecordLength;
    uint8_t zrd[kZrdRecordLength], back[kBinaryRecordLength];
    BinaryToZrdRecord(original, zrd);
    ASSERT_EQ(ZrdToBinaryRecord(zrd, back), nullptr) << n + 1;
    EXPECT_EQ(std::vector<uint8_t>(back, back + 26), std::vector<uint8_t>(original, original + 26)) << n + 1;
    CardHolders cards;
    TrickTable table;
    ASSERT_EQ(DecodeZrdRecord(zrd, cards, table), nullptr);
    uint8_t again[kZrdRecordLength];
    EncodeZrdRecord(cards, table, again);
    EXPECT_EQ(std::vector<uint8_t>(again, again + 23), std::vector<uint8_t>(zrd, zrd + 23));
  }
}

TEST(ZrdForm, RefusesMalformedRecords) {
  struct Case {
    const char* what;
    void (*damage)(BitRecord&);
    const char* reason;
  };
  const Case cases[] = {
      {"spade ace moved from West to North", [](BitRecord& r) { r.Put(0, 2, 1); }, "a hand does not hold 13 cards"},
      {"club two moved from South to West", [](BitRecord& r) { r.Put(102, 2, 0); }, "a hand does not hold 13 cards"},
      {"North's club tricks 14", [](BitRecord& r) { r.Put(104 + 64 + 4, 4, 14); }, "a trick count is above 13"},
      {"South's notrump tricks 15", [](BitRecord& r) { r.Put(104 + 12, 4, 15); }, "a trick count is above 13"},
      {"West's spade tricks 14", [](BitRecord& r) { r.Put(104 + 16, 4, 14); }, "a trick count is above 13"},
      {"East's diamond tricks 15", [](BitRecord& r) { r.Put(104 + 48 + 8, 4, 15); }, "a trick count is above 13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BitRecord record = RoundTheTable();
    c.damage(record);
    CardHolders cards;
    TrickTable table;
    uint8_t binary[kBinaryRecordLength];
    const char* reason = DecodeZrdRecord(record.bytes.data(), cards, table);
    ASSERT_NE(reason, nullptr);
    EXPECT_STREQ(reason, c.reason);
    reason = ZrdToBinaryRecord(record.bytes.data(), binary);
    ASSERT_NE(reason, nullptr);
    EXPECT_STREQ(reason, c.reason);
    Deal deal;
    reason = DecodeZrdDeal(record.bytes.data(), deal);
    ASSERT_NE(reason, nullptr);
    EXPECT_STREQ(reason, c.reason);
    // A scan of the form relies on the binary decoder refusing the same records.
    EXPECT_NE(DecodeBinaryRecord(binary, deal), nullptr);
  }
}

TEST(ZrdForm, ChecksumIsTheSumOfLittleEndianWordsFedInAnyPieces) {
  std::vector<uint8_t> data(23 * 3);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);
  uint32_t expected = 0;
  for (size_t i = 0; i < data.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4 && i + k < data.size(); ++k) word |= uint32_t{data[i + k]} << (8 * k);
    expected += word;
  }
  ZrdChecksum whole;
  whole.Add(data.data(), data.size());
  EXPECT_EQ(whole.value(), expected);
  for (const size_t piece : {1u, 3u, 5u, 23u}) {
    ZrdChecksum pieces;
    for (size_t at = 0; at < data.size(); at += piece) pieces.Add(data.data() + at, std::min(piece, data.size() - at));
    EXPECT_EQ(pieces.value(), expected) << piece;
  }
}

}  // namespace
}  // namespace kestro
