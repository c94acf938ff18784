// One pair's session: the boards it played, what each cost or gained against par (split
// into the bidding and the play or defence) and against the field, its totals, and the
// boards where it lost the most. A pair is known by its number where the file numbers
// pairs, else by its players' names; where one number sits North-South at one table of
// a board and East-West at another (a Mitchell movement numbers both lines alike) the
// number names two pairs, told apart by the direction ("7 NS", "7 EW").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sessions/session_analysis.h"
#include "base/status.h"

namespace kestro {

struct SessionPairId {
  std::string id;          // the file's pair number; empty where the file names players only
  std::string names;       // the players, where the file says
  int direction = -1;      // -1: either; 1 North-South, 0 East-West (a number of a Mitchell)

  // "7", "7 NS", "7 (Ann Ash - Bob Birch)", or the names alone.
  std::string Label() const;
  bool operator==(const SessionPairId& other) const {
    return id == other.id && direction == other.direction && (!id.empty() || names == other.names);
  }
};

// Every pair of the session, in the order they first appear.
std::vector<SessionPairId> PairsOfSession(const Session& session);

// The pair a user names: its number ("7", "7 NS", "7NS"), or a part of its players'
// names in any letters. Refused, with the pairs it could mean or the pairs there are,
// when it names none or several.
Status FindPair(const Session& session, std::string_view asked, SessionPairId& pair);

// One board of the pair, every figure seen from the pair's side.
struct PairBoard {
  size_t board = 0, table = 0;  // indexes into the session's boards and that board's tables
  bool northSouth = true;
  bool counted = false;  // a score that counts
  bool declared = false;  // the pair declared
  int score = 0;
  bool hasPar = false, hasSplit = false, hasDoubleDummy = false, compared = false;
  int againstPar = 0, impsAgainstPar = 0;
  int biddingPoints = 0, playPoints = 0, biddingImps = 0, playImps = 0;
  // Tricks against double dummy: as declarer, those taken over the double-dummy count;
  // in defence, those the declarer was held under it.
  int tricksGained = 0;
  int fieldImps = 0;
  double matchpoints = 0, top = 0, percent = 0;
};

struct PairSummary {
  SessionPairId pair;
  std::vector<PairBoard> boards;  // in the session's order
  int countedBoards = 0, comparedBoards = 0, boardsWithPar = 0;
  int fieldImps = 0, impsAgainstPar = 0, biddingImps = 0, playImps = 0;
  double matchpoints = 0, top = 0;
  double Percent() const { return top > 0 ? 100.0 * matchpoints / top : 0; }
  // Indexes into boards of the largest losses, the worst first (at most kWorstBoards):
  // against par in IMPs, and against the field in the session's scoring.
  std::vector<size_t> worstAgainstPar, worstAgainstField;
};

inline constexpr size_t kWorstBoards = 5;

PairSummary SummarisePair(const Session& session, const SessionAnalysis& analysis, const SessionPairId& pair);

// Whether the pair sat at the table, and on which side.
bool SitsAt(const SessionPairId& pair, const TableResult& table, bool& northSouth);

}  // namespace kestro
