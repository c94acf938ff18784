// The command line of kestro-makelib: parsed and checked before any file is touched.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace kestro::makelib {

struct Arguments {
  bool verify = false;
  std::optional<int64_t> deals;
  uint64_t seed = 1;
  bool seedGiven = false;
  int64_t first = 1;
  bool firstGiven = false;
  std::string folder = ".";
  bool folderGiven = false;
  std::vector<std::string> libraries;  // --library, with --verify: read as one library
  bool distinct = false;  // --distinct, with --verify: copies of an earlier deal left out
  bool strict = false;    // --strict, with --verify: a game without a deal or a torn record refused
  std::string form;  // empty: the default of the mode
  bool force = false;
  bool append = false;
  int threads = 0;
  std::optional<int64_t> sample;  // empty with --verify: all
  bool sampleGiven = false;
  bool version = false;  // --version: print the versions, check nothing else
};

struct BadArguments {
  std::string message;
};

template <typename Number>
inline std::optional<Number> ParseNumber(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Largest library a run makes or a record number reaches: far beyond any real need,
// small enough that every byte offset fits comfortably.
constexpr int64_t kMaxDeals = 1'000'000'000'000;

// help is set by --help (or -h), and nothing else is then checked.
inline std::optional<BadArguments> Parse(int argc, const char* const* argv, Arguments& a, bool& help) {
  const auto bad = [](std::string message) { return std::optional<BadArguments>(BadArguments{std::move(message)}); };
  bool formGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      help = true;
      return std::nullopt;
    }
    if (argument == "--version") {
      a.version = true;
      return std::nullopt;
    }
    if (argument == "--verify") { a.verify = true; continue; }
    if (argument == "--force") { a.force = true; continue; }
    if (argument == "--append") { a.append = true; continue; }
    if (argument == "--distinct") { a.distinct = true; continue; }
    if (argument == "--strict") { a.strict = true; continue; }
    static const char* const kValued[] = {"--deals", "--seed", "--first", "--folder", "--form", "--threads", "--sample", "--library"};
    if (std::find(std::begin(kValued), std::end(kValued), argument) == std::end(kValued))
      return bad("unknown argument '" + argument + "'");
    if (i + 1 >= argc) return bad(argument + " needs a value");
    const std::string value = argv[++i];
    if (argument == "--deals") {
      const auto n = ParseNumber<int64_t>(value);
      if (!n || *n < 1 || *n > kMaxDeals) return bad("--deals takes a whole number of at least 1, not '" + value + "'");
      a.deals = n;
    } else if (argument == "--seed") {
      const auto n = ParseNumber<uint64_t>(value);
      if (!n) return bad("--seed takes a whole number from 0 to 18446744073709551615, not '" + value + "'");
      a.seed = *n;
      a.seedGiven = true;
    } else if (argument == "--first") {
      const auto n = ParseNumber<int64_t>(value);
      if (!n || *n < 1 || *n > kMaxDeals) return bad("--first takes a deal number of at least 1, not '" + value + "'");
      a.first = *n;
      a.firstGiven = true;
    } else if (argument == "--folder") {
      if (value.empty()) return bad("--folder needs a folder name");
      a.folder = value;
      a.folderGiven = true;
    } else if (argument == "--library") {
      if (value.empty()) return bad("--library needs a file name");
      a.libraries.push_back(value);
    } else if (argument == "--form") {
      if (value != "bin" && value != "asc" && value != "zrd" && value != "pbn" && value != "both")
        return bad("--form takes bin, asc, zrd, pbn or both");
      a.form = value;
      formGiven = true;
    } else if (argument == "--threads") {
      const auto n = ParseNumber<int>(value);
      if (!n || *n < 1 || *n > 4096) return bad("--threads takes a whole number of at least 1, not '" + value + "'");
      a.threads = *n;
    } else {  // --sample
      a.sampleGiven = true;
      if (value == "all") {
        a.sample.reset();
      } else {
        const auto n = ParseNumber<int64_t>(value);
        if (!n || *n < 1 || *n > kMaxDeals) return bad("--sample takes a whole number of at least 1 or all, not '" + value + "'");
        a.sample = n;
      }
    }
  }
  if (a.verify == a.deals.has_value()) return bad("give either --deals N or --verify");
  if (a.verify) {
    if (a.firstGiven) return bad("--first makes part of a library; it does not go with --verify");
    if (a.force || a.append) return bad("--force and --append do not go with --verify");
    if (a.form == "both") return bad("--verify reads one form: --form bin, asc, zrd or pbn");
    if (!a.libraries.empty() && (a.folderGiven || formGiven))
      return bad("--library names the files to verify; it does not go with --folder or --form");
    if (!a.sampleGiven) a.sample = 1000;
  } else {
    if (a.sampleGiven) return bad("--sample goes with --verify");
    if (!a.libraries.empty()) return bad("--library goes with --verify");
    if (a.distinct || a.strict) return bad("--distinct and --strict read a library: they go with --verify");
    if (a.append && a.form == "pbn") return bad("--append continues fixed-length records; it does not go with --form pbn");
    if (a.force && a.append) return bad("--force and --append exclude each other");
    if (*a.deals > kMaxDeals - a.first + 1) return bad("--first plus --deals goes beyond the last deal number");
    if (!formGiven) a.form = "bin";
  }
  return std::nullopt;
}

}  // namespace kestro::makelib
