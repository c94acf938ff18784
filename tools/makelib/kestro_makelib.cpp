// kestro-makelib: makes deal libraries of random deals solved double dummy by DDS, in
// either record form, and verifies the trick counts of an existing library.
//
//   kestro-makelib --deals N [--seed S] [--first K] [--folder DIR] [--form bin|asc|zrd|pbn|both]
//   kestro-makelib --verify [--folder DIR | --library FILE...] [--sample N|all] [--seed S]
//
// Started by mpirun or srun, the processes share the deals and rank 0 writes them.
//
// This file reads the arguments and picks the run: the making run (make_run.h, its
// sharing among the processes of a job in mpi_run.h, the files it writes in
// library_output.h) or the verifying run (verify_run.h); what the program says is in
// makelib_messages.h.

#include <iostream>
#include <string>

#include "kestro_version.h"
#include "tools/makelib/make_run.h"
#include "tools/makelib/makelib_arguments.h"
#include "tools/makelib/makelib_messages.h"
#include "tools/cluster/mpi_handoff.h"
#include "tools/cluster/process_group.h"
#include "solver/dds_library.h"
#include "tools/makelib/verify_run.h"

using namespace kestro::makelib;
using kestro::cluster::HandOverToMpiBuild;
using kestro::cluster::MpiBuildInstalled;
using kestro::cluster::ProcessGroup;

int main(int argc, char** argv) {
  ProcessGroup group(argc, argv);
  Arguments arguments;
  bool help = false;
  // Every process reads the same arguments; rank 0 alone speaks.
  const bool speaks = group.writer();
  if (const auto bad = Parse(argc, argv, arguments, help)) {
    if (speaks) std::cerr << "kestro-makelib: " << bad->message << " (see kestro-makelib --help)\n";
    return 2;
  }
  if (help) {
    if (speaks) std::cout << kUsage;
    return 0;
  }
  if (arguments.version) {
    const std::string more = "DDS " + kestro::dds::Version() +
                             (ProcessGroup::Available() ? ", with MPI"
                              : MpiBuildInstalled("kestro-makelib")     ? ", without MPI; MPI runs go to kestro-makelib-mpi"
                                                        : ", without MPI");
    if (speaks) kestro::AnswerVersion(argc, argv, "kestro-makelib", more.c_str());
    return 0;
  }
  if (group.unsupported()) {
    HandOverToMpiBuild("kestro-makelib", argv);
    if (speaks)
      std::cerr << "kestro-makelib: this build has no MPI; install kestroplay-mpi, or start it without mpirun or srun\n";
    return 1;
  }
  if (arguments.verify) {
    // A verification is one process's work; the other ranks of a job have nothing to do.
    if (!group.writer()) return 0;
    return Verify(arguments);
  }
  return Make(argv[0], arguments, group);
}
