#include "stats/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kestro {
namespace {

Status WriteAll(int fd, std::string_view contents, const std::filesystem::path& path) {
  size_t done = 0;
  while (done < contents.size()) {
    const ssize_t wrote = ::write(fd, contents.data() + done, contents.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return Status::Error("Cannot write " + path.string() + ": " + std::strerror(wrote < 0 ? errno : ENOSPC));
    done += static_cast<size_t>(wrote);
  }
  return Status::Ok();
}

}  // namespace

Status WriteFileAtomically(const std::filesystem::path& path, std::string_view contents) {
  std::string temporary = path.string() + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Status::Error("Cannot write " + path.string() + ": " + std::strerror(errno));
  Status status = WriteAll(fd, contents, path);
  if (status && ::fsync(fd) != 0) status = Status::Error("Cannot write " + path.string() + ": " + std::strerror(errno));
  ::fchmod(fd, 0644);
  if (::close(fd) != 0 && status) status = Status::Error("Cannot write " + path.string() + ": " + std::strerror(errno));
  if (status && ::rename(temporary.c_str(), path.c_str()) != 0)
    status = Status::Error("Cannot replace " + path.string() + ": " + std::strerror(errno));
  if (!status) ::unlink(temporary.c_str());
  return status;
}

Status AppendToFile(const std::filesystem::path& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return Status::Error("Cannot append to " + path.string() + ": " + std::strerror(errno));
  // One write call for the whole line, so readers never see half of it.
  Status status = WriteAll(fd, text, path);
  ::close(fd);
  return status;
}

}  // namespace kestro
