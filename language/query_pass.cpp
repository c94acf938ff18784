#include "language/query_pass.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/workers.h"

namespace kestro::language {

namespace {

constexpr int kBlockDeals = 8192;
constexpr size_t kFlushBytes = 1 << 20;

enum class Verdict : uint8_t { kLeftOut, kMeets, kFault };

// One block of deals as the workers leave it.
struct Block {
  std::vector<uint8_t> records;
  std::vector<Deal> deals;
  std::vector<Verdict> verdicts;
  std::vector<EvaluationFault> faults;
  int count = 0;

  Block() : records(kBlockDeals * kBinaryRecordLength), deals(kBlockDeals), verdicts(kBlockDeals), faults(kBlockDeals) {}
};

// Decodes and tests deals [begin, end) of the block.
void Judge(Block& block, const Expression* condition, int begin, int end) {
  for (int i = begin; i < end; ++i) {
    Deal& deal = block.deals[static_cast<size_t>(i)];
    // The source has checked the record: it decodes.
    DecodeBinaryRecord(block.records.data() + static_cast<size_t>(i) * kBinaryRecordLength, deal);
    if (condition == nullptr) {
      block.verdicts[static_cast<size_t>(i)] = Verdict::kMeets;
      continue;
    }
    EvaluationFault& fault = block.faults[static_cast<size_t>(i)];
    fault = EvaluationFault{};
    const double value = condition->Evaluate(DealContext{&deal}, fault);
    block.verdicts[static_cast<size_t>(i)] = fault ? Verdict::kFault : value != 0 ? Verdict::kMeets : Verdict::kLeftOut;
  }
}

// Where the time of deals taken one by one went: reading and decoding them, and judging
// them and running the actions.
struct OneByOneTimes {
  std::chrono::steady_clock::duration reading{}, taking{};
};

// The judging threads that pay, at most `threads`: the serial part (reading, the
// actions) is the caller's whatever the number of threads, so threads beyond the share
// of the time that judging takes only wait; a condition that costs less than reading
// stays on one thread, which decodes each deal straight where it is judged.
int ThreadsThatPay(const OneByOneTimes& times, int threads) {
  if (times.reading.count() <= 0) return 1;
  const double ratio = std::chrono::duration<double>(times.taking).count() /
                       std::chrono::duration<double>(times.reading).count();
  if (ratio < 1.5) return 1;
  return std::clamp(static_cast<int>(std::lround(ratio)) + 1, 2, threads);
}

}  // namespace

QueryPassResult RunQueryPass(DealSource& source, QueryRun& run, const QueryPassOptions& options, std::string& out) {
  QueryPassResult result;
  const auto flush = [&] {
    if (options.flush && !options.flush(out)) {
      result.outcome = QueryPassResult::Outcome::kWriteFailed;
      return false;
    }
    return true;
  };
  Status status = Status::Ok();
  // Deals taken one by one, until the run wants no more or `until` deals are read; the
  // time of each part is measured into times when given. False when the pass is over.
  const auto oneByOne = [&](int64_t until, OneByOneTimes* times) {
    using Clock = std::chrono::steady_clock;
    Deal deal;
    while (run.WantsMore() && result.dealsRead < until) {
      if ((result.dealsRead & (kBlockDeals - 1)) == 0) {
        if (options.stop != nullptr && options.stop->load()) {
          result.outcome = QueryPassResult::Outcome::kStopped;
          return false;
        }
        if (!flush()) return false;
        if (options.progress) options.progress(source.bytesRead(), source.totalBytes());
      }
      const Clock::time_point started = times ? Clock::now() : Clock::time_point{};
      if (!source.NextDeal(deal, status)) break;
      const Clock::time_point read = times ? Clock::now() : Clock::time_point{};
      ++result.dealsRead;
      SourceError error;
      if (!run.Take(deal, out, error)) {
        result.outcome = QueryPassResult::Outcome::kFault;
        result.message = error.Format();
        return false;
      }
      if (times) {
        times->reading += read - started;
        times->taking += Clock::now() - read;
      }
      if (out.size() > kFlushBytes && !flush()) return false;
    }
    if (!status) {
      result.outcome = QueryPassResult::Outcome::kReadFailed;
      result.message = status.message();
      return false;
    }
    return run.WantsMore() && result.dealsRead >= until;
  };
  // The first block on one thread, timed, says how many threads judging needs.
  int threads = options.allThreads ? options.threads : 1;
  if (options.threads > 1 && !options.allThreads) {
    OneByOneTimes times;
    if (!oneByOne(kBlockDeals, &times)) return result;
    threads = ThreadsThatPay(times, options.threads);
  }
  if (threads <= 1) {
    oneByOne(INT64_MAX, nullptr);
    return result;
  }

  const Expression* condition = run.condition();
  auto block = std::make_unique<Block>();
  // The caller reads each block, then judges its share of it beside the pool's threads.
  WorkerPool judges(threads);
  const int workers = judges.Workers();
  bool ended = false;
  while (!ended && run.WantsMore()) {
    if (options.stop != nullptr && options.stop->load()) {
      result.outcome = QueryPassResult::Outcome::kStopped;
      return result;
    }
    // No more deals than the file's generate limit lets the run look at.
    const int wanted = static_cast<int>(std::min<int64_t>(kBlockDeals, run.DealsStillWanted()));
    block->count = 0;
    while (block->count < wanted) {
      if (!source.NextRecord(block->records.data() + static_cast<size_t>(block->count) * kBinaryRecordLength,
                             status)) {
        ended = true;
        break;
      }
      ++block->count;
    }
    const int count = block->count;
    judges.Run([&](int k) { Judge(*block, condition, count * k / workers, count * (k + 1) / workers); });
    for (int i = 0; i < block->count && run.WantsMore(); ++i) {
      ++result.dealsRead;
      const Verdict verdict = block->verdicts[static_cast<size_t>(i)];
      SourceError error;
      if (verdict == Verdict::kFault) {
        result.outcome = QueryPassResult::Outcome::kFault;
        result.message = condition->FaultError(block->faults[static_cast<size_t>(i)],
                                               "deal " + std::to_string(run.generated() + 1)).Format();
        return result;
      }
      if (!run.TakeJudged(block->deals[static_cast<size_t>(i)], verdict == Verdict::kMeets, out, error)) {
        result.outcome = QueryPassResult::Outcome::kFault;
        result.message = error.Format();
        return result;
      }
      if (out.size() > kFlushBytes && !flush()) return result;
    }
    if (!flush()) return result;
    if (options.progress) options.progress(source.bytesRead(), source.totalBytes());
  }
  if (!status) {
    result.outcome = QueryPassResult::Outcome::kReadFailed;
    result.message = status.message();
  }
  return result;
}

}  // namespace kestro::language
