// kestro-session: a club's session board by board. Reads the session's PBN files (hand
// records and every table's result), and shows for each board the double-dummy table,
// par, and each table's contract against the double-dummy result of that contract, its
// score against par and against the field (IMPs against the datum, or matchpoints);
// then a pair's summary. Writes the same as CSV, JSON and an HTML report.

#include <cstdio>

#include "sessions/session_html.h"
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
    "Boards without double-dummy tags are solved with DDS.\n",
    "The datum of a table is the mean of the other tables' scores, the highest and lowest left\n"
    "out when four or more other tables played the board, rounded to the nearest ten.\n"
    "Adjusted scores and unknown results are shown and not counted. --html, --csv and --json\n"
    "are written whole.\n"
    "Exit status: 0 success, 1 failure (a file refused: the message names the file, line and\n"
    "board), 2 bad arguments.\n",
    {}};

using kestro::tools::Tool;

int RunSession(const kestro::SessionArguments& arguments) {
  const Tool tool(kSessionText.name);
  kestro::SessionRunOptions options;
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
  std::fwrite(text.data(), 1, text.size(), stdout);
  return kestro::tools::kExitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  return kestro::tools::RunTool<kestro::SessionArguments>(Tool(kSessionText.name), kSessionText, argc, argv,
                                                           kestro::DeclareSessionOptions,
                                                           kestro::CheckSessionArguments, RunSession);
}
