// The faults of the moves of results (scan/move_faults.h) for the tests' programs, read
// from the environment variable KESTRO_TEST_MOVE_FAULT:
//   mkdir      the folder for results set aside cannot be created;
//   kill-at-N  the process kills itself at step N (from 0) of its journaled moves,
//              counted over all the moves of the run: a move of n files takes n + 2
//              steps (before its journal is written, before each file, before the
//              journal is removed), so a swap back that sets one library's results
//              aside and restores the other's can be killed in either.
// Linked into a test program, these definitions stand in for the programs' own, which
// bring about no fault.
#include <csignal>
#include <cstdlib>
#include <string>

#include "scan/move_faults.h"

namespace kestro {
namespace {

std::string MoveFault() {
  const char* fault = std::getenv("KESTRO_TEST_MOVE_FAULT");
  return fault != nullptr ? std::string(fault) : std::string();
}

}  // namespace

bool MoveFolderRefused() { return MoveFault() == "mkdir"; }

void BeforeMoveStep() {
  static size_t step = 0;
  const std::string fault = MoveFault();
  if (fault.rfind("kill-at-", 0) == 0 && fault.substr(8) == std::to_string(step)) std::raise(SIGKILL);
  ++step;
}

}  // namespace kestro
