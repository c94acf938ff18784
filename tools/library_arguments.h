// --no-cache, --wait, --library FILE (repeatable), --distinct and --strict, which the
// tools that scan a library take alike (--wait where the tool has a folder lock to wait
// for).
#pragma once

#include <string>
#include <string_view>

namespace kestro {

// Whether argv[i] is one of them; i then stands on its last word. A --library without
// a file name sets result.error.
template <typename Arguments>
bool TakeLibraryArgument(int argc, const char* const* argv, int& i, Arguments& result) {
  const std::string_view argument = argv[i];
  if (argument == "--no-cache") {
    result.noCache = true;
    return true;
  }
  // Only the tools that write a folder's results wait for its lock.
  if constexpr (requires { result.wait; }) {
    if (argument == "--wait") {
      result.wait = true;
      return true;
    }
  }
  if constexpr (requires { result.libraryReading; }) {
    if (argument == "--distinct") {
      result.libraryReading.distinct = true;
      return true;
    }
    if (argument == "--strict") {
      result.libraryReading.strict = true;
      return true;
    }
  }
  if (argument != "--library") return false;
  if (i + 1 >= argc || argv[i + 1][0] == 0) result.error = "--library needs a file name";
  else result.libraries.emplace_back(argv[++i]);
  return true;
}

// The refusal of --distinct or --strict without --library: the folder's Library.bin and
// Library.asc are read as the program reads them. Empty when the arguments agree.
template <typename Arguments>
std::string LibraryReadingWithoutFiles(const Arguments& result) {
  if (!result.libraries.empty()) return std::string();
  const char* option = result.libraryReading.distinct ? "--distinct" : result.libraryReading.strict ? "--strict" : nullptr;
  if (option == nullptr) return std::string();
  return std::string(option) + " goes with --library: name the folder's library as --library DIR/Library.bin";
}

}  // namespace kestro
