// What kestro-makelib tells its user besides its options: the failure line, and the
// command that continues an interrupted run.
#pragma once

#include <cstdint>
#include <string>

#include "tools/common/shell_word.h"
#include "tools/makelib/makelib_arguments.h"

namespace kestro::makelib {

inline constexpr char kProgramName[] = "kestro-makelib";

using tools::ShellWord;
// "1 record", "2 records".
std::string Count(int64_t n, const std::string& thing);
// Prints the message after the program's name on standard error; returns the exit status 1.
int Fail(const std::string& message);
// The command line that continues this run from the records already written.
std::string ContinueCommand(const char* program, const Arguments& a);

}  // namespace kestro::makelib
