// Library files as they come from tournaments and downloads (tests/data/reading): each
// is read as exactly the deals it holds or refused with its file, line and board; what
// reading passes over is counted and said in one line; copies of a deal are found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/deal_copies.h"
#include "library/deal_source.h"
#include "library/library_file.h"
#include "library/pbn_file.h"
#include "library/random_deal.h"
#include "tests/support/test_files.h"

namespace kestro {
namespace {

using kestro_test::ReadBytes;
using kestro_test::ScratchDir;
using kestro_test::TestData;
using kestro_test::WriteBytes;

std::filesystem::path Fixture(const std::string& name) { return TestData("reading/" + name); }

// Binary record n (from 1) of first40.bin: every fixture holds some of these deals.
std::string First40(int n) { return ReadBytes(TestData("first40.bin")).substr((n - 1) * kBinaryRecordLength, kBinaryRecordLength); }

struct Pass {
  std::vector<std::string> records;
  Status status = Status::Ok();
  std::string account;
};

Pass ReadAll(const std::vector<std::filesystem::path>& files, const LibraryReading& reading = {}) {
  Pass pass;
  DealSource source;
  pass.status = source.Open(files, reading);
  if (!pass.status) return pass;
  uint8_t record[kBinaryRecordLength];
  while (source.NextRecord(record, pass.status)) pass.records.emplace_back(reinterpret_cast<char*>(record), kBinaryRecordLength);
  pass.account = source.AccountText();
  return pass;
}

std::vector<std::string> Deals(std::initializer_list<int> numbers) {
  std::vector<std::string> records;
  for (const int n : numbers) records.push_back(First40(n));
  return records;
}

TEST(LibraryReading, EveryFixtureIsReadAsItsDealsOrRefusedByFileLineAndBoard) {
  struct Case {
    const char* file;
    std::vector<std::string> deals;  // when read
    const char* refusal;             // when refused: after "<where> of <file>"
    const char* where;
    const char* account;             // what the line of the account says, or "" for no line
  };
  const Case cases[] = {
      {"no_empty_line.pbn", Deals({1, 2, 3}), nullptr, nullptr, ""},
      {"tricks_of_the_next_board.pbn", {}, " has no double-dummy tricks", "Board 1 (line 1)", ""},
      {"cr_only.pbn", Deals({1, 2, 3, 4}), nullptr, nullptr, ""},
      {"cr_only_header.pbn", Deals({1, 2}), nullptr, nullptr, ""},
      {"no_final_line_feed.asc", Deals({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), nullptr, nullptr, ""},
      {"windows.asc", Deals({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), nullptr, nullptr, ""},
      {"torn.bin", Deals({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), nullptr, nullptr, "read 10 deals; skipped the torn last record of "},
      {"torn.asc", Deals({1, 2, 3}), nullptr, nullptr, "(50 of 89 bytes)"},
      {"torn.zrd", Deals({1, 2, 3, 4, 5}), nullptr, nullptr, "(7 of 23 bytes)"},
      {"short.zrd", {}, nullptr, nullptr, "read 0 deals; skipped the torn last record of "},
      {"empty.zrd", {}, nullptr, nullptr, ""},
      {"misspelt_deal.pbn", {}, " is malformed: the game gives double-dummy tricks but no Deal tag", "Board 2 (line 6)", ""},
      {"missing_bracket.pbn", {}, " is malformed: the game gives double-dummy tricks but no Deal tag", "Board 2 (line 6)", ""},
      {"lower_case_deal.pbn", {}, " is malformed: the game has a tag 'deal'", "Board 1 (line 1)", ""},
      {"games_without_deal.pbn", Deals({1, 2}), nullptr, nullptr, "read 2 boards; skipped 2 games without a deal (lines 2, 16 of "},
      {"header_only.pbn", {}, nullptr, nullptr, "read 0 boards; skipped 1 game without a deal (line 4 of "},
      {"board_tags.pbn", {}, " is malformed: DoubleDummyTricks does not hold 20 digits", "Board 19 (line 11)", ""},
      {"three_tables.pbn", Deals({1, 1, 1, 2}), nullptr, nullptr,
       "read 4 boards; 2 boards are copies of an earlier deal (lines 8, 15 of "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::filesystem::path file = Fixture(c.file);
    const Pass pass = ReadAll({file});
    if (c.refusal != nullptr) {
      ASSERT_FALSE(pass.status.ok());
      EXPECT_EQ(pass.status.message().find(std::string(c.where) + " of " + file.string() + c.refusal), 0u)
          << pass.status.message();
      continue;
    }
    ASSERT_TRUE(pass.status.ok()) << pass.status.message();
    EXPECT_EQ(pass.records, c.deals);
    if (*c.account == 0) EXPECT_EQ(pass.account, "");
    else EXPECT_NE(pass.account.find(c.account), std::string::npos) << pass.account;
    // A count says the same, and leaves the same account.
    DealSource source;
    ASSERT_TRUE(source.Open({file}));
    int64_t count = -1;
    ASSERT_TRUE(source.CountDeals(count, true));
    EXPECT_EQ(count, static_cast<int64_t>(c.deals.size()));
    EXPECT_EQ(source.AccountText(), pass.account);
  }
}

TEST(LibraryReading, StrictRefusesWhatIsOtherwisePassedOver) {
  struct Case {
    const char* file;
    const char* refusal;
  };
  const Case cases[] = {
      {"torn.bin", "The last 13 bytes of "},
      {"torn.zrd", "The last 7 bytes of "},
      {"short.zrd", "The last 22 bytes of "},
      {"games_without_deal.pbn", "The game at line 2 of "},
      {"header_only.pbn", "The game at line 4 of "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Pass pass = ReadAll({Fixture(c.file)}, {.distinct = false, .strict = true});
    ASSERT_FALSE(pass.status.ok());
    EXPECT_EQ(pass.status.message().find(c.refusal + Fixture(c.file).string()), 0u) << pass.status.message();
    EXPECT_NE(pass.status.message().find("--strict"), std::string::npos) << pass.status.message();
  }
  EXPECT_TRUE(ReadAll({Fixture("windows.asc"), Fixture("cr_only.pbn")}, {.distinct = false, .strict = true}).status.ok());
}

TEST(LibraryReading, CopiesOfADealAreFoundAcrossFilesAndDistinctKeepsTheFirst) {
  ScratchDir scratch;
  // The same deals in three forms: a copy is a copy whatever form each comes in.
  const std::string binary = First40(2) + First40(1) + First40(5);
  WriteBytes(scratch.path() / "more.bin", binary);
  const std::vector<std::filesystem::path> files = {Fixture("three_tables.pbn"), scratch.path() / "more.bin",
                                                     Fixture("torn.zrd")};
  const Pass all = ReadAll(files);
  ASSERT_TRUE(all.status.ok()) << all.status.message();
  EXPECT_EQ(all.records, Deals({1, 1, 1, 2, 2, 1, 5, 1, 2, 3, 4, 5}));
  EXPECT_NE(all.account.find("; 7 deals are copies of an earlier deal (lines 8, 15 of "), std::string::npos) << all.account;
  EXPECT_NE(all.account.find("; records 1, 2 of " + (scratch.path() / "more.bin").string() + "; records 1, 2, 5 of "),
            std::string::npos)
      << all.account;

  const Pass distinct = ReadAll(files, {.distinct = true, .strict = false});
  ASSERT_TRUE(distinct.status.ok()) << distinct.status.message();
  EXPECT_EQ(distinct.records, Deals({1, 2, 5, 3, 4}));
  EXPECT_NE(distinct.account.find("read 5 deals; skipped the torn last record of "), std::string::npos) << distinct.account;
  EXPECT_NE(distinct.account.find("; left out 7 copies of an earlier deal ("), std::string::npos) << distinct.account;

  // Decoded deals and boards find the same copies as records do.
  DealSource source;
  ASSERT_TRUE(source.Open(files, {.distinct = true, .strict = false}));
  Deal deal;
  Status status = Status::Ok();
  int deals = 0;
  while (source.NextDeal(deal, status)) ++deals;
  EXPECT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(deals, 5);
  int64_t count = 0;
  ASSERT_TRUE(source.CountDeals(count));
  EXPECT_EQ(count, 5);

  // Without the option the library is its deals as they stand: the identity of the
  // fixture is that of its four records.
  WriteBytes(scratch.path() / "four.bin", First40(1) + First40(1) + First40(1) + First40(2));
  LibraryIdentity fromPbn, fromRecords, fromDistinct;
  ASSERT_TRUE(IdentifyLibraryFiles({Fixture("three_tables.pbn")}, fromPbn));
  ASSERT_TRUE(IdentifyLibraryFiles({scratch.path() / "four.bin"}, fromRecords));
  ASSERT_TRUE(IdentifyLibraryFiles({Fixture("three_tables.pbn")}, fromDistinct, {.distinct = true, .strict = false}));
  EXPECT_TRUE(fromPbn == fromRecords);
  EXPECT_EQ(fromDistinct.dealCount, 2);
  EXPECT_NE(*StampOfFiles({Fixture("three_tables.pbn")}),
            *StampOfFiles({Fixture("three_tables.pbn")}, {.distinct = true, .strict = false}));
}

// Without --distinct the copies are looked for among a fixed number of different deals,
// so memory stays bounded; past them the account says so, and --distinct looks on.
TEST(LibraryReading, CopiesAreLookedForAmongAFixedNumberOfDealsUnlessDistinct) {
  ScratchDir scratch;
  const int64_t watched = DealSource::kWatchedDeals;
  std::string records(static_cast<size_t>(watched + 2) * kBinaryRecordLength, '\0');
  for (int64_t n = 0; n <= watched; ++n) {
    const TrickTable tricks{};
    EncodeBinaryRecord(RandomDeal(9, static_cast<uint64_t>(n)), tricks,
                       reinterpret_cast<uint8_t*>(records.data()) + n * kBinaryRecordLength);
  }
  records.replace(static_cast<size_t>(watched + 1) * kBinaryRecordLength, kBinaryRecordLength, records, 0,
                  kBinaryRecordLength);  // the last repeats the first
  WriteBytes(scratch.path() / "many.bin", records);
  const std::vector<std::filesystem::path> files = {Fixture("cr_only.pbn"), scratch.path() / "many.bin"};
  const Pass watching = ReadAll(files);
  ASSERT_TRUE(watching.status.ok()) << watching.status.message();
  EXPECT_EQ(watching.records.size(), static_cast<size_t>(watched + 6));
  EXPECT_EQ(watching.account, "read " + std::to_string(watched + 6) +
                                  " deals; copies were looked for among the first " + std::to_string(watched) +
                                  " different deals only (--distinct looks among all)");
  const Pass distinct = ReadAll(files, {.distinct = true, .strict = false});
  EXPECT_EQ(distinct.records.size(), static_cast<size_t>(watched + 5));
  EXPECT_NE(distinct.account.find("left out 1 copy of an earlier deal (record " + std::to_string(watched + 2) + " of "),
            std::string::npos)
      << distinct.account;
}

TEST(LibraryReading, DealKeysAreTheCardsAlone) {
  const std::string record = First40(3);
  Deal deal;
  ASSERT_EQ(DecodeBinaryRecord(reinterpret_cast<const uint8_t*>(record.data()), deal), nullptr);
  CardHolders cards;
  ASSERT_EQ(CardHoldersFromDeal(deal, cards), nullptr);
  const DealKey key = KeyOfBinaryRecord(reinterpret_cast<const uint8_t*>(record.data()));
  EXPECT_TRUE(key == KeyOfCards(cards));
  EXPECT_TRUE(key == KeyOfDeal(deal));
  // Other tricks and the unused bits of a suit's last byte leave the key alone; one card
  // moved changes it.
  std::string other = record;
  other[16] = 0x00;
  other[0] = static_cast<char>(other[0] | 0xFC);
  EXPECT_TRUE(KeyOfBinaryRecord(reinterpret_cast<const uint8_t*>(other.data())) == key);
  std::swap(cards[0], cards[51]);
  EXPECT_FALSE(KeyOfCards(cards) == key);

  DealCopies copies;
  for (int n = 0; n < 5000; ++n) {
    const CardHolders many = RandomDeal(5, static_cast<uint64_t>(n));
    EXPECT_FALSE(copies.Add(KeyOfCards(many)));
    EXPECT_TRUE(copies.Add(KeyOfCards(many)));
  }
  EXPECT_EQ(copies.distinctDeals(), 5000);
  EXPECT_EQ(copies.copies(), 5000);
}

// A game longer than the reader keeps is refused by its line; whatever lies between
// games (a comment, an escape line, blank lines) streams past, however long.
TEST(LibraryReading, MemoryHoldsOneGameWhateverLiesBetweenGames) {
  ScratchDir scratch;
  // Boards 1 and 2 of a fixture whose games follow one another without an empty line.
  const std::string three = ReadBytes(Fixture("no_empty_line.pbn"));
  const size_t second = three.find("[Event", 1), third = three.find("[Event", second + 1);
  const std::string board1 = three.substr(0, second), board2 = three.substr(second, third - second);
  const size_t afterEvent = board2.find('\n') + 1;
  const size_t longer = PbnFile::kMaxGameBytes + 1000;
  struct Case {
    const char* name;
    std::string between;
  };
  const Case cases[] = {
      {"comment", "{" + std::string(longer, 'x') + "\n}\n"},
      {"escape line", "%" + std::string(longer, 'x') + "\r\n"},
      {"blank lines", std::string(longer, '\n')},
      {"comment lines", std::string(longer, ';') + "\r;;;\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(scratch.path() / "long.pbn", board1 + "\n" + c.between + board2);
    const Pass pass = ReadAll({scratch.path() / "long.pbn"});
    ASSERT_TRUE(pass.status.ok()) << pass.status.message();
    EXPECT_EQ(pass.records, Deals({1, 2}));
  }
  WriteBytes(scratch.path() / "long.pbn",
             board1 + "\n" + board2.substr(0, afterEvent) + "{" + std::string(longer, 'x') + "}\n" +
                 board2.substr(afterEvent));
  const Pass refused = ReadAll({scratch.path() / "long.pbn"});
  ASSERT_FALSE(refused.status.ok());
  EXPECT_EQ(refused.status.message().find("Board 2 (line 6) of " + (scratch.path() / "long.pbn").string() +
                                          " runs on for more than 8 MiB"),
            0u)
      << refused.status.message();
}

// A UTF-8 byte-order mark before the "%" header is passed over: the file reads as the
// same file without it, --strict included.
TEST(LibraryReading, AByteOrderMarkBeforeThePbnHeaderIsPassedOver) {
  ScratchDir scratch;
  const std::string text =
      "% PBN 2.1\n[Board \"1\"]\n"
      "[Deal \"N:QT3.KQ.Q875.J942 K764.962.AJ4.AQ8 9.J543.KT92.KT76 AJ852.AT87.63.53\"]\n"
      "[DoubleDummyTricks \"65687656877875578755\"]\n\n";
  WriteBytes(scratch.path() / "plain.pbn", text);
  WriteBytes(scratch.path() / "marked.pbn", "\xEF\xBB\xBF" + text);
  const Pass plain = ReadAll({scratch.path() / "plain.pbn"}, {.distinct = false, .strict = true});
  const Pass marked = ReadAll({scratch.path() / "marked.pbn"}, {.distinct = false, .strict = true});
  ASSERT_TRUE(plain.status.ok()) << plain.status.message();
  ASSERT_TRUE(marked.status.ok()) << marked.status.message();
  EXPECT_EQ(plain.records.size(), 1u);
  EXPECT_EQ(marked.records, plain.records);
  EXPECT_EQ(marked.account, plain.account);
}

// The program's own reading of Library.asc takes 89-byte records: a copy with CR LF line
// ends is refused by what is wrong with it.
TEST(LibraryReading, ATextLibraryWithWindowsLineEndsIsRefusedByItsLineEnds) {
  RecordFile library;
  ASSERT_TRUE(library.Open(Fixture("windows.asc"), kTextRecordLength));
  Deal deal;
  // The first record's 89th byte is the CR: refused there already.
  for (const int record : {1, 2}) {
    const Status refused = ReadDeal(library, kTextLibrary, record, deal);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.message().find("Record " + std::to_string(record) + " of "), std::string::npos);
    EXPECT_NE(refused.message().find("Windows line ends (CR LF)"), std::string::npos) << refused.message();
  }
  // A line of another length is found at the record it spoils.
  ScratchDir scratch;
  std::string text = ReadBytes(TestData("first40.asc")).substr(0, 5 * kTextRecordLength);
  text.erase(2 * kTextRecordLength + 10, 1);
  WriteBytes(scratch.path() / "short_line.asc", text);
  const Pass pass = ReadAll({scratch.path() / "short_line.asc"});
  ASSERT_FALSE(pass.status.ok());
  EXPECT_EQ(pass.status.message().find("Record 3 of " + (scratch.path() / "short_line.asc").string() +
                                       " is malformed: does not end in a line feed"),
            0u)
      << pass.status.message();
}

}  // namespace
}  // namespace kestro
