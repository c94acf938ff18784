#include "tools/makelib/mpi_run.h"

#include <iostream>
#include <thread>
#include <vector>

#include "library/random_deal.h"
#include "tools/common/stop_signals.h"

namespace kestro::makelib {
namespace {

// Hands the solver the deals given to this process while it has room; closes it once
// every deal is in and no more will come.
void Feed(kestro::SolveQueue& queue, GivenDeals& given, const Arguments& a) {
  while (!queue.Full()) {
    const auto next = given.NextToQueue();
    if (!next) {
      if (given.finished()) queue.Close();
      return;
    }
    queue.Push(kestro::RandomDeal(a.seed, static_cast<uint64_t>(a.first + *next)));
  }
}

// Whether this process should take one more chunk: its solver has room for it beside the
// deals it holds and those given but not yet handed to it, and fewer than two deals a
// thread wait to be begun. A process thus holds just enough work ahead to keep every
// thread busy (the room behind a slow deal is for the solved deals that wait for it),
// and the chunks go to the processes as fast as each solves.
bool WantsAChunk(const kestro::SolveQueue& queue, const GivenDeals& given, const DealSplit& split) {
  return queue.capacity() - queue.Pending() - given.Unqueued() >= split.chunkDeals &&
         queue.Waiting() + given.Unqueued() < 2 * queue.threads();
}

}  // namespace

Figures ShareFigures(const kestro::SolveQueue& queue, ProcessGroup& group) {
  Figures figures{static_cast<double>(queue.threads()), queue.BusySeconds(), queue.StarvedSeconds(), queue.OpenSeconds()};
  for (double* figure : {&figures.threads, &figures.busy, &figures.starved, &figures.open}) group.SumToWriter(*figure);
  return figures;
}

bool Dispatch::Serve(kestro::SolveQueue& queue, const Arguments& a, bool& lost) {
  while (asks_) {
    if (!asks_->Arrived(lost)) {
      if (lost) return false;
      break;
    }
    const int rank = asks_->source();
    const auto chunk = ledger.Give(rank);
    if (!chunk) ++told_;
    const int64_t grant = chunk.value_or(-1);
    if (!group_.Grant(rank, {&grant, 1})) {
      lost = true;
      return false;
    }
    asks_ = AllTold() ? nullptr : group_.ListenForAsks();
  }
  while (!own_.finished() && WantsAChunk(queue, own_, split_)) {
    if (const auto chunk = ledger.Give(0)) own_.Add(*chunk);
    else own_.Finish();
  }
  Feed(queue, own_, a);
  return true;
}

int SolveForWriter(const Arguments& a, const DealSplit& split, ProcessGroup& group, kestro::SolveQueue& queue) {
  GivenDeals given(split);
  int64_t granted = -1;
  std::unique_ptr<ProcessGroup::Receipt> ask;
  // Takes in a grant that came, asks again when there is room, feeds the solver; false
  // when rank 0 is lost or the run was interrupted.
  const auto refill = [&] {
    bool lost = false;
    if (ask && ask->Arrived(lost)) {
      if (granted < 0) given.Finish();
      else given.Add(granted);
      ask.reset();
    }
    if (lost || kestro::tools::StopRequested()) return false;
    if (!ask && !given.finished() && WantsAChunk(queue, given, split)) ask = group.AskForChunk({&granted, 1});
    Feed(queue, given, a);
    return true;
  };
  std::vector<kestro::TrickTable> chunk(static_cast<size_t>(split.chunkDeals));
  while (!given.Done()) {
    if (!refill()) return 1;
    if (!given.HasChunk()) {
      std::this_thread::sleep_for(kPoll);
      continue;
    }
    const int64_t k = given.Oldest(), count = split.ChunkSize(k);
    for (int64_t j = 0; j < count;) {
      if (!refill()) return 1;
      bool ready = false;
      if (const kestro::Status solved = queue.Pop(chunk[static_cast<size_t>(j)], ready, kPopWait); !solved) {
        std::cerr << "kestro-makelib: rank " << group.rank() << ": " << solved.message() << " at deal "
                  << a.first + split.ChunkBegin(k) + j << "\n";
        group.AbortAll(1);
      }
      if (ready) ++j;
    }
    const auto sent = group.SendToWriter(std::as_bytes(std::span(chunk.data(), static_cast<size_t>(count))));
    for (bool lost = false; !sent->Arrived(lost);) {
      if (lost || !refill()) return 1;
      std::this_thread::sleep_for(kPoll);
    }
    given.Sent();
  }
  ShareFigures(queue, group);
  return 0;
}

}  // namespace kestro::makelib
