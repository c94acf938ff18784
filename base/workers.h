// The passes' way of sharing work among threads.
//
// OnWorkers(workers, fn): fn(worker) for worker 0 to workers - 1, the first on the calling
// thread, the others on threads of their own, started for this one call.
//
// WorkerPool: the same for work given in many steps. Its threads are started once and
// wait between steps, which spares a step the start of its threads (about a millisecond
// for fifteen of them, more than many steps take).
//
//   WorkerPool pool(threads);
//   pool.Run([&](int worker) { ... });  // returns when every worker has returned
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/usable_processors.h"

namespace kestro {

template <typename Fn>
void OnWorkers(int workers, Fn fn) {
  if (workers == 1) {
    fn(0);
    return;
  }
  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(workers - 1));
  for (int w = 1; w < workers; ++w) threads.emplace_back(fn, w);
  fn(0);
  for (std::thread& thread : threads) thread.join();
}

class WorkerPool {
 public:
  // workers: 1..kMaxThreads; the caller of Run is worker 0.
  explicit WorkerPool(int workers) : workers_(workers < 1 ? 1 : workers > kMaxThreads ? kMaxThreads : workers) {
    threads_.reserve(static_cast<size_t>(workers_ - 1));
    for (int w = 1; w < workers_; ++w) threads_.emplace_back([this, w] { Serve(w); });
  }
  ~WorkerPool() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      step_.fetch_add(1, std::memory_order_release);
    }
    start_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int Workers() const { return workers_; }

  // fn(worker) on every worker, this thread being worker 0.
  void Run(const std::function<void(int)>& fn) {
    if (workers_ == 1) {
      fn(0);
      return;
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      job_ = &fn;
      pending_.store(workers_ - 1, std::memory_order_relaxed);
      step_.fetch_add(1, std::memory_order_release);
    }
    start_.notify_all();
    fn(0);
    // The others finish about when this one does: look a while before sleeping.
    for (int spin = 0; spin < kSpins && pending_.load(std::memory_order_acquire) != 0; ++spin)
      std::this_thread::yield();
    if (pending_.load(std::memory_order_acquire) != 0) {
      std::unique_lock<std::mutex> lock(mutex_);
      done_.wait(lock, [this] { return pending_.load(std::memory_order_acquire) == 0; });
    }
  }

 private:
  static constexpr int kSpins = 2000;

  void Serve(int worker) {
    uint64_t seen = 0;
    for (;;) {
      // The next step comes soon after the last in a pass: look a while before sleeping.
      for (int spin = 0; spin < kSpins && step_.load(std::memory_order_acquire) == seen; ++spin)
        std::this_thread::yield();
      const std::function<void(int)>* job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        start_.wait(lock, [&] { return step_.load(std::memory_order_acquire) != seen; });
        if (stop_) return;
        seen = step_.load(std::memory_order_acquire);
        job = job_;
      }
      (*job)(worker);
      if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        const std::lock_guard<std::mutex> lock(mutex_);
        done_.notify_one();
      }
    }
  }

  const int workers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  const std::function<void(int)>* job_ = nullptr;
  std::atomic<uint64_t> step_{0};
  std::atomic<int> pending_{0};
  bool stop_ = false;
};

}  // namespace kestro
