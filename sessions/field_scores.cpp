/*
 * Measures each table of a board against the rest of its field. CompareWithField expands the
 * counted results into one list of scores, and for each counted table takes its own score out of a
 * copy; Datum averages what is left for the IMPs, and the matchpoints come from comparing with
 * that same remainder. A table without a comparison keeps a default standing, so results stay
 * parallel to the input.
 */
#include "sessions/field_scores.h"

#include <algorithm>
#include <cmath>

#include "evaluation/imp_scale.h"

namespace kestro {

int Datum(std::vector<int> others) {
  if (others.empty()) return 0;
  std::sort(others.begin(), others.end());
  size_t first = 0, last = others.size();
  if (others.size() >= static_cast<size_t>(kTrimmedFrom)) {
    ++first;
    --last;
  }
  long long sum = 0;
  for (size_t k = first; k < last; ++k) sum += others[k];
  const long long count = static_cast<long long>(last - first);
  // The mean in tens, rounded half to even, exactly: sum / (10 * count).
  const long long denominator = 10 * count;
  long long tens = sum / denominator;
  long long remainder = sum % denominator;
  // Division truncates toward zero, so a negative sum is moved to floor form first. Scores -420
  // and -50 give -23 remainder -10, which becomes -24 remainder 10: a tie, and the even -24 yields
  // -240.
  if (remainder < 0) {
    remainder += denominator;
    --tens;
  }
  if (2 * remainder > denominator || (2 * remainder == denominator && tens % 2 != 0)) ++tens;
  return static_cast<int>(tens * 10);
}

std::vector<FieldStanding> CompareWithField(const std::vector<TableResult>& tables) {
  // Every counted score, as many times as the tables it stands for.
  std::vector<int> field;
  for (const TableResult& table : tables)
    if (table.Counted())
      for (int copy = 0; copy < table.multiplicity; ++copy) field.push_back(table.scoreNorthSouth);
  std::vector<FieldStanding> standings(tables.size());
  for (size_t t = 0; t < tables.size(); ++t) {
    const TableResult& table = tables[t];
    if (!table.Counted() || field.size() < 2) continue;
    std::vector<int> others = field;
    // Only one copy goes: a result with multiplicity 3 still ties with its two others.
    others.erase(std::find(others.begin(), others.end(), table.scoreNorthSouth));
    FieldStanding& standing = standings[t];
    standing.compared = true;
    standing.otherTables = static_cast<int>(others.size());
    standing.datum = Datum(others);
    standing.imps = Imps(table.scoreNorthSouth - standing.datum);
    for (const int other : others)
      standing.matchpoints += other < table.scoreNorthSouth ? 2 : other == table.scoreNorthSouth ? 1 : 0;
    standing.top = 2.0 * static_cast<double>(others.size());
    standing.percent = 100.0 * standing.matchpoints / standing.top;
  }
  return standings;
}

}  // namespace kestro
