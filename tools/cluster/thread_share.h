// The DDS threads of one process of a cluster tool (kestro-makelib, kestro-simulate).
// Alone, it takes the processors it may run on. The processes of one job on one machine
// that share one affinity mask share its processors out between them; a process bound to processors of its own
// (by srun, to its allocation; by mpirun, which binds each process to one core when it
// starts two or fewer) runs on those, and when mpirun's binding leaves it fewer than
// its part of the machine the run says in one line how to unbind.
#pragma once

#include <algorithm>
#include <string>

#include "base/usable_processors.h"
#include "tools/cluster/process_group.h"

namespace kestro::cluster {

// Where a process runs, as the threads are shared out by it.
struct ProcessPlace {
  int processes = 1;       // of the job
  int localProcesses = 1;  // of the job, on this machine
  int localRank = 0;       // this one's place among them
  int usable = 1;          // the processors of this process's affinity mask
  int online = 1;          // the processors of the machine
  bool ownMask = false;    // the launcher bound this process to processors of its own
  bool boundByMpirun = false;
};

struct ThreadShare {
  int threads = 1;
  std::string advice;  // empty, or the line that says how to give the process more processors
};

namespace detail {

// The k-th of n parts of total, the first ones a unit larger when it does not divide.
inline int PartOf(int total, int n, int k) { return std::max(1, total / n + (k < total % n ? 1 : 0)); }

}  // namespace detail

// threads: --threads, when threadsGiven.
inline ThreadShare ShareThreads(int threads, bool threadsGiven, const ProcessPlace& place) {
  ThreadShare share;
  const int local = std::max(1, place.localProcesses);
  const bool shared = place.processes > 1 && local > 1 && !place.ownMask;
  if (threadsGiven) share.threads = threads;
  else if (shared) share.threads = detail::PartOf(place.usable, local, place.localRank);
  else share.threads = place.usable;
  share.threads = std::clamp(share.threads, 1, kMaxThreads);
  // The threads the process would start, were it unbound: those asked for, or its
  // part of the machine.
  const int part = detail::PartOf(place.online, local, place.localRank);
  const int wanted = threadsGiven ? threads : part;
  if (place.boundByMpirun && wanted > place.usable) {
    const std::string processors = place.usable == 1 ? "1 processor" : std::to_string(place.usable) + " processors";
    share.advice = "mpirun bound this process to " + processors + " of the " + std::to_string(place.online) +
                   " of its machine, so it runs " + std::to_string(share.threads) + " DDS thread" +
                   (share.threads == 1 ? "" : "s") + " there; start mpirun with --bind-to none to give each of the " +
                   std::to_string(local) + " processes on the machine its part of them";
  }
  return share;
}

// This process's place, from the group and what the launcher tells.
ProcessPlace PlaceOfProcess(const ProcessGroup& group);

}  // namespace kestro::cluster
