// Writing a file whole: the text goes to a temporary file beside the target, which is
// then renamed over it, so an interrupted write leaves the old file as it was.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/status.h"
#include "files/temporary_file.h"  // the temporary files' names

namespace kestro {

// Writes contents to a temporary file and renames it over path. Abandoned temporary
// files of earlier writes of the same file are removed first.
Status WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

// Removes the abandoned temporary files of this file (see library/temporary_file.h).
void RemoveStaleTemporaries(const std::filesystem::path& path);

// Appends one whole line (or nothing) to a text file.
Status AppendToFile(const std::filesystem::path& path, std::string_view text);

}  // namespace kestro
