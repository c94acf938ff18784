// A simulation: deals dealt at random around a predeal, judged by a condition and
// solved double dummy, handed out in deal order. Threads deal and judge blocks of deal
// numbers; the deals that meet the condition (and those whose condition needs tricks)
// go to DDS's threads, asking only the counts the plan names; the caller takes the
// produced deals one by one, in the order of their numbers, with the number of deals
// left out before each, so what it makes of them is the same on any number of threads.
// Memory is a few blocks and the solver's queue, whatever the number of deals.
//
//   Simulation simulation(plan);
//   for (Outcome outcome; simulation.Next(outcome, status) && outcome.kind != Outcome::Kind::kEnd;) ...
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "simulation/simulation_plan.h"
#include "base/status.h"
#include "language/expression.h"

namespace kestro::simulation {

struct Outcome {
  enum class Kind {
    kProduced,  // deal `number` met the condition; its cards and solved counts
    kFault,     // the condition could not be judged on deal `number` (fault says why)
    kProgress,  // nothing to hand out yet: leftOutBefore deals more were left out
    kRangeEnd,  // the given range that ends with deal `number` is done
    kEnd,       // the last deal was dealt, or enough were produced
  };
  Kind kind = Kind::kEnd;
  // Deals dealt, in order, since the last outcome that did not meet the condition.
  int64_t leftOutBefore = 0;
  int64_t number = 0;
  CardHolders cards{};
  TrickTable tricks{};   // the counts of `solved`; the others 0
  TrickRequest solved;   // what was solved, or taken from the kept library
  language::EvaluationFault fault;
};

// The figures of a run so far.
struct SimulationCounts {
  int64_t dealt = 0;     // deals judged, in deal order (those handed out and left out)
  int64_t produced = 0;  // handed out as produced
  int64_t solved = 0;    // deals solved by DDS (produced or left out)
  int64_t kept = 0;      // produced deals taken from the kept library
  double seconds = 0;
};

// What hands out a simulation's outcomes in deal order: a simulation in this process,
// or, in a cluster run, rank 0's merger of what every process dealt and solved.
class OutcomeStream {
 public:
  virtual ~OutcomeStream() = default;
  // The next outcome; a kProgress comes at least every `patience` while no deal is
  // ready, so the caller can show progress and stop. False with status set when DDS
  // fails, or a kept deal is not the deal this run produces there.
  virtual bool Next(Outcome& outcome, Status& status, std::chrono::milliseconds patience) = 0;
  bool Next(Outcome& outcome, Status& status) { return Next(outcome, status, std::chrono::milliseconds(100)); }
  virtual SimulationCounts counts() const = 0;
  // Whether the run ended because plan.giveUpAfter deals were dealt and none produced.
  virtual bool gaveUp() const = 0;
  // Whether Next failed because a kept deal is not the deal this run produces there:
  // the kept library came from another file, seed or swapping.
  virtual bool keptDealsDiffer() const = 0;
};

class Simulation : public OutcomeStream {
 public:
  // The plan must outlive the simulation. DDS's memory is the process's: one simulation
  // that solves at a time.
  explicit Simulation(const SimulationPlan& plan);
  ~Simulation();  // waits for the DDS searches under way, drops the rest
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  using OutcomeStream::Next;
  bool Next(Outcome& outcome, Status& status, std::chrono::milliseconds patience) override;
  SimulationCounts counts() const override;
  bool gaveUp() const override;
  bool keptDealsDiffer() const override;
  // DDS threads (0 when nothing is solved) and threads that deal.
  int solverThreads() const;
  int dealerThreads() const;
  // Share of the DDS threads' time spent solving while deals waited to be solved.
  double SolverBusyShare() const;
  // Seconds the DDS threads spent solving, added over the threads.
  double SolverBusySeconds() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A deal's cards and tricks as the language and the tallies see them.
void FillDeal(const CardHolders& cards, const TrickTable& tricks, Deal& deal);

}  // namespace kestro::simulation
