// The command line of kestro-simulate: parsed and checked before any file is read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "simulation/simulation_plan.h"
#include "tools/common/shared_options.h"
#include "tools/common/tool_main.h"

namespace kestro::simulate {

struct Arguments {
  std::string file;                // the dealer input file
  std::optional<int64_t> deals;    // --deals: deals to produce, in place of the file's produce
  uint64_t seed = 0;               // --seed; not given: a seed of the moment, printed
  bool seedGiven = false;
  int threads = DefaultThreads();  // dealing and DDS threads of each process
  bool threadsGiven = false;
  std::string keep;                // --keep: the produced deals as a library
  bool append = false, force = false;
  bool allTricks = false;          // --all-tricks: every count of every produced deal
  simulation::Swapping swapping = simulation::Swapping::kNone;  // -0, -2, -3
};

// Largest number of deals a run produces.
constexpr int64_t kMaxDeals = 1'000'000'000'000;

inline void Declare(tools::CommandLine& line, Arguments& a) {
  line.Operands("FILE", "the dealer input file", [&a](std::string_view word) {
    if (!a.file.empty()) return "give one dealer input file, not '" + a.file + "' and '" + std::string(word) + "'";
    a.file = std::string(word);
    return std::string();
  });
  tools::AddDealsOption(line, &a.deals, 1, kMaxDeals, "deals to produce, in place of the file's produce (as dealer's -p)");
  tools::AddSeedOption(line, &a.seed, &a.seedGiven,
                       "the seed of the deals: the same seed gives the same deals and the same\n"
                       "output on any number of threads and processes (default: a seed of the\n"
                       "moment, printed in the last lines)");
  tools::AddThreadsOption(line, &a.threads, &a.threadsGiven,
                          "threads that deal and DDS threads that solve, of each process,\n" +
                              tools::ThreadsRangeText());
  line.Text("--keep", "FILE",
            "write the produced deals as a library, as they are solved: .bin, .asc or\n"
            ".zrd with all twenty trick counts of each deal (so every count is solved),\n"
            ".pbn with the counts the file asks for (an OptimumResultTable of those)",
            &a.keep, tools::ValueKind::kOutputFile);
  line.Flag("--append",
            "continue a kept library made by the same file and seed: its deals are\n"
            "taken again without solving, and the run goes on after them",
            &a.append)
      .group = "start";
  line.Flag("--force", "overwrite the library that --keep names", &a.force).group = "start";
  line.Flag("--all-tricks",
            "solve all twenty trick counts of every deal produced (what a kept PBN\n"
            "library needs to be read by kestro-compare and kestro-decide)",
            &a.allTricks);
  // dealer's swapping: -2 and -3 deal each deal again with seats swapped; -0 none.
  const struct {
    const char* name;
    simulation::Swapping swapping;
    const char* help;
  } kSwaps[] = {
      {"-0", simulation::Swapping::kNone, "no swapping (the default)"},
      {"-2", simulation::Swapping::kEastWest, "dealer's swapping: each deal again with East and West swapped"},
      {"-3", simulation::Swapping::kEastSouthWest,
       "dealer's swapping: each deal in the six orders of East, South and West;\n"
       "with -2 or -3 the seats swapped may hold no predealt card"},
  };
  for (const auto& swap : kSwaps) {
    tools::Option option;
    option.name = swap.name;
    option.help = swap.help;
    option.group = "swapping";
    option.take = [&a, swapping = swap.swapping](std::string_view) {
      a.swapping = swapping;
      return std::string();
    };
    line.Add(std::move(option));
  }
}

inline std::string Check(Arguments& a) {
  if (a.file.empty()) return "give a dealer input file";
  if ((a.append || a.force) && a.keep.empty())
    return std::string(a.append ? "--append" : "--force") + " goes with --keep FILE";
  return std::string();
}

inline tools::ParsedArguments<Arguments> Parse(int argc, const char* const* argv) {
  return tools::ParseArguments<Arguments>("kestro-simulate", argc, argv, Declare, Check);
}

}  // namespace kestro::simulate
