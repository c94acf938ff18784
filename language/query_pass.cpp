#include "language/query_pass.h"

#include <vector>

namespace kestro::language {

namespace {

constexpr size_t kFlushBytes = 1 << 20;

enum class Verdict : uint8_t { kLeftOut, kMeets, kFault };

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
  DealPassPlan plan;
  plan.threads = options.threads;
  plan.keepDeals = true;  // the actions print them
  plan.stop = options.stop;
  // No more deals than the file's generate limit lets the run look at.
  plan.lastDeal = run.DealsStillWanted();
  DealPass pass;
  Status status = pass.Open(library, plan);
  if (!status) {
    result.outcome = QueryPassResult::Outcome::kReadFailed;
    result.message = status.message();
    return result;
  }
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
