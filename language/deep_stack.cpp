/*
 * Runs a piece of work on a thread with a large stack and measures how far that stack has grown.
 * RunOnDeepStack passes a Job to RunJob, which notes the address where the work starts and keeps
 * any exception it throws; DeepStackUsed measures from that address.
 */
#include "language/deep_stack.h"

#include <pthread.h>

#include <cstdint>
#include <exception>

namespace kestro::language::detail {
namespace {

// Where the deep-stack thread's work began; null on other threads.
thread_local const char* workStart = nullptr;

struct Job {
  const std::function<void()>* work;
  std::exception_ptr failure;
};

void* RunJob(void* argument) {
  Job& job = *static_cast<Job*>(argument);
  const char start = 0;
  workStart = &start;
  try {
    (*job.work)();
  } catch (...) {
    // An exception must not leave a thread's start routine, so it is carried back in the job.
    job.failure = std::current_exception();
  }
  return nullptr;
}

}  // namespace

size_t DeepStackUsed() {
  if (workStart == nullptr) return 0;
  const char here = 0;
  const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(workStart);
  const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(&here);
  // Counts on a stack that grows towards lower addresses.
  return from > to ? static_cast<size_t>(from - to) : 0;
}

void RunOnDeepStack(const std::function<void()>& work) {
  Job job{&work, nullptr};
  pthread_attr_t attributes;
  pthread_t thread;
  bool started = false;
  if (pthread_attr_init(&attributes) == 0) {
    started = pthread_attr_setstacksize(&attributes, kCompilerStackBytes) == 0 &&
              pthread_create(&thread, &attributes, RunJob, &job) == 0;
    pthread_attr_destroy(&attributes);
  }
  if (!started) {
    work();
    return;
  }
  // The job lives in this frame and the thread writes to it, so the join must come before
  // job.failure is read or the frame ends.
  pthread_join(thread, nullptr);
  if (job.failure) std::rethrow_exception(job.failure);
}

}  // namespace kestro::language::detail
