#include "tools/cluster/interruption.h"

namespace kestro::cluster {

volatile std::sig_atomic_t interrupted = 0;  // the signal that ended the run

void OnInterrupt(int signal) {
  interrupted = signal;
  // A second Ctrl-C ends the program at once; --append repairs a torn last record.
  std::signal(signal, SIG_DFL);
}

}  // namespace kestro::cluster
