#include "files/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

namespace kestro {
namespace {

// The six letters or digits that mkstemps chose.
bool IsRandomPart(std::string_view text) {
  if (text.size() != 6) return false;
  for (const char c : text)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Removes the file when no writer holds it.
void RemoveIfAbandoned(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  struct stat info {};
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::fcntl(fd, F_OFD_SETLK, &lock) == 0)
    ::unlink(path.c_str());
  ::close(fd);
}

}  // namespace

bool IsTemporaryName(const std::string& name, const std::string& target) {
  const std::string marker = kTemporaryMarker, end = kTemporaryEnd;
  if (name.size() < marker.size() + 6 + end.size() + (target.empty() ? 1 : target.size())) return false;
  if (name.compare(name.size() - end.size(), end.size(), end) != 0) return false;
  const size_t random = name.size() - end.size() - 6;
  if (!IsRandomPart(std::string_view(name).substr(random, 6))) return false;
  const size_t at = random - marker.size();
  if (name.compare(at, marker.size(), marker) != 0) return false;
  return target.empty() || (at == target.size() && name.compare(0, at, target) == 0);
}

void RemoveTemporariesOf(const std::filesystem::path& folder, const std::string& target) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (IsTemporaryName(it->path().filename().string(), target)) RemoveIfAbandoned(it->path());
}

int CreateTemporaryFile(const std::filesystem::path& target, std::string& path) {
  path = target.string() + kTemporaryMarker + "XXXXXX" + kTemporaryEnd;
  const int fd = ::mkostemps(path.data(), static_cast<int>(std::strlen(kTemporaryEnd)), O_CLOEXEC);
  if (fd < 0) return -1;
  // Held until the descriptor closes, after the rename: the sign that a writer is alive.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ::fcntl(fd, F_OFD_SETLK, &lock);
  return fd;
}

void RemoveAbandonedTemporaries(const std::filesystem::path& folder) { RemoveTemporariesOf(folder, std::string()); }

}  // namespace kestro
