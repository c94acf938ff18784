/*
 * Splits one run of numbered random deals into chunks that several processes solve, and merges the
 * results back into one stream in deal order. On rank 0, ClusterOutcomes grants chunks to the
 * processes that ask and to its own engine, and queues them; Next hands on outcomes from the front
 * chunk alone, which is what keeps the order. The other ranks run SolveForWriter, a loop that
 * asks, solves and sends packed outcomes in the order of its grants. After a run that ended well
 * Finish must follow, as it answers the remaining asks and pairs with the closing sums of
 * SolveForWriter.
 */
#include "tools/simulate/cluster_run.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <thread>

#include "tools/common/stop_signals.h"

namespace kestro::simulate {
namespace {

using simulation::Outcome;

// How long the main thread waits between looks at its messages.
constexpr std::chrono::microseconds kPoll(200);
// Bounds of a chunk: deals judged at once by a process; and its size where nothing is
// solved (dealing and judging only).
constexpr int64_t kMinChunk = 16, kMaxChunk = 65536, kDealingChunk = 16384;
// Deals dealt and judged at the start, so the first chunks hold about the deals to
// solve that they should.
constexpr int64_t kSampleDeals = 4096;

// A chunk's results as they travel: the header, then an entry per outcome.
struct ChunkHeader {
  int64_t begin = 0, end = 0, outcomes = 0, solved = 0;
};
// Leaves out the cards, since the receiver deals them again from the number with the same plan.
// Only produced deals and faults are packed; a deal that fails the condition shows merely as a gap
// in the numbers.
struct PackedOutcome {
  int64_t number = 0;
  uint32_t solved = 0;  // TrickRequest::Bits
  int32_t faultOffset = 0;
  uint8_t kind = 0;  // 0 produced, 1 a fault
  uint8_t faultKind = 0;
  uint8_t tricks[kSeats * kDenominations]{};
  // Brings the entry to 40 bytes by name (8 + 4 + 4 + 1 + 1 + 20 + 2), so no byte of a message is
  // left unset.
  uint8_t unused[2]{};
};
static_assert(sizeof(PackedOutcome) == 40);

// Serves both as the size of a message and as the offset of an entry: the header alone is 32
// bytes, and 2 gives 112, which is where entry 2 starts, counting from 0.
size_t MessageBytes(int64_t deals) {
  return sizeof(ChunkHeader) + static_cast<size_t>(deals) * sizeof(PackedOutcome);
}

PackedOutcome Pack(const Outcome& outcome) {
  PackedOutcome packed;
  packed.number = outcome.number;
  packed.solved = outcome.solved.Bits();
  packed.kind = outcome.kind == Outcome::Kind::kFault ? 1 : 0;
  packed.faultKind = static_cast<uint8_t>(outcome.fault.kind);
  packed.faultOffset = outcome.fault.offset;
  std::memcpy(packed.tricks, outcome.tricks.tricks, sizeof packed.tricks);
  return packed;
}

Outcome Unpack(const PackedOutcome& packed, const simulation::SimulationPlan& plan) {
  Outcome outcome;
  outcome.kind = packed.kind == 1 ? Outcome::Kind::kFault : Outcome::Kind::kProduced;
  outcome.number = packed.number;
  // The cards are the deal of its number: dealt again here rather than sent.
  outcome.cards = simulation::DealOf(plan, packed.number);
  outcome.solved = TrickRequest::FromBits(packed.solved);
  std::memcpy(outcome.tricks.tricks, packed.tricks, sizeof packed.tricks);
  outcome.fault.kind = static_cast<language::EvaluationFault::Kind>(packed.faultKind);
  outcome.fault.offset = packed.faultOffset;
  return outcome;
}

// The share of deals that go to the solver, from a sample judged here.
double SampleShare(const simulation::SimulationPlan& plan, int64_t first) {
  if (plan.condition == nullptr) return 1;
  const int64_t last = std::min(plan.lastDeal, first + kSampleDeals - 1);
  int64_t candidates = 0;
  Deal deal;
  for (int64_t number = first; number <= last; ++number) {
    simulation::FillDeal(simulation::DealOf(plan, number), TrickTable{}, deal);
    language::DealContext context{&deal};
    context.unknownTricks = TrickRequest::Every().Bits();
    language::EvaluationFault fault;
    const double value = plan.condition->Evaluate(context, fault);
    // A deal that faults is counted with those that meet the condition, so in doubt the share
    // comes out larger and the first chunks smaller.
    candidates += fault || value != 0;
  }
  // One is added above and below to keep the share over zero: no candidate among 4096 deals gives
  // 1/4097, and 409 candidates give 410/4097, about 0.1.
  return (static_cast<double>(candidates) + 1) / (static_cast<double>(last - first + 1) + 1);
}

}  // namespace

ClusterOutcomes::ClusterOutcomes(const simulation::SimulationPlan& plan, int64_t keptDeals,
                                 cluster::ProcessGroup& group)
    : plan_(plan), group_(group) {
  solving_ = !plan.producedTricks.Empty() || !plan.conditionTricks.Empty();
  // The others' asks wait here while a kept library is taken back, and are answered
  // once the chunks go out (or with "none" when the kept deals were the whole run).
  if (group_.size() > 1) asks_ = group_.ListenForAsks();
  nextBegin_ = plan.firstDeal;
  // Starting one before the first deal makes counts() report zero dealt and the first gap come out
  // right: with a first deal of 1, an outcome at 4 has 3 deals left out before it.
  lastNumber_ = lastOutcome_ = plan.firstDeal - 1;
  if (plan.kept && keptDeals > 0) {
    // The kept deals first, here alone: they need no solving, only dealing again.
    keptPlan_ = plan;
    keptPlan_.giveUpAfter = 0;
    // The kept engine stops where the kept deals do: with 1000 deals asked for and 300 kept the
    // limit is 300, and Next shares out the rest.
    keptPlan_.produceLimit = std::min(plan.produceLimit, keptDeals);
    kept_ = std::make_unique<simulation::Simulation>(keptPlan_);
  } else {
    StartShared();
  }
}

ClusterOutcomes::~ClusterOutcomes() = default;

void ClusterOutcomes::StartShared() {
  kept_.reset();
  ownPlan_ = plan_;
  ownPlan_.kept = nullptr;
  ownPlan_.giveUpAfter = 0;
  // This engine sees only rank 0's chunks, so the limits on produced deals and on giving up are
  // lifted here and applied by Next to the merged stream.
  ownPlan_.produceLimit = INT64_MAX;
  ownPlan_.ranges = [this](int64_t& begin, int64_t& end) {
    if (ownRanges_.empty()) return ended_ ? simulation::RangeAnswer::kNone : simulation::RangeAnswer::kNotYet;
    begin = ownRanges_.front().first;
    end = ownRanges_.front().second;
    ownRanges_.pop_front();
    return simulation::RangeAnswer::kRange;
  };
  const double share = SampleShare(plan_, nextBegin_);
  // The sample stands for this many deals until chunks come back.
  dealtInChunks_ = kSampleDeals;
  // Starts the ratio that NextChunk reads: a share of 410/4097 gives 409 of 4096. Next adds each
  // finished chunk to both sums, so the estimate drifts from the sample to what the run measures.
  work_ = static_cast<int64_t>(share * kSampleDeals);
  own_ = std::make_unique<simulation::Simulation>(ownPlan_);
}

bool ClusterOutcomes::NextChunk(int rank, int threads, int64_t& begin, int64_t& end) {
  if (ended_ || kept_ || nextBegin_ > plan_.lastDeal) return false;
  const double share = (static_cast<double>(work_) + 1) / (static_cast<double>(dealtInChunks_) + 1);
  // With 409 of 4096 deals to solve and 8 threads, 16 / (410/4097) gives a chunk of 159. A share
  // of 1 gives the same process 16 deals, and a sample without candidates gives 65552, which the
  // clamp cuts to 65536.
  const double wanted = solving_ ? 2.0 * std::max(1, threads) / share : kDealingChunk;
  const int64_t size = std::clamp(static_cast<int64_t>(wanted), kMinChunk, kMaxChunk);
  begin = nextBegin_;
  end = std::min(plan_.lastDeal + 1, begin + size);
  // The last deal before giving up ends a chunk, so the run can end exactly there.
  const int64_t giveUpAt = plan_.firstDeal + plan_.giveUpAfter;
  // With a first deal of 1 and a limit of 1,000,000 the boundary is 1,000,001, so a chunk of 16384
  // from 990,001 is cut there instead of ending at 1,006,385. Next compares a finished chunk's end
  // with exactly this boundary.
  if (plan_.giveUpAfter > 0 && begin < giveUpAt) end = std::min(end, giveUpAt);
  nextBegin_ = end;
  Chunk& chunk = chunks_.emplace_back();
  chunk.begin = begin;
  chunk.end = end;
  chunk.owner = rank;
  if (rank == 0) ownRanges_.emplace_back(begin, end);
  return true;
}

bool ClusterOutcomes::Serve(Status& status, bool finishing) {
  while (asks_) {
    bool lost = false;
    if (!asks_->Arrived(lost)) {
      if (lost) {
        status = Status::Error("a process of the run was lost");
        return false;
      }
      break;
    }
    const int rank = asks_->source();
    int64_t grant[2] = {-1, -1};
    if (finishing || !NextChunk(rank, asks_->word(), grant[0], grant[1])) ++told_;
    if (!group_.Grant(rank, grant)) {
      status = Status::Error("a process of the run was lost");
      return false;
    }
    // A process that was told "none" does not ask again, so listening stops after size - 1
    // refusals, 3 for a job of 4.
    asks_ = told_ == group_.size() - 1 ? nullptr : group_.ListenForAsks();
  }
  // Rank 0's own engine holds two chunks ahead.
  if (!finishing && own_) {
    int64_t ownChunks = 0;
    for (const Chunk& chunk : chunks_) ownChunks += chunk.owner == 0 && !chunk.done;
    int64_t begin = 0, end = 0;
    while (ownChunks < 2 && NextChunk(0, own_->solverThreads() > 0 ? own_->solverThreads() : own_->dealerThreads(), begin, end))
      ++ownChunks;
  }
  return true;
}

// Takes the outcomes rank 0's own engine has ready into their chunks.
bool ClusterOutcomes::PumpOwn(Status& status) {
  if (!own_) return true;
  for (;;) {
    Outcome outcome;
    if (!own_->Next(outcome, status, std::chrono::milliseconds(0))) return false;
    if (outcome.kind == Outcome::Kind::kProgress || outcome.kind == Outcome::Kind::kEnd) return true;
    // The oldest own chunk not done is the one the engine works on.
    auto chunk = std::find_if(chunks_.begin(), chunks_.end(), [](const Chunk& c) { return c.owner == 0 && !c.done; });
    if (chunk == chunks_.end()) return true;
    if (outcome.kind == Outcome::Kind::kRangeEnd) {
      chunk->done = true;
      // The engine counts over its whole life, so a chunk's figure is the rise since the last
      // range ended: 120 then 150 gives 30.
      const int64_t solvedNow = own_->counts().solved;
      chunk->solved = solvedNow - ownSolved_;
      ownSolved_ = solvedNow;
      solved_ += chunk->solved;
      continue;
    }
    chunk->outcomes.push_back(outcome);
  }
}

// Posts the receive on the first call, polls it on each call, and unpacks the message once it is
// there. True means that nothing failed, not that the chunk is complete: callers must look at
// done.
bool ClusterOutcomes::TakeRemote(Chunk& chunk, Status& status) {
  if (!chunk.receipt) {
    // The number of outcomes is not known yet, so there is room for one per deal: 159 deals take
    // 32 + 159 * 40 = 6392 bytes.
    chunk.buffer.resize(MessageBytes(chunk.end - chunk.begin));
    chunk.receipt = group_.ReceiveFrom(chunk.owner, chunk.buffer);
  }
  bool lost = false;
  if (!chunk.receipt->Arrived(lost)) {
    if (lost) status = Status::Error("a process of the run was lost");
    return !lost;
  }
  ChunkHeader header;
  std::memcpy(&header, chunk.buffer.data(), sizeof header);
  // An owner can hold two chunks, and its messages are matched to them by order, so the header and
  // length are checked before an entry is read.
  if (header.begin != chunk.begin || header.end != chunk.end || chunk.receipt->bytes() != MessageBytes(header.outcomes)) {
    status = Status::Error("internal error: rank " + std::to_string(chunk.owner) + " sent the results of another chunk");
    return false;
  }
  for (int64_t k = 0; k < header.outcomes; ++k) {
    PackedOutcome packed;
    std::memcpy(&packed, chunk.buffer.data() + MessageBytes(k), sizeof packed);
    chunk.outcomes.push_back(Unpack(packed, plan_));
  }
  chunk.solved = header.solved;
  solved_ += header.solved;
  chunk.done = true;
  chunk.receipt.reset();
  chunk.buffer = {};
  return true;
}

bool ClusterOutcomes::Next(Outcome& outcome, Status& status, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  outcome = Outcome{};
  // Reports the deals without an outcome once: after an outcome at 10, one at 14 is accounted
  // through 13 and gets 3 left out before it.
  const auto account = [&](int64_t through) {
    outcome.leftOutBefore = through - lastOutcome_;
    lastOutcome_ = lastNumber_ = through;
  };
  if (kept_) {
    // A continued run: the kept library's deals, dealt again here.
    if (!kept_->Next(outcome, status, patience)) {
      keptDiffer_ = kept_->keptDealsDiffer();
      return false;
    }
    if (outcome.kind == Outcome::Kind::kProduced || outcome.kind == Outcome::Kind::kFault) {
      lastOutcome_ = lastNumber_ = outcome.number;
      if (outcome.kind == Outcome::Kind::kProduced) ++produced_;
      ++keptDeals_;
    } else {
      lastNumber_ += outcome.leftOutBefore;
      lastOutcome_ = lastNumber_;
    }
    if (outcome.kind != Outcome::Kind::kEnd) return true;
    // Every kept deal is back: the rest is shared from the next deal on.
    const bool whole = produced_ >= plan_.produceLimit || lastNumber_ >= plan_.lastDeal;
    nextBegin_ = lastNumber_ + 1;
    // When the kept deals were the whole run StartShared is not called and own_ stays null, which
    // is why counts and Finish test it.
    if (whole) {
      ended_ = true;
      kept_.reset();
      return true;
    }
    StartShared();
    outcome = Outcome{};
    outcome.kind = Outcome::Kind::kProgress;
    return true;
  }
  for (;;) {
    if (ended_ || produced_ >= plan_.produceLimit) {
      ended_ = true;
      outcome.kind = Outcome::Kind::kEnd;
      account(lastNumber_);
      return true;
    }
    if (!Serve(status, false) || !PumpOwn(status)) return false;
    if (chunks_.empty()) {
      // Nothing given out and nothing left to give: every deal was dealt.
      ended_ = true;
      continue;
    }
    Chunk& front = chunks_.front();
    // Chunks behind the front wait even if their results are ready. Outcomes of an own chunk can
    // be handed on while it is still being solved; a remote chunk comes in whole.
    if (!front.done && front.owner != 0 && !TakeRemote(front, status)) return false;
    if (front.handedOut < front.outcomes.size()) {
      outcome = front.outcomes[front.handedOut++];
      account(outcome.number - 1);
      lastOutcome_ = lastNumber_ = outcome.number;
      if (outcome.kind == Outcome::Kind::kProduced) ++produced_;
      return true;
    }
    // The chunk's outcomes are all handed on by now, so the deals after its last outcome can be
    // counted as dealt too.
    if (front.done) {
      lastNumber_ = front.end - 1;
      work_ += solving_ ? front.solved : static_cast<int64_t>(front.outcomes.size());
      dealtInChunks_ += front.end - front.begin;
      chunks_.pop_front();
      if (plan_.giveUpAfter > 0 && produced_ == 0 && lastNumber_ == plan_.firstDeal + plan_.giveUpAfter - 1) {
        gaveUp_ = ended_ = true;
        outcome.kind = Outcome::Kind::kEnd;
        account(lastNumber_);
        return true;
      }
      continue;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      outcome.kind = Outcome::Kind::kProgress;
      account(lastNumber_);
      return true;
    }
    std::this_thread::sleep_for(kPoll);
  }
}

simulation::SimulationCounts ClusterOutcomes::counts() const {
  simulation::SimulationCounts counts;
  counts.dealt = lastNumber_ - plan_.firstDeal + 1;
  counts.produced = produced_;
  counts.kept = keptDeals_;
  // The own engine's deals solved since its last chunk ended, too.
  counts.solved = solved_ + (own_ ? own_->counts().solved - ownSolved_ : 0);
  counts.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  return counts;
}

bool ClusterOutcomes::keptDealsDiffer() const { return keptDiffer_; }

bool ClusterOutcomes::Finish(JobFigures& figures) {
  ended_ = true;
  Status status = Status::Ok();
  // The chunks out with other processes are finished there and taken here; nobody gets
  // another.
  while (!chunks_.empty() || told_ < group_.size() - 1) {
    if (tools::StopRequested() || !Serve(status, true)) return false;
    if (!chunks_.empty()) {
      Chunk& front = chunks_.front();
      // Own chunks are dropped, finished or not, because nothing of them will be handed on. A
      // remote chunk has to be received first, as its sender stays in SolveForWriter until the
      // message has gone.
      if (front.owner == 0 || front.done) {
        chunks_.pop_front();
        continue;
      }
      if (!TakeRemote(front, status)) return false;
      if (front.done) continue;
    }
    std::this_thread::sleep_for(kPoll);
  }
  figures.threads = own_ ? own_->solverThreads() : 0;
  figures.busySeconds = own_ ? own_->SolverBusySeconds() : 0;
  own_.reset();
  // Pairs with the two sums that end SolveForWriter, so the order, threads and then seconds, must
  // stay the same in both.
  return group_.SumToWriter(figures.threads) && group_.SumToWriter(figures.busySeconds);
}

int SolveForWriter(const simulation::SimulationPlan& plan, cluster::ProcessGroup& group) {
  struct Chunk {
    int64_t begin = 0, end = 0;
    bool done = false;
    std::vector<PackedOutcome> outcomes;
    int64_t solved = 0;
  };
  std::deque<Chunk> chunks;
  std::deque<std::pair<int64_t, int64_t>> ranges;
  bool told = false;
  simulation::SimulationPlan own = plan;
  own.kept = nullptr;
  own.giveUpAfter = 0;
  own.produceLimit = INT64_MAX;
  own.ranges = [&](int64_t& begin, int64_t& end) {
    if (ranges.empty()) return told ? simulation::RangeAnswer::kNone : simulation::RangeAnswer::kNotYet;
    begin = ranges.front().first;
    end = ranges.front().second;
    ranges.pop_front();
    return simulation::RangeAnswer::kRange;
  };
  simulation::Simulation engine(own);
  const int threads = engine.solverThreads() > 0 ? engine.solverThreads() : engine.dealerThreads();
  int64_t grant[2] = {-1, -1};
  std::unique_ptr<cluster::ProcessGroup::Receipt> ask, sending;
  std::vector<std::byte> message;
  int64_t solvedBefore = 0;
  for (;;) {
    if (tools::StopRequested()) return 1;
    bool lost = false;
    if (ask && ask->Arrived(lost)) {
      if (grant[0] < 0) {
        told = true;
      } else {
        Chunk& chunk = chunks.emplace_back();
        chunk.begin = grant[0];
        chunk.end = grant[1];
        ranges.emplace_back(grant[0], grant[1]);
      }
      ask.reset();
    }
    if (lost) return 1;
    const auto unfinished = std::count_if(chunks.begin(), chunks.end(), [](const Chunk& c) { return !c.done; });
    // One ask is out at a time, and its answer lands in grant, so grant is read only after the ask
    // has arrived.
    if (!ask && !told && unfinished < 2) ask = group.AskForChunk(grant, threads);
    // The message buffer is in use until the send is over, so the chunk is popped and the next
    // message built only then.
    if (sending && sending->Arrived(lost)) {
      chunks.pop_front();
      sending.reset();
    }
    if (lost) return 1;
    if (!sending && !chunks.empty() && chunks.front().done) {
      const Chunk& chunk = chunks.front();
      const ChunkHeader header{chunk.begin, chunk.end, static_cast<int64_t>(chunk.outcomes.size()), chunk.solved};
      message.resize(MessageBytes(header.outcomes));
      std::memcpy(message.data(), &header, sizeof header);
      if (!chunk.outcomes.empty())
        std::memcpy(message.data() + sizeof header, chunk.outcomes.data(), chunk.outcomes.size() * sizeof(PackedOutcome));
      sending = group.SendToWriter(message);
    }
    // Being told "none" is not enough to leave: chunks already granted must still be solved and
    // sent.
    if (told && chunks.empty() && !ask) break;

    Outcome outcome;
    Status status = Status::Ok();
    if (!engine.Next(outcome, status, std::chrono::milliseconds(2))) {
      std::cerr << "kestro-simulate: rank " << group.rank() << ": " << status.message() << "\n";
      group.AbortAll(1);
    }
    // Chunks and ranges are filled together in grant order, so the first chunk not done is the one
    // the engine works on.
    const auto working = std::find_if(chunks.begin(), chunks.end(), [](const Chunk& c) { return !c.done; });
    if (working == chunks.end()) continue;
    if (outcome.kind == Outcome::Kind::kProduced || outcome.kind == Outcome::Kind::kFault) {
      working->outcomes.push_back(Pack(outcome));
    } else if (outcome.kind == Outcome::Kind::kRangeEnd) {
      working->done = true;
      const int64_t solvedNow = engine.counts().solved;
      working->solved = solvedNow - solvedBefore;
      solvedBefore = solvedNow;
    }
  }
  double threadsUsed = engine.solverThreads(), busy = engine.SolverBusySeconds();
  return group.SumToWriter(threadsUsed) && group.SumToWriter(busy) ? 0 : 1;
}

}  // namespace kestro::simulate
