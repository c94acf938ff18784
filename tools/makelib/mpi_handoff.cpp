#include "tools/makelib/mpi_handoff.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace kestro::makelib {

void HandOverToMpiBuild(char** argv) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return;
  const fs::path folder = self.parent_path();
  for (const fs::path& candidate : {folder / "kestro-makelib-mpi", folder / ".." / "lib" / "kestroplay" / "kestro-makelib-mpi"}) {
    if (::access(candidate.c_str(), X_OK) != 0) continue;
    // argv[0] stays as the user typed it, so messages name the command they started.
    ::execv(candidate.c_str(), argv);
  }
}

}  // namespace kestro::makelib
