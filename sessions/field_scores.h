// How each table's score stands against the other tables of the same board, the two
// ways a club scores a session:
//
// IMPs against a datum. The datum of a table is the mean of the North-South scores of
// the other tables of the board, leaving out the highest and the lowest of them when at
// least four other tables played it (kTrimmedFrom), rounded to the nearest ten (a mean
// halfway between two tens goes to the even ten). The table's IMPs are the IMP scale's
// for its score less the datum, North-South's; East-West's are their negative.
//
// Matchpoints across the field: 2 for each other table with a lower North-South score, 1
// for each with the same (PBN's MP1), out of a top of 2 for each other table; the
// percentage is the share of the top. East-West get the top less North-South's.
//
// Only counted results (played or passed out) are compared; a result the file gives with
// a multiplicity stands for that many tables. A board played at one table only, or a
// table whose result is not counted, has no standing.
#pragma once

#include <vector>

#include "sessions/session.h"

namespace kestro {

inline constexpr int kTrimmedFrom = 4;

struct FieldStanding {
  bool compared = false;  // other counted tables played the board
  int otherTables = 0;
  int datum = 0;          // North-South's
  int imps = 0;           // North-South's against the datum
  double matchpoints = 0;  // North-South's
  double top = 0;
  double percent = 0;  // North-South's share of the top, 0..100
};

// The datum of scores (North-South's, each counted once), as above.
int Datum(std::vector<int> others);

// One standing for each of tables, in their order.
std::vector<FieldStanding> CompareWithField(const std::vector<TableResult>& tables);

}  // namespace kestro
