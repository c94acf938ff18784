#include "language/query_pass.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace kestro::language {

namespace {

constexpr size_t kFlushBytes = 1 << 20;
// The deals taken on one thread first, to time reading them against judging them.
constexpr int64_t kProbeDeals = 8192;

enum class Verdict : uint8_t { kLeftOut, kMeets, kFault };

// Where the time of deals taken one by one went: reading and decoding them, and judging
// them and running the actions.
struct OneByOneTimes {
  std::chrono::steady_clock::duration reading{}, taking{};
};

// The judging threads that pay, at most `threads`: the actions are the caller's whatever
// the number of threads, so threads beyond the share of the time that judging takes
// only wait; a condition that costs less than reading stays on one thread, which
// decodes each deal straight where it is judged.
int ThreadsThatPay(const OneByOneTimes& times, int threads) {
  if (times.reading.count() <= 0) return 1;
  const double ratio = std::chrono::duration<double>(times.taking).count() /
                       std::chrono::duration<double>(times.reading).count();
  if (ratio < 1.5) return 1;
  return std::clamp(static_cast<int>(std::lround(ratio)) + 1, 2, threads);
}

// One unit's deals as the workers judged them.
struct Verdicts {
  std::vector<Verdict> verdicts;
  std::vector<EvaluationFault> faults;
};

}  // namespace

QueryPassResult RunQueryPass(const DealLibrary& library, QueryRun& run, const QueryPassOptions& options,
                             std::string& out) {
  QueryPassResult result;
  const auto flush = [&] {
    if (options.flush && !options.flush(out)) {
      result.outcome = QueryPassResult::Outcome::kWriteFailed;
      return false;
    }
    return true;
  };
  const auto readFailed = [&result](const Status& status) {
    result.outcome = QueryPassResult::Outcome::kReadFailed;
    result.message = status.message();
    return result;
  };
  const std::vector<std::filesystem::path> files =
      library.files.empty() ? std::vector<std::filesystem::path>{library.folderLibrary} : library.files;
  DealSource source;
  Status status = source.Open(files, library.reading);
  if (!status) return readFailed(status);

  // Deals taken one by one, until the run wants no more or `until` deals are read; the
  // time of each part is measured into times when given. False when the pass is over.
  const auto oneByOne = [&](int64_t until, OneByOneTimes* times) {
    using Clock = std::chrono::steady_clock;
    Deal deal;
    while (run.WantsMore() && result.dealsRead < until) {
      if ((result.dealsRead & (kProbeDeals - 1)) == 0) {
        if (options.stop != nullptr && options.stop->load()) {
          result.outcome = QueryPassResult::Outcome::kStopped;
          return false;
        }
        if (!flush()) return false;
        if (options.progress) options.progress(source.bytesRead(), source.totalBytes(), result.dealsRead);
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
      readFailed(status);
      return false;
    }
    return run.WantsMore() && result.dealsRead >= until;
  };
  // The first deals on one thread, timed, say how many threads judging needs.
  int threads = options.allThreads ? options.threads : 1;
  if (options.threads > 1 && !options.allThreads) {
    OneByOneTimes times;
    if (!oneByOne(kProbeDeals, &times)) return result;
    threads = ThreadsThatPay(times, options.threads);
  }
  if (threads <= 1) {
    oneByOne(INT64_MAX, nullptr);
    return result;
  }

  // The rest on the deal pass's workers, each reading and judging its units.
  DealPassPlan plan;
  plan.threads = threads;
  plan.keepDeals = true;  // the actions print them
  plan.stop = options.stop;
  // No more deals than the file's generate limit lets the run look at.
  plan.firstDeal = result.dealsRead + 1;
  plan.lastDeal = result.dealsRead + run.DealsStillWanted();
  DealPass pass;
  status = pass.Open(library, plan);
  if (!status) return readFailed(status);
  const auto showProgress = [&] {
    if (!options.progress) return;
    uint64_t done = 0, total = 0;
    pass.Progress(done, total);
    options.progress(done, total, result.dealsRead);
  };
  showProgress();
  const Expression* condition = run.condition();
  std::vector<Verdicts> units(static_cast<size_t>(pass.Slots()));
  status = pass.Run(
      [&](int, DealUnit& unit) {
        Verdicts& judged = units[static_cast<size_t>(unit.slot())];
        judged.verdicts.resize(static_cast<size_t>(unit.count()));
        judged.faults.resize(static_cast<size_t>(unit.count()));
        return unit.ForEachDeal([&](int64_t number, const Deal& deal) {
          const size_t i = static_cast<size_t>(number - unit.first());
          if (condition == nullptr) {
            judged.verdicts[i] = Verdict::kMeets;
            return true;
          }
          EvaluationFault& fault = judged.faults[i];
          fault = EvaluationFault{};
          const double value = condition->Evaluate(DealContext{&deal}, fault);
          judged.verdicts[i] = fault ? Verdict::kFault : value != 0 ? Verdict::kMeets : Verdict::kLeftOut;
          return true;
        });
      },
      [&](int, const DealUnit& unit) {
        const Verdicts& judged = units[static_cast<size_t>(unit.slot())];
        for (int64_t i = 0; i < unit.count() && run.WantsMore(); ++i) {
          ++result.dealsRead;
          const Verdict verdict = judged.verdicts[static_cast<size_t>(i)];
          SourceError error;
          if (verdict == Verdict::kFault) {
            result.outcome = QueryPassResult::Outcome::kFault;
            result.message = condition->FaultError(judged.faults[static_cast<size_t>(i)],
                                                   "deal " + std::to_string(run.generated() + 1)).Format();
            return false;
          }
          if (!run.TakeJudged(unit.DealAt(i), verdict == Verdict::kMeets, out, error)) {
            result.outcome = QueryPassResult::Outcome::kFault;
            result.message = error.Format();
            return false;
          }
          if (out.size() > kFlushBytes && !flush()) return false;
        }
        if (!flush()) return false;
        showProgress();
        return run.WantsMore();
      });
  if (result.outcome != QueryPassResult::Outcome::kDone) return result;
  if (!status) {
    result.outcome = QueryPassResult::Outcome::kReadFailed;
    result.message = status.message();
  } else if (pass.stopped()) {
    result.outcome = QueryPassResult::Outcome::kStopped;
  }
  return result;
}

}  // namespace kestro::language
