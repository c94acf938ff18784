// The evaluation cache DataFiles/Kestro.bin: one 4-byte record per hand that a library
// scan offered to the tallies, enough to tally it again under any options.
//
// Byte 0: bit 7 notrump (else suit), bit 6 pattern test passed, bits 0-5 combined HCP.
// Byte 1: tricks. Byte 2: dummy points * 16 + length points.
// Byte 3: singleton * 64 + doubleton * 16 + four aces * 4 + aceless.
// The file has no header; record n (from 1) is at byte 4 * (n - 1).
#pragma once

#include <array>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "evaluation/options.h"
#include "base/status.h"
#include "tally/tally.h"

namespace kestro {

struct CacheRecord {
  std::array<uint8_t, 4> bytes{};
};

// pattern is the test's value, kPatternPasses or kPatternFails.
CacheRecord MakeCacheRecord(int kind, int pattern, int hcp, int tricks, const CorrectionParts& parts);
// The same four bytes as one little-endian word (byte 0 lowest), as the writer takes them.
uint32_t MakeCacheWord(int kind, int pattern, int hcp, int tricks, const CorrectionParts& parts);

struct CacheHand {
  int kind;
  bool patternPassed;
  int hcp;
  int tricks;
  CorrectionParts parts;
};
CacheHand DecodeCacheRecord(const CacheRecord& record);
// nullptr, or why the record cannot be tallied (HCP above 40 or tricks above 13 would
// index outside the tallies).
const char* CheckCacheRecord(const CacheRecord& record);

inline const char kCacheFileName[] = "DataFiles/Kestro.bin";
constexpr int64_t kCacheAcceptBytes = 1'000'000;

// The start-up rule: a cache of 1,000,000 bytes or more puts the whole run in cache
// mode; a shorter one is deleted.
struct CacheStartup {
  bool cacheMode = false;
  int64_t cacheLength = 0;
};
CacheStartup ApplyCacheStartupRule(const std::filesystem::path& folder);

// Appends records to the cache through a buffer of whole records, so the file on disk
// is always a sequence of whole records (a crash can leave at most a torn last one).
class CacheWriter {
 public:
  CacheWriter() = default;
  CacheWriter(const CacheWriter&) = delete;
  CacheWriter& operator=(const CacheWriter&) = delete;
  ~CacheWriter();

  // Creates or truncates the file and writes from its first record.
  Status Open(const std::filesystem::path& path);
  bool IsOpen() const { return fd_ >= 0; }
  // A record as MakeCacheWord gives it. Records are kept as 32-bit words: a store of
  // bytes could alias anything and would make the compiler reload the scan state.
  void Append(uint32_t word) {
    buffer_[used_++] = word;
    if (used_ == kBufferRecords) Flush();
  }
  // Records written straight to the file after those written so far, the buffer being
  // empty: for a caller that writes from another thread, one thread at a time.
  void WriteWords(const uint32_t* words, size_t count);
  // Cuts the file to its first records, for a caller that wrote ahead of what it keeps.
  void Truncate(int64_t records);
  // Writes what is buffered; the first failure is kept and reported by status().
  void Flush();
  void Close();
  const Status& status() const { return status_; }

 private:
  static constexpr int kBufferRecords = 16384;

  void WriteBytes(const uint8_t* data, size_t bytes);

  int fd_ = -1;
  int used_ = 0;
  std::vector<uint32_t> buffer_ = std::vector<uint32_t>(kBufferRecords);
  std::filesystem::path path_;
  Status status_ = Status::Ok();
};

// Reads the cache by record number: blocks of 1,000 records, and the records within
// the last 1,100 bytes of the file one by one, so no block entry past the end is used.
class CacheReader {
 public:
  CacheReader() = default;
  CacheReader(const CacheReader&) = delete;
  CacheReader& operator=(const CacheReader&) = delete;
  ~CacheReader();

  // cacheLength is the length measured at start-up; the file is not measured again.
  Status Open(const std::filesystem::path& path, int64_t cacheLength);
  void Close();

  // Loads record recordNumber into currentRecord, or sets recordNumber to -1 when the cache
  // holds no such record. A failed read is reported and leaves recordNumber as it was.
  Status ReadRecord(int64_t& recordNumber);

  const CacheRecord& currentRecord() const { return currentRecord_; }
  // How the last record was read, for tests of the block boundary.
  bool lastReadFromBlock() const { return lastReadFromBlock_; }

 private:
  static constexpr int kBlockRecords = 1000;

  Status ReadAt(int64_t offset, void* destination, size_t bytes, int64_t recordNumber);

  int fd_ = -1;
  int64_t cacheLength_ = 0;
  std::array<CacheRecord, kBlockRecords> cacheBlock_{};
  int blockPos_ = 0;
  CacheRecord currentRecord_{};
  bool lastReadFromBlock_ = false;
  std::filesystem::path path_;
};

// Tallies a cache record under the options: the correction of the parts whose options
// are on, nothing when option 7 is on and the pattern test failed. Returns the points
// column entered, or -1 when the hand was not tallied.
int TallyCacheRecordByOptions(const CacheRecord& record, const OptionSet& options, TrickTally& tally,
                              const HcpDistribution& theory);
// The corrections of every possible byte 2 and byte 3 under one option set, so a
// replay adds two looked-up numbers instead of weighing six parts for every record.
struct ReplayTables {
  int8_t byte2[256];
  int8_t byte3[256];
  bool limitPattern;
};
ReplayTables MakeReplayTables(const OptionSet& options);

// TallyCacheRecordByOptions through the tables; the same result for every record.
inline int TallyCacheRecord(const CacheRecord& record, const ReplayTables& tables, TrickTally& tally,
                            const HcpWeights& weights) {
  const auto& b = record.bytes;
  if (tables.limitPattern && !(b[0] & 0x40)) return -1;
  const int correction = tables.byte2[b[2]] + tables.byte3[b[3]];
  return EnterWeightedHand(tally, weights, correction, (b[0] & 0x80) ? kNotrumpContract : kSuitContract, b[1],
                           b[0] & 0x3F);
}


}  // namespace kestro
