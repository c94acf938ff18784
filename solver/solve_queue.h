// Double-dummy solving with DDS on threads fed from one queue: every deal gives a job
// for each denomination asked for, solving the declarers asked for in it one after
// the other on one thread (which keeps DDS's transposition table warm between them),
// and a thread that finishes a job takes the next one at once, so no thread waits for
// a slow deal while work remains. Results come out in the order the deals went in.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "base/status.h"
#include "library/record_writer.h"
#include "library/trick_request.h"

namespace kestro {

class SolveQueue {
 public:
  // threads 0 lets DDS take every core (as far as memory allows). DDS's thread memory
  // is global, so a process holds one queue at a time. capacity 0: 32 deals a thread.
  SolveQueue(int threads, int capacity = 0);
  ~SolveQueue();  // finishes the jobs under way, drops the rest
  SolveQueue(const SolveQueue&) = delete;
  SolveQueue& operator=(const SolveQueue&) = delete;

  int threads() const { return static_cast<int>(workers_.size()); }
  int capacity() const { return static_cast<int>(slots_.size()); }

  // Deals pushed and not yet popped.
  int Pending() const;
  bool Full() const { return Pending() == capacity(); }
  // Deals pushed that no thread has begun to solve.
  int Waiting() const;

  // Queues a deal, to be solved for the counts of request; the queue must not be full.
  void Push(const CardHolders& deal, const TrickRequest& request = TrickRequest::Every());

  // The tricks of the oldest pushed deal, as a record holds them (the declarer's side):
  // the counts its request asked for, the others 0.
  // Waits at most wait; ready tells whether a table came out. A DDS failure is returned
  // as an error, and the queue then solves no more.
  Status Pop(TrickTable& table, bool& ready, std::chrono::milliseconds wait);

  // Tells the queue that no more deals come; until then a thread without a job is a
  // thread kept waiting while work remains.
  void Close();

  // Seconds the threads spent inside DDS, added over the threads.
  double BusySeconds() const;
  // Seconds the threads waited for a job while work remained to hand out (before Close),
  // added over the threads, and the threads' time from the start until the last job was
  // taken (threads x seconds): their ratio is the share of the cores left idle while
  // there was work; the waits after that are the end of the run.
  double StarvedSeconds() const;
  double OpenSeconds() const;

 private:
  struct Slot {
    CardHolders deal{};
    TrickRequest request{};
    TrickTable table{};
    int jobsLeft = 0;
  };
  // Passes over the jobs of denominations that the request of their deal leaves out.
  void SkipEmptyJobs();
  void Work(int threadIndex);

  mutable std::mutex mutex_;
  std::condition_variable jobReady_, dealSolved_;
  std::vector<Slot> slots_;
  int64_t pushed_ = 0, popped_ = 0, nextJob_ = 0;
  int failure_ = 0;  // the first DDS error code
  bool stop_ = false;
  double busySeconds_ = 0, starvedSeconds_ = 0;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now(), closedAt_{}, drainedAt_{};
  bool closed_ = false, drained_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace kestro
