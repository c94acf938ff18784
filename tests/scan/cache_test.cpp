/*
 * Checks the four-byte records of the scan cache from packing to replay: the bytes MakeCacheRecord
 * gives, the fields DecodeCacheRecord recovers, the values CheckCacheRecord refuses and the column
 * TallyCacheRecordByOptions counts a hand in. The start-up rule is tried on cache files just below
 * and exactly at its length limit. The reader runs over caches whose records hold their own
 * positions, so a read from the wrong place shows up as a wrong number. The writer must put the
 * same bytes on disk as MakeCacheRecord and replace whatever the file held before.
 */
#include "scan/cache.h"

#include <gtest/gtest.h>

#include <string>

#include "stats/theory.h"
#include "tests/support/test_files.h"

namespace kestro {
namespace {

using kestro_test::ReadBytes;
using kestro_test::ScratchDir;
using kestro_test::WriteBytes;

CorrectionParts Parts(int dummy, int length, int singleton, int doubleton, int fourAces, int aceless) {
  CorrectionParts parts;
  // Slot 0 stays zero so that slots 1 to 6 follow the order of the option letters D, L, S, B, A,
  // C.
  parts.part = {0, dummy, length, singleton, doubleton, fourAces, aceless};
  return parts;
}

std::array<uint8_t, 4> Bytes(int b0, int b1, int b2, int b3) {
  return {static_cast<uint8_t>(b0), static_cast<uint8_t>(b1), static_cast<uint8_t>(b2), static_cast<uint8_t>(b3)};
}

// The result is dereferenced unchecked, so the letters must form a valid set; "none" stands for
// the empty one.
OptionSet Options(const char* letters) { return *OptionSet::FromLetters(letters); }

TEST(CacheRecord, BytesOfANotrumpAndASuitHand) {
  // Byte 0 adds 128 for notrump, the 64 of a passed pattern and the HCP: 128 + 64 + 25 = 217. Byte
  // 1 is the trick count.
  EXPECT_EQ(MakeCacheRecord(kNotrumpContract, 64, 25, 9, Parts(0, 1, 0, 0, 0, 0)).bytes, Bytes(217, 9, 1, 0));
  // Byte 2 holds the dummy points in its high four bits and the length points in its low four: 3 *
  // 16 + 2 = 50. Byte 3 has a bit for each of the other parts, here singleton and aceless, 1 + 64
  // = 65.
  EXPECT_EQ(MakeCacheRecord(kSuitContract, 0, 23, 10, Parts(3, 2, 1, 0, 0, 1)).bytes, Bytes(23, 10, 50, 65));
  // All four flags together give 1 + 4 + 16 + 64 = 85, and 15 * 16 + 9 = 249 has the dummy field
  // full.
  EXPECT_EQ(MakeCacheRecord(kSuitContract, 64, 40, 13, Parts(15, 9, 1, 1, 1, 1)).bytes, Bytes(104, 13, 249, 85));
  EXPECT_EQ(MakeCacheRecord(kNotrumpContract, 0, 0, 0, Parts(0, 0, 0, 0, 0, 0)).bytes, Bytes(128, 0, 0, 0));
}

TEST(CacheRecord, DecodingGivesBackEveryField) {
  for (int kind : {kNotrumpContract, kSuitContract})
    for (int pattern : {0, 64})
      for (int hcp : {0, 7, 40})
        for (int tricks : {0, 9, 13}) {
          // Dummy points are set for suit hands only, as a notrump record carries none; 15 is the
          // most four bits can hold.
          const CorrectionParts parts = Parts(kind == kSuitContract ? 15 : 0, 9, 1, 0, 1, 1);
          const CacheHand hand = DecodeCacheRecord(MakeCacheRecord(kind, pattern, hcp, tricks, parts));
          EXPECT_EQ(hand.kind, kind);
          EXPECT_EQ(hand.patternPassed, pattern == 64);
          EXPECT_EQ(hand.hcp, hcp);
          EXPECT_EQ(hand.tricks, tricks);
          EXPECT_EQ(hand.parts.part, parts.part);
        }
}

TEST(CacheRecord, RecordsThatWouldIndexOutsideTheTalliesAreRefused) {
  // The highest values that pass, 40 HCP and 13 tricks; the kind and pattern bits (0xC0) must be
  // masked off before the HCP is compared.
  EXPECT_EQ(CheckCacheRecord(CacheRecord{Bytes(0xC0 | 40, 13, 0, 0)}), nullptr);
  EXPECT_NE(CheckCacheRecord(CacheRecord{Bytes(41, 9, 0, 0)}), nullptr);
  EXPECT_NE(CheckCacheRecord(CacheRecord{Bytes(0x80 | 63, 9, 0, 0)}), nullptr);
  EXPECT_NE(CheckCacheRecord(CacheRecord{Bytes(20, 14, 0, 0)}), nullptr);
  EXPECT_NE(CheckCacheRecord(CacheRecord{Bytes(20, 255, 0, 0)}), nullptr);
}

TEST(TallyCacheRecordByOptions, ReplaysTheRecordUnderTheCurrentOptions) {
  const HcpDistribution t = TheoreticalHcpDistribution();
  const CacheRecord suit{Bytes(23, 10, 50, 65)};  // dummy 3, length 2, singleton 1, aceless 1, pattern failed
  TrickTally tally;

  // Each column is 23 HCP plus the chosen parts, where dummy and length add and singleton and
  // aceless subtract: DLSA gives 23 + 3 + 2 - 1 + 0 = 27. With U the failed pattern keeps the hand
  // out of the tally.
  const struct {
    const char* options;
    int column;  // -1: not tallied
  } kCases[] = {{"none", 23}, {"D", 26}, {"DS", 25}, {"DL", 28}, {"DLSA", 27}, {"DLSBACU", -1}, {"DSU", -1},
                {"C", 22},    {"A", 23}, {"SC", 21}};
  for (const auto& c : kCases) {
    // "none" and "A" both land in column 23, so counts left from one case would spoil the weight
    // checked in another.
    tally.Clear();
    EXPECT_EQ(TallyCacheRecordByOptions(suit, Options(c.options), tally, t), c.column) << c.options;
    if (c.column < 0) continue;
    // A hand moved to another column weighs the ratio of the theoretical frequencies of the new
    // and the old HCP. The comparison is exact, so the division is done in double and then
    // narrowed to float.
    const float weight = c.column == 23 ? 1.0f : static_cast<float>(static_cast<double>(t[c.column]) / t[23]);
    EXPECT_EQ(tally.Weighted(kSuitContract, 10, c.column), weight) << c.options;
  }

  // Notrump records never carry dummy points, so option D changes nothing for them.
  const CacheRecord notrump = MakeCacheRecord(kNotrumpContract, 64, 25, 9, Parts(0, 1, 0, 0, 0, 0));
  tally.Clear();
  EXPECT_EQ(TallyCacheRecordByOptions(notrump, Options("D"), tally, t), 25);
  EXPECT_EQ(TallyCacheRecordByOptions(notrump, Options("DLU"), tally, t), 26);
  // The tally is not cleared between the two calls: the first hand counts in column 25, the second
  // in 26 through its length point, so 25 holds just one.
  EXPECT_EQ(tally.Hands(kNotrumpContract, 9, 25), 1);
}

// ---- the start-up rule ----

TEST(CacheStartupRule, ShortCachesAreDeletedLongOnesPutTheRunInCacheMode) {
  ScratchDir scratch;
  const auto data = scratch.path() / "DataFiles";
  std::filesystem::create_directories(data);

  CacheStartup startup = ApplyCacheStartupRule(scratch.path());
  EXPECT_FALSE(startup.cacheMode);

  // One byte short of the limit: the file must be gone after the call, not merely ignored.
  WriteBytes(data / "Kestro.bin", std::string(999'999, '\0'));
  startup = ApplyCacheStartupRule(scratch.path());
  EXPECT_FALSE(startup.cacheMode);
  EXPECT_FALSE(std::filesystem::exists(data / "Kestro.bin"));

  WriteBytes(data / "Kestro.bin", std::string(1'000'000, '\0'));
  startup = ApplyCacheStartupRule(scratch.path());
  EXPECT_TRUE(startup.cacheMode);
  EXPECT_EQ(startup.cacheLength, 1'000'000);
  EXPECT_EQ(std::filesystem::file_size(data / "Kestro.bin"), 1'000'000u);
}

// ---- the reader ----

// A cache whose record n holds n in its four bytes (little-endian), plus `extra` bytes.
std::filesystem::path WriteNumberedCache(const std::filesystem::path& folder, int64_t records, int extra) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(records * 4 + extra));
  for (int64_t n = 1; n <= records; ++n)
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((n >> (8 * b)) & 0xFF));
  bytes.append(static_cast<size_t>(extra), '\x7F');
  const auto path = folder / "Kestro.bin";
  WriteBytes(path, bytes);
  return path;
}

// Undoes the byte order of WriteNumberedCache, lowest byte first.
int64_t NumberOf(const CacheRecord& record) {
  int64_t n = 0;
  for (int b = 0; b < 4; ++b) n |= static_cast<int64_t>(record.bytes[b]) << (8 * b);
  return n;
}

struct ReadAll {
  int64_t records = 0;
  int64_t lastFromBlock = 0;   // highest record read from a block
  int64_t firstSingle = 0;     // lowest record read singly
  int64_t wrong = 0;           // records that did not hold their own number
  int64_t endedAt = 0;         // the number that gave -1
};

// Reads upward from record 1 until the reader gives a negative number. cacheLength must be the
// file's true length, trailing bytes included.
ReadAll ReadEveryRecord(const std::filesystem::path& path, int64_t cacheLength) {
  CacheReader reader;
  EXPECT_TRUE(reader.Open(path, cacheLength));
  ReadAll result;
  for (int64_t n = 1;; ++n) {
    // ReadRecord overwrites its argument at the end of the cache, so it gets a copy and n keeps
    // the number asked for.
    int64_t recordNumber = n;
    const Status status = reader.ReadRecord(recordNumber);
    EXPECT_TRUE(status) << status.message();
    if (!status) break;
    if (recordNumber < 0) {
      result.endedAt = n;
      break;
    }
    ++result.records;
    if (NumberOf(reader.currentRecord()) != n) ++result.wrong;
    if (reader.lastReadFromBlock()) {
      result.lastFromBlock = n;
    } else if (result.firstSingle == 0) {
      result.firstSingle = n;
    }
  }
  return result;
}

TEST(CacheReader, BlocksThenSingleRecordsNearTheEnd) {
  ScratchDir scratch;
  for (int extra : {0, 2}) {
    SCOPED_TRACE(extra);
    const auto path = WriteNumberedCache(scratch.path(), 250'000, extra);
    const ReadAll read = ReadEveryRecord(path, 1'000'000 + extra);
    EXPECT_EQ(read.records, 250'000);
    EXPECT_EQ(read.wrong, 0);
    // The block limit is counted from the file's length, trailing bytes included.
    EXPECT_EQ(read.lastFromBlock, extra == 0 ? 249'724 : 249'725);
    EXPECT_EQ(read.firstSingle, read.lastFromBlock + 1);
    EXPECT_EQ(read.endedAt, 250'001);
  }
}

TEST(CacheReader, LengthsThatEndInsideABlock) {
  ScratchDir scratch;
  for (int64_t records : {1, 274, 275, 276, 1000, 1001, 1276, 12'345}) {
    SCOPED_TRACE(records);
    const auto path = WriteNumberedCache(scratch.path(), records, 3);
    const ReadAll read = ReadEveryRecord(path, records * 4 + 3);
    EXPECT_EQ(read.records, records);
    EXPECT_EQ(read.wrong, 0);
    EXPECT_EQ(read.endedAt, records + 1);
    // Records come from a block up to (length - 1101) / 4, rounded down. 275 records make 1,103
    // bytes and are all read singly; 276 make 1,107, and 6 / 4 leaves record 1 to a block. The
    // condition keeps short files from giving a negative number.
    EXPECT_EQ(read.lastFromBlock, records * 4 + 3 > 1104 ? (records * 4 + 3 - 1101) / 4 : 0);
  }
}

TEST(CacheReader, ACacheThatChangedSinceStartUpIsReportedNotReadPastItsEnd) {
  ScratchDir scratch;
  const auto path = WriteNumberedCache(scratch.path(), 5'000, 0);
  CacheReader reader;
  ASSERT_TRUE(reader.Open(path, 5'000 * 4));
  int64_t recordNumber = 1;
  ASSERT_TRUE(reader.ReadRecord(recordNumber));
  // The file shrinks to 2,500 records while the scan runs.
  std::filesystem::resize_file(path, 2'500 * 4);
  Status status = Status::Ok();
  int64_t n = 2;
  for (; n <= 5'000 && status; ++n) {
    recordNumber = n;
    status = reader.ReadRecord(recordNumber);
  }
  ASSERT_FALSE(status);
  EXPECT_NE(status.message().find("Kestro.bin"), std::string::npos) << status.message();
  // Record 2001 still lies within the 2,500 that remain, so the report comes from a block that
  // runs past the new end, not from a missing record 2001.
  EXPECT_NE(status.message().find("record 2001"), std::string::npos) << status.message();

  CacheReader missing;
  status = missing.Open(scratch.path() / "gone.bin", 4000);
  EXPECT_FALSE(status);
  EXPECT_NE(status.message().find("gone.bin"), std::string::npos);
}

// ---- the writer ----

TEST(CacheWriter, WritesWholeRecordsFromTheFirstAndTruncatesAnOlderFile) {
  ScratchDir scratch;
  const auto path = scratch.path() / "Kestro.bin";
  WriteBytes(path, std::string(100'000, 'x'));
  CacheWriter writer;
  ASSERT_TRUE(writer.Open(path));
  for (int n = 0; n < 40'000; ++n)  // more than one buffer
    writer.Append(MakeCacheWord(n % 2 ? kNotrumpContract : kSuitContract, 64, n % 41, n % 14,
                                  Parts(0, 1, 0, 0, 0, 0)));
  writer.Close();
  EXPECT_TRUE(writer.status());
  const std::string bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size(), 160'000u);
  // The odd step of 997 makes the samples alternate between suit and notrump records.
  for (int n = 0; n < 40'000; n += 997) {
    const auto expected =
        MakeCacheRecord(n % 2 ? kNotrumpContract : kSuitContract, 64, n % 41, n % 14, Parts(0, 1, 0, 0, 0, 0));
    EXPECT_EQ(bytes.substr(4 * n, 4), std::string(expected.bytes.begin(), expected.bytes.end())) << n;
  }

  // The same writer is opened again after Close; the four bytes expected below show that nothing
  // of the 160,000 before them survives.
  ASSERT_TRUE(writer.Open(path));
  writer.Append(MakeCacheWord(kSuitContract, 0, 23, 10, Parts(3, 2, 1, 0, 0, 1)));
  writer.Close();
  EXPECT_EQ(ReadBytes(path), std::string("\x17\x0A\x32\x41", 4));

  EXPECT_FALSE(writer.Open(scratch.path() / "no-such-folder" / "Kestro.bin"));
}

}  // namespace
}  // namespace kestro
