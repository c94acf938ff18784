// The work of the session window on a thread of its own: reading the session's files,
// solving the boards without double-dummy tricks and the rest of RunSession
// (sessions/session_run.h); polled by the window, stopped when it closes.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "sessions/session_run.h"

namespace kestro::ui {

class SessionWorker {
 public:
  SessionWorker() = default;
  ~SessionWorker();
  SessionWorker(const SessionWorker&) = delete;
  SessionWorker& operator=(const SessionWorker&) = delete;

  // Stops a run still going, then starts this one.
  void Start(SessionRunOptions options);
  void Cancel();
  bool Running() const { return thread_ != nullptr && !ended_.load(std::memory_order_acquire); }
  // Whether a started run has ended; then joins its thread, and status() and run() hold.
  bool Ended();
  int Solved() const { return solved_.load(std::memory_order_relaxed); }
  int ToSolve() const { return toSolve_.load(std::memory_order_relaxed); }

  const Status& status() const { return status_; }
  const SessionRun& run() const { return run_; }

 private:
  std::unique_ptr<std::thread> thread_;
  std::atomic<bool> stop_{false}, ended_{false};
  std::atomic<int> solved_{0}, toSolve_{0};
  Status status_ = Status::Ok();
  SessionRun run_;
};

}  // namespace kestro::ui
