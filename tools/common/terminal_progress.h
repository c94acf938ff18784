// The progress bar of every tool, on standard error when it is a terminal, shown once
// the work has taken more than a second and redrawn at most ten times a second:
//   [#########.....................]  31%  222,000 / 717,102 deals  98,512 deals/s  0:05 left
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace kestro::tools {

class TerminalProgress {
 public:
  TerminalProgress();

  // done of total units.
  void Show(int64_t done, int64_t total, const char* unit);
  // A share of the work known as a fraction (of the bytes read, say), with the units
  // done so far.
  void ShowShare(double fraction, int64_t done, const char* unit);
  // done of total, with the counts and rate in words of the caller's:
  //   [#########.....................]  31%  620 produced, 230,112 dealt, 58 solved/s  0:25 left
  void ShowCounts(int64_t done, int64_t total, const std::string& counts);
  // Clears the bar, before a line that must stand alone.
  void EndLine();
  double Seconds() const;

 private:
  void Draw(double fraction, int64_t done, int64_t total, const char* unit);
  // Whether a line is to be drawn now: on a terminal, after the first second, at most
  // ten times a second.
  bool Due();
  // The bar, the share, the middle text and the time left.
  void DrawLine(double fraction, const std::string& middle);

  bool live_;
  size_t drawnWidth_ = 0;  // the width of the bar on the screen; 0 when none is shown
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastDraw_{};
};

// Seconds as m:ss, or h:mm:ss from an hour on.
std::string DurationText(double seconds);

}  // namespace kestro::tools
