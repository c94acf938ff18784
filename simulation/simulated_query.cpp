/*
 * Pulls outcomes from the stream one at a time until an ending is reached. Each outcome's left-out
 * deals go to the run first, then a produced deal passes through the optional keep callback and
 * the file's actions, whose text gathers in out. Normal endings flush that text, while a stop,
 * fault or failure leaves the remainder in out for the caller.
 */
#include "simulation/simulated_query.h"

namespace kestro::simulation {
namespace {

constexpr size_t kFlushBytes = 1 << 20;

}  // namespace

SimulatedQueryResult RunSimulatedQuery(OutcomeStream& simulation, language::QueryRun& run,
                                       const SimulatedQueryOptions& options, std::string& out) {
  SimulatedQueryResult result;
  const auto end = [&](SimulatedQueryResult::Ending ending, std::string message = {}) {
    result.ending = ending;
    result.message = std::move(message);
    result.counts = simulation.counts();
    return result;
  };
  // With no flush callback this counts as success and out just keeps growing.
  const auto flush = [&] { return !options.flush || options.flush(out); };
  Deal deal;
  Outcome outcome;
  Status status = Status::Ok();
  for (;;) {
    // Checked once per outcome; Next yields a kProgress about every 100 ms while no deal is ready,
    // so a stop is noticed even then.
    if (options.stop != nullptr && options.stop->load()) return end(SimulatedQueryResult::Ending::kStopped);
    if (!simulation.Next(outcome, status)) return end(SimulatedQueryResult::Ending::kFailed, status.message());
    // Done before the switch because progress, range ends and the final outcome carry left-out
    // deals too.
    run.TakeLeftOut(outcome.leftOutBefore);
    switch (outcome.kind) {
      case Outcome::Kind::kEnd:
        if (!flush()) return end(SimulatedQueryResult::Ending::kWriteFailed);
        return end(simulation.gaveUp() ? SimulatedQueryResult::Ending::kNoneMet : SimulatedQueryResult::Ending::kDone);
      case Outcome::Kind::kProgress: {
        if (!flush()) return end(SimulatedQueryResult::Ending::kWriteFailed);
        const SimulationCounts counts = simulation.counts();
        if (options.progress) options.progress(counts);
        // Tested only on progress outcomes, so solved may pass the limit before the run ends.
        if (options.solvedWithoutProduct > 0 && counts.produced == 0 && counts.solved >= options.solvedWithoutProduct)
          return end(SimulatedQueryResult::Ending::kNoneMet);
        continue;
      }
      case Outcome::Kind::kRangeEnd:
        continue;
      case Outcome::Kind::kFault:
        // The deal is the one generated now, as kestro-query names it.
        return end(SimulatedQueryResult::Ending::kFault,
                   run.condition()->FaultError(outcome.fault, "deal " + std::to_string(run.generated() + 1)).Format());
      case Outcome::Kind::kProduced:
        break;
    }
    if (options.keep) {
      // Keeping comes first, so a deal whose action then faults has already been kept.
      if (const Status kept = options.keep(outcome); !kept) return end(SimulatedQueryResult::Ending::kFailed, kept.message());
    }
    FillDeal(outcome.cards, outcome.tricks, deal);
    language::SourceError error;
    if (!run.TakeJudged(deal, true, out, error)) return end(SimulatedQueryResult::Ending::kFault, error.Format());
    if (out.size() > kFlushBytes && !flush()) return end(SimulatedQueryResult::Ending::kWriteFailed);
    if (!run.WantsMore()) {
      if (!flush()) return end(SimulatedQueryResult::Ending::kWriteFailed);
      return end(SimulatedQueryResult::Ending::kDone);
    }
  }
}

}  // namespace kestro::simulation
