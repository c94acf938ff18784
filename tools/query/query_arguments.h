// The command line of kestro-query: parsed and checked before any file is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/shared_options.h"
#include "tools/common/tool_main.h"

namespace kestro::query {

struct Arguments {
  std::string file;                    // the dealer input file
  std::string folder = ".";            // holding Library.bin or Library.asc
  std::vector<std::string> libraries;  // --library, in order
  LibraryReading reading;              // --distinct, --strict
  int threads = DefaultThreads();
  bool seedGiven = false;
  uint64_t seed = 0;
};

inline void Declare(tools::CommandLine& line, Arguments& a) {
  line.Operands("FILE", "the dealer input file", [&a](std::string_view word) {
    if (!a.file.empty())
      return "give one dealer input file, not '" + a.file + "' and '" + std::string(word) + "'";
    a.file = std::string(word);
    return std::string();
  });
  tools::AddLibraryOption(line, &a.libraries,
                          "read FILE instead of DIR's library: any of the forms .bin, .asc, .zrd\n"
                          "and .pbn (with its tricks); given several times, the files are one\n"
                          "library in that order");
  tools::AddFolderOption(line, &a.folder);
  tools::AddDistinctOption(line, &a.reading, tools::kDistinctHelp);
  tools::AddStrictOption(line, &a.reading, tools::kStrictHelp);
  tools::AddThreadsOption(line, &a.threads, nullptr,
                          "threads that decode the deals and test the condition, " + tools::ThreadsRangeText() +
                              "; the actions run on one, so the output is the same whatever N is");
  tools::AddSeedOption(line, &a.seed, &a.seedGiven,
                       "the seed that the last lines and printpbn name, as dealer -s S names\n"
                       "its own; the deals are the library's whatever it is");
  // dealer's swapping options: refused with the reason.
  for (const char* swap : {"-2", "-3"}) {
    tools::Option option;
    option.name = swap;
    option.hidden = true;
    option.take = [swap = std::string(swap)](std::string_view) {
      return swap + " would deal every hand again with " +
             (swap == "-2" ? "East and West" : "East, West and South") +
             " swapped, but the library's deals are fixed and each is read once as it stands, so there is "
             "nothing to swap";
    };
    line.Add(std::move(option));
  }
}

inline std::string Check(Arguments& a) { return a.file.empty() ? "give a dealer input file" : std::string(); }

inline tools::ParsedArguments<Arguments> Parse(int argc, const char* const* argv) {
  return tools::ParseArguments<Arguments>("kestro-query", argc, argv, Declare, Check);
}

}  // namespace kestro::query
