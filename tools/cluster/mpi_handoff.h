// The tools that run over a cluster (kestro-makelib, kestro-simulate) come in two
// builds: the plain one, which needs no MPI library, and NAME-mpi, which runs as one
// MPI job over many machines (a package of its own, so that a desktop user does not
// get Open MPI). The plain build, started by mpirun or srun, hands the process over to
// the MPI build when that one is installed.
#pragma once

namespace kestro::cluster {

// Replaces the process with the MPI build of `program` ("kestro-makelib" gives
// kestro-makelib-mpi) beside this program (in its folder, or in ../lib/kestroplay from
// it, where the package installs it), with the same arguments and environment. Returns
// only when there is none, or it cannot be started.
void HandOverToMpiBuild(const char* program, char** argv);
// Whether there is such an MPI build to hand over to.
bool MpiBuildInstalled(const char* program);

}  // namespace kestro::cluster
