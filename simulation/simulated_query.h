// A dealer input file run over a simulation's deals, as kestro-query runs one over a
// library's: the condition was judged by the simulation, the actions run on the
// produced deals in deal order through the file's QueryRun, and the deals left out
// are counted as generated. What the actions print is the same on any number of threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "simulation/simulation.h"
#include "base/status.h"
#include "language/query_run.h"

namespace kestro::simulation {

struct SimulatedQueryOptions {
  const std::atomic<bool>* stop = nullptr;  // set from outside (Ctrl-C): the run ends at the next deal
  // Called now and then (at least every tenth of a second) with the figures so far.
  std::function<void(const SimulationCounts&)> progress;
  // Writes out what the actions printed and clears it; false when it cannot.
  std::function<bool(std::string& out)> flush;
  // Each produced deal, before the actions see it (the kept library); an error ends
  // the run.
  std::function<Status(const Outcome&)> keep;
  // When this many deals were solved and none met the condition, the run ends (0:
  // never); a bound on the deals dealt is the plan's giveUpAfter.
  int64_t solvedWithoutProduct = 0;
};

struct SimulatedQueryResult {
  enum class Ending {
    kDone,        // a limit of the file was reached
    kStopped,     // options.stop was set
    kNoneMet,     // the plan's giveUpAfter deals, or solvedWithoutProduct, and none met the condition
    kFault,       // a fault of an expression (message as the tools print it)
    kFailed,      // the solver, the kept library or the simulation failed (message)
    kWriteFailed  // options.flush failed
  };
  Ending ending = Ending::kDone;
  std::string message;
  SimulationCounts counts;
};

// Runs the file's actions over the simulation until it ends or stops; the end of the
// run (QueryRun::Finish) is the caller's.
SimulatedQueryResult RunSimulatedQuery(OutcomeStream& simulation, language::QueryRun& run,
                                       const SimulatedQueryOptions& options, std::string& out);

}  // namespace kestro::simulation
