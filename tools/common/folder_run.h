// The start of a tool's run in a program folder, as the window starts one: the folder
// must exist, its lock is taken for the whole run (with wait, after the program in the
// way has ended), then StartRunInFolder chooses the library and settles the results in
// DataFiles. Every note of the start is said on standard error.
#pragma once

#include <string>

#include "files/folder_lock.h"
#include "scan/folder_startup.h"
#include "scan/run_state.h"
#include "tools/common/tool_main.h"

namespace kestro::tools {

struct FolderRunRequest {
  std::string folder;  // as given on the command line
  FolderLockKind lock = FolderLockKind::kExclusive;
  bool wait = false;
  LibraryRequest library;
  // The end of the sentence that says a start failed: "nothing was scanned".
  std::string nothingDone;
};

// kExitSuccess when the run may go on with state (its folder made absolute) and lock
// held; otherwise the exit status, the reason said.
int StartFolderRun(const Tool& tool, const FolderRunRequest& request, RunState& state, FolderLock& lock);

// Each line of a text on standard error after the tool's name.
void SayLines(const Tool& tool, const std::string& lines);

}  // namespace kestro::tools
