// The processes of an MPI job started by mpirun on this machine, found by their
// parent and their rank, so a test can kill one of them.
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace kestro_test {

// The processes that mpirun started, by rank.
inline std::vector<pid_t> RanksOf(pid_t launcher, int processes) {
  std::vector<pid_t> ranks(static_cast<size_t>(processes), 0);
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return ranks;
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    const std::string stat = ReadBytes(std::filesystem::path("/proc") / entry->d_name / "stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    int parent = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %*c %d", &parent) != 1 || parent != launcher) continue;
    const std::string variables = ReadBytes(std::filesystem::path("/proc") / entry->d_name / "environ");
    const std::string key = std::string("OMPI_COMM_WORLD_RANK=");
    const size_t at = variables.find(key);
    if (at == std::string::npos || (at > 0 && variables[at - 1] != '\0')) continue;
    const int rank = std::atoi(variables.c_str() + at + key.size());
    if (rank >= 0 && rank < processes) ranks[static_cast<size_t>(rank)] = pid;
  }
  closedir(proc);
  return ranks;
}

}  // namespace kestro_test
