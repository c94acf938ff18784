// Writing a whole buffer to a file descriptor: write(2) may write less than it is
// given, or be interrupted by a signal, so the rest is written again until all is done.
#pragma once

#include <cstddef>

namespace kestro {

// Writes all size bytes of data to fd. Returns false with errno set when a write fails
// (ENOSPC when the system writes nothing and says no error).
bool WriteAll(int fd, const void* data, size_t size);

}  // namespace kestro
