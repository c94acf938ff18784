// Whether the library that the results are tied to is still the file the program read.
// A library file can be replaced or rewritten at any moment: while a scan reads it, or
// while the window stays open between scans. Its stamp (per file: size, modification
// and change time, inode) is taken when its deals are counted and before a scan reads
// it, and taken again after the scan and before the next one.
#pragma once

#include <optional>

#include "library/library_identity.h"
#include "base/status.h"
#include "scan/run_files.h"
#include "scan/run_state.h"
#include "scan/scan_driver.h"

namespace kestro {

// The stamp of the library the run reads: the folder's library file, or the files
// given on the command line. Absent when a file cannot be read.
std::optional<LibraryStamp> StampOfRunLibrary(const RunState& state);

// After a library scan: when the library's stamp is no longer the one taken before the
// scan read it (state.origin->library), what the scan read is not the library its
// identity names. Its cache is deleted, the record says there is none, and the scan
// fails with a message saying why. A run with no such record passes.
Status CheckScannedLibraryUnchanged(RunState& state);

// Whether the library file has changed since its deals were counted
// (state.countedStamp). A file that is gone has not: the scan says it cannot be read.
bool LibraryChangedSinceCount(const RunState& state);

// The library choice or the file changed: its deals are counted again and the start-up
// steps on files are made anew for it (results of another library go aside, its own
// come back, the cache rule decides the mode again).
StartupNotes ResettleLibrary(RunState& state);

}  // namespace kestro
