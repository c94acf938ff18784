// The run that verifies a library: solves a sample of its deals again (or all of them)
// and reports every trick count that differs from the one stored.
#pragma once


#include "tools/makelib/makelib_arguments.h"

namespace kestro::makelib {

// Verifies the library of the arguments; the exit status of the program.
int Verify(const Arguments& a);

}  // namespace kestro::makelib
