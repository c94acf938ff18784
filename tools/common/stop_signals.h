// Ctrl-C (SIGINT), SIGTERM (a launcher's or the system's) and SIGHUP (a terminal that
// hangs up, a logout) stop a tool the same way in every tool, from the moment its
// arguments are read (RunTool catches them): the first asks the work to stop after what
// it is doing, so the tool ends saying what was done and leaves no half-written file;
// a second, a second or more later, ends the program at once.
#pragma once

#include <atomic>

namespace kestro::tools {

// From now on the three signals ask the work to stop. System calls under way go on
// (SA_RESTART), so a read is never cut short: the work looks at StopRequested.
void CatchStopSignals();
// Whether a stop was asked for.
bool StopRequested();
// The signal that asked for it; 0 while none came.
int StopSignal();
// The flag that a pass polls (passes take a std::atomic<bool>*); a pass may raise it
// too, to stop itself (a run-time fault of an expression).
std::atomic<bool>& StopFlag();

}  // namespace kestro::tools
