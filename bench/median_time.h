// The benchmarks' timing: the median wall time of several runs of a piece of work.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace kestro::bench {

template <typename Work>
double MedianSeconds(int runs, Work work) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace kestro::bench
