// --no-cache, --wait and --library FILE (repeatable), which the tools that scan a
// library take alike (--wait where the tool has a folder lock to wait for).
#pragma once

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
  if (argument != "--library") return false;
  if (i + 1 >= argc || argv[i + 1][0] == 0) result.error = "--library needs a file name";
  else result.libraries.emplace_back(argv[++i]);
  return true;
}

}  // namespace kestro
