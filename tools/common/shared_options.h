// The options that several tools share, declared once: their names, what they take,
// and (unless a tool says it its own way) what --help says of them. --threads means
// the same in every tool, 1 to kMaxThreads, the processors the process may use by
// default; --seed is any whole number that fits 64 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/usable_processors.h"
#include "library/deal_source.h"
#include "tools/common/command_line.h"

namespace kestro::tools {

// --folder DIR
void AddFolderOption(CommandLine& line, std::string* folder,
                     std::string help = "program folder holding Library.bin or Library.asc (default: .)");

// --threads N: 1 to kMaxThreads; given (when not null) is set.
void AddThreadsOption(CommandLine& line, int* threads, bool* given, std::string help);
// "1 to 256 (default: the processors this process may run on)", for the help of --threads.
std::string ThreadsRangeText();

// --seed S: 0 to 2^64 - 1; given (when not null) is set.
void AddSeedOption(CommandLine& line, uint64_t* seed, bool* given, std::string help);

// --deals N, from lowest to highest.
void AddDealsOption(CommandLine& line, std::optional<int64_t>* deals, uint64_t lowest, uint64_t highest,
                    std::string help);
// The most deals any tool asks for.
inline constexpr int64_t kMostDeals = 999'999'999'999'999'999;

// --library FILE (repeatable): library files of any of the four forms, one library in
// the order given.
void AddLibraryOption(CommandLine& line, std::vector<std::string>* libraries, std::string help);
inline constexpr char kLibraryHelp[] =
    "read FILE instead of DIR's library: any of the forms .bin, .asc, .zrd\n"
    "(Pavlicek's records) and .pbn (PBN hand records with their tricks);\n"
    "given several times, the files are one library in that order";

// --distinct and --strict: how library files are read.
void AddDistinctOption(CommandLine& line, LibraryReading* reading, std::string help);
void AddStrictOption(CommandLine& line, LibraryReading* reading, std::string help);
inline constexpr char kDistinctHelp[] =
    "keep the first of each deal and leave out its copies (the same 52 cards in the same hands, as a PBN results "
    "file gives a board once per table)";
inline constexpr char kStrictHelp[] =
    "refuse a file that any part is passed over in (a PBN game without a deal, the torn last record of a .bin, "
    ".asc or .zrd), which otherwise is skipped and counted in the line that says what was read";

// --no-cache and --wait, for the tools that use a program folder's results.
void AddNoCacheOption(CommandLine& line, bool* noCache, std::string help);
void AddWaitOption(CommandLine& line, bool* wait, std::string help);

// The refusal of --distinct or --strict without --library, for the tools whose
// results in the program folder belong to its own library. Empty when they agree.
std::string LibraryReadingWithoutFiles(const std::vector<std::string>& libraries, const LibraryReading& reading);

}  // namespace kestro::tools
