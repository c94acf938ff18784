// What kestro-makelib tells its user: the usage text, the live progress bar, the
// failure line, and the command that continues an interrupted run.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "tools/makelib/makelib_arguments.h"

namespace kestro::makelib {

extern const char kUsage[];

// A text as one shell word, for the command line that continues a run.
std::string ShellWord(const std::string& text);
// Seconds as m:ss, or h:mm:ss from an hour on.
std::string Duration(double seconds);
// "1 record", "2 records".
std::string Count(int64_t n, const std::string& thing);
// Prints the message after the program's name on standard error; returns the exit status 1.
int Fail(const std::string& message);
// The command line that continues this run from the records already written.
std::string ContinueCommand(const char* program, const Arguments& a);

// Live progress on standard error when it is a terminal.
class ProgressBar {
 public:
  using Clock = std::chrono::steady_clock;

  ProgressBar(int64_t total, const char* unit);

  void Show(int64_t done);
  void Clear();
  double Seconds() const { return std::chrono::duration<double>(Clock::now() - started_).count(); }

 private:
  int64_t total_;
  const char* unit_;
  bool live_;
  bool shown_ = false;
  Clock::time_point started_ = Clock::now();
};

}  // namespace kestro::makelib
