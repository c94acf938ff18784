// The DDS calls of a build made without DDS (libdds-dev was missing): nothing can be
// solved, and every call says so.

#include "solver/dds_library.h"

namespace kestro::dds {
namespace {

constexpr int kMissing = -1000;

}  // namespace

bool Available() { return false; }
std::string Version() { return {}; }

std::string MissingText() {
  return "this build has no DDS solver: Debian libdds-dev was missing when it was built, "
         "so tricks() cannot be solved; install libdds-dev and build again";
}

int StartThreads(int) { return 1; }

int SolveDeclarers(const CardHolders&, int, unsigned, int, uint8_t (&)[kSeats]) { return kMissing; }

int SolveTables(std::span<const CardHolders>, const TrickRequest&, std::span<TrickTable>) { return kMissing; }

int DealerPar(const TrickTable&, int, Vulnerability, Par&) { return kMissing; }

std::string ErrorText(int) { return MissingText(); }

}  // namespace kestro::dds
