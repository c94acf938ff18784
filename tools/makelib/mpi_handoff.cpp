#include "tools/makelib/mpi_handoff.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace kestro::makelib {

namespace {

// The MPI build beside this program, or empty.
std::filesystem::path MpiBuild() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const fs::path folder = self.parent_path();
  for (const fs::path& candidate : {folder / "kestro-makelib-mpi", folder / ".." / "lib" / "kestroplay" / "kestro-makelib-mpi"})
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  return {};
}

}  // namespace

void HandOverToMpiBuild(char** argv) {
  const std::filesystem::path build = MpiBuild();
  // argv[0] stays as the user typed it, so messages name the command they started.
  if (!build.empty()) ::execv(build.c_str(), argv);
}

bool MpiBuildInstalled() { return !MpiBuild().empty(); }

}  // namespace kestro::makelib
