// Which deals each tally file counts. A tally file's first line is the library's deal
// count whatever part of it was scanned, so a scan of the first deals only, or a replay
// of a cache that covers only some, leaves a file that reads like the whole library's.
// DataFiles/KestroTallies.txt, beside the tally files, says for each what it covers;
// the tally files keep their own bytes.
//
// One line per tally file, CR LF ended: the result key, the deals covered (1 to N), the
// library's deal count, and the tally file's size, modification time (ns) and inode
// when the line was written. A line whose tally file has since been replaced by other
// means (copied in, written by an older version) no longer speaks for it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace kestro {

inline const char kTallyCoverageFile[] = "DataFiles/KestroTallies.txt";

struct TallyCoverage {
  std::string resultKey;
  int64_t coveredDeals = 0;  // deals 1 to this
  int64_t libraryDeals = 0;
  bool Partial() const { return coveredDeals < libraryDeals; }
};

// Records what the tally files of these keys, just written, cover. An entry with
// coveredDeals below 0 (not known, as for a cache with no record) drops the key's line.
Status RecordTallyCoverage(const std::filesystem::path& folder, const std::vector<TallyCoverage>& tallies);

// What the tally file of the key covers, when a line speaks for the file as it is.
std::optional<TallyCoverage> TallyCoverageOf(const std::filesystem::path& folder, std::string_view resultKey);

// "(DL)Kestro.dat counts deals 1 to 400000 of 717102 only", empty when the tally file
// is not known to cover fewer deals than its library.
std::string PartialTallyText(const std::filesystem::path& folder, std::string_view resultKey);

}  // namespace kestro
