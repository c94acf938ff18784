// The command line of kestro-simulate: parsed and checked before any file is read.
#pragma once

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "simulation/simulation_plan.h"

namespace kestro::simulate {

struct Arguments {
  bool help = false;
  std::filesystem::path file;              // the dealer input file
  std::optional<int64_t> deals;            // --deals: deals to produce, in place of the file's produce
  std::optional<uint64_t> seed;            // --seed; none: a seed of the moment, printed
  int threads = 0;                         // 0: the processors the process may use
  std::filesystem::path keep;              // --keep: the produced deals as a library
  bool append = false, force = false;
  bool allTricks = false;                  // --all-tricks: every count of every produced deal
  simulation::Swapping swapping = simulation::Swapping::kNone;  // -2, -3
  std::string error;                       // not empty: refused with this message
};

// Largest number of deals a run deals or produces.
constexpr int64_t kMaxDeals = 1'000'000'000'000;

inline Arguments Parse(int argc, const char* const* argv) {
  Arguments a;
  const auto refuse = [&a](std::string message) {
    a.error = std::move(message);
    return a;
  };
  const auto whole = [](std::string_view text, uint64_t& n) {
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), n);
    return !text.empty() && problem == std::errc() && end == text.data() + text.size();
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      a.help = true;
      return a;
    }
    if (argument == "-2" || argument == "-3" || argument == "-0") {
      a.swapping = argument == "-2"   ? simulation::Swapping::kEastWest
                   : argument == "-3" ? simulation::Swapping::kEastSouthWest
                                      : simulation::Swapping::kNone;
      continue;
    }
    if (argument == "--append") {
      a.append = true;
      continue;
    }
    if (argument == "--force") {
      a.force = true;
      continue;
    }
    if (argument == "--all-tricks") {
      a.allTricks = true;
      continue;
    }
    if (argument == "--deals" || argument == "--seed" || argument == "--threads" || argument == "--keep") {
      if (i + 1 >= argc) return refuse(std::string(argument) + " needs a value");
      const std::string_view value = argv[++i];
      uint64_t n = 0;
      if (argument == "--keep") {
        if (value.empty()) return refuse("--keep needs a file name");
        a.keep = std::string(value);
      } else if (argument == "--seed") {
        if (!whole(value, n))
          return refuse("--seed takes a whole number from 0 to 18446744073709551615, not '" + std::string(value) + "'");
        a.seed = n;
      } else if (argument == "--deals") {
        if (!whole(value, n) || n < 1 || n > static_cast<uint64_t>(kMaxDeals))
          return refuse("--deals takes a whole number of at least 1, not '" + std::string(value) + "'");
        a.deals = static_cast<int64_t>(n);
      } else {
        if (!whole(value, n) || n < 1 || n > 4096)
          return refuse("--threads takes a whole number from 1 to 4096, not '" + std::string(value) + "'");
        a.threads = static_cast<int>(n);
      }
      continue;
    }
    if (argument.size() > 1 && argument[0] == '-') return refuse("unknown argument '" + std::string(argument) + "'");
    if (!a.file.empty())
      return refuse("give one dealer input file, not '" + a.file.string() + "' and '" + std::string(argument) + "'");
    a.file = std::string(argument);
  }
  if (a.file.empty()) return refuse("give a dealer input file");
  if ((a.append || a.force) && a.keep.empty()) return refuse(std::string(a.append ? "--append" : "--force") + " goes with --keep FILE");
  if (a.append && a.force) return refuse("--append and --force exclude each other");
  return a;
}

}  // namespace kestro::simulate
