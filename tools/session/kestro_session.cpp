// kestro-session: a club's session board by board. Reads the session's PBN files (hand
// records and every table's result), and shows for each board the double-dummy table,
// par, and each table's contract against the double-dummy result of that contract, its
// score against par and against the field (IMPs against the datum, or matchpoints);
// then a pair's summary. Writes the same as CSV, JSON and an HTML report.

#include <cstdio>

#include "sessions/session_html.h"
#include "library/deal_source.h"
#include "library/library_choice.h"
#include "sessions/session_report.h"
#include "sessions/session_run.h"
#include "tools/common/stop_signals.h"
#include "tools/session/session_arguments.h"

namespace {

const kestro::tools::ToolText kSessionText{
    "kestro-session",
    {"FILE...", "--pair", "--count", "--scoring", "--html", "--csv", "--json", "--language", "--library", "--folder"},
    "Your session's boards: reads the PBN files a club's scoring program writes (the hand\n"
    "records and every table's contract, declarer, result and score) and shows each board's\n"
    "double-dummy table and par, and for each table the contract against the double-dummy\n"
    "result of that contract, the score against par and against the field (IMPs against the\n"
    "datum of the other tables, or matchpoints); then a pair's summary: the boards where it\n"
    "lost most against par (in the bidding, and in the play or defence) and against the field.\n"
    "Beside each board, what the numbers advise each side: its points, shapes and fit, and\n"
    "how often game and slam make for such pairs in the library, and whether bidding them\n"
    "pays. Boards without double-dummy tags are solved with DDS.\n",
    "The datum of a table is the mean of the other tables' scores, the highest and lowest left\n"
    "out when four or more other tables played the board, rounded to the nearest ten.\n"
    "Adjusted scores and unknown results are shown and not counted. --html, --csv and --json\n"
    "are written whole.\n"
    "Exit status: 0 success, 1 failure (a file refused: the message names the file, line and\n"
    "board), 2 bad arguments.\n",
    {}};

using kestro::tools::Tool;

// The library the advice comes from: the files of --library, else the folder's own.
// Nothing when there is none: the report goes without the advice.
std::optional<kestro::AnalysisSource> AdviceLibrary(const kestro::SessionArguments& arguments, const Tool& tool,
                                                    kestro::Status& failure) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::absolute(arguments.folder, error);
  kestro::AnalysisSource source;
  source.folder = folder;
  source.libraryReading = arguments.libraryReading;
  std::vector<std::string> libraries = arguments.libraries;
  if (libraries.empty()) {
    source.library = kestro::ChooseLibraryAtStartup(folder);
    // The report says that it goes without the advice, and why.
    if (!source.library.found) return std::nullopt;
    if (arguments.libraryReading.distinct || arguments.libraryReading.strict)
      libraries.push_back((folder / source.library.libraryPath).string());
  }
  if (!libraries.empty()) {
    for (const std::string& name : libraries) source.libraryFiles.push_back(std::filesystem::absolute(name, error));
    kestro::DealSource files;
    failure = files.Open(source.libraryFiles, source.libraryReading);
    int64_t deals = 0;
    if (failure) failure = files.CountDeals(deals);
    if (!failure) return std::nullopt;
    if (const std::string account = files.AccountText(); !account.empty()) tool.Say(account);
    source.library.found = true;
    source.library.dealCount = deals;
    source.library.libraryPath = libraries.front();
    if (libraries.size() > 1) source.library.libraryPath += " and " + std::to_string(libraries.size() - 1) + " more files";
  }
  return source;
}

int RunSession(const kestro::SessionArguments& arguments) {
  const Tool tool(kSessionText.name);
  kestro::SessionRunOptions options;
  kestro::Status libraryFailure = kestro::Status::Ok();
  options.library = AdviceLibrary(arguments, tool, libraryFailure);
  if (!libraryFailure) return tool.Fail(libraryFailure.message());
  options.count = arguments.namedCount;
  options.files.assign(arguments.files.begin(), arguments.files.end());
  options.scoring = arguments.scoring;
  options.threads = arguments.threads;
  options.stop = &kestro::tools::StopFlag();
  kestro::SessionRun run;
  if (kestro::Status done = kestro::RunSession(options, run); !done) return tool.Fail(done.message());
  if (run.stopped || kestro::tools::StopRequested()) return tool.Fail("interrupted; no file was written");
  const kestro::Session& session = run.session;
  const kestro::SessionAnalysis& analysis = run.analysis;
  kestro::SessionReport report;
  report.session = &session;
  report.analysis = &analysis;
  report.advice = &run.advice;
  if (!arguments.pair.empty()) {
    kestro::SessionPairId pair;
    if (kestro::Status found = kestro::FindPair(session, arguments.pair, pair); !found)
      return tool.Fail(found.message());
    report.pair = kestro::SummarisePair(session, analysis, pair);
  }
  if (!arguments.csvPath.empty())
    if (kestro::Status written = kestro::WriteSessionCsv(arguments.csvPath, report); !written)
      return tool.Fail(written.message());
  if (!arguments.jsonPath.empty())
    if (kestro::Status written = kestro::WriteSessionJson(arguments.jsonPath, report); !written)
      return tool.Fail(written.message());
  if (!arguments.htmlPath.empty())
    if (kestro::Status written = kestro::WriteSessionHtml(arguments.htmlPath, report, arguments.language); !written)
      return tool.Fail(written.message());
  const std::string text = kestro::FormatSessionText(report);
  // printf, which the build's fortified C library checks, as the other tools' output is.
  std::printf("%s", text.c_str());
  return kestro::tools::kExitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  return kestro::tools::RunTool<kestro::SessionArguments>(Tool(kSessionText.name), kSessionText, argc, argv,
                                                           kestro::DeclareSessionOptions,
                                                           kestro::CheckSessionArguments, RunSession);
}
