// Which form of the deal library the scans read, and how many deals it holds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace kestro {

struct LibraryChoice {
  std::string libraryPath = "Library.bin";  // file name within the program folder
  int recordLength = 26;
  int libraryKind = 1;                      // 1 binary form, 0 text form
  int64_t dealCount = 0;
  bool found = false;                       // false: no library file; libraryPath names the one looked for
};

// The start-up choice: the binary form when "Library.bin" exists, else the text form
// when "Library.asc" exists; with neither, found is false and the binary name is kept.
LibraryChoice ChooseLibraryAtStartup(const std::filesystem::path& folder);

// When no library was found, the sentence that says so: "Library File "Library.bin" is
// not found in DIR", or, when a folder, a FIFO or a device holds one of the library's
// names, that ("DIR/Library.bin is a folder, not a file"): no library, but not a missing
// one either.
std::string LibraryNotFoundText(const std::filesystem::path& folder, const LibraryChoice& choice);

// The folder's own library in its other form, when its file exists: "Library.bin" for
// "Library.asc" and back. Returns whether anything changed; a choice of any other file
// has no other form. The deal count stays as it was: RecountLibrary
// counts the deals of the form now chosen.
bool SwitchLibraryForm(const std::filesystem::path& folder, LibraryChoice& choice);

// Counts the deals of the chosen file again (0 when it cannot be measured).
void RecountLibrary(const std::filesystem::path& folder, LibraryChoice& choice);

}  // namespace kestro
