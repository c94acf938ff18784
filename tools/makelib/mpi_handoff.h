// kestro-makelib comes in two builds: the plain one, which needs no MPI library, and
// kestro-makelib-mpi, which runs as one MPI job over many machines (a package of its
// own, so that a desktop user does not get Open MPI). The plain build, started by
// mpirun or srun, hands the process over to the MPI build when that one is installed.
#pragma once

namespace kestro::makelib {

// Replaces the process with the MPI build beside this program (in its folder, or in
// ../lib/kestroplay from it, where the package installs it), with the same arguments
// and environment. Returns only when there is none, or it cannot be started.
void HandOverToMpiBuild(char** argv);
// Whether there is such an MPI build to hand over to.
bool MpiBuildInstalled();

}  // namespace kestro::makelib
