// kestro-simulate over the processes of an MPI job (mpirun, or Slurm's srun), the way
// kestro-makelib shares its deals: rank 0 hands out chunks of deal numbers in order to
// whichever process asks first (itself included), each process deals, judges and solves
// its chunks on its own machine's cores, and rank 0 takes the results back in deal
// order and runs the file's actions on them, so the output and the kept library are
// those of one process with the same seed. A chunk holds about two deals to solve for
// each thread of the process that asked (rank 0 learns the share of the deals that are
// solved as the run goes), and a process asks while it holds fewer than two chunks not
// yet done. A kept library being continued is taken back by rank 0 alone (its deals
// need no solving) before the chunks go out.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "simulation/simulation.h"
#include "tools/cluster/process_group.h"

namespace kestro::simulate {

// The figures of the solver threads of the whole job, added over its processes.
struct JobFigures {
  double threads = 0, busySeconds = 0;
};

// Rank 0's view of the run: the outcomes of every process's chunks in deal order.
class ClusterOutcomes : public simulation::OutcomeStream {
 public:
  // keptDeals: the deals of the kept library that plan.kept hands back.
  ClusterOutcomes(const simulation::SimulationPlan& plan, int64_t keptDeals, cluster::ProcessGroup& group);
  ~ClusterOutcomes() override;

  using OutcomeStream::Next;
  bool Next(simulation::Outcome& outcome, Status& status, std::chrono::milliseconds patience) override;
  simulation::SimulationCounts counts() const override;
  bool gaveUp() const override { return gaveUp_; }
  bool keptDealsDiffer() const override;

  // After a run that ended in good order: answers every ask with "none", takes the
  // results of the chunks still out, and adds up the solver figures of every process.
  // False when a process is lost.
  bool Finish(JobFigures& figures);

 private:
  struct Chunk {
    int64_t begin = 0, end = 0;  // deal numbers [begin, end)
    int owner = 0;
    bool done = false;  // every outcome is in
    std::vector<simulation::Outcome> outcomes;
    size_t handedOut = 0;
    int64_t solved = 0;
    std::vector<std::byte> buffer;  // a remote chunk's message
    std::unique_ptr<cluster::ProcessGroup::Receipt> receipt;
  };

  bool Serve(Status& status, bool finishing);
  // The next chunk for a process of `threads` DDS threads; false when none is left.
  bool NextChunk(int rank, int threads, int64_t& begin, int64_t& end);
  bool PumpOwn(Status& status);
  bool TakeRemote(Chunk& chunk, Status& status);
  void StartShared();

  const simulation::SimulationPlan& plan_;
  cluster::ProcessGroup& group_;
  simulation::SimulationPlan keptPlan_, ownPlan_;
  std::unique_ptr<simulation::Simulation> kept_, own_;
  std::deque<std::pair<int64_t, int64_t>> ownRanges_;
  std::deque<Chunk> chunks_;  // given out, in deal order, not yet handed on
  std::unique_ptr<cluster::ProcessGroup::Receipt> asks_;
  int told_ = 0;  // processes told that no chunk is left
  int64_t nextBegin_ = 0;
  int64_t lastNumber_ = 0, lastOutcome_ = 0;  // the last deal accounted for; the last outcome's
  int64_t produced_ = 0, solved_ = 0, ownSolved_ = 0, work_ = 0, dealtInChunks_ = 0, keptDeals_ = 0;
  bool solving_ = false, ended_ = false, gaveUp_ = false, keptDiffer_ = false;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// A process other than rank 0: asks for chunks, deals, judges and solves them, and
// sends rank 0 the outcomes of each in order. The exit status of the process.
int SolveForWriter(const simulation::SimulationPlan& plan, cluster::ProcessGroup& group);

}  // namespace kestro::simulate
