// The command line of kestro-query: parsed and checked before any file is read.
#pragma once

#include <charconv>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/library_arguments.h"

namespace kestro::query {

struct Arguments {
  bool help = false;
  std::filesystem::path file;                     // the dealer input file
  std::string folder = ".";                       // holding Library.bin or Library.asc
  std::vector<std::filesystem::path> libraries;   // --library, in order
  bool noCache = false;                           // accepted as the other tools take it; there is no cache here
  int threads = 0;                                // 0: one
  bool seedGiven = false;
  long long seed = 0;
  std::string error;                              // not empty: refused with this message
};

inline Arguments Parse(int argc, const char* const* argv) {
  Arguments a;
  const auto refuse = [&a](std::string message) {
    a.error = std::move(message);
    return a;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      a.help = true;
      return a;
    }
    if (TakeLibraryArgument(argc, argv, i, a)) {
      if (!a.error.empty()) return a;
      continue;
    }
    if (argument == "-2" || argument == "-3")
      return refuse(std::string(argument) + " would deal every hand again with " +
                    (argument == "-2" ? "East and West" : "East, West and South") +
                    " swapped, but the library's deals are fixed and each is read once as it stands, "
                    "so there is nothing to swap");
    if (argument == "--folder") {
      if (i + 1 >= argc || argv[i + 1][0] == 0) return refuse("--folder needs a folder");
      a.folder = argv[++i];
    } else if (argument == "--threads" || argument == "--seed") {
      if (i + 1 >= argc) return refuse(std::string(argument) + " needs a value");
      const std::string_view value = argv[++i];
      long long n = 0;
      const auto [end, problem] = std::from_chars(value.data(), value.data() + value.size(), n);
      const bool threads = argument == "--threads";
      if (problem != std::errc() || end != value.data() + value.size() || n < (threads ? 1 : 0) ||
          (threads && n > 4096))
        return refuse(threads ? "--threads takes a whole number from 1 to 4096, not '" + std::string(value) + "'"
                              : "--seed takes a whole number of 0 or more, not '" + std::string(value) + "'");
      if (threads) a.threads = static_cast<int>(n);
      else {
        a.seed = n;
        a.seedGiven = true;
      }
    } else if (argument.size() > 1 && argument[0] == '-') {
      return refuse("unknown argument '" + std::string(argument) + "'");
    } else if (!a.file.empty()) {
      return refuse("give one dealer input file, not '" + a.file.string() + "' and '" + std::string(argument) + "'");
    } else {
      a.file = std::string(argument);
    }
  }
  if (a.file.empty()) return refuse("give a dealer input file");
  return a;
}

}  // namespace kestro::query
