#include "ui/compare/compare_worker.h"

#include <optional>
#include <string>
#include <utility>

namespace kestro::ui {

ComparisonWorker::ComparisonWorker(const AnalysisSource& source, int threads)
    : ComparisonWorker(source, threads, Population{}, {}) {}

ComparisonWorker::ComparisonWorker(const AnalysisSource& source, int threads, const Population& population,
                                   const std::vector<UserCount>& userCounts) {
  thread_ = std::make_unique<std::thread>([this, source, threads, population, userCounts] {
    Result<CountSelection> selection = ParseCountSelection("all");
    if (selection) selection->user = userCounts;
    ComparisonControl control;
    control.threads = threads;
    control.stop = &stop_;
    control.keepHands = true;
    control.progress = [this](int64_t done, int64_t total) {
      total_.store(total, std::memory_order_relaxed);
      done_.store(done, std::memory_order_relaxed);
    };
    ComparisonResult result;
    Status status = selection.ok() ? RunComparison(source, population, *selection, control, result)
                                          : selection.status();
    if (status.ok() && !result.stopped && selection.ok()) {
      RankingOptions options;
      options.threads = threads;
      ranking_ = RankOnSameHands(std::move(result.keptHands), *selection, options);
    }
    result.keptHands = HandPanel{};  // the hands are not needed once ranked
    result_ = std::move(result);
    status_ = std::move(status);
    ended_.store(true, std::memory_order_release);
  });
}

ComparisonWorker::~ComparisonWorker() {
  stop_.store(true);
  if (thread_ && thread_->joinable()) thread_->join();
}

void ComparisonWorker::Join(Status& status, ComparisonResult& result, RankingReport& ranking) {
  if (thread_ && thread_->joinable()) thread_->join();
  thread_.reset();
  status = std::move(status_);
  result = std::move(result_);
  ranking = std::move(ranking_);
}

}  // namespace kestro::ui
