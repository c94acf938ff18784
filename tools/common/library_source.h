// The library of a tool that reads the deals alone, without the program folder's
// results: the folder's library file, or the files given by --library, read as one
// library in order (with --distinct and --strict, the folder's file is read as those
// files are).
#pragma once

#include <string>
#include <vector>

#include "analysis/pass/source.h"
#include "base/status.h"
#include "library/deal_source.h"
#include "tools/common/tool_main.h"

namespace kestro::tools {

// Fills source (its folder, library and files) and says what a reading of the files
// passed over. The failure's message names the folder or the file.
Status OpenLibrarySource(const Tool& tool, const std::string& folder, const std::vector<std::string>& libraries,
                         const LibraryReading& reading, AnalysisSource& source);

}  // namespace kestro::tools
