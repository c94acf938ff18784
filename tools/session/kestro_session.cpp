// kestro-session: a club's session board by board. Reads the session's PBN files (hand
// records and every table's result), and shows for each board the double-dummy table,
// par, and each table's contract against the double-dummy result of that contract, its
// score against par and against the field (IMPs against the datum, or matchpoints);
// then a pair's summary. Writes the same as CSV, JSON and an HTML report.

#include <cstdio>

#include "sessions/session_analysis.h"
#include "sessions/session_html.h"
#include "sessions/session_reader.h"
#include "sessions/session_report.h"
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
  std::vector<std::filesystem::path> files(arguments.files.begin(), arguments.files.end());
  kestro::Session session;
  if (kestro::Status read = kestro::ReadSession(files, session); !read) return tool.Fail(read.message());
  if (arguments.scoring) session.scoring = *arguments.scoring;

  std::vector<std::optional<kestro::Par>> pars(session.boards.size());
  const kestro::SessionAnalysis analysis = kestro::AnalyseSession(session, pars);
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
