#include "tools/common/terminal_progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "base/number_text.h"

namespace kestro::tools {
namespace {

constexpr int kBarWidth = 30;

}  // namespace

std::string DurationText(double seconds) {
  const auto total = static_cast<long long>(seconds + 0.5);
  char text[48];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  return text;
}

TerminalProgress::TerminalProgress() : live_(::isatty(2) == 1) {}

void TerminalProgress::Show(int64_t done, int64_t total, const char* unit) {
  const double fraction = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
  Draw(fraction, done, total, unit);
}

void TerminalProgress::ShowShare(double fraction, int64_t done, const char* unit) { Draw(fraction, done, -1, unit); }

void TerminalProgress::ShowCounts(int64_t done, int64_t total, const std::string& counts) {
  if (!Due()) return;
  DrawLine(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0, counts);
}

bool TerminalProgress::Due() {
  if (!live_) return false;
  const auto now = std::chrono::steady_clock::now();
  if (now - started_ < std::chrono::seconds(1) || now - lastDraw_ < std::chrono::milliseconds(100)) return false;
  lastDraw_ = now;
  return true;
}

void TerminalProgress::Draw(double fraction, int64_t done, int64_t total, const char* unit) {
  if (!Due()) return;
  const double seconds = Seconds();
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  char speed[48];
  std::snprintf(speed, sizeof speed, rate >= 10 ? "%.0f %s/s" : "%.1f %s/s", rate, unit);
  DrawLine(fraction, ThousandsText(done) + (total >= 0 ? " / " + ThousandsText(total) : "") + " " + unit + "  " + speed);
}

void TerminalProgress::DrawLine(double fraction, const std::string& middle) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  const int filled = static_cast<int>(fraction * kBarWidth);
  const double seconds = Seconds();
  char share[8];
  std::snprintf(share, sizeof share, "%3d%%", static_cast<int>(fraction * 100));
  std::string line = "[" + std::string(static_cast<size_t>(filled), '#') +
                     std::string(static_cast<size_t>(kBarWidth - filled), '.') + "]  " + share + "  " + middle;
  if (fraction > 0 && fraction < 1) line += "  " + DurationText(seconds * (1 - fraction) / fraction) + " left";
  // The tail of a longer line drawn before is blanked.
  const size_t width = line.size();
  if (width < drawnWidth_) line += std::string(drawnWidth_ - width, ' ');
  std::fprintf(stderr, "\r%s", line.c_str());
  std::fflush(stderr);
  drawnWidth_ = std::max(width, drawnWidth_);
}

void TerminalProgress::EndLine() {
  if (drawnWidth_ == 0) return;
  std::fprintf(stderr, "\r%*s\r", static_cast<int>(drawnWidth_), "");
  std::fflush(stderr);
  drawnWidth_ = 0;
}

double TerminalProgress::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

}  // namespace kestro::tools
