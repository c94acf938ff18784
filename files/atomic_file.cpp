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
  return WriteFilesAtomically({{path, std::string(contents)}});
}

Status WriteFilesAtomically(const std::vector<FileContents>& files) {
  struct Written {
    int fd;
    std::string temporary;
  };
  std::vector<Written> written;
  Status status = Status::Ok();
  for (const FileContents& file : files) {
    RemoveStaleTemporaries(file.path);
    std::string temporary;
    const int fd = CreateTemporaryFile(file.path, temporary);
    if (fd < 0) {
      status = Status::Error("Cannot write " + file.path.string() + ": " + std::strerror(errno));
      break;
    }
    written.push_back({fd, temporary});
    status = WriteContents(fd, file.contents, file.path);
    if (status && ::fsync(fd) != 0)
      status = Status::Error("Cannot write " + file.path.string() + ": " + std::strerror(errno));
    ::fchmod(fd, 0644);
    if (!status) break;
  }
  // Renamed while still open and locked, so no clean-up takes them for abandoned.
  for (size_t k = 0; k < written.size() && status; ++k)
    if (::rename(written[k].temporary.c_str(), files[k].path.c_str()) != 0)
      status = Status::Error("Cannot replace " + files[k].path.string() + ": " + std::strerror(errno));
  for (size_t k = 0; k < written.size(); ++k) {
    if (!status) ::unlink(written[k].temporary.c_str());
    if (::close(written[k].fd) != 0 && status)
      status = Status::Error("Cannot write " + files[k].path.string() + ": " + std::strerror(errno));
  }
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
