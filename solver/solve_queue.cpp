/*
 * Solves deals on worker threads and hands the tables back in the order pushed. Deals sit in a
 * ring of slots, and job numbers run on across deals, so nextJob_ alone tells which deal and
 * denomination come next. Push fills a slot, Work takes jobs and writes tricks into it, and Pop
 * frees the oldest slot once its jobsLeft is 0. One mutex guards the counters, slots and times,
 * and is released while DDS searches. The first DDS error stops the workers and is what Pop then
 * reports.
 */
#include "solver/solve_queue.h"

#include <algorithm>
#include <string>

#include "solver/dds_library.h"

namespace kestro {
namespace {

// A job per denomination of every deal; those its request leaves out are passed over.
constexpr int kJobsPerDeal = kDenominations;

using Clock = std::chrono::steady_clock;

}  // namespace

SolveQueue::SolveQueue(int threads, int capacity) {
  const int count = std::max(1, dds::StartThreads(threads));
  // The ring gets its size before the first thread starts and keeps it, so references to slots
  // stay valid. By default 8 threads get 256 slots and 1 thread gets 64.
  slots_.resize(static_cast<size_t>(capacity > 0 ? capacity : std::max(64, 32 * count)));
  for (int k = 0; k < count; ++k) workers_.emplace_back([this, k] { Work(k); });
}

SolveQueue::~SolveQueue() {
  {
    // Set under the lock, so a worker cannot miss it between testing its condition and going to
    // sleep.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  jobReady_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

int SolveQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(pushed_ - popped_);
}

int SolveQueue::Waiting() const {
  std::lock_guard lock(mutex_);
  // The division drops a deal already begun: with 3 deals pushed and nextJob_ at 7, (15 - 7) / 5 =
  // 1 deal is untouched.
  return static_cast<int>((pushed_ * kJobsPerDeal - nextJob_) / kJobsPerDeal);
}

void SolveQueue::Push(const CardHolders& deal, const TrickRequest& request) {
  {
    std::lock_guard lock(mutex_);
    // The place is reused every capacity() deals, so pushing into a full ring would overwrite the
    // oldest deal before it is popped.
    Slot& slot = slots_[static_cast<size_t>(pushed_ % capacity())];
    slot.deal = deal;
    slot.request = request;
    slot.table = TrickTable{};
    slot.jobsLeft = request.Denominations();
    ++pushed_;
    SkipEmptyJobs();
  }
  jobReady_.notify_all();
  // A deal with nothing to solve is solved already.
  if (request.Empty()) dealSolved_.notify_all();
}

// Call with mutex_ held, after each change of pushed_ or nextJob_. It leaves nextJob_ on a wanted
// job or at the end, which lets a worker test for work by comparing numbers alone. It also notes
// the time when the last job goes out after Close.
void SolveQueue::SkipEmptyJobs() {
  while (nextJob_ < pushed_ * kJobsPerDeal &&
         slots_[static_cast<size_t>(nextJob_ / kJobsPerDeal % capacity())].request.declarers[nextJob_ % kJobsPerDeal] == 0)
    ++nextJob_;
  if (closed_ && nextJob_ == pushed_ * kJobsPerDeal && !drained_) {
    drained_ = true;
    drainedAt_ = Clock::now();
  }
}

Status SolveQueue::Pop(TrickTable& table, bool& ready, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  ready = false;
  // Only the oldest deal is looked at, so a later one solved sooner waits its turn. A failure ends
  // the wait too, and is reported even if that deal is solved.
  const auto solved = [&] {
    return failure_ != 0 || (popped_ < pushed_ && slots_[static_cast<size_t>(popped_ % capacity())].jobsLeft == 0);
  };
  if (!dealSolved_.wait_for(lock, wait, solved)) return Status::Ok();
  if (failure_ != 0) return Status::Error(dds::ErrorText(failure_));
  table = slots_[static_cast<size_t>(popped_ % capacity())].table;
  ++popped_;
  ready = true;
  return Status::Ok();
}

void SolveQueue::Close() {
  std::lock_guard lock(mutex_);
  if (closed_) return;
  closed_ = true;
  closedAt_ = Clock::now();
  // If jobs remain, SkipEmptyJobs records the drain time later, when the last one is taken.
  if (nextJob_ == pushed_ * kJobsPerDeal) {
    drained_ = true;
    drainedAt_ = closedAt_;
  }
}

double SolveQueue::StarvedSeconds() const {
  std::lock_guard lock(mutex_);
  return starvedSeconds_;
}

double SolveQueue::OpenSeconds() const {
  std::lock_guard lock(mutex_);
  return threads() * std::chrono::duration<double>((drained_ ? drainedAt_ : Clock::now()) - started_).count();
}

double SolveQueue::BusySeconds() const {
  std::lock_guard lock(mutex_);
  return busySeconds_;
}

void SolveQueue::Work(int threadIndex) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // A wait that spans Close counts only up to closedAt_: begun at 2 s, closed at 5 s and woken
    // at 9 s, it adds 3 s.
    const auto waitFrom = Clock::now();
    jobReady_.wait(lock, [&] { return stop_ || failure_ != 0 || nextJob_ < pushed_ * kJobsPerDeal; });
    // Waiting counts against the queue only while more deals were still to come.
    if (!closed_) starvedSeconds_ += std::chrono::duration<double>(Clock::now() - waitFrom).count();
    else if (closedAt_ > waitFrom) starvedSeconds_ += std::chrono::duration<double>(closedAt_ - waitFrom).count();
    if (stop_ || failure_ != 0) return;
    // Claimed under the lock, so no two threads get the same job. Job 13 is denomination 3 of deal
    // 2, counting from 0.
    const int64_t job = nextJob_++;
    SkipEmptyJobs();
    Slot& slot = slots_[static_cast<size_t>(job / kJobsPerDeal % capacity())];
    const int denomination = static_cast<int>(job % kJobsPerDeal);
    const unsigned declarers = slot.request.declarers[denomination];
    // The slot's deal stays put until all of its jobs are done and it is popped.
    const CardHolders cards = slot.deal;
    lock.unlock();

    uint8_t tricks[kSeats] = {};
    const auto started = Clock::now();
    const int code = dds::SolveDeclarers(cards, denomination, declarers, threadIndex, tricks);
    const double busy = std::chrono::duration<double>(Clock::now() - started).count();

    lock.lock();
    busySeconds_ += busy;
    if (code != 0) {
      // Later errors do not replace the first. Both conditions are notified so that a waiting Pop
      // returns the error and idle workers leave.
      if (failure_ == 0) failure_ = code;
      dealSolved_.notify_all();
      jobReady_.notify_all();
      return;
    }
    for (int seat = 0; seat < kSeats; ++seat)
      if ((declarers >> seat) & 1u) slot.table.tricks[seat][denomination] = tricks[seat];
    if (--slot.jobsLeft == 0) dealSolved_.notify_all();
  }
}

}  // namespace kestro
