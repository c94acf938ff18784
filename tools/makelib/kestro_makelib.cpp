// kestro-makelib: makes deal libraries of random deals solved double dummy by DDS, in
// either record form, and verifies the trick counts of an existing library.
//
// Started by mpirun or srun, the processes share the deals and rank 0 writes them.
//
// This file reads the arguments and picks the run: the making run (make_run.h, its
// sharing among the processes of a job in mpi_run.h, the files it writes in
// library_output.h) or the verifying run (verify_run.h); the threads of each process
// are thread_share.h's.

#include <string>

#include "tools/common/tool_main.h"
#include "solver/dds_library.h"
#include "tools/cluster/mpi_handoff.h"
#include "tools/cluster/process_group.h"
#include "tools/makelib/make_run.h"
#include "tools/makelib/makelib_arguments.h"
#include "tools/makelib/makelib_messages.h"
#include "tools/makelib/verify_run.h"

using namespace kestro::makelib;
using kestro::cluster::HandOverToMpiBuild;
using kestro::cluster::MpiBuildInstalled;
using kestro::cluster::ProcessGroup;

namespace {

const kestro::tools::ToolText kMakelibText{
    kProgramName,
    {"!--deals --seed --first --folder --form --force|--append --threads",
     "!--verify --folder --sample --seed --form",
     "!--verify !--library --sample --seed --threads --distinct --strict"},
    "Makes a deal library of uniformly random deals, each solved double dummy by DDS for\n"
    "all four declarers and five denominations, as Library.bin (26-byte records) and/or\n"
    "Library.asc (89-byte records) in DIR; or verifies a library by solving a sample of\n"
    "its deals again.\n",
    "Started by mpirun or srun, the processes share the deals (each solving on its own\n"
    "machine's cores) and rank 0 writes the library, the same bytes as one process makes.\n"
    "The processes of one machine share out its processors; mpirun binds each process to\n"
    "one core when it starts two or fewer, so start it with --bind-to none.\n"
    "\n"
    "Ctrl-C, SIGTERM or SIGHUP (or a lost process of an MPI run) ends a run after the\n"
    "deals already solved; the files then hold whole records only, and the message gives\n"
    "the command that continues the run.\n"
    "\n"
    "Exit status: 0 success (with --verify: every solved count agrees), 1 failure,\n"
    "interruption or a difference found, 2 bad arguments.\n",
    [] {
      return "DDS " + kestro::dds::Version() +
             (ProcessGroup::Available() ? ", with MPI"
              : MpiBuildInstalled(kProgramName) ? ", without MPI; MPI runs go to kestro-makelib-mpi"
                                        : ", without MPI");
    }};

}  // namespace

int main(int argc, char** argv) {
  ProcessGroup group(argc, argv);
  // Every process reads the same arguments; rank 0 alone speaks.
  const kestro::tools::Tool tool(kProgramName, group.writer());
  return kestro::tools::RunTool<Arguments>(tool, kMakelibText, argc, argv, Declare, Check, [&](const Arguments& a) {
    if (group.unsupported()) {
      HandOverToMpiBuild(kProgramName, argv);
      return tool.Fail("this build has no MPI; install kestroplay-mpi, or start it without mpirun or srun");
    }
    // A verification is one process's work; the other ranks of a job have nothing to do.
    if (a.verify) return group.writer() ? Verify(a) : kestro::tools::kExitSuccess;
    return Make(argv[0], a, group);
  });
}
