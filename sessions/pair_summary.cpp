/*
 * Finds the pairs of a session, resolves a user's wording to one of them, and gathers that pair's
 * results board by board. A first pass over the boards decides which numbers need a direction;
 * PairsOfSession builds identities on that basis, FindPair picks one, and SummarisePair uses
 * SitsAt to locate its seat at each table. The figures in the analysis are held from North-South's
 * side and are turned to the pair's side before being totalled, and the lists of worst boards are
 * drawn from the finished entries.
 */
#include "sessions/pair_summary.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace kestro {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Numbers that sit on both lines of one board: each names two pairs.
std::set<std::string> DirectionalNumbers(const Session& session) {
  std::set<std::string> directional;
  // The two sets are rebuilt for each board, so a number that sits North-South on one board and
  // East-West on another still names one pair. Only a meeting of both lines within a single board
  // makes it directional, and it then stays so for the whole session.
  for (const SessionBoard& board : session.boards) {
    std::set<std::string> northSouth, eastWest;
    for (const TableResult& table : board.tables) {
      if (!table.pairNorthSouth.empty()) northSouth.insert(table.pairNorthSouth);
      if (!table.pairEastWest.empty()) eastWest.insert(table.pairEastWest);
    }
    for (const std::string& id : northSouth)
      if (eastWest.count(id)) directional.insert(id);
  }
  return directional;
}

SessionPairId PairAt(const TableResult& table, bool northSouth, const std::set<std::string>& directional) {
  SessionPairId pair;
  pair.id = northSouth ? table.pairNorthSouth : table.pairEastWest;
  pair.names = northSouth ? table.namesNorthSouth : table.namesEastWest;
  // Direction stays -1 unless the number is directional. Since equality compares directions,
  // setting it for an ordinary number would split a pair that changes line between boards into
  // two.
  if (!pair.id.empty() && directional.count(pair.id)) pair.direction = northSouth ? 1 : 0;
  return pair;
}

std::string PairList(const std::vector<SessionPairId>& pairs) {
  std::string list;
  for (const SessionPairId& pair : pairs) {
    if (!list.empty()) list += ", ";
    list += pair.Label();
  }
  return list;
}

}  // namespace

std::string SessionPairId::Label() const {
  std::string label = id;
  if (direction == 1) label += " NS";
  if (direction == 0) label += " EW";
  if (label.empty()) return names;
  if (!names.empty()) label += " (" + names + ")";
  return label;
}

// North-South is tried first, and northSouth is written only on a match. A pair known by names
// matches only a seat that has no number and exactly the same names; a numbered pair ignores names
// and, if it has a direction, must also sit on that line.
bool SitsAt(const SessionPairId& pair, const TableResult& table, bool& northSouth) {
  for (const bool side : {true, false}) {
    const std::string& id = side ? table.pairNorthSouth : table.pairEastWest;
    const std::string& names = side ? table.namesNorthSouth : table.namesEastWest;
    const bool same = pair.id.empty() ? id.empty() && !names.empty() && names == pair.names
                                      : id == pair.id && (pair.direction < 0 || pair.direction == (side ? 1 : 0));
    if (same) {
      northSouth = side;
      return true;
    }
  }
  return false;
}

std::vector<SessionPairId> PairsOfSession(const Session& session) {
  const std::set<std::string> directional = DirectionalNumbers(session);
  std::vector<SessionPairId> pairs;
  for (const SessionBoard& board : session.boards)
    for (const TableResult& table : board.tables)
      for (const bool northSouth : {true, false}) {
        SessionPairId pair = PairAt(table, northSouth, directional);
        if (pair.id.empty() && pair.names.empty()) continue;
        const auto known = std::find(pairs.begin(), pairs.end(), pair);
        if (known == pairs.end()) pairs.push_back(std::move(pair));
        else if (known->names.empty()) known->names = pair.names;
      }
  return pairs;
}

Status FindPair(const Session& session, std::string_view asked, SessionPairId& found) {
  const std::vector<SessionPairId> pairs = PairsOfSession(session);
  if (pairs.empty()) return Status::Error("The session names no pairs: neither pair numbers nor players");
  std::string wanted(asked);
  while (!wanted.empty() && wanted.front() == ' ') wanted.erase(wanted.begin());
  while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
  // A number, maybe with its line: "7", "7 NS", "7NS", "7-EW".
  std::string number = wanted;
  // Stays -1 when no line is given, which lets "7" match both 7 NS and 7 EW and so be refused as
  // ambiguous.
  int direction = -1;
  const std::string lower = Lower(wanted);
  for (const auto& [suffix, side] : {std::pair{std::string("ns"), 1}, std::pair{std::string("ew"), 0}})
    if (lower.size() > 2 && lower.compare(lower.size() - 2, 2, suffix) == 0) {
      // Only number is shortened: "7-EW" becomes "7" with direction 0. The full text stays in
      // wanted and lower, because a player's name may itself end in "ns" or "ew" and must still be
      // searched whole.
      number = wanted.substr(0, wanted.size() - 2);
      while (!number.empty() && (number.back() == ' ' || number.back() == '-')) number.pop_back();
      direction = side;
    }
  std::vector<SessionPairId> matches;
  // A pair without a direction accepts either line, so "7 NS" finds pair 7 even where the number
  // was never split.
  for (const SessionPairId& pair : pairs)
    if (!pair.id.empty() && pair.id == number && (direction < 0 || pair.direction < 0 || pair.direction == direction))
      matches.push_back(pair);
  // Names are searched only when no number matched, so a number never competes with text inside a
  // name. Empty input is kept out because an empty string is found in every name and would match
  // all pairs.
  if (matches.empty() && !lower.empty())
    for (const SessionPairId& pair : pairs)
      if (Lower(pair.names).find(lower) != std::string::npos) matches.push_back(pair);
  if (matches.size() == 1) {
    found = matches[0];
    return Status::Ok();
  }
  if (matches.empty())
    return Status::Error("No pair of the session is '" + wanted + "'; its pairs are " + PairList(pairs));
  return Status::Error("'" + wanted + "' names more than one pair: " + PairList(matches) +
                       "; say which by its number and line (\"7 NS\") or more of a name");
}

PairSummary SummarisePair(const Session& session, const SessionAnalysis& analysis, const SessionPairId& pair) {
  PairSummary summary;
  summary.pair = pair;
  for (size_t b = 0; b < session.boards.size(); ++b) {
    const SessionBoard& board = session.boards[b];
    for (size_t t = 0; t < board.tables.size(); ++t) {
      const TableResult& table = board.tables[t];
      bool northSouth = true;
      if (!SitsAt(pair, table, northSouth)) continue;
      // The analysis is indexed by the session's own positions, so it must come from this same
      // session with its boards and tables in unchanged order.
      const TableAnalysis& row = analysis.boards[b].tables[t];
      const int sign = northSouth ? 1 : -1;
      PairBoard entry;
      entry.board = b;
      entry.table = t;
      entry.northSouth = northSouth;
      entry.counted = table.Counted();
      if (table.outcome == TableOutcome::kPlayed && table.hasContract)
        entry.declared = (table.declarer == kNorth || table.declarer == kSouth) == northSouth;
      entry.score = sign * table.scoreNorthSouth;
      entry.hasPar = row.hasPar;
      entry.hasSplit = row.hasSplit;
      entry.hasDoubleDummy = row.hasDoubleDummy;
      entry.againstPar = sign * row.againstPar;
      entry.impsAgainstPar = sign * row.impsAgainstPar;
      entry.biddingPoints = sign * row.biddingPoints;
      entry.playPoints = sign * row.playPoints;
      entry.biddingImps = sign * row.biddingImps;
      entry.playImps = sign * row.playImps;
      // This sign follows who declared, not the compass side: one trick gained by the declarer is
      // -1 for the defenders, whichever line they sit on.
      entry.tricksGained = entry.declared ? row.tricksGained : -row.tricksGained;
      entry.compared = row.field.compared;
      entry.fieldImps = sign * row.field.imps;
      entry.top = row.field.top;
      // Matchpoints are shares of a top, so East-West take the complement instead of a negated
      // value. With a top of 6 and 4 to North-South, East-West get 2, or 33.3 percent.
      entry.matchpoints = northSouth ? row.field.matchpoints : row.field.top - row.field.matchpoints;
      entry.percent = row.field.top > 0 ? 100.0 * entry.matchpoints / row.field.top : 0;
      if (entry.counted) ++summary.countedBoards;
      if (entry.compared) {
        ++summary.comparedBoards;
        summary.fieldImps += entry.fieldImps;
        summary.matchpoints += entry.matchpoints;
        summary.top += entry.top;
      }
      if (entry.hasPar) {
        ++summary.boardsWithPar;
        summary.impsAgainstPar += entry.impsAgainstPar;
        // The split is totalled only within boards that have par, so the bidding and play totals
        // may cover fewer boards than the IMPs against par.
        if (entry.hasSplit) {
          summary.biddingImps += entry.biddingImps;
          summary.playImps += entry.playImps;
        }
      }
      summary.boards.push_back(entry);
    }
  }
  // Collects indexes of entries that qualify and have a negative figure, lowest first; the stable
  // sort leaves equal losses in session order. It reads summary.boards by reference, so it must
  // run after the loop has filled them.
  const auto worst = [&](auto loses, auto loss) {
    std::vector<size_t> order;
    for (size_t k = 0; k < summary.boards.size(); ++k)
      if (loses(summary.boards[k]) && loss(summary.boards[k]) < 0) order.push_back(k);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return loss(summary.boards[a]) < loss(summary.boards[b]); });
    if (order.size() > kWorstBoards) order.resize(kWorstBoards);
    return order;
  };
  summary.worstAgainstPar = worst([](const PairBoard& entry) { return entry.hasPar; },
                                  [](const PairBoard& entry) { return static_cast<double>(entry.impsAgainstPar); });
  const bool imps = session.scoring == SessionScoring::kImps;
  summary.worstAgainstField =
      worst([](const PairBoard& entry) { return entry.compared; },
            [imps](const PairBoard& entry) { return imps ? entry.fieldImps : entry.percent - 50.0; });
  return summary;
}

}  // namespace kestro
