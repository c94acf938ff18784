/*
 * Asks stat what a path names, either to word a refusal or to compare two paths; neither function
 * opens the file.
 */
#include "files/file_kind.h"

#include <sys/stat.h>

namespace kestro {

std::string NotARegularFileText(const std::filesystem::path& path) {
  struct stat status {};
  // stat follows symbolic links, so a link to a folder counts as a folder.
  if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return std::string();
  const char* what = S_ISDIR(status.st_mode)                               ? "a folder"
                     : S_ISFIFO(status.st_mode)                            ? "a FIFO (named pipe)"
                     : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? "a device"
                     : S_ISSOCK(status.st_mode)                            ? "a socket"
                                                                           : "a special file";
  return path.string() + " is " + what + ", not a file";
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat first {}, second {};
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
  // Inode numbers are unique only within one device, so both must match; hard links to one file
  // do.
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace kestro
