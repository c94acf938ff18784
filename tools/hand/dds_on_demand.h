// One deal solved double dummy, with its par, by DDS loaded only when it is asked for.
// DDS takes its memory (some 100 MB) and its threads when it is loaded, so a program
// that links it pays that at every start; a program that solves a deal only now and
// then (kestro-hand, given all four hands) loads it here instead and starts as fast as
// one without it.
#pragma once

#include <string>
#include <vector>

#include "base/status.h"
#include "library/record_writer.h"

namespace kestro {

// Par: for each side as the side that opens the bidding ([0] North-South, [1]
// East-West), the par score from North-South's view and the contracts that reach it as
// DDS writes them ("4S-NS", "5Hx-EW-2").
struct ParResult {
  int score[2] = {0, 0};
  std::vector<std::string> contracts[2];
};

struct ParVulnerability {
  bool northSouth = false, eastWest = false;
};

// Solves the whole deal into table (the tricks of the declarer's side, as a record
// holds them) and its par at each vulnerability asked for. Fails with a sentence when
// DDS cannot be loaded or fails.
Status SolveDealAndPar(const CardHolders& cards, const std::vector<ParVulnerability>& vulnerabilities,
                       TrickTable& table, std::vector<ParResult>& pars);

// The exit status, for main to return; once DDS is loaded, the process ends here with
// it (its output flushed): DDS's own clean-up at exit, run after the C++ objects it uses
// are gone when it was loaded late, would fault.
int EndProcessAfterDds(int status);

}  // namespace kestro
