/*
 * Solves one deal and its par through DDS, whose functions are looked up by name at run time
 * instead of being linked. SolveDealAndPar has LoadDds open the library on first use, turns the
 * cards into DDS's numbering, gets the trick table, and feeds that same table to the par call for
 * each vulnerability. A successful load sets a flag that EndProcessAfterDds reads to choose how
 * the process ends, so a program that solves a deal must pass its exit status through that
 * function.
 */
#include "tools/hand/dds_on_demand.h"

#include <dds/dll.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "tools/hand/dds_numbering.h"

namespace kestro {
namespace {

using dds_numbering::DdsHand;
using dds_numbering::DdsStrain;
using dds_numbering::RankBit;

using CalcDDtableCall = int (*)(ddTableDeal, ddTableResults*);
using SidesParCall = int (*)(ddTableResults*, parResultsDealer*, int);
using ErrorMessageCall = void (*)(int, char*);
using SetMaxThreadsCall = void (*)(int);

struct Dds {
  void* library = nullptr;
  CalcDDtableCall calcTable = nullptr;
  SidesParCall sidesPar = nullptr;
  ErrorMessageCall errorMessage = nullptr;
  SetMaxThreadsCall setMaxThreads = nullptr;
};

bool ddsLoaded = false;

// Loads DDS once; the calls stay loaded for the process.
const Dds* LoadDds(std::string& error) {
  static Dds dds;
  static std::string failure;
  // The initializer of a static local runs once, even with several threads calling. A failure is
  // kept as well: later calls return the same message without trying again.
  static const bool loaded = [] {
    for (const char* name : {"libdds.so.0", "libdds.so"}) {
      dds.library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
      if (dds.library != nullptr) break;
    }
    if (dds.library == nullptr) {
      // dlerror tells of the latest failure, so the reason shown belongs to the last name tried.
      failure = "the double-dummy solver DDS cannot be loaded (install libdds0): " + std::string(dlerror());
      return false;
    }
    // dlsym gives untyped addresses, so the compiler cannot check these casts: each alias above
    // must match the library's own signature.
    dds.calcTable = reinterpret_cast<CalcDDtableCall>(dlsym(dds.library, "CalcDDtable"));
    dds.sidesPar = reinterpret_cast<SidesParCall>(dlsym(dds.library, "SidesPar"));
    dds.errorMessage = reinterpret_cast<ErrorMessageCall>(dlsym(dds.library, "ErrorMessage"));
    dds.setMaxThreads = reinterpret_cast<SetMaxThreadsCall>(dlsym(dds.library, "SetMaxThreads"));
    if (!dds.calcTable || !dds.sidesPar || !dds.errorMessage || !dds.setMaxThreads) {
      failure = "the DDS library found lacks the calls this program needs";
      return false;
    }
    // One deal needs one thread's memory, not every core's.
    dds.setMaxThreads(1);
    return true;
  }();
  if (!loaded) {
    error = failure;
    return nullptr;
  }
  ddsLoaded = true;
  return &dds;
}

Status DdsFailure(const Dds& dds, int code) {
  char text[80] = {};
  dds.errorMessage(code, text);
  return Status::Error("DDS failed: " + std::string(text) + " (code " + std::to_string(code) + ")");
}

}  // namespace

int EndProcessAfterDds(int status) {
  if (!ddsLoaded) return status;
  // _Exit runs no exit handlers or static destructors and need not flush streams, hence the
  // flushing by hand.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

Status SolveDealAndPar(const CardHolders& cards, const std::vector<ParVulnerability>& vulnerabilities,
                       TrickTable& table, std::vector<ParResult>& pars) {
  std::string error;
  const Dds* dds = LoadDds(error);
  if (dds == nullptr) return Status::Error(error);
  ddTableDeal deal{};
  // Every card needs a holder from 0 to 3, as the seat becomes an array index. The ace (rank 0)
  // held by North (seat 1) sets bit 14 in hand 0.
  for (int suit = 0; suit < kSuits; ++suit)
    for (int rank = 0; rank < 13; ++rank) deal.cards[DdsHand(cards[CardIndex(suit, rank)])][suit] |= RankBit(rank);
  ddTableResults tricks{};
  if (const int code = dds->calcTable(deal, &tricks); code != RETURN_NO_FAULT) return DdsFailure(*dds, code);
  // The indexes swap places: DDS puts the denomination first, the table the seat. Denomination 0,
  // notrump, is read from DDS's 4.
  for (int seat = 0; seat < kSeats; ++seat)
    for (int d = 0; d < kDenominations; ++d)
      table.tricks[seat][d] = static_cast<uint8_t>(tricks.resTable[DdsStrain(d)][DdsHand(seat)]);
  pars.clear();
  for (const ParVulnerability& vulnerable : vulnerabilities) {
    // DDS's vulnerability: 0 none, 1 both, 2 North-South, 3 East-West.
    const int code = vulnerable.northSouth ? (vulnerable.eastWest ? 1 : 2) : (vulnerable.eastWest ? 3 : 0);
    parResultsDealer sides[2]{};
    if (const int fault = dds->sidesPar(&tricks, sides, code); fault != RETURN_NO_FAULT) return DdsFailure(*dds, fault);
    ParResult par;
    for (int side = 0; side < 2; ++side) {
      // DDS gives each side's par from the view of the side that opens.
      par.score[side] = side == 0 ? sides[side].score : -sides[side].score;
      for (int k = 0; k < sides[side].number && k < 10; ++k) par.contracts[side].emplace_back(sides[side].contracts[k]);
    }
    // Results keep the order of the vulnerabilities asked for.
    pars.push_back(par);
  }
  return Status::Ok();
}

}  // namespace kestro
