// Writing a deal library file of any of the four forms, deal by deal, the way a result
// file is written whole: into a temporary file beside the target, renamed over it only
// when every deal is in, so an interrupted or failed write never leaves a half file
// under the final name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "library/deal_source.h"
#include "base/status.h"
#include "library/zrd_form.h"

namespace kestro {

class LibraryWriter {
 public:
  LibraryWriter() = default;
  LibraryWriter(const LibraryWriter&) = delete;
  LibraryWriter& operator=(const LibraryWriter&) = delete;
  // An uncommitted write is abandoned: the temporary file is removed.
  ~LibraryWriter();

  // Refuses an existing target unless overwrite is set.
  Status Open(const std::filesystem::path& target, LibraryForm form, bool overwrite);
  // Appends one deal (it must have tricks).
  Status Write(const LibraryDeal& deal);
  // Writes out the rest, syncs, and renames the temporary file to the target.
  Status Commit();
  // Removes the temporary file; the target stays as it was.
  void Abandon();

  int64_t dealsWritten() const { return deals_; }
  // The publisher's checksum of a .zrd file written (the sum of its 32-bit words).
  uint32_t zrdChecksum() const { return checksum_.value(); }
  const std::filesystem::path& temporaryPath() const { return temporary_; }

 private:
  Status Flush();

  int fd_ = -1;
  std::filesystem::path target_, temporary_;
  LibraryForm form_ = LibraryForm::kBinary;
  bool overwrite_ = false;
  std::string buffer_;
  int64_t deals_ = 0;
  ZrdChecksum checksum_;
  uint64_t offset_ = 0;
};

}  // namespace kestro
