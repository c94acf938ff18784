// The signal that ends a run of a cluster tool (kestro-makelib, kestro-simulate): Ctrl-C
// or the launcher's SIGTERM. The runs look at it between deals and stop after those
// already solved.
#pragma once

#include <csignal>

namespace kestro::cluster {

// The signal that ended the run; 0 while none came.
extern volatile std::sig_atomic_t interrupted;

// Handler of SIGINT and SIGTERM: records the signal.
void OnInterrupt(int signal);

}  // namespace kestro::cluster
