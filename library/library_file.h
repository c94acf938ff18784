// The deal library file opened for reading by record, and ReadDeal, which decodes one
// record of it into the current deal.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "library/deal.h"
#include "base/status.h"

namespace kestro {

// libraryKind values: which decoder reads the records.
constexpr int kTextLibrary = 0;
constexpr int kBinaryLibrary = 1;

// A fixed-length record file read through a window of whole records, so a sequential
// scan costs one system call per few thousand records and memory stays flat.
class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  Status Open(const std::filesystem::path& path, int recordLength);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  int recordLength() const { return recordLength_; }
  // Whole records in the file when it was opened.
  int64_t RecordCount() const { return recordCount_; }
  const std::filesystem::path& path() const { return path_; }

  // Record number n (the first is 1), or nullptr when the file has no such record or
  // it cannot be read.
  const uint8_t* Record(int64_t n);

  // Bytes after the last whole record (a torn record), and reading them into out (at
  // least recordLength bytes); false when they cannot be read.
  int TailBytes() const { return tailBytes_; }
  bool ReadTail(uint8_t* out) const;

 private:
  static constexpr int64_t kWindowRecords = 4096;

  int fd_ = -1;
  int recordLength_ = 0;
  int64_t recordCount_ = 0;
  int tailBytes_ = 0;
  int64_t windowFirst_ = 0;  // record number of the first record in the window
  int64_t windowCount_ = 0;
  std::vector<uint8_t> window_;
  std::filesystem::path path_;
};

// Why a text library with CR LF line ends is refused where it is read as 89-byte records.
inline constexpr const char* kWindowsLineEndsReason =
    "the file has Windows line ends (CR LF): its lines are 90 bytes, a text record 89 ending in a line feed "
    "(kestro-convert reads such a file and writes it in the text form)";

// Reads record dealNumber of the library in the given form and decodes it (hands,
// trick digits, HCP). A record beyond the end or a malformed one is refused with its
// number in the message.
Status ReadDeal(RecordFile& library, int libraryKind, int64_t dealNumber, Deal& deal);

}  // namespace kestro
