#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "files/write_all.h"

namespace kestro {
namespace {

Status WriteContents(int fd, std::string_view contents, const std::filesystem::path& path) {
  if (!WriteAll(fd, contents.data(), contents.size()))
    return Status::Error("Cannot write " + path.string() + ": " + std::strerror(errno));
  return Status::Ok();
}

}  // namespace

void RemoveStaleTemporaries(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  RemoveTemporariesOf(folder, path.filename().string());
}

Status WriteFileAtomically(const std::filesystem::path& path, std::string_view contents) {
  RemoveStaleTemporaries(path);
  std::string temporary;
  const int fd = CreateTemporaryFile(path, temporary);
  if (fd < 0) return Status::Error("Cannot write " + path.string() + ": " + std::strerror(errno));
  Status status = WriteContents(fd, contents, path);
  if (status && ::fsync(fd) != 0) status = Status::Error("Cannot write " + path.string() + ": " + std::strerror(errno));
  ::fchmod(fd, 0644);
  // Renamed while still open and locked, so no clean-up takes it for abandoned.
  if (status && ::rename(temporary.c_str(), path.c_str()) != 0)
    status = Status::Error("Cannot replace " + path.string() + ": " + std::strerror(errno));
  if (!status) ::unlink(temporary.c_str());
  if (::close(fd) != 0 && status) status = Status::Error("Cannot write " + path.string() + ": " + std::strerror(errno));
  return status;
}

Status AppendToFile(const std::filesystem::path& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return Status::Error("Cannot append to " + path.string() + ": " + std::strerror(errno));
  // One write call for the whole line, so readers never see half of it.
  Status status = WriteContents(fd, text, path);
  ::close(fd);
  return status;
}

}  // namespace kestro
