// A query's pass over a deal library: the deals read and tested against the condition,
// on the one deal pass's workers (library/deal_pass.h) when testing them costs more than
// reading them (the first deals, taken on one thread, tell), and the actions run in
// deal order on the caller's thread, so the output is the same whatever the number of
// threads. Memory is a few units of deals, whatever the library's size.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "language/query_run.h"
#include "library/deal_pass.h"

namespace kestro::language {

struct QueryPassOptions {
  int threads = 1;  // at most; the pass starts only those that pay
  // Every one of the threads judges from the first deal on, whatever it costs (the
  // tests check that the output is the same).
  bool allThreads = false;
  const std::atomic<bool>* stop = nullptr;  // set from outside (Ctrl-C): the pass ends after the current unit
  // Called between units with how far the reading has come (DealPass::Progress) and the
  // deals taken so far.
  std::function<void(uint64_t done, uint64_t total, int64_t dealsTaken)> progress;
  // Writes out what the actions printed and clears it; false when it cannot.
  std::function<bool(std::string& out)> flush;
};

struct QueryPassResult {
  enum class Outcome { kDone, kStopped, kReadFailed, kFault, kWriteFailed };
  Outcome outcome = Outcome::kDone;
  std::string message;  // kReadFailed: the reader's; kFault: the fault as the tools print it
  int64_t dealsRead = 0;
};

// Runs `run` over the library until it ends or a limit of the file is reached. What the
// actions print goes to `out`, handed to options.flush now and then; the end of the run
// (QueryRun::Finish) is the caller's.
QueryPassResult RunQueryPass(const DealLibrary& library, QueryRun& run, const QueryPassOptions& options,
                             std::string& out);

}  // namespace kestro::language
