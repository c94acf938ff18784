#include "library/library_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace kestro {

RecordFile::~RecordFile() { Close(); }

Status RecordFile::Open(const std::filesystem::path& path, int recordLength) {
  Close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Status::Error("Cannot open " + path.string() + ": " + std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Status::Error("Cannot read " + path.string() + ": not a regular file");
  }
  fd_ = fd;
  path_ = path;
  recordLength_ = recordLength;
  recordCount_ = info.st_size / recordLength;
  tailBytes_ = static_cast<int>(info.st_size % recordLength);
  windowFirst_ = 0;
  windowCount_ = 0;
  window_.resize(static_cast<size_t>(kWindowRecords * recordLength));
  return Status::Ok();
}

void RecordFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  windowCount_ = 0;
}

const uint8_t* RecordFile::Record(int64_t n) {
  if (fd_ < 0 || n < 1 || n > recordCount_) return nullptr;
  if (n < windowFirst_ || n >= windowFirst_ + windowCount_) {
    const int64_t wanted = std::min(kWindowRecords, recordCount_ - n + 1);
    const size_t bytes = static_cast<size_t>(wanted * recordLength_);
    size_t done = 0;
    const off_t offset = static_cast<off_t>((n - 1) * recordLength_);
    while (done < bytes) {
      const ssize_t got = ::pread(fd_, window_.data() + done, bytes - done, offset + static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    windowFirst_ = n;
    windowCount_ = static_cast<int64_t>(done) / recordLength_;
    if (windowCount_ == 0) return nullptr;
  }
  return window_.data() + (n - windowFirst_) * recordLength_;
}

bool RecordFile::ReadTail(uint8_t* out) const {
  if (fd_ < 0) return false;
  const off_t offset = static_cast<off_t>(recordCount_ * recordLength_);
  size_t done = 0;
  const size_t bytes = static_cast<size_t>(tailBytes_);
  while (done < bytes) {
    const ssize_t got = ::pread(fd_, out + done, bytes - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

Status ReadDeal(RecordFile& library, int libraryKind, int64_t dealNumber, Deal& deal) {
  const uint8_t* record = library.Record(dealNumber);
  if (record == nullptr) {
    if (dealNumber < 1 || dealNumber > library.RecordCount())
      return Status::Error("Record " + std::to_string(dealNumber) + " of " + library.path().string() +
                           " is beyond the end of the file (" + std::to_string(library.RecordCount()) +
                           " records)");
    return Status::Error("Cannot read record " + std::to_string(dealNumber) + " of " + library.path().string());
  }
  const char* reason = libraryKind == kBinaryLibrary ? DecodeBinaryRecord(record, deal) : DecodeTextRecord(record, deal);
  if (reason == nullptr && libraryKind == kTextLibrary && record[kTextRecordLength - 1] != '\n')
    reason = "does not end in a line feed at its 89th byte: the line is longer or shorter than a record, or one "
             "before it is";
  // A copy with Windows line ends has lines of 90 bytes, so from the second record on
  // every 89-byte record starts one byte late.
  if (reason != nullptr && libraryKind == kTextLibrary && (record[0] == '\n' || record[kTextRecordLength - 1] == '\r'))
    reason = kWindowsLineEndsReason;
  if (reason != nullptr)
    return Status::Error("Record " + std::to_string(dealNumber) + " of " + library.path().string() +
                         " is malformed: " + reason);
  return Status::Ok();
}

}  // namespace kestro
