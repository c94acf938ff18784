#include "library/library_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "library/pbn_form.h"
#include "files/temporary_file.h"
#include "library/pbn_tags.h"
#include "library/zrd_form.h"

namespace kestro {
namespace {

constexpr size_t kFlushBytes = size_t{1} << 20;

}  // namespace

LibraryWriter::~LibraryWriter() { Abandon(); }

Status LibraryWriter::Open(const std::filesystem::path& target, LibraryForm form, bool overwrite) {
  Abandon();
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(target, error)) && !overwrite)
    return Status::Error(target.string() + " already exists; add --force to overwrite it");
  target_ = target;
  form_ = form;
  overwrite_ = overwrite;
  // The name every atomic write of the program gives its temporary file, so the clean-up
  // of files a killed run left behind finds these too.
  std::string temporary;
  fd_ = CreateTemporaryFile(target, temporary);
  if (fd_ < 0) return Status::Error("Cannot write " + target.string() + ": " + std::strerror(errno));
  temporary_ = temporary;
  buffer_.clear();
  buffer_.reserve(kFlushBytes + 4096);
  deals_ = 0;
  checksum_ = ZrdChecksum();
  offset_ = 0;
  if (form == LibraryForm::kPbn) buffer_.append(kPbnFileHeader);
  return Status::Ok();
}

Status LibraryWriter::Write(const LibraryDeal& deal) {
  if (fd_ < 0) return Status::Error("internal error: the library writer is not open");
  ++deals_;
  switch (form_) {
    case LibraryForm::kBinary:
    case LibraryForm::kText:
    case LibraryForm::kZrd: {
      const size_t at = buffer_.size();
      buffer_.resize(at + static_cast<size_t>(RecordLengthOfForm(form_)));
      auto* record = reinterpret_cast<uint8_t*>(buffer_.data() + at);
      if (form_ == LibraryForm::kBinary) EncodeBinaryRecord(deal.cards, deal.tricks, record);
      else if (form_ == LibraryForm::kText) EncodeTextRecord(deal.cards, deal.tricks, record);
      else EncodeZrdRecord(deal.cards, deal.tricks, record);
      break;
    }
    case LibraryForm::kPbn:
      AppendPbnBoard(buffer_, deals_, deal.cards, deal.tricks);
      break;
  }
  return buffer_.size() >= kFlushBytes ? Flush() : Status::Ok();
}

Status LibraryWriter::Flush() {
  const auto* data = reinterpret_cast<const uint8_t*>(buffer_.data());
  size_t size = buffer_.size();
  if (form_ == LibraryForm::kZrd) checksum_.Add(data, size);
  offset_ += size;
  while (size > 0) {
    const ssize_t wrote = ::write(fd_, data, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return Status::Error("Cannot write " + temporary_.string() + ": " + std::strerror(wrote < 0 ? errno : ENOSPC));
    data += wrote;
    size -= static_cast<size_t>(wrote);
  }
  buffer_.clear();
  return Status::Ok();
}

Status LibraryWriter::Commit() {
  if (fd_ < 0) return Status::Error("internal error: the library writer is not open");
  Status status = Flush();
  if (status && ::fsync(fd_) != 0) status = Status::Error("Cannot write " + temporary_.string() + ": " + std::strerror(errno));
  ::fchmod(fd_, 0644);
  std::error_code error;
  if (status && !overwrite_ && std::filesystem::exists(std::filesystem::symlink_status(target_, error)))
    status = Status::Error(target_.string() + " appeared while it was written; add --force to overwrite it");
  // Renamed while still open and locked, so no clean-up takes it for abandoned.
  if (status && ::rename(temporary_.c_str(), target_.c_str()) != 0)
    status = Status::Error("Cannot rename " + temporary_.string() + " to " + target_.string() + ": " + std::strerror(errno));
  if (!status) ::unlink(temporary_.c_str());
  if (::close(fd_) != 0 && status) status = Status::Error("Cannot write " + temporary_.string() + ": " + std::strerror(errno));
  fd_ = -1;
  temporary_.clear();
  return status;
}

void LibraryWriter::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace kestro
