// Writing a file whole: the text goes to a temporary file beside the target, which is
// then renamed over it, so an interrupted write leaves the old file as it was.
#pragma once

#include <filesystem>
#include <string_view>

#include "files/status.h"

namespace kestro {

// The temporary file is named "<target>.kestro-tmp-" and six letters or digits, a
// name no user gives a file of their own. Temporary files of that name that an earlier
// write of the same file left behind when the program was killed before its rename are
// removed first, so they never pile up; nothing else beside the target is touched.
Status WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

// Removes the temporary files that interrupted writes of this file left behind.
void RemoveStaleTemporaries(const std::filesystem::path& path);

inline const char kTemporaryMarker[] = ".kestro-tmp-";

// Appends one whole line (or nothing) to a text file.
Status AppendToFile(const std::filesystem::path& path, std::string_view text);

}  // namespace kestro
