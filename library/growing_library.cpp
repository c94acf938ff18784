/*
 * Appends encoded deals to one file descriptor, whose offset is always the end of the last whole
 * record, and reads the deals of a continued file through a separate DealSource. Open must succeed
 * before Add; it settles the form, cuts a torn tail and places the offset. NextKept and Add share
 * no position, only the file, so kept deals can be read before or between additions. Close ends
 * both sides.
 */
#include "library/growing_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/write_all.h"
#include "library/pbn_form.h"
#include "library/pbn_tags.h"
#include "library/zrd_form.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;

}  // namespace

GrowingLibrary::GrowingLibrary() = default;

// A failed close goes unreported here; a caller that needs to know calls Close first.
GrowingLibrary::~GrowingLibrary() { (void)Close(); }

Status GrowingLibrary::Open(const fs::path& path, Start start) {
  path_ = path;
  const auto form = LibraryFormOfPath(path);
  if (!form) return Status::Error(path.string() + ": a library's name ends in .bin, .asc, .zrd or .pbn");
  form_ = *form;
  std::error_code error;
  // symlink_status does not follow links, so a dangling link counts as existing and is then
  // refused as not a regular file.
  const bool exists = fs::exists(fs::symlink_status(path, error));
  if (exists && !fs::is_regular_file(path, error)) return Status::Error(path.string() + " is not a regular file");
  if (exists && start == Start::kNew)
    return Status::Error(path.string() + " already exists; add --append to continue it or --force to overwrite it");
  const bool continuing = exists && start == Start::kContinue;
  if (continuing && form_ == LibraryForm::kPbn)
    return Status::Error(path.string() + " cannot be continued: a PBN library is made in one run (keep a .bin, .asc "
                         "or .zrd library to continue it)");

  int64_t keep = 0;
  if (continuing) {
    const int length = RecordLengthOfForm(form_);
    const auto size = static_cast<int64_t>(fs::file_size(path, error));
    if (error) return Status::Error("cannot read the size of " + path.string() + ": " + error.message());
    // Integer division drops the torn tail: a .bin file of 1000 bytes at 26 a record keeps 38
    // records, 988 bytes, and loses 12.
    kept_ = size / length;
    keep = kept_ * length;
    if (keep != size)
      repair_ = path.string() + ": kept " + std::to_string(kept_) + " whole records, dropped " +
                std::to_string(size - keep) + " bytes after them";
  }
  // O_EXCL makes the open fail if a file has appeared since the check above, rather than write
  // into it.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (continuing ? 0 : start == Start::kOverwrite ? O_TRUNC : O_EXCL);
  fd_ = ::open(path.c_str(), flags, 0644);
  if (fd_ < 0) return Status::Error("cannot open " + path.string() + " for writing: " + std::strerror(errno));
  if (continuing && ::ftruncate(fd_, static_cast<off_t>(keep)) != 0)
    return Status::Error("cannot cut " + path.string() + " back to its whole records: " + std::strerror(errno));
  // Without O_APPEND the offset starts at 0, where the first Add would overwrite kept records.
  if (::lseek(fd_, static_cast<off_t>(keep), SEEK_SET) < 0)
    return Status::Error("cannot seek in " + path.string() + ": " + std::strerror(errno));
  deals_ = kept_;
  if (kept_ > 0) {
    keptDeals_ = std::make_unique<DealSource>();
    if (const Status opened = keptDeals_->Open({path}); !opened) return opened;
  }
  if (form_ == LibraryForm::kPbn && !WriteAll(fd_, kPbnFileHeader.data(), kPbnFileHeader.size()))
    return Status::Error("cannot write " + path.string() + ": " + std::strerror(errno));
  return Status::Ok();
}

bool GrowingLibrary::NextKept(CardHolders& cards, TrickTable& tricks, Status& status) {
  // The bound is kept_, not the end of the file, so deals added meanwhile are not handed out as
  // kept ones.
  if (!keptDeals_ || keptRead_ == kept_) return false;
  LibraryDeal deal;
  if (!keptDeals_->NextBoard(deal, status)) {
    // The source ended with no error of its own, yet fewer deals came than Open counted.
    if (status) status = Status::Error(path_.string() + " ended before its record " + std::to_string(keptRead_ + 1));
    return false;
  }
  ++keptRead_;
  cards = deal.cards;
  tricks = deal.tricks;
  if (keptRead_ == kept_) keptDeals_.reset();
  return true;
}

Status GrowingLibrary::Add(const CardHolders& cards, const TrickTable& tricks, const TrickRequest& known) {
  if (fd_ < 0) return Status::Error("internal error: " + path_.string() + " is not open");
  if (needsEveryCount() && !known.Full())
    return Status::Error("internal error: a record of " + path_.string() + " needs all twenty trick counts");
  uint8_t record[kTextRecordLength];
  std::string board;
  const void* data = record;
  // This is 0 for PBN, whose case below sets the size from the board's text.
  size_t size = static_cast<size_t>(RecordLengthOfForm(form_));
  switch (form_) {
    case LibraryForm::kBinary: EncodeBinaryRecord(cards, tricks, record); break;
    case LibraryForm::kText: EncodeTextRecord(cards, tricks, record); break;
    case LibraryForm::kZrd: EncodeZrdRecord(cards, tricks, record); break;
    case LibraryForm::kPbn:
      AppendPbnBoard(board, deals_ + 1, cards, tricks, known);
      data = board.data();
      size = board.size();
      break;
  }
  const off_t before = ::lseek(fd_, 0, SEEK_CUR);
  if (!WriteAll(fd_, data, size)) {
    // The message is built first because ftruncate and lseek may change errno.
    const Status failed = Status::Error("cannot write " + path_.string() + ": " + std::strerror(errno));
    // Whole records only: a record written in part is taken back.
    if (before >= 0 && ::ftruncate(fd_, before) == 0) ::lseek(fd_, before, SEEK_SET);
    return failed;
  }
  // Counted only after a full write, so a PBN board that failed leaves its number to the next one.
  ++deals_;
  return Status::Ok();
}

Status GrowingLibrary::Close() {
  keptDeals_.reset();
  if (fd_ < 0) return Status::Ok();
  const int fd = fd_;
  // Cleared before closing, so a later Close or the destructor cannot close the same descriptor
  // number twice, even after a failure.
  fd_ = -1;
  if (::close(fd) != 0) return Status::Error("cannot write " + path_.string() + ": " + std::strerror(errno));
  return Status::Ok();
}

}  // namespace kestro
