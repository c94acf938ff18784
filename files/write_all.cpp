/*
 * Loops over write until the buffer is used up, so a size of 0 succeeds without a call.
 */
#include "files/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace kestro {

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    // After 4 of 10 bytes are written, the next call starts at offset 4 with 6 left.
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace kestro
