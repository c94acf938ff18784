// Writing a file whole: the text goes to a temporary file beside the target, which is
// then renamed over it, so an interrupted write leaves the old file as it was.
#pragma once

#include <filesystem>
#include <string_view>

#include "library/status.h"

namespace kestro {

// Temporary files that an earlier write of the same file left behind when the program
// was killed before its rename are removed first, so they never pile up.
Status WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

// Appends one whole line (or nothing) to a text file.
Status AppendToFile(const std::filesystem::path& path, std::string_view text);

}  // namespace kestro
