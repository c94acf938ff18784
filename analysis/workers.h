// The passes' way of sharing work among threads: fn(worker) for worker 0 to workers - 1,
// the first on the calling thread, the others on threads of their own.
#pragma once

#include <thread>
#include <vector>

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

}  // namespace kestro
