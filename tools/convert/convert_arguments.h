// The command line of kestro-convert: parsed and checked before any file is touched.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "library/deal_source.h"
#include "tools/common/shared_options.h"
#include "tools/common/tool_main.h"

namespace kestro::convert {

struct Arguments {
  std::vector<std::string> files;             // the words that are no option, in order
  std::vector<std::filesystem::path> inputs;  // read as one library, in this order
  std::filesystem::path output;
  LibraryForm outputForm = LibraryForm::kBinary;
  bool solve = false;     // solve the boards that lack tricks
  bool verify = false;    // solve the deals that have tricks again and compare
  bool force = false;
  bool checksum = false;  // print the checksum of every input (.zrd), write nothing
  LibraryReading reading;  // --distinct, --strict
  int threads = DefaultThreads();  // DDS threads
  bool threadsGiven = false;
};

inline void Declare(tools::CommandLine& line, Arguments& a) {
  line.Operands("IN... OUT", "the input files, read as one library in order, then the output file",
                [&a](std::string_view word) {
                  a.files.emplace_back(word);
                  return std::string();
                });
  line.Flag("--solve",
            "solve with DDS the boards that carry no double-dummy tricks\n"
            "(without it such a board is refused)",
            &a.solve);
  line.Flag("--verify",
            "solve the deals that carry tricks again and list every count that\n"
            "differs; OUT is then written only when every count agrees",
            &a.verify);
  tools::AddThreadsOption(line, &a.threads, &a.threadsGiven, "DDS threads, " + tools::ThreadsRangeText());
  line.Flag("--force", "overwrite OUT when it exists", &a.force);
  tools::AddDistinctOption(line, &a.reading, tools::kDistinctHelp);
  tools::AddStrictOption(line, &a.reading, tools::kStrictHelp);
  line.Flag("--checksum",
            "print the publisher's checksum of each .zrd file (the sum of its 32-bit\n"
            "little-endian words) and write nothing",
            &a.checksum);
}

// The last plain argument names the output; those before it the inputs. With
// --checksum every plain argument is an input and there is no output.
inline std::string Check(Arguments& a) {
  std::vector<std::filesystem::path> files(a.files.begin(), a.files.end());
  if (a.checksum) {
    if (files.empty()) return "--checksum needs a .zrd file";
    for (const auto& file : files)
      if (LibraryFormOfPath(file) != LibraryForm::kZrd)
        return "--checksum is the publisher's check of a .zrd file; " + file.string() + " is not one";
    if (a.solve || a.verify || a.force || a.reading.distinct || a.reading.strict || a.threadsGiven)
      return "--checksum reads its files whole and writes nothing; it goes with no other option";
    a.inputs = files;
    return std::string();
  }
  if (files.size() < 2) return "give an input file and an output file";
  a.output = files.back();
  files.pop_back();
  a.inputs = files;
  for (const auto& input : a.inputs)
    if (!LibraryFormOfPath(input))
      return "cannot tell the form of " + input.string() + " (the name must end in .bin, .asc, .zrd or .pbn)";
  const std::optional<LibraryForm> form = LibraryFormOfPath(a.output);
  if (!form) return "cannot tell the form of " + a.output.string() + " (the name must end in .bin, .asc, .zrd or .pbn)";
  a.outputForm = *form;
  if (a.threadsGiven && !a.solve && !a.verify) return "--threads goes with --solve or --verify";
  return std::string();
}

inline tools::ParsedArguments<Arguments> Parse(int argc, const char* const* argv) {
  return tools::ParseArguments<Arguments>("kestro-convert", argc, argv, Declare, Check);
}

}  // namespace kestro::convert
