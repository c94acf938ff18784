#include "scan/cache.h"

#include <bit>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace kestro {

static_assert(std::endian::native == std::endian::little,
              "the cache writer stores records as little-endian words");

uint32_t MakeCacheWord(int kind, int pattern, int hcp, int tricks, const CorrectionParts& parts) {
  const auto& p = parts.part;
  const uint32_t byte0 = static_cast<uint32_t>((kind == kNotrumpContract ? 128 : 0) + pattern + hcp) & 0xFF;
  const uint32_t byte1 = static_cast<uint32_t>(tricks) & 0xFF;
  const uint32_t byte2 = static_cast<uint32_t>(p[1] * 16 + p[2]) & 0xFF;
  const uint32_t byte3 = static_cast<uint32_t>(p[3] * 64 + p[4] * 16 + p[5] * 4 + p[6]) & 0xFF;
  return byte0 | byte1 << 8 | byte2 << 16 | byte3 << 24;
}

CacheRecord MakeCacheRecord(int kind, int pattern, int hcp, int tricks, const CorrectionParts& parts) {
  const uint32_t word = MakeCacheWord(kind, pattern, hcp, tricks, parts);
  return CacheRecord{{static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word >> 16),
                      static_cast<uint8_t>(word >> 24)}};
}

CacheHand DecodeCacheRecord(const CacheRecord& record) {
  const auto& b = record.bytes;
  CacheHand hand;
  hand.kind = (b[0] & 0x80) ? kNotrumpContract : kSuitContract;
  hand.patternPassed = (b[0] & 0x40) != 0;
  hand.hcp = b[0] & 0x3F;
  hand.tricks = b[1];
  hand.parts.part = {0, b[2] / 16, b[2] % 16, (b[3] >> 6) & 3, (b[3] >> 4) & 3, (b[3] >> 2) & 3, b[3] & 3};
  return hand;
}

const char* CheckCacheRecord(const CacheRecord& record) {
  if ((record.bytes[0] & 0x3F) > 40) return "its HCP is above 40";
  if (record.bytes[1] > 13) return "its tricks are above 13";
  return nullptr;
}

CacheStartup ApplyCacheStartupRule(const std::filesystem::path& folder) {
  CacheStartup startup;
  const std::filesystem::path path = folder / kCacheFileName;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return startup;
  const auto length = std::filesystem::file_size(path, error);
  if (error) return startup;
  startup.cacheLength = static_cast<int64_t>(length);
  if (startup.cacheLength < kCacheAcceptBytes) {
    std::filesystem::remove(path, error);
    return startup;
  }
  startup.cacheMode = true;
  return startup;
}

// ---- writer ----

CacheWriter::~CacheWriter() { Close(); }

Status CacheWriter::Open(const std::filesystem::path& path) {
  Close();
  path_ = path;
  used_ = 0;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    status_ = Status::Error("Cannot write the evaluation cache " + path.string() + ": " + std::strerror(errno));
    return status_;
  }
  status_ = Status::Ok();
  return status_;
}

void CacheWriter::Flush() {
  const size_t bytes = static_cast<size_t>(used_) * sizeof(uint32_t);
  used_ = 0;
  WriteBytes(reinterpret_cast<const uint8_t*>(buffer_.data()), bytes);
}

void CacheWriter::WriteWords(const uint32_t* words, size_t count) {
  WriteBytes(reinterpret_cast<const uint8_t*>(words), count * sizeof(uint32_t));
}

void CacheWriter::Truncate(int64_t records) {
  if (fd_ < 0 || !status_) return;
  const off_t length = static_cast<off_t>(records * 4);
  if (::ftruncate(fd_, length) != 0 || ::lseek(fd_, length, SEEK_SET) != length)
    status_ = Status::Error("Cannot write the evaluation cache " + path_.string() + ": " + std::strerror(errno));
}

void CacheWriter::WriteBytes(const uint8_t* data, size_t bytes) {
  if (fd_ < 0 || !status_) return;
  size_t done = 0;
  while (done < bytes) {
    const ssize_t wrote = ::write(fd_, data + done, bytes - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      status_ = Status::Error("Cannot write the evaluation cache " + path_.string() + ": " +
                              std::strerror(wrote < 0 ? errno : ENOSPC));
      return;
    }
    done += static_cast<size_t>(wrote);
  }
}

void CacheWriter::Close() {
  if (fd_ < 0) return;
  Flush();
  ::close(fd_);
  fd_ = -1;
}

// ---- reader ----

CacheReader::~CacheReader() { Close(); }

Status CacheReader::Open(const std::filesystem::path& path, int64_t cacheLength) {
  Close();
  path_ = path;
  cacheLength_ = cacheLength;
  blockPos_ = 0;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return Status::Error("Cannot read the evaluation cache " + path.string() + ": " + std::strerror(errno));
  return Status::Ok();
}

void CacheReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Status CacheReader::ReadAt(int64_t offset, void* destination, size_t bytes, int64_t recordNumber) {
  size_t done = 0;
  auto* out = static_cast<uint8_t*>(destination);
  while (done < bytes) {
    const ssize_t got = ::pread(fd_, out + done, bytes - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      return Status::Error("Cannot read record " + std::to_string(recordNumber) + " of the evaluation cache " +
                           path_.string() + ": " + std::strerror(errno));
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  if (done < bytes)
    return Status::Error("The evaluation cache " + path_.string() + " ends before record " +
                         std::to_string(recordNumber) + ": it has changed since the program started");
  return Status::Ok();
}

Status CacheReader::ReadRecord(int64_t& recordNumber) {
  if (recordNumber == 1) blockPos_ = 0;
  if (4 * recordNumber > cacheLength_) {
    recordNumber = -1;
    return Status::Ok();
  }
  if (fd_ < 0) return Status::Error("The evaluation cache " + path_.string() + " is not open");
  if (4 * recordNumber < cacheLength_ - 1100) {
    lastReadFromBlock_ = true;
    if (blockPos_ == 0) {
      // Block (recordNumber / 1000) + 1 in whole 4,000-byte blocks; read in order from
      // record 1 this is the block that starts at recordNumber. Only whole records that
      // lie before the end of the file are read.
      const int64_t offset = (recordNumber / kBlockRecords) * kBlockRecords * 4;
      const int64_t available = std::min<int64_t>(kBlockRecords * 4, (cacheLength_ - offset) / 4 * 4);
      Status status = ReadAt(offset, cacheBlock_.data(), static_cast<size_t>(available), recordNumber);
      if (!status) return status;
    }
    ++blockPos_;
    currentRecord_ = cacheBlock_[static_cast<size_t>(blockPos_ - 1)];
    if (blockPos_ == kBlockRecords) blockPos_ = 0;
    return Status::Ok();
  }
  lastReadFromBlock_ = false;
  return ReadAt((recordNumber - 1) * 4, currentRecord_.bytes.data(), 4, recordNumber);
}

ReplayTables MakeReplayTables(const OptionSet& options) {
  ReplayTables tables{};
  for (int value = 0; value < 256; ++value) {
    CacheRecord record;
    record.bytes = {0, 0, static_cast<uint8_t>(value), 0};
    tables.byte2[value] = static_cast<int8_t>(CombineCorrection(options, DecodeCacheRecord(record).parts));
    record.bytes = {0, 0, 0, static_cast<uint8_t>(value)};
    tables.byte3[value] = static_cast<int8_t>(CombineCorrection(options, DecodeCacheRecord(record).parts));
  }
  tables.limitPattern = options[kLimitPatternOption];
  return tables;
}

int TallyCacheRecordByOptions(const CacheRecord& record, const OptionSet& options, TrickTally& tally,
                              const HcpDistribution& theory) {
  const CacheHand hand = DecodeCacheRecord(record);
  const int correction = CombineCorrection(options, hand.parts);
  if (options[kLimitPatternOption] && !hand.patternPassed) return -1;
  return EnterWeightedHand(tally, theory, correction, hand.kind, hand.tricks, hand.hcp);
}

}  // namespace kestro
