#include "tools/common/stop_signals.h"

#include <signal.h>
#include <time.h>

#include <cstdint>

namespace kestro::tools {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Signals this close to the first are that one again.
constexpr int64_t kSameStop = 1'000'000'000;

// Touched by the signal handler: lock-free atomics only.
std::atomic<bool> stopFlag{false};
std::atomic<int> stopSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

// When the first signal came, in nanoseconds of the monotonic clock.
std::atomic<int64_t> firstSignalAt{0};
static_assert(std::atomic<int64_t>::is_always_lock_free);

int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);  // safe in a signal handler
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void OnStopSignal(int signal) {
  const int64_t now = MonotonicNanoseconds();
  // The flag alone may have been raised by the work itself (a fault that stops it).
  if (stopSignal.load() == 0) {
    firstSignalAt.store(now);
    stopSignal.store(signal);
    stopFlag.store(true);
    return;
  }
  // A second signal ends the program at once; one that comes with the first (timeout
  // and a terminal's Ctrl-C reach the process and its group alike, a launcher passes
  // its own on) is the same stop.
  if (now - firstSignalAt.load() < kSameStop) return;
  for (const int each : kStopSignals) Handle(each, SIG_DFL);
  raise(signal);
}

}  // namespace

void CatchStopSignals() {
  for (const int each : kStopSignals) Handle(each, OnStopSignal);
}

bool StopRequested() { return stopFlag.load(); }

int StopSignal() { return stopSignal.load(); }

std::atomic<bool>& StopFlag() { return stopFlag; }

}  // namespace kestro::tools
