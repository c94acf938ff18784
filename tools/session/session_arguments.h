// The command line of kestro-session: the session's files, the pair to sum up, the
// files to write and the report's language, checked before any file is read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/counts/count_id.h"
#include "sessions/session.h"
#include "base/interface_language.h"
#include "tools/common/shared_options.h"
#include "tools/common/tool_main.h"

namespace kestro {

struct SessionArguments {
  std::vector<std::string> files;  // the session's PBN files
  std::string pair;                // --pair NAME|NUMBER
  std::string count = "HCP";       // --count NAME
  std::vector<std::string> libraries;
  LibraryReading libraryReading;
  std::string folder = ".";
  std::string htmlPath, csvPath, jsonPath;
  std::string languageWord = "en", scoringWord;
  Language language = Language::kEnglish;
  NamedCount namedCount = NamedCount::kHcp;
  std::optional<SessionScoring> scoring;  // --scoring; nothing: the files'
  int threads = DefaultThreads();
};

inline void DeclareSessionOptions(tools::CommandLine& line, SessionArguments& a) {
  using tools::ValueKind;
  line.Operands("FILE", "the session's PBN files: hand records and results, in any of the forms\n"
                        "scoring programs write (one game a table, or a ScoreTable a board)",
                [&a](std::string_view file) {
                  a.files.emplace_back(file);
                  return std::string();
                });
  line.Text("--pair", "NAME|NUMBER", "sum up this pair's session: its number (\"7\", \"7 NS\") or a part of\n"
                                     "its players' names",
            &a.pair);
  line.Text("--count", "NAME", "the count shown beside HCP for each pair, and the one the library's\n"
                               "advice is asked for (default HCP)",
            &a.count);
  line.Choice("--scoring", {"imps", "mp"}, "IMPs against the datum or matchpoints (default: as the files'\n"
                                           "Scoring tags say, else matchpoints)",
              &a.scoringWord);
  line.Text("--html", "FILE", "the report as one HTML page, fit to print", &a.htmlPath, ValueKind::kOutputFile);
  line.Text("--csv", "FILE", "one row per board and table", &a.csvPath, ValueKind::kOutputFile);
  line.Text("--json", "FILE", "the session, board by board, with the pair's summary", &a.jsonPath,
            ValueKind::kOutputFile);
  line.Choice("--language", {"en", "ja"}, "the language of the HTML report (default en)", &a.languageWord);
  tools::AddFolderOption(line, &a.folder, "program folder holding the library the advice comes from (default: .)");
  tools::AddLibraryOption(line, &a.libraries,
                          "the library the advice comes from, instead of DIR's (.bin, .asc, .zrd,\n"
                          ".pbn); repeatable, in order");
  tools::AddDistinctOption(line, &a.libraryReading, tools::kDistinctHelp);
  tools::AddStrictOption(line, &a.libraryReading, tools::kStrictHelp);
  tools::AddThreadsOption(line, &a.threads, nullptr,
                          "threads for the double-dummy solving and the library, " + tools::ThreadsRangeText());
}

inline std::string CheckSessionArguments(SessionArguments& a) {
  if (a.files.empty()) return "no session file given: name the PBN files of the session";
  a.language = a.languageWord == "ja" ? Language::kJapanese : Language::kEnglish;
  if (a.scoringWord == "imps") a.scoring = SessionScoring::kImps;
  if (a.scoringWord == "mp") a.scoring = SessionScoring::kMatchpoints;
  const Result<CountSelection> selection = ParseCountSelection(a.count);
  int named = 0;
  if (selection)
    for (const NamedCount count : kAllNamedCounts)
      if (selection->named[static_cast<size_t>(count)]) {
        a.namedCount = count;
        ++named;
      }
  if (!selection || named != 1 || selection->AnyCombination())
    return "--count takes one of the named counts (HCP, Fifths, BUM-RAP, Controls, Zar, LTC, NLTC, "
           "Kaplan-Rubens), not '" + a.count + "'";
  if (a.pair.find_first_not_of(' ') == std::string::npos && !a.pair.empty()) return "--pair is empty";
  return std::string();
}

inline tools::ParsedArguments<SessionArguments> ParseSessionArguments(int argc, const char* const* argv) {
  return tools::ParseArguments<SessionArguments>("kestro-session", argc, argv, DeclareSessionOptions,
                                                 CheckSessionArguments);
}

}  // namespace kestro
