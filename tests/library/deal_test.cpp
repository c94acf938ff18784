/*
 * Checks that a bridge deal decodes correctly from its two stored forms, 26 packed bytes and 89
 * characters of text, and that broken records are refused with a reason. The synthetic tests start
 * from kFirstDeal, alter a few places or convert it with BinaryFromText, and decode the result.
 * The tests on data files go through RecordFile and ReadDeal, then CountSuitLengths and
 * DecodeTricks, before ExpectSameDeal compares lengths and tricks. The low-level decoders return
 * nullptr on success and otherwise a reason text, which the tests match word for word.
 */
#include "base/number_text.h"
#include "library/deal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "library/library_file.h"
#include "tests/support/test_records.h"

namespace kestro {
namespace {

using test::BinaryFromText;
using test::Bytes;
using test::TextRecord;

// The first deal of the real library: West, North, East, South, then the digits.
const std::string kFirstDeal = TextRecord(
    {"AJ852.AT87.63.53", "QT3.KQ.Q875.J942", "K764.962.AJ4.AQ8", "9.J543.KT92.KT76"}, "66665555666688888787");

TEST(NameTables, HoldTheNamesOtherPartsPrint) {
  const NameTables names = MakeNameTables();
  // Four seats come first, then the two sides. The single letters are padded with spaces to the
  // three characters of "W-E".
  EXPECT_EQ(names.seatNames, (std::array<std::string, 6>{" W ", " N ", " E ", " S ", "W-E", "N-S"}));
  EXPECT_EQ(names.Denomination(kNotrump), "NoTrump");
  EXPECT_EQ(names.Denomination(3), "Clubs");
  // Rank indexes run downwards: 0 is the ace, 4 the ten and 12 the two. The string table and the
  // character table must agree on this order.
  const std::string letters = "AKQJT98765432";
  for (int rank = 0; rank < 13; ++rank) {
    EXPECT_EQ(names.rankLetters[rank], std::string(1, letters[rank]));
    EXPECT_EQ(kRankLetters[rank], letters[rank]);
  }
}

TEST(Helpers, PartnerSeatAndIntToText) {
  EXPECT_EQ(PartnerSeat(0), 2);
  EXPECT_EQ(PartnerSeat(1), 3);
  EXPECT_EQ(PartnerSeat(2), 0);
  EXPECT_EQ(PartnerSeat(3), 1);
  // Seats are not wrapped: 7 lies outside 0 to 3 and gives 0, where (7 + 2) % 4 would give 1.
  EXPECT_EQ(PartnerSeat(7), 0);
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(717102), "717102");
  EXPECT_EQ(IntToText(-12), "-12");
}

// Both helpers consume their argument: they return the front piece and leave the remainder in the
// string, so repeated calls walk through it.
TEST(Helpers, NextTokenAndNextSuit) {
  struct Case {
    std::string text, token, rest;
  };
  // The second case shows that extra spaces around the remainder are dropped as well. The fourth
  // shows that a leading space is not skipped: it ends an empty token at once.
  for (const Case& c : std::vector<Case>{{"12 34 56", "12", "34 56"},
                                         {"12   34  ", "12", "34"},
                                         {"alone", "alone", ""},
                                         {" lead", "", "lead"},
                                         {"", "", ""}}) {
    // NextToken changes its argument, so it gets a copy and c.text stays whole for the failure
    // message.
    std::string text = c.text;
    EXPECT_EQ(NextToken(text), c.token) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
  // Two dots in a row must yield an empty suit, or a void would shift the later suits by one. The
  // last suit has no dot after it and is simply what remains.
  std::string hand = "AK..QJ.T9";
  EXPECT_EQ(NextSuit(hand), "AK");
  EXPECT_EQ(NextSuit(hand), "");
  EXPECT_EQ(NextSuit(hand), "QJ");
  EXPECT_EQ(hand, "T9");
}

TEST(BinaryRecord, CardBitsGiveEachCardToItsSeat) {
  std::vector<uint8_t> record = BinaryFromText(kFirstDeal);
  // Spade ace to West, king to North, queen to East, jack to South.
  record[3] = 0xE4;
  // The high six bits of byte 0 are never read.
  record[0] = static_cast<uint8_t>(record[0] | 0xFC);
  // Keep 13 cards each: the original spade honours were A W, Q N, K E, J W.
  Deal deal;
  // The new byte 0xE4 is 11 10 01 00 in two-bit groups, so each seat code occurs once. The king
  // and queen only change places between North and East, but the jack goes from West to South,
  // leaving 12 and 14 cards.
  const char* reason = DecodeBinaryRecord(record.data(), deal);
  // West gave away the jack and North the queen: the hand sizes no longer match.
  EXPECT_STREQ(reason, "a hand does not hold 13 cards");
  // The hands are filled in even though the record was refused, which lets the seat of each honour
  // be checked here.
  EXPECT_EQ(deal.hands[kWest][0].Text().substr(0, 1), "A");
  EXPECT_EQ(deal.hands[kNorth][0].Text().substr(0, 1), "K");
  EXPECT_EQ(deal.hands[kEast][0].Text().substr(0, 1), "Q");
  EXPECT_EQ(deal.hands[kSouth][0].Text().substr(0, 1), "J");
}

TEST(BinaryRecord, HighBitsOfTheTwoByteAreIgnored) {
  std::vector<uint8_t> record = BinaryFromText(kFirstDeal);
  Deal plain, noisy;
  ASSERT_EQ(DecodeBinaryRecord(record.data(), plain), nullptr);
  // A suit takes four bytes, but 13 cards of two bits need only 26 of the 32 bits. The spare six
  // are the top bits of the suit's first byte, at offsets 0, 4, 8 and 12.
  for (int suit = 0; suit < 4; ++suit) record[4 * suit] = static_cast<uint8_t>(record[4 * suit] | 0xFC);
  ASSERT_EQ(DecodeBinaryRecord(record.data(), noisy), nullptr);
  for (int seat = 0; seat < 4; ++seat)
    for (int suit = 0; suit < 4; ++suit) EXPECT_EQ(plain.hands[seat][suit].Text(), noisy.hands[seat][suit].Text());
}

// The two patterns together fix which digit belongs to which seat: East, North, West, South. With
// "9898" alone East and West could be exchanged, and "1001" alone could not tell the first digit
// from the last.
TEST(BinaryRecord, TrickDigitsKeepTheirPlaces) {
  std::vector<uint8_t> record = BinaryFromText(kFirstDeal);
  // Trick digits start at byte 16, two to a byte with the high half first. The first four are for
  // notrump.
  record[16] = 0x98;
  record[17] = 0x98;
  Deal deal = test::DecodeBinary(record);
  EXPECT_EQ(std::string(deal.trickDigits[0].data(), 4), "9898");
  // Digits count the tricks of North-South, so East and West get the rest of 13: the first digit 9
  // gives East 13 - 9 = 4, and the second gives North 8 directly.
  EXPECT_EQ(deal.Tricks(kEast, kNotrump), 4);
  EXPECT_EQ(deal.Tricks(kNorth, kNotrump), 8);
  EXPECT_EQ(deal.Tricks(kWest, kNotrump), 4);
  EXPECT_EQ(deal.Tricks(kSouth, kNotrump), 8);

  record[16] = 0x10;
  record[17] = 0x01;
  deal = test::DecodeBinary(record);
  EXPECT_EQ(std::string(deal.trickDigits[0].data(), 4), "1001");
  // From "1001", East gets 13 - 1 = 12, North 0, West 13 - 0 = 13 and South 1, so both ends of the
  // range are covered.
  EXPECT_EQ(deal.Tricks(kEast, kNotrump), 12);
  EXPECT_EQ(deal.Tricks(kNorth, kNotrump), 0);
  EXPECT_EQ(deal.Tricks(kWest, kNotrump), 13);
  EXPECT_EQ(deal.Tricks(kSouth, kNotrump), 1);
}

TEST(TextRecord, DecodesHandsTricksAndPoints) {
  const Deal deal = test::DecodeText(kFirstDeal);
  EXPECT_EQ(deal.hands[kWest][0].Text(), "AJ852");
  EXPECT_EQ(deal.hands[kSouth][0].Text(), "9");
  EXPECT_EQ(deal.hands[kEast][3].Text(), "AQ8");
  EXPECT_EQ(deal.lengths[kWest][0], 5);
  EXPECT_EQ(deal.lengths[kNorth][1], 2);
  // West's points are A 4 and J 1 in spades plus A 4 in hearts. The four hands add up to 40.
  EXPECT_FLOAT_EQ(deal.hcp[kWest], 9);
  EXPECT_FLOAT_EQ(deal.hcp[kNorth], 10);
  EXPECT_FLOAT_EQ(deal.hcp[kEast], 14);
  EXPECT_FLOAT_EQ(deal.hcp[kSouth], 7);
  // Notrump 6, 6, 6, 6: North-South take 6, so East-West 7. Spades 5, 5, 5, 5.
  EXPECT_EQ(deal.Tricks(kEast, kNotrump), 7);
  EXPECT_EQ(deal.Tricks(kNorth, kNotrump), 6);
  // West's spade digit is 5, which leaves 13 - 5 = 8. The record stores notrump first, but as a
  // denomination index spades are 0 and clubs 3.
  EXPECT_EQ(deal.Tricks(kWest, 0), 8);
  EXPECT_EQ(deal.Tricks(kSouth, 0), 5);
  // Clubs 8, 7, 8, 7: East 5, North 7, West 5, South 7.
  EXPECT_EQ(deal.Tricks(kEast, 3), 5);
  EXPECT_EQ(deal.Tricks(kNorth, 3), 7);

  // Spade digits 7, 6, 7, 6 (offsets 72-75) give every seat 6 tricks.
  std::string record = kFirstDeal;
  // The digits begin at offset 68 with four for notrump, so 72 is the first spade digit. East and
  // West get 13 - 7 = 6, and North and South read 6 directly.
  record.replace(72, 4, "7676");
  const Deal spades = test::DecodeText(record);
  for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(spades.Tricks(seat, 0), 6);
}

TEST(TextRecord, VoidsAndTheTen) {
  // Voids before the first dot, between two dots and after the last; South holds
  // A K Q J T of spades and nothing above the nine elsewhere.
  const std::string good = TextRecord(
      {".AKQJT98765432..", "98765432...AKQJT", "..AKQJT98765432.", "AKQJT...98765432"}, "66666666666666666666");
  const Deal deal = test::DecodeText(good);
  EXPECT_EQ(deal.lengths[kWest][0], 0);
  EXPECT_EQ(deal.hands[kWest][0].Text(), "");
  EXPECT_EQ(deal.lengths[kWest][3], 0);
  EXPECT_EQ(deal.lengths[kNorth][1], 0);
  EXPECT_EQ(deal.lengths[kNorth][3], 5);
  EXPECT_EQ(deal.lengths[kEast][0], 0);
  EXPECT_EQ(deal.lengths[kEast][3], 0);
  // A, K, Q, J and T of spades with nothing above the nine elsewhere: the ten adds nothing.
  EXPECT_FLOAT_EQ(deal.hcp[kSouth], 10);
  // The same deal from the binary form.
  const Deal binary = test::DecodeBinary(BinaryFromText(good));
  EXPECT_EQ(binary.lengths[kWest][0], 0);
  EXPECT_EQ(binary.hands[kWest][0].Text(), "");
  EXPECT_FLOAT_EQ(binary.hcp[kSouth], 10);
}

// An 'x' spot, an 'a' for the ace or a '1' for the ten would be a card without points:
// refused.
TEST(TextRecord, ACharacterThatIsNoRankLetterIsRefused) {
  // Each altered hand keeps 13 characters and its three dots, so counting cards would not catch
  // the change. Only the letters themselves give it away.
  for (const char* west : {"AJ85x.AT87.63.53", "aJ852.AT87.63.53", "AJ852.A187.63.53"}) {
    const std::string record =
        TextRecord({west, "QT3.KQ.Q875.J942", "K764.962.AJ4.AQ8", "9.J543.KT92.KT76"}, "66665555666688888787");
    Deal deal;
    EXPECT_STREQ(DecodeTextRecord(Bytes(record), deal), "a card is not a rank letter") << west;
  }
}

struct MalformedCase {
  const char* name;
  std::string record;
  const char* reason;
};

TEST(TextRecord, MalformedRecordsAreRefused) {
  const std::string digits = "66665555666688888787";
  std::string badDigit = kFirstDeal;
  // Offset 70 is the third notrump digit.
  badDigit[70] = 'G';
  std::string lowerHex = kFirstDeal;
  // A lower-case letter is accepted as a hexadecimal digit, so the refusal comes from the range
  // check and not from the digit check.
  lowerHex[70] = 'e';  // 14 tricks
  const std::vector<MalformedCase> cases = {
      {"two dots", TextRecord({"AJ852.AT87635.3", "QT3.KQ.Q875.J942", "K764.962.AJ4.AQ8", "9.J543.KT92.KT76"}, digits),
       "a hand field has fewer than three dots"},
      {"digit not hex", badDigit, "a trick digit is not a hexadecimal digit"},
      {"digit above 13", lowerHex, "a trick digit is above 13"},
      {"digit E", TextRecord({"AJ852.AT87.63.53", "QT3.KQ.Q875.J942", "K764.962.AJ4.AQ8", "9.J543.KT92.KT76"},
                             "6666555566668888878E"),
       "a trick digit is above 13"},
  };
  for (const MalformedCase& c : cases) {
    Deal deal;
    EXPECT_STREQ(DecodeTextRecord(Bytes(c.record), deal), c.reason) << c.name;
  }
}

TEST(BinaryRecord, MalformedRecordsAreRefused) {
  std::vector<uint8_t> record = BinaryFromText(kFirstDeal);
  Deal deal;
  std::vector<uint8_t> lopsided = record;
  // Gives the card a different seat code whatever it had: 0 becomes 1, anything else becomes 0.
  // One hand then holds 14 cards and another 12.
  lopsided[0] = static_cast<uint8_t>((lopsided[0] & ~3) | ((lopsided[0] & 3) == 0 ? 1 : 0));  // move the two of spades
  EXPECT_STREQ(DecodeBinaryRecord(lopsided.data(), deal), "a hand does not hold 13 cards");
  std::vector<uint8_t> fourteen = record;
  // Byte 25 is the last of the record. Its high half becomes 14, one more than the tricks in a
  // deal, while the low half stays valid at 0.
  fourteen[25] = 0xE0;
  EXPECT_STREQ(DecodeBinaryRecord(fourteen.data(), deal), "a trick digit is above 13");
}

// Writes bytes into a scratch file and returns its path.
std::filesystem::path ScratchFile(const std::string& name, const std::string& contents) {
  // The process id keeps test runs going on at the same time from writing to each other's file.
  const auto path = std::filesystem::temp_directory_path() / ("kestro-deal-test-" + std::to_string(::getpid()) + "-" + name);
  // The temporary stream closes at the end of this statement, so the contents are written out
  // before the caller opens the path.
  std::ofstream(path, std::ios::binary) << contents;
  return path;
}

TEST(ReadDeal, RefusesRecordsWithTheirNumber) {
  std::string library = kFirstDeal + kFirstDeal;
  // Records are numbered from 1 and record 2 starts at offset 89. The damage must not affect
  // reading record 1.
  library[89 + 70] = 'Z';  // a trick character of the second record that is no digit
  const auto path = ScratchFile("malformed.asc", library);
  RecordFile file;
  ASSERT_TRUE(file.Open(path, kTextRecordLength).ok());
  Deal deal;
  EXPECT_TRUE(ReadDeal(file, kTextLibrary, 1, deal).ok());
  const Status bad = ReadDeal(file, kTextLibrary, 2, deal);
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.message().find("Record 2 "), std::string::npos) << bad.message();
  EXPECT_NE(bad.message().find("malformed"), std::string::npos) << bad.message();
  const Status beyond = ReadDeal(file, kTextLibrary, 3, deal);
  ASSERT_FALSE(beyond.ok());
  EXPECT_NE(beyond.message().find("Record 3 "), std::string::npos);
  EXPECT_NE(beyond.message().find("beyond the end"), std::string::npos);
  std::filesystem::remove(path);
}

// Compares everything a full decode produces.
void ExpectSameDeal(const Deal& a, const Deal& b, int number) {
  for (int seat = 0; seat < 4; ++seat) {
    // Points are compared exactly, without a tolerance: both decodes must arrive at the same
    // value.
    EXPECT_EQ(a.hcp[seat], b.hcp[seat]) << "deal " << number;
    EXPECT_EQ(a.aceSuits[seat], b.aceSuits[seat]) << "deal " << number;
    for (int suit = 0; suit < 4; ++suit) {
      EXPECT_EQ(a.hands[seat][suit].Text(), b.hands[seat][suit].Text()) << "deal " << number;
      EXPECT_EQ(a.lengths[seat][suit], b.lengths[seat][suit]) << "deal " << number;
    }
    // Both the derived tricks and the raw digits are compared, since a difference in either
    // matters.
    for (int d = 0; d < kDenominations; ++d) EXPECT_EQ(a.tricks[seat][d], b.tricks[seat][d]) << "deal " << number;
  }
  for (int d = 0; d < kDenominations; ++d) EXPECT_EQ(a.trickDigits[d], b.trickDigits[d]) << "deal " << number;
}

TEST(RealRecords, BothFormsDecodeToTheSameDeals) {
  RecordFile binary, text;
  // The macro must expand to a string literal, because it is joined to the file name at compile
  // time.
  ASSERT_TRUE(binary.Open(KESTRO_TEST_DATA "/first200.bin", kBinaryRecordLength).ok());
  ASSERT_TRUE(text.Open(KESTRO_TEST_DATA "/first200.asc", kTextRecordLength).ok());
  ASSERT_EQ(binary.RecordCount(), 200);
  ASSERT_EQ(text.RecordCount(), 200);
  for (int n = 1; n <= 200; ++n) {
    Deal fromBinary, fromText;
    ASSERT_TRUE(ReadDeal(binary, kBinaryLibrary, n, fromBinary).ok());
    ASSERT_TRUE(ReadDeal(text, kTextLibrary, n, fromText).ok());
    // Lengths and tricks are worked out after ReadDeal, so both deals need these two calls before
    // they can be compared.
    for (Deal* deal : {&fromBinary, &fromText}) {
      CountSuitLengths(*deal);
      DecodeTricks(*deal);
    }
    ExpectSameDeal(fromBinary, fromText, n);
    // Two decodes could agree and both have lost a card, so the total is checked too. One deal is
    // enough, as the lengths were just found equal.
    int cards = 0;
    for (int seat = 0; seat < 4; ++seat)
      for (int suit = 0; suit < 4; ++suit) cards += fromBinary.lengths[seat][suit];
    EXPECT_EQ(cards, 52);
  }
}

TEST(RealRecords, FirstDealMatchesItsPublishedText) {
  RecordFile binary;
  ASSERT_TRUE(binary.Open(KESTRO_TEST_DATA "/first40.bin", kBinaryRecordLength).ok());
  Deal deal;
  ASSERT_TRUE(ReadDeal(binary, kBinaryLibrary, 1, deal).ok());
  CountSuitLengths(deal);
  DecodeTricks(deal);
  ExpectSameDeal(deal, test::DecodeText(kFirstDeal), 1);
}

TEST(RealRecords, ADealIsRebuiltFromScratch) {
  // A void after a long suit: nothing of the previous deal may survive.
  RecordFile binary;
  ASSERT_TRUE(binary.Open(KESTRO_TEST_DATA "/first40.bin", kBinaryRecordLength).ok());
  Deal reused, fresh;
  for (int n = 1; n <= 40; ++n) {
    ASSERT_TRUE(ReadDeal(binary, kBinaryLibrary, n, reused).ok());
    // Only this deal is reset before each read. The other still carries record n - 1, so any
    // leftover shows up as a difference between them.
    fresh = Deal{};
    ASSERT_TRUE(ReadDeal(binary, kBinaryLibrary, n, fresh).ok());
    for (Deal* deal : {&reused, &fresh}) {
      CountSuitLengths(*deal);
      DecodeTricks(*deal);
    }
    ExpectSameDeal(reused, fresh, n);
  }
}

}  // namespace
}  // namespace kestro
