// Where the program works: its own folder when that can hold the results (DataFiles
// and KestroPlay.txt), as when it runs from a folder the user unpacked; otherwise, as
// for an installed program, the user's data folder $XDG_DATA_HOME/KestroPlay
// (~/.local/share/KestroPlay), created on first start with the installed sample
// library put in when the user has no library there. When no folder the program may
// write holds a library, it works read-only on the library it can read (the installed
// sample): scans run, but their results cannot be kept.
#pragma once

#include <filesystem>
#include <string>

#include "base/status.h"

namespace kestro {

struct WorkFolder {
  std::filesystem::path folder;  // the folder to work in: library, DataFiles, KestroPlay.txt
  bool userFolder = false;       // the user's data folder, not the program's own
  bool copiedLibrary = false;    // a library was put into the user's folder just now
  std::filesystem::path pages;   // the folder of the program's web pages (may not exist)
  Status status = Status::Ok();  // what went wrong making the user's folder ready
  // The folder holds a library but cannot hold the results; status then says why, and
  // wanted is the folder that would keep them once it can be written.
  bool readOnly = false;
  std::filesystem::path wanted;
};

// The installed program's shared data (sample library, pages) relative to the folder
// of the program: <prefix>/share/kestroplay beside <prefix>/bin.
std::filesystem::path InstalledDataFolder(const std::filesystem::path& programFolder,
                                          const std::filesystem::path& relativeDataFolder);

// Whether the results can be written in folder: it (or DataFiles inside it, when that
// exists) accepts new files, and an existing KestroPlay.txt can be rewritten.
bool CanHoldResults(const std::filesystem::path& folder);

// The user's data folder of the program: $XDG_DATA_HOME/KestroPlay when that variable
// is an absolute path, else $HOME/.local/share/KestroPlay; empty when neither is known.
std::filesystem::path UserDataFolder(const std::string& xdgDataHome, const std::string& home);

// The decision of start-up. programFolder is the folder of the executable; dataFolder
// the installed shared data, empty when the program is not installed. An installed
// program always works in the user's folder (its own folder is the system's, writable
// or not); any other works in its own folder when that can hold the results. When the
// user's folder can neither be made nor written, the program works read-only in the
// first of its own folder and the installed data that holds a library.
WorkFolder ChooseWorkFolder(const std::filesystem::path& programFolder, const std::filesystem::path& dataFolder,
                            const std::string& xdgDataHome, const std::string& home);

}  // namespace kestro
