// The one main of the tools. A tool names itself, declares its options in a table
// (command_line.h) and checks them across options; RunTool answers --help and
// --version, refuses bad arguments with exit status 2 and otherwise runs the tool,
// with Ctrl-C, SIGTERM and SIGHUP asking it to stop (stop_signals.h).
// Every message of a tool starts with its name: "kestro-scan: ...".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/command_line.h"
#include "tools/common/stop_signals.h"

namespace kestro::tools {

// The exit status of every tool.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailed = 1;        // the work failed, or was stopped
inline constexpr int kExitBadArguments = 2;  // refused before any work began

// What --help and --version say around the table's options.
struct ToolText {
  std::string name;                // "kestro-scan"
  std::vector<std::string> forms;  // the synopsis (CommandLine::Usage); empty: every option
  std::string about;               // what the tool does, before the options
  std::string notes;               // after the options: files written, exit status
  // More for --version, in brackets after the version ("DDS 2.9.0"); may be empty.
  std::function<std::string()> versionNote;
};

// A running tool: its name on every message. On the ranks of an MPI job but the first
// it keeps quiet, so that a job speaks once.
class Tool {
 public:
  explicit Tool(std::string name, bool speaks = true) : name_(std::move(name)), speaks_(speaks) {}

  const std::string& name() const { return name_; }
  bool speaks() const { return speaks_; }
  // "name: message" on standard error.
  void Say(std::string_view message) const;
  // Says the message; the exit status of a run that failed.
  int Fail(std::string_view message) const;
  // Says why the arguments are refused (a sentence, and where to read more; a language
  // error with its place and caret as it stands); the exit status of bad arguments.
  int Refuse(std::string_view message) const;

 private:
  std::string name_;
  bool speaks_;
};

std::string HelpText(const ToolText& text, const CommandLine& line);
// "kestro-scan 1.2", "kestro-makelib 1.2 (DDS 2.9.0, with MPI)"
std::string VersionText(const ToolText& text);

template <typename Arguments>
using DeclareOptions = void (*)(CommandLine&, Arguments&);
// The checks across options once every argument is taken (and whatever must compile
// before the work, such as a condition): an empty text, or the refusal.
template <typename Arguments>
using CheckArguments = std::string (*)(Arguments&);

template <typename Arguments>
struct ParsedArguments {
  Arguments arguments;
  ParseOutcome outcome;
};

// The command line read by the table that declared its options into arguments, the
// files it names checked (CheckGivenFiles), then checked across options.
template <typename Arguments>
ParseOutcome ReadCommandLine(const CommandLine& line, Arguments& arguments, int argc, const char* const* argv,
                             CheckArguments<Arguments> check) {
  ParseOutcome outcome = line.Parse(argc, argv);
  if (outcome.Run())
    if (std::string failed = CheckGivenFiles(line, outcome.files); !failed.empty())
      outcome = {ParseOutcome::Kind::kFailed, std::move(failed), {}};
  if (outcome.Run() && check != nullptr)
    if (std::string refused = check(arguments); !refused.empty())
      outcome = {ParseOutcome::Kind::kRefused, std::move(refused), {}};
  return outcome;
}

// The arguments of a tool, for its tests and fuzz targets.
template <typename Arguments>
ParsedArguments<Arguments> ParseArguments(const std::string& program, int argc, const char* const* argv,
                                          DeclareOptions<Arguments> declare, CheckArguments<Arguments> check) {
  ParsedArguments<Arguments> parsed;
  CommandLine line(program);
  declare(line, parsed.arguments);
  parsed.outcome = ReadCommandLine(line, parsed.arguments, argc, argv, check);
  return parsed;
}

void PrintHelp(const Tool& tool, const ToolText& text, const CommandLine& line);
void PrintVersion(const Tool& tool, const ToolText& text);

// The main of a tool: the exit status.
template <typename Arguments>
int RunTool(const Tool& tool, const ToolText& text, int argc, const char* const* argv,
            DeclareOptions<Arguments> declare, CheckArguments<Arguments> check,
            const std::function<int(const Arguments&)>& run) {
  Arguments arguments;
  CommandLine line(tool.name());
  declare(line, arguments);
  const ParseOutcome outcome = ReadCommandLine(line, arguments, argc, argv, check);
  switch (outcome.kind) {
    case ParseOutcome::Kind::kHelp:
      PrintHelp(tool, text, line);
      return kExitSuccess;
    case ParseOutcome::Kind::kVersion:
      PrintVersion(tool, text);
      return kExitSuccess;
    case ParseOutcome::Kind::kRefused:
      return tool.Refuse(outcome.message);
    case ParseOutcome::Kind::kFailed:
      return tool.Fail(outcome.message);
    case ParseOutcome::Kind::kRun:
      break;
  }
  CatchStopSignals();
  return run(arguments);
}

}  // namespace kestro::tools
