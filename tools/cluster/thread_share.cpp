#include "tools/cluster/thread_share.h"

#include <cstdlib>
#include <cstring>

namespace kestro::cluster {

ProcessPlace PlaceOfProcess(const ProcessGroup& group) {
  ProcessPlace place;
  place.processes = group.size();
  place.localProcesses = group.localSize();
  place.localRank = group.localRank();
  place.usable = UsableProcessors();
  place.online = OnlineProcessors();
  // Open MPI says so when it bound the processes it started; srun binds each task to
  // the processors of its allocation.
  const char* bound = std::getenv("OMPI_MCA_orte_bound_at_launch");
  place.boundByMpirun = bound != nullptr && std::strcmp(bound, "1") == 0;
  const bool slurm = std::getenv("SLURM_STEP_ID") != nullptr || std::getenv("SLURM_STEPID") != nullptr;
  place.ownMask = place.boundByMpirun || slurm;
  return place;
}

}  // namespace kestro::cluster
