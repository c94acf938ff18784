// What a path names, for the readers and the command lines: a reader reads a file whole,
// so a folder, a FIFO or a device given as one is refused in one sentence before it is
// opened (a FIFO would block, a folder reads as nothing); and two names of one file
// (the same device and inode) are told apart from two files, so that an output is never
// written over a file the run reads.
#pragma once

#include <filesystem>
#include <string>

namespace kestro {

// "Library.bin is a folder, not a file", "x is a FIFO (named pipe), not a file", "... a
// device, not a file"; empty when the path is a regular file or names nothing (which the
// reader reports in its own words).
std::string NotARegularFileText(const std::filesystem::path& path);

// Whether both names exist and are one file (the same device and inode).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace kestro
