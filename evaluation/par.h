// Par: what a deal is worth when both sides bid to their best knowing every card, the
// double-dummy tricks of every declarer given: the score, and the contracts that reach
// it (a side's making contract, or the other side's doubled sacrifice against it). The
// solver works it out (solver/dds_library.h); this is how the program holds and says it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "library/deal.h"

namespace kestro {

struct ParContract {
  int level = 0;                // 1..7
  int denomination = kNotrump;  // kNotrump or a suit 0..3
  bool northSouth = true;       // the side that declares it
  uint8_t declarers = 0;        // bit s for each seat of that side that makes it so
  int overtricks = 0;           // tricks over the contract (a making one)
  int undertricks = 0;          // tricks short (a sacrifice, doubled)

  bool Sacrifice() const { return undertricks > 0; }
};

struct Par {
  int scoreNorthSouth = 0;
  int count = 0;  // contracts that reach it; 0: nobody makes anything, the deal is passed out
  std::array<ParContract, 10> contracts{};

  bool PassedOut() const { return count == 0; }
};

// A par contract as players write it: "4S by N", "4S+1 by NS", "5DX-2 by EW", "3NT by S".
std::string ParContractText(const ParContract& contract);
// Every contract, "; " between them, or "Pass" for a deal passed out.
std::string ParContractsText(const Par& par);

}  // namespace kestro
