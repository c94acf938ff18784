/*
 * Runs a session on one worker thread while the polling caller reads progress from two relaxed
 * counters. status_ and run_ belong to that thread until Ended() or Cancel() has joined it.
 */
#include "ui/session/session_worker.h"

namespace kestro::ui {

SessionWorker::~SessionWorker() { Cancel(); }

void SessionWorker::Cancel() {
  if (thread_ == nullptr) return;
  stop_.store(true);
  thread_->join();
  thread_.reset();
}

void SessionWorker::Start(SessionRunOptions options) {
  Cancel();
  stop_.store(false);
  ended_.store(false);
  solved_.store(0);
  toSolve_.store(0);
  options.stop = &stop_;
  options.progress = [this](int solved, int total) {
    solved_.store(solved, std::memory_order_relaxed);
    toSolve_.store(total, std::memory_order_relaxed);
  };
  thread_ = std::make_unique<std::thread>([this, options = std::move(options)] {
    status_ = RunSession(options, run_);
    // Stored last, with release, so a caller that sees true by acquire also sees the finished
    // status_ and run_.
    ended_.store(true, std::memory_order_release);
  });
}

bool SessionWorker::Ended() {
  if (thread_ == nullptr || !ended_.load(std::memory_order_acquire)) return false;
  thread_->join();
  thread_.reset();
  return true;
}

}  // namespace kestro::ui
