// The DDS threads of each process of a cluster tool, by where it runs.

#include <gtest/gtest.h>

#include <string>

#include "tools/cluster/thread_share.h"

namespace {

using kestro::cluster::ProcessPlace;
using kestro::cluster::ShareThreads;

TEST(ThreadShare, EachProcessTakesItsPartOfWhatItMayRunOn) {
  const struct {
    const char* what;
    ProcessPlace place;
    int given;  // --threads, 0 when not given
    int threads;
    bool advised;
  } kCases[] = {
      {"alone", {1, 1, 0, 15, 15, false, false}, 0, 15, false},
      {"alone under taskset -c 0,1", {1, 1, 0, 2, 15, false, false}, 0, 2, false},
      {"alone, --threads 4", {1, 1, 0, 15, 15, false, false}, 4, 4, false},
      // mpirun -np 2 --bind-to none on 15 processors: 8 and 7.
      {"unbound, rank 0 of 2", {2, 2, 0, 15, 15, false, false}, 0, 8, false},
      {"unbound, rank 1 of 2", {2, 2, 1, 15, 15, false, false}, 0, 7, false},
      // Two machines, a process each: the whole machine.
      {"unbound, one a machine", {2, 1, 0, 15, 15, false, false}, 0, 15, false},
      // mpirun -np 2 binds each to a core: one thread there, and the advice.
      {"bound by mpirun", {2, 2, 0, 1, 15, true, true}, 0, 1, true},
      {"bound by mpirun, --threads 5", {2, 2, 1, 1, 15, true, true}, 5, 5, true},
      {"bound by mpirun, --threads 1", {2, 2, 1, 1, 15, true, true}, 1, 1, false},
      // srun binds each task to its allocation: that is its whole part, said nothing of.
      {"bound by srun", {4, 2, 1, 4, 16, true, false}, 0, 4, false},
      // More processes than processors: a thread each still.
      {"sixteen unbound on 15", {16, 16, 15, 15, 15, false, false}, 0, 1, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const kestro::cluster::ThreadShare share = ShareThreads(c.given, c.given > 0, c.place);
    EXPECT_EQ(share.threads, c.threads);
    EXPECT_EQ(!share.advice.empty(), c.advised) << share.advice;
    if (c.advised) {
      EXPECT_NE(share.advice.find("--bind-to none"), std::string::npos) << share.advice;
    }
  }
}

}  // namespace
