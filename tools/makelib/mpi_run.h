// The sharing of one library's deals among the processes of an MPI job, in chunks:
// rank 0 hands them out (to itself too) and writes the results, every other rank asks
// for chunks, solves them and sends them back. A run of one process is the same run
// with nobody to ask.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "tools/makelib/deal_split.h"
#include "tools/makelib/makelib_arguments.h"
#include "tools/cluster/process_group.h"
#include "solver/solve_queue.h"

namespace kestro::makelib {

using cluster::ProcessGroup;

// How long the main thread waits for a solved deal before it looks at its messages again.
constexpr std::chrono::milliseconds kPopWait(5);
// Its pause between looks while it waits on a message.
constexpr std::chrono::microseconds kPoll(200);

// The solver threads' figures of the whole job, added over its processes at rank 0.
struct Figures {
  double threads = 0, busy = 0, starved = 0, open = 0;
};
Figures ShareFigures(const kestro::SolveQueue& queue, ProcessGroup& group);

// Rank 0's handing out of the chunks: to itself while its solver has room, and to each
// process that asks, until none is left and every process has been told so.
class Dispatch {
 public:
  Dispatch(const DealSplit& split, ProcessGroup& group) : ledger(split), split_(split), group_(group), own_(split) {
    if (group.size() > 1) asks_ = group.ListenForAsks();
  }

  // Answers the asks that have come and gives the writer's solver its chunks; false
  // (with lost set) when a process is lost.
  bool Serve(kestro::SolveQueue& queue, const Arguments& a, bool& lost);
  bool AllTold() const { return told_ == group_.size() - 1; }
  // The writer's own chunks.
  GivenDeals& own() { return own_; }

  ChunkLedger ledger;

 private:
  DealSplit split_;
  ProcessGroup& group_;
  GivenDeals own_;
  std::unique_ptr<ProcessGroup::Receipt> asks_;
  int told_ = 0;  // processes told that no chunk is left
};

// A process other than the writer: asks rank 0 for chunks while its solver has room,
// and hands rank 0 the results of each, oldest first.
int SolveForWriter(const Arguments& a, const DealSplit& split, ProcessGroup& group, kestro::SolveQueue& queue);

}  // namespace kestro::makelib
