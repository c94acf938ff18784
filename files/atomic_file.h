// Writing a file whole: the text goes to a temporary file beside the target, which is
// then renamed over it, so an interrupted write leaves the old file as it was.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "files/temporary_file.h"  // the temporary files' names

namespace kestro {

// Writes contents to a temporary file and renames it over path. Abandoned temporary
// files of earlier writes of the same file are removed first.
Status WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

// Writes several files as one: each to a temporary file, and only when every one is
// written are they renamed over their targets, so a failure (a folder that does not
// exist, a full disk) leaves none of them half made or replaced.
struct FileContents {
  std::filesystem::path path;
  std::string contents;
};
Status WriteFilesAtomically(const std::vector<FileContents>& files);

// Removes the abandoned temporary files of this file (see library/temporary_file.h).
void RemoveStaleTemporaries(const std::filesystem::path& path);

// Appends one whole line (or nothing) to a text file.
Status AppendToFile(const std::filesystem::path& path, std::string_view text);

}  // namespace kestro
