// The run that makes a library: in one process, or as one rank of an MPI job, where
// rank 0 writes what every rank solved. Its deals are those of the seed and numbering
// of the arguments, so any number of processes makes the same bytes.
#pragma once

#include "tools/makelib/makelib_arguments.h"
#include "tools/cluster/process_group.h"

namespace kestro::makelib {

using cluster::ProcessGroup;

// Makes (or continues) the library of the arguments; the exit status of the program.
int Make(const char* program, const Arguments& a, ProcessGroup& group);

}  // namespace kestro::makelib
