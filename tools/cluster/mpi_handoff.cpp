#include "tools/cluster/mpi_handoff.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace kestro::cluster {

namespace {

// The MPI build of the program beside this one, or empty.
std::filesystem::path MpiBuild(const char* program) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const fs::path folder = self.parent_path();
  const std::string name = std::string(program) + "-mpi";
  for (const fs::path& candidate : {folder / name, folder / ".." / "lib" / "kestroplay" / name})
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  return {};
}

}  // namespace

void HandOverToMpiBuild(const char* program, char** argv) {
  const std::filesystem::path build = MpiBuild(program);
  // argv[0] stays as the user typed it, so messages name the command they started.
  if (!build.empty()) ::execv(build.c_str(), argv);
}

bool MpiBuildInstalled(const char* program) { return !MpiBuild(program).empty(); }

}  // namespace kestro::cluster
