// The record beside the evaluation cache, DataFiles/KestroLibrary.txt: which library
// the cache, HCPfreq.dat and the tally files of DataFiles were derived from, and how
// far the library scan that wrote the cache got. Results of another library are moved
// into a subfolder of DataFiles named after it, never deleted.
//
// The file is text with CR LF line ends, one "name value" pair a line:
//   library   per library file: its size, modification and change time (ns), inode
//             and name (the rest of the line); one line per file, in reading order
//   identity  the deal count and the 16 hex digits of the deals' hash
//   cache     none | running | stopped | finished, the cache's length in bytes and the
//             deals it covers (1 to N); running means the scan never ended
//   hcp       the 41 West-East HCP frequencies of the covered deals
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "library/library_identity.h"
#include "base/status.h"
#include "tally/tally.h"

namespace kestro {

inline const char kResultsOriginFile[] = "DataFiles/KestroLibrary.txt";

enum class CacheScanState { kNone, kRunning, kStopped, kFinished };

struct ResultsOrigin {
  LibraryStamp library;
  LibraryIdentity identity;
  CacheScanState cacheState = CacheScanState::kNone;
  int64_t cacheBytes = 0;
  int64_t coveredDeals = 0;
  HcpFrequency hcpFrequency{};

  // A library scan that hashes the library while it reads it records, until it ends,
  // an identity that no library has (no deals, hash 0): a scan killed before it ended
  // leaves the results as unknown in origin as they were before it.
  static constexpr LibraryIdentity kIdentityPending{0, 0};
  bool IdentityPending() const { return identity == kIdentityPending; }

  // Whether the record speaks for this cache: written by a scan that ended, for a
  // cache of this length.
  bool Describes(int64_t cacheLength) const {
    return (cacheState == CacheScanState::kStopped || cacheState == CacheScanState::kFinished) &&
           cacheBytes == cacheLength;
  }
};

std::string FormatResultsOrigin(const ResultsOrigin& origin);
// nullopt when the file is missing or is not such a record.
std::optional<ResultsOrigin> ReadResultsOrigin(const std::filesystem::path& folder);
Status WriteResultsOrigin(const std::filesystem::path& folder, const ResultsOrigin& origin);

// "Library-717102-deals-0123456789abcdef"
std::string AsideFolderName(const LibraryIdentity& identity);

// Moves the cache, HCPfreq.dat, the tally files (*Kestro.dat), the tallies' coverage,
// the summary KestroPlay.txt of the program folder and, last, the record into
// DataFiles/<AsideFolderName>, or into "<name>-2", "-3", ... when that folder is taken.
// aside receives the folder's path relative to the program folder. A record with no
// result beside it (that of a scan that failed) is removed instead: aside stays empty.
// The moves are journaled (see FinishInterruptedMoves); a failure leaves the journal
// for the next start to finish.
Status SetResultsAside(const std::filesystem::path& folder, const LibraryIdentity& identity, std::string& aside);

// Whether DataFiles holds a file derived from a library (the cache, HCPfreq.dat, a tally
// file or the record).
bool HoldsResults(const std::filesystem::path& folder);

// Whether DataFiles holds a folder that SetResultsAside named for a library of this many
// deals, so that hashing the library present can find its results.
bool HoldsResultsSetAsideFor(const std::filesystem::path& folder, int64_t dealCount);

// Moves the results set aside for this library back into DataFiles: the newest of the
// folders SetResultsAside named after it whose record is of this library. A file that
// DataFiles already holds is left in the folder, which is removed once empty. restored
// receives the folder's path relative to the program folder, empty when there was none.
// Journaled as SetResultsAside is; the record comes back last.
Status RestoreResults(const std::filesystem::path& folder, const LibraryIdentity& identity, std::string& restored);

// The journal of a move of results, DataFiles/KestroMoves.txt: written whole before the
// first file moves and removed after the last, so a run killed in between leaves it.
// FinishInterruptedMoves, run at start-up before anything reads the record, carries out
// the moves it lists that are not done yet, so the results end where the interrupted
// move was taking them and are never left in DataFiles without their record. It also
// removes an empty folder of results set aside, which a kill before the journal leaves.
inline const char kMoveJournalFile[] = "DataFiles/KestroMoves.txt";
// finished receives whether there was a move to finish.
Status FinishInterruptedMoves(const std::filesystem::path& folder, bool* finished = nullptr);

}  // namespace kestro
