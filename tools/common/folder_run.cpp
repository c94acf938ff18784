#include "tools/common/folder_run.h"

#include <filesystem>
#include <system_error>

#include "scan/run_folder.h"
#include "tools/common/stop_signals.h"

namespace kestro::tools {

void SayLines(const Tool& tool, const std::string& lines) {
  size_t start = 0;
  while (start < lines.size()) {
    const size_t end = std::min(lines.find('\n', start), lines.size());
    tool.Say(std::string_view(lines).substr(start, end - start));
    start = end + 1;
  }
}

int StartFolderRun(const Tool& tool, const FolderRunRequest& request, RunState& state, FolderLock& lock) {
  std::error_code error;
  state.folder = std::filesystem::absolute(request.folder, error);
  if (error || !std::filesystem::is_directory(state.folder, error))
    return tool.Fail("the folder " + request.folder + " does not exist");
  const Status taken = TakeProgramFolder(state.folder, lock, request.lock, tool.name(), request.wait,
                                         [&tool](const std::string& message) { tool.Say(message); }, &StopFlag());
  if (!taken) return tool.Fail(taken.message());
  const FolderStartup started = StartRunInFolder(state, lock, request.library);
  SayLines(tool, StartupNotesText(started.notes));
  switch (started.outcome) {
    case StartupOutcome::kReady:
      return kExitSuccess;
    case StartupOutcome::kLibraryNotFound:
      return tool.Fail(LibraryNotFoundText(state.folder, state.library));
    case StartupOutcome::kFailed:
      break;
  }
  return tool.Fail(started.failure + "; " + request.nothingDone);
}

}  // namespace kestro::tools
