#include "simulation/simulation.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "scan/chunked_library_scan.h"
#include "solver/solve_queue.h"

namespace kestro::simulation {
namespace {

using Clock = std::chrono::steady_clock;

// Deals judged in one step of a judging thread: a few times the deals the solver holds,
// as found from the share of deals that go on to be solved, within these bounds.
constexpr int64_t kMinBlockDeals = 64, kMaxBlockDeals = 16384;
// Deals queued for DDS a thread: enough that a slow deal, whose results must leave
// first, holds back no thread for long.
constexpr int kQueuedDealsPerThread = 16;

enum class Judgement : uint8_t {
  kProduced,   // meets the condition
  kUndecided,  // the condition reaches tricks(): solve and judge again
  kFault,      // the condition cannot be judged
};

// How a candidate gets its tricks.
enum class Route : uint8_t {
  kNotFed,       // not handed on yet
  kQueued,       // solving
  kReady,        // solved, taken from the kept library, or nothing to solve
  kLeftOut,      // left out without solving: a continued run's deal that was not kept
  kNotTheKept,   // a kept deal should be here and is not
};

struct Candidate {
  int64_t number = 0;
  CardHolders cards{};
  Judgement judgement = Judgement::kProduced;
  Route route = Route::kNotFed;
  TrickTable tricks{};
  TrickRequest solved;
  bool kept = false;  // taken from the kept library
  language::EvaluationFault fault;
};

struct Block {
  enum class Stage { kFree, kQueued, kJudged };
  Stage stage = Stage::kFree;
  int64_t begin = 0, end = 0;  // deal numbers [begin, end)
  bool endsRange = false;      // the last block of a given range
  bool startsRange = false;    // the first block of a given range
  std::vector<Candidate> candidates;
};

}  // namespace

void FillDeal(const CardHolders& cards, const TrickTable& tricks, Deal& deal) {
  uint8_t record[kBinaryRecordLength];
  EncodeBinaryRecord(cards, tricks, record);
  DecodeBinaryRecord(record, deal);
}

struct Simulation::State {
  explicit State(const SimulationPlan& p)
      : plan(p), judgeThreads(p.threads > 0 ? p.threads : DefaultThreads()),
        ring(static_cast<size_t>(2 * judgeThreads + 2)) {
    // A run that asks for no tricks deals and judges only: no DDS threads.
    if (!TricksOfUndecided().Empty()) {
      const int threads = p.threads > 0 ? p.threads : 0;
      queue.emplace(threads, std::max(64, kQueuedDealsPerThread * (threads > 0 ? threads : DefaultThreads())));
    }
    nextToDeal = plan.firstDeal;
    rangeLast = plan.ranges ? plan.firstDeal - 1 : plan.lastDeal;
    decidedThrough = lastOutcome = plan.firstDeal - 1;
    if (plan.kept) keptPending = PeekKept();
    for (int k = 0; k < judgeThreads; ++k) judges.emplace_back([this] { Judge(); });
  }

  ~State() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    blockQueued.notify_all();
    for (std::thread& judge : judges) judge.join();
  }

  TrickRequest TricksOfUndecided() const {
    TrickRequest request = plan.conditionTricks;
    request |= plan.producedTricks;
    return request;
  }

  bool PeekKept() { return plan.kept(keptCards, keptTricks); }

  // --- the judging threads ----------------------------------------------------------

  void Judge() {
    std::unique_lock lock(mutex);
    for (;;) {
      blockQueued.wait(lock, [&] { return stop || taken < submitted; });
      if (stop) return;
      Block& block = ring[static_cast<size_t>(taken++ % static_cast<int64_t>(ring.size()))];
      lock.unlock();
      JudgeBlock(block);
      lock.lock();
      block.stage = Block::Stage::kJudged;
      blockJudged.notify_all();
    }
  }

  void JudgeBlock(Block& block) const {
    block.candidates.clear();
    Deal deal;
    const uint32_t nothingKnown = TrickRequest::Every().Bits();
    for (int64_t number = block.begin; number < block.end; ++number) {
      const CardHolders cards = DealOf(plan, number);
      Candidate candidate;
      candidate.number = number;
      candidate.cards = cards;
      if (plan.condition != nullptr) {
        FillDeal(cards, TrickTable{}, deal);
        language::DealContext context{&deal};
        context.unknownTricks = nothingKnown;
        language::EvaluationFault fault;
        const double value = plan.condition->Evaluate(context, fault);
        if (fault.kind == language::EvaluationFault::Kind::kTricksUnknown) {
          candidate.judgement = Judgement::kUndecided;
        } else if (fault) {
          candidate.judgement = Judgement::kFault;
          candidate.fault = fault;
        } else if (value == 0) {
          continue;
        }
      }
      block.candidates.push_back(candidate);
    }
  }

  // --- the caller's thread ----------------------------------------------------------

  Block& BlockAt(int64_t index) { return ring[static_cast<size_t>(index % static_cast<int64_t>(ring.size()))]; }

  // Whether deals remain to be handed to the judges: the rest of the current range,
  // or a next range (given ranges only).
  bool MoreToDeal() {
    if (nextToDeal <= rangeLast) return true;
    if (!plan.ranges || rangesDone) return false;
    int64_t begin = 0, end = 0;
    switch (plan.ranges(begin, end)) {
      case RangeAnswer::kRange:
        nextToDeal = rangeFirst = begin;
        rangeLast = end - 1;
        return nextToDeal <= rangeLast || MoreToDeal();
      case RangeAnswer::kNotYet: return false;
      case RangeAnswer::kNone: rangesDone = true; return false;
    }
    return false;
  }

  // Hands the judges the next blocks while the ring has room.
  void Submit() {
    bool any = false;
    while (submitted - released < static_cast<int64_t>(ring.size()) && MoreToDeal()) {
      std::lock_guard lock(mutex);
      Block& block = BlockAt(submitted);
      block.begin = nextToDeal;
      block.end = std::min(rangeLast + 1, nextToDeal + BlockDeals());
      // The last deal before giving up ends a block, so the run can end exactly there.
      const int64_t giveUpAt = plan.firstDeal + plan.giveUpAfter;
      if (plan.giveUpAfter > 0 && nextToDeal < giveUpAt) block.end = std::min(block.end, giveUpAt);
      block.endsRange = plan.ranges && block.end == rangeLast + 1;
      block.startsRange = plan.ranges && block.begin == rangeFirst;
      block.stage = Block::Stage::kQueued;
      nextToDeal = block.end;
      ++submitted;
      any = true;
    }
    if (any) blockQueued.notify_all();
  }

  // Nothing is left to deal or to hand out.
  bool Finished() const {
    return emitBlock == submitted && nextToDeal > rangeLast && (!plan.ranges || rangesDone);
  }

  // Blocks hold a few times what the solver holds at once, judged from the share of
  // deals that needed it so far.
  int64_t BlockDeals() const {
    const double share = judgedDeals > 0 ? static_cast<double>(judgedCandidates + 1) / static_cast<double>(judgedDeals)
                                         : 1.0;
    const double wanted = 4.0 * judgeThreads / share;
    return std::clamp(static_cast<int64_t>(wanted), kMinBlockDeals, kMaxBlockDeals);
  }

  bool Judged(int64_t index) {
    std::lock_guard lock(mutex);
    return BlockAt(index).stage == Block::Stage::kJudged;
  }

  // Hands the candidates of the judged blocks, in order, to the solver while it has
  // room, and no more of those that meet the condition than the run may still produce.
  void Feed() {
    while (feedBlock < submitted && Judged(feedBlock)) {
      Block& block = BlockAt(feedBlock);
      while (feedCursor < block.candidates.size()) {
        Candidate& candidate = block.candidates[feedCursor];
        if (!HandOn(candidate)) return;
        ++feedCursor;
      }
      ++feedBlock;
      feedCursor = 0;
    }
  }

  // Decides how the candidate gets its tricks; false when it must wait for room.
  bool HandOn(Candidate& candidate) {
    if (candidate.judgement == Judgement::kFault) {
      candidate.route = Route::kReady;
      return true;
    }
    if (keptPending) {
      // A continued run: the kept deals are the first produced, in order.
      if (candidate.cards == keptCards) {
        candidate.tricks = keptTricks;
        candidate.solved = TrickRequest::Every();
        candidate.route = Route::kReady;
        candidate.kept = true;
        ++fromKept;
        keptPending = PeekKept();
      } else {
        candidate.route = candidate.judgement == Judgement::kUndecided ? Route::kLeftOut : Route::kNotTheKept;
      }
      return true;
    }
    const TrickRequest request = candidate.judgement == Judgement::kUndecided ? TricksOfUndecided() : plan.producedTricks;
    if (request.Empty()) {
      candidate.route = Route::kReady;
      return true;
    }
    if (queue->Full()) return false;
    if (candidate.judgement == Judgement::kProduced && produced + producedQueued >= plan.produceLimit) return false;
    queue->Push(candidate.cards, request);
    candidate.solved = request;
    candidate.route = Route::kQueued;
    if (candidate.judgement == Judgement::kProduced) ++producedQueued;
    return true;
  }

  // The front block is done; true when it ended a given range.
  bool Release() {
    Block& block = BlockAt(emitBlock);
    decidedThrough = block.end - 1;
    const bool endsRange = block.endsRange;
    judgedDeals += block.end - block.begin;
    judgedCandidates += static_cast<int64_t>(block.candidates.size());
    {
      std::lock_guard lock(mutex);
      block.stage = Block::Stage::kFree;
      ++released;
    }
    ++emitBlock;
    emitCursor = 0;
    return endsRange;
  }

  void Account(Outcome& outcome, int64_t through) {
    outcome.leftOutBefore = through - lastOutcome;
    lastOutcome = decidedThrough = through;
  }

  bool Next(Outcome& outcome, Status& status, std::chrono::milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    outcome = Outcome{};
    for (;;) {
      if (produced >= plan.produceLimit || gaveUp) {
        outcome.kind = Outcome::Kind::kEnd;
        Account(outcome, lastOutcome);
        return true;
      }
      Submit();
      Feed();
      if (Finished()) {
        outcome.kind = Outcome::Kind::kEnd;
        Account(outcome, decidedThrough);
        return true;
      }
      // Where the next outcome must wait, the caller hears of the progress first once
      // its patience is out.
      const auto now = Clock::now();
      const auto progress = [&] {
        outcome.kind = Outcome::Kind::kProgress;
        Account(outcome, decidedThrough);
        return true;
      };
      if (emitBlock == submitted) {
        // Given ranges: none has come yet.
        if (now >= deadline) return progress();
        std::this_thread::sleep_for(std::min(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now),
                                             std::chrono::milliseconds(1)));
        continue;
      }
      if (!Judged(emitBlock)) {
        if (now >= deadline) return progress();
        std::unique_lock lock(mutex);
        blockJudged.wait_until(lock, deadline, [&] { return BlockAt(emitBlock).stage == Block::Stage::kJudged; });
        continue;
      }
      Block& block = BlockAt(emitBlock);
      if (block.startsRange) {
        // The deals of a range are counted from its start, not from the last range's end.
        block.startsRange = false;
        lastOutcome = decidedThrough = block.begin - 1;
      }
      if (emitCursor == block.candidates.size()) {
        const int64_t last = block.end - 1;
        if (Release()) {
          outcome.kind = Outcome::Kind::kRangeEnd;
          outcome.number = last;
          Account(outcome, last);
          return true;
        }
        if (plan.giveUpAfter > 0 && produced == 0 && last == plan.firstDeal + plan.giveUpAfter - 1) {
          gaveUp = true;
          outcome.kind = Outcome::Kind::kEnd;
          Account(outcome, last);
          return true;
        }
        continue;
      }
      Candidate& candidate = block.candidates[emitCursor];
      decidedThrough = candidate.number - 1;
      switch (candidate.route) {
        case Route::kNotFed:
          // Fed in order: the first candidate waits only while the solver is full of
          // deals behind it, which cannot be; feed again.
          if (now >= deadline) return progress();
          std::this_thread::yield();
          continue;
        case Route::kQueued: {
          bool ready = false;
          TrickTable table;
          const auto wait = std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now),
                                       std::chrono::milliseconds(0), std::chrono::milliseconds(5));
          if (const Status popped = queue->Pop(table, ready, wait); !popped) {
            status = Status::Error(popped.message() + " at deal " + std::to_string(candidate.number));
            return false;
          }
          if (!ready) {
            if (Clock::now() >= deadline) return progress();
            continue;
          }
          candidate.tricks = table;
          candidate.route = Route::kReady;
          ++solved;
          if (candidate.judgement == Judgement::kProduced) --producedQueued;
          continue;
        }
        case Route::kLeftOut:
          ++emitCursor;
          decidedThrough = candidate.number;
          continue;
        case Route::kNotTheKept:
          keptDiffer = true;
          status = Status::Error("deal " + std::to_string(fromKept + 1) +
                                 " of the kept library is not the deal this run produces there");
          return false;
        case Route::kReady:
          break;
      }
      ++emitCursor;
      if (candidate.judgement == Judgement::kUndecided) {
        Deal deal;
        FillDeal(candidate.cards, candidate.tricks, deal);
        language::DealContext context{&deal};
        context.unknownTricks = TrickRequest::Every().Without(candidate.solved).Bits();
        language::EvaluationFault fault;
        const double value = plan.condition->Evaluate(context, fault);
        if (fault) {
          candidate.judgement = Judgement::kFault;
          candidate.fault = fault;
        } else if (value == 0) {
          // A kept deal met the condition when it was kept.
          if (candidate.kept) {
            keptDiffer = true;
            status = Status::Error("deal " + std::to_string(produced + 1) +
                                   " of the kept library does not meet the condition");
            return false;
          }
          decidedThrough = candidate.number;
          continue;
        }
      }
      outcome.kind = candidate.judgement == Judgement::kFault ? Outcome::Kind::kFault : Outcome::Kind::kProduced;
      outcome.number = candidate.number;
      outcome.cards = candidate.cards;
      outcome.tricks = candidate.tricks;
      outcome.solved = candidate.solved;
      outcome.fault = candidate.fault;
      Account(outcome, candidate.number - 1);
      lastOutcome = decidedThrough = candidate.number;
      if (outcome.kind == Outcome::Kind::kProduced) ++produced;
      return true;
    }
  }

  const SimulationPlan& plan;
  const int judgeThreads;
  std::optional<SolveQueue> queue;
  std::vector<std::thread> judges;
  Clock::time_point started = Clock::now();

  // Shared with the judges.
  std::mutex mutex;
  std::condition_variable blockQueued, blockJudged;
  std::vector<Block> ring;
  int64_t submitted = 0, taken = 0, released = 0;  // blocks
  bool stop = false;

  // The caller's thread only.
  int64_t nextToDeal = 1, rangeFirst = 0, rangeLast = 0;
  bool rangesDone = false;
  int64_t feedBlock = 0, emitBlock = 0;
  size_t feedCursor = 0, emitCursor = 0;
  int64_t decidedThrough = 0, lastOutcome = 0;
  int64_t produced = 0, producedQueued = 0, solved = 0, fromKept = 0;
  int64_t judgedDeals = 0, judgedCandidates = 0;
  bool keptPending = false, keptDiffer = false, gaveUp = false;
  CardHolders keptCards{};
  TrickTable keptTricks{};
};

Simulation::Simulation(const SimulationPlan& plan) : state_(std::make_unique<State>(plan)) {}

Simulation::~Simulation() = default;

bool Simulation::Next(Outcome& outcome, Status& status, std::chrono::milliseconds patience) {
  return state_->Next(outcome, status, patience);
}

SimulationCounts Simulation::counts() const {
  const State& s = *state_;
  SimulationCounts counts;
  counts.dealt = s.decidedThrough - s.plan.firstDeal + 1;
  counts.produced = s.produced;
  counts.solved = s.solved;
  counts.kept = s.fromKept;
  counts.seconds = std::chrono::duration<double>(Clock::now() - s.started).count();
  return counts;
}

int Simulation::solverThreads() const { return state_->queue ? state_->queue->threads() : 0; }

int Simulation::dealerThreads() const { return state_->judgeThreads; }

bool Simulation::keptDealsDiffer() const { return state_->keptDiffer; }

bool Simulation::gaveUp() const { return state_->gaveUp; }

double Simulation::SolverBusySeconds() const { return state_->queue ? state_->queue->BusySeconds() : 0; }

double Simulation::SolverBusyShare() const {
  const State& s = *state_;
  if (!s.queue) return 0;
  const double open = s.queue->OpenSeconds();
  return open > 0 ? s.queue->BusySeconds() / open : 0;
}

}  // namespace kestro::simulation
