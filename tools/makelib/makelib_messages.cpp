#include "tools/makelib/makelib_messages.h"

#include "tools/common/tool_main.h"

namespace kestro::makelib {

std::string Count(int64_t n, const std::string& thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

int Fail(const std::string& message) { return tools::Tool(kProgramName).Fail(message); }

std::string ContinueCommand(const char* program, const Arguments& a) {
  if (a.form == "pbn") return "the same command with --force (a PBN library is made in one run)";
  std::string line = ShellWord(program) + " --deals " + std::to_string(*a.deals) + " --seed " + std::to_string(a.seed);
  if (a.first != 1) line += " --first " + std::to_string(a.first);
  line += " --folder " + ShellWord(a.folder) + " --form " + a.form;
  if (a.threadsGiven) line += " --threads " + std::to_string(a.threads);
  return line + " --append";
}

}  // namespace kestro::makelib
