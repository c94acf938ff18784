// What kestro-query and kestro-simulate share of dealer's output: the text the actions
// print written to standard output in pieces, and printpbn's date.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

namespace kestro::tools {

// Writes out what the actions printed and clears it; false when it cannot be written.
inline bool FlushToStandardOutput(std::string& out) {
  if (!out.empty() && std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) return false;
  out.clear();
  return true;
}

// Today's date as printpbn's Date tag gives it, "YYYY.MM.DD".
inline std::string TodayForPbn() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y.%m.%d", &local);
  return text;
}

}  // namespace kestro::tools
