// A progress bar on standard error when it is a terminal, shown once a pass has taken
// more than a second, for the tools that read a whole library.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace kestro {

class TerminalProgress {
 public:
  TerminalProgress() : live_(isatty(2)) {}

  // "[####......] 12000 / 717102 deals"
  void Show(int64_t done, int64_t total, const char* unit) {
    Draw(done, total, [&](double) {
      return std::to_string(static_cast<long long>(done)) + " / " + std::to_string(static_cast<long long>(total)) +
             " " + unit;
    });
  }
  // "[####......]  17% of the library"
  void ShowShare(uint64_t done, uint64_t total, const char* whole) {
    Draw(static_cast<int64_t>(done), static_cast<int64_t>(total), [&](double fraction) {
      char share[8];
      std::snprintf(share, sizeof share, "%3d%%", static_cast<int>(fraction * 100));
      return std::string(share) + " of " + whole;
    });
  }
  // "[####......] " and a text of the caller's
  void ShowText(int64_t done, int64_t total, const std::string& text) {
    Draw(done, total, [&](double) { return text; });
  }
  void EndLine() const {
    if (drawn_) std::fprintf(stderr, "\r%*s\r", 79, "");
  }
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  }

 private:
  template <typename Tail>
  void Draw(int64_t done, int64_t total, Tail tail) {
    if (!live_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - started_ < std::chrono::seconds(1) || now - lastDraw_ < std::chrono::milliseconds(100)) return;
    lastDraw_ = now;
    drawn_ = true;
    const double fraction = total > 0 ? std::min(1.0, static_cast<double>(done) / static_cast<double>(total)) : 1.0;
    const int width = 30, filled = static_cast<int>(fraction * width);
    std::fprintf(stderr, "\r[%s%s] %s ", std::string(filled, '#').c_str(), std::string(width - filled, '.').c_str(),
                 tail(fraction).c_str());
  }

  bool live_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace kestro
