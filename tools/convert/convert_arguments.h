// The command line of kestro-convert: parsed and checked before any file is touched.
#pragma once

#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/deal_source.h"

namespace kestro::convert {

struct Arguments {
  bool help = false;
  std::vector<std::filesystem::path> inputs;  // read as one library, in this order
  std::filesystem::path output;
  LibraryForm outputForm = LibraryForm::kBinary;
  bool solve = false;   // solve the boards that lack tricks
  bool verify = false;  // solve the deals that have tricks again and compare
  bool force = false;
  bool checksum = false;  // print the checksum of every input (.zrd), write nothing
  LibraryReading reading;  // --distinct, --strict
  int threads = 0;      // 0: every core
  std::string error;    // not empty: refused with this message
};

// argv[0] is the program name. The last plain argument names the output; those before
// it the inputs. With --checksum every plain argument is an input and there is no output.
inline Arguments Parse(int argc, const char* const* argv) {
  Arguments a;
  const auto refuse = [&a](std::string message) {
    a.error = std::move(message);
    return a;
  };
  std::vector<std::filesystem::path> files;
  bool threadsGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      a.help = true;
      return a;
    }
    if (argument == "--solve") a.solve = true;
    else if (argument == "--verify") a.verify = true;
    else if (argument == "--force") a.force = true;
    else if (argument == "--checksum") a.checksum = true;
    else if (argument == "--distinct") a.reading.distinct = true;
    else if (argument == "--strict") a.reading.strict = true;
    else if (argument == "--threads") {
      if (i + 1 >= argc) return refuse("--threads needs a value");
      const std::string_view value = argv[++i];
      int n = 0;
      const auto [end, problem] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (problem != std::errc() || end != value.data() + value.size() || n < 1 || n > 4096)
        return refuse("--threads takes a whole number from 1 to 4096, not '" + std::string(value) + "'");
      a.threads = n;
      threadsGiven = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      return refuse("unknown argument '" + std::string(argument) + "'");
    } else {
      files.emplace_back(std::string(argument));
    }
  }
  if (a.checksum) {
    if (files.empty()) return refuse("--checksum needs a .zrd file");
    for (const auto& file : files)
      if (LibraryFormOfPath(file) != LibraryForm::kZrd)
        return refuse("--checksum is the publisher's check of a .zrd file; " + file.string() + " is not one");
    if (a.solve || a.verify || a.force || a.reading.distinct || a.reading.strict || threadsGiven)
      return refuse("--checksum reads its files whole and writes nothing; it goes with no other option");
    a.inputs = files;
    return a;
  }
  if (files.size() < 2) return refuse("give an input file and an output file");
  a.output = files.back();
  files.pop_back();
  a.inputs = files;
  for (const auto& input : a.inputs)
    if (!LibraryFormOfPath(input))
      return refuse("cannot tell the form of " + input.string() + " (the name must end in .bin, .asc, .zrd or .pbn)");
  const std::optional<LibraryForm> form = LibraryFormOfPath(a.output);
  if (!form) return refuse("cannot tell the form of " + a.output.string() + " (the name must end in .bin, .asc, .zrd or .pbn)");
  a.outputForm = *form;
  if (threadsGiven && !a.solve && !a.verify) return refuse("--threads goes with --solve or --verify");
  return a;
}

}  // namespace kestro::convert
