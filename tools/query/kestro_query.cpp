// kestro-query: runs a dealer input file over the deal library's deals in order, with
// the seats as they are (north is the library's north), and prints what dealer prints.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <variant>

#include "language/query_file.h"
#include "language/query_pass.h"
#include "language/query_run.h"
#include "library/deal_source.h"
#include "library/library_choice.h"
#include "tools/query/query_arguments.h"
#include "tools/common/dealer_output.h"
#include "tools/common/stop_signals.h"
#include "tools/common/terminal_progress.h"

namespace {

const kestro::tools::ToolText kQueryText{
    "kestro-query",
    {},
    "Runs the dealer input file FILE over the deals of the library, in order and with the\n"
    "seats as they are, and prints what dealer would print had it dealt those deals: the\n"
    "condition picks the deals, produce and generate limit the run, and the actions print\n"
    "(printall, print, printew, printpbn, printcompact, printoneline, printes) or sum up\n"
    "(average, frequency). tricks(seat, strain) gives the library's double-dummy tricks.\n"
    "predeal and dealer's -2 and -3 are refused: the library's deals are dealt already.\n",
    "Ctrl-C, SIGTERM or SIGHUP ends the run with the figures of the deals read so far.\n"
    "Exit status: 0 success, 1 failure (a file that cannot be read, a fault such as a division\n"
    "by zero, with its place and the deal; a run that was stopped), 2 bad arguments or a file\n"
    "that does not compile.\n",
    {}};

using kestro::tools::Tool;

bool Flush(std::string& out) { return kestro::tools::FlushToStandardOutput(out); }

int Query(const kestro::query::Arguments& arguments) {
  const Tool tool(kQueryText.name);
  std::ifstream in(arguments.file, std::ios::binary);
  if (!in) return tool.Fail("cannot read " + arguments.file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto compiled = kestro::language::CompileQueryFile(text, arguments.file);
  // A file that does not compile is refused as a bad argument is, with its place.
  if (auto* error = std::get_if<kestro::language::SourceError>(&compiled)) return tool.Refuse(error->Format());
  const kestro::language::QueryFile& query = std::get<kestro::language::QueryFile>(compiled);

  std::vector<std::filesystem::path> files(arguments.libraries.begin(), arguments.libraries.end());
  if (files.empty()) {
    std::error_code error;
    if (!std::filesystem::is_directory(arguments.folder, error))
      return tool.Fail("the folder " + arguments.folder + " does not exist");
    const kestro::LibraryChoice choice = kestro::ChooseLibraryAtStartup(arguments.folder);
    if (!choice.found) return tool.Fail(kestro::LibraryNotFoundText(arguments.folder, choice));
    files.push_back(std::filesystem::path(arguments.folder) / choice.libraryPath);
  }
  kestro::DealLibrary library;
  library.files = files;
  library.reading = arguments.reading;

  kestro::tools::TerminalProgress progress;
  kestro::language::QueryRunSettings settings;
  settings.fileName = std::filesystem::path(arguments.file).filename().string();
  settings.date = kestro::tools::TodayForPbn();
  settings.seedGiven = arguments.seedGiven;
  settings.seed = arguments.seed;
  kestro::language::QueryRun run(query, settings);

  kestro::language::QueryPassOptions options;
  options.threads = arguments.threads;
  options.stop = &kestro::tools::StopFlag();
  options.progress = [&progress](uint64_t done, uint64_t total, int64_t dealsTaken) {
    progress.ShowShare(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0, dealsTaken,
                       "deals");
  };
  options.flush = Flush;
  std::string out;
  const kestro::language::QueryPassResult result = kestro::language::RunQueryPass(library, run, options, out);
  using Outcome = kestro::language::QueryPassResult::Outcome;
  if (result.outcome == Outcome::kReadFailed || result.outcome == Outcome::kFault ||
      result.outcome == Outcome::kWriteFailed) {
    progress.EndLine();
    Flush(out);
    std::fflush(stdout);
    if (result.outcome == Outcome::kFault) return tool.Fail(result.message);
    return tool.Fail(result.outcome == Outcome::kWriteFailed ? "cannot write the output" : result.message);
  }
  const int64_t dealsRead = result.dealsRead;
  progress.EndLine();
  // A library without deals answers nothing, as every other tool says.
  if (dealsRead == 0 && !kestro::tools::StopRequested()) {
    std::string name = files.front().string();
    if (files.size() > 1) name += " and " + std::to_string(files.size() - 1) + " more files";
    Flush(out);
    return tool.Fail(name + " holds no deals: nothing was queried");
  }
  if (const kestro::Status finished = run.Finish(out, progress.Seconds()); !finished) {
    Flush(out);
    return tool.Fail(finished.message());
  }
  if (!Flush(out) || std::fflush(stdout) != 0) return tool.Fail("cannot write the output");
  if (kestro::tools::StopRequested())
    return tool.Fail("interrupted after " + std::to_string(dealsRead) + " deals: the figures above are of those deals");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return kestro::tools::RunTool<kestro::query::Arguments>(Tool(kQueryText.name), kQueryText, argc, argv,
                                                           kestro::query::Declare, kestro::query::Check, Query);
}
