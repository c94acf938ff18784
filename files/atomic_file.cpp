#include "files/atomic_file.h"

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

// The temporary files of earlier writes of the same file that were interrupted
// before their rename (the program was killed): the name of the file, the marker and
// the six letters or digits that mkstemp chose.
void RemoveStaleTemporaries(const std::filesystem::path& path) {
  const std::string prefix = path.filename().string() + kTemporaryMarker;
  std::error_code error;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    bool random = true;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
      const char c = name[i];
      random &= (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    }
    std::error_code ignored;
    if (random && it->is_regular_file(ignored)) std::filesystem::remove(it->path(), ignored);
  }
}

Status WriteFileAtomically(const std::filesystem::path& path, std::string_view contents) {
  RemoveStaleTemporaries(path);
  std::string temporary = path.string() + kTemporaryMarker + "XXXXXX";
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
