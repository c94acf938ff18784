// A session board by board against double dummy and par: for each table, the contract
// against the double-dummy result of that contract (the tricks the declarer gained or
// lost in the play, which the defence lost or gained), the score against par, and the
// score's standing in the field (field_scores.h).
//
// The difference from par splits in two: the bidding, what the contract bid would have
// scored with the double-dummy tricks less par; and the play, the score less that. The
// two add up to the difference from par; each is also given in IMPs.
#pragma once

#include <optional>
#include <vector>

#include "sessions/field_scores.h"
#include "sessions/session.h"
#include "evaluation/par.h"

namespace kestro {

struct TableAnalysis {
  // A contract with its declarer and tricks on a board with double-dummy tricks.
  bool hasDoubleDummy = false;
  int doubleDummyTricks = 0;  // the declarer's, in the contract's strain
  int tricksGained = 0;       // taken less doubleDummyTricks: the declarer's gain, the defence's loss
  // North-South's scores: the contract with the double-dummy tricks (0 when passed out),
  // against par, and the split of that difference.
  bool hasPar = false;         // the score against par is known
  bool hasSplit = false;       // and its split (a contract's double-dummy result, or a pass-out)
  int doubleDummyScore = 0;
  int againstPar = 0;
  int impsAgainstPar = 0;
  int biddingPoints = 0, playPoints = 0;
  int biddingImps = 0, playImps = 0;
  FieldStanding field;
};

struct BoardAnalysis {
  std::optional<Par> par;
  std::vector<TableAnalysis> tables;  // as the board's tables
  int countedTables = 0;              // with a score that counts
};

struct SessionAnalysis {
  std::vector<BoardAnalysis> boards;  // as the session's boards
};

// pars holds each board's par (nothing for a board whose par is not known).
SessionAnalysis AnalyseSession(const Session& session, const std::vector<std::optional<Par>>& pars);

}  // namespace kestro
