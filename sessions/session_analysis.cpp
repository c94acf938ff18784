/*
 * Measures table results against par and against what the same contract scores with double-dummy
 * tricks. AnalyseSession walks boards and tables by index, so its results line up with the
 * session's. The field comparison takes a whole board at once and so comes before the table loop;
 * the split of par comes last, since it uses the double-dummy score.
 */
#include "sessions/session_analysis.h"

#include "evaluation/imp_scale.h"

namespace kestro {

SessionAnalysis AnalyseSession(const Session& session, const std::vector<std::optional<Par>>& pars) {
  SessionAnalysis analysis;
  analysis.boards.resize(session.boards.size());
  for (size_t b = 0; b < session.boards.size(); ++b) {
    const SessionBoard& board = session.boards[b];
    BoardAnalysis& result = analysis.boards[b];
    if (b < pars.size()) result.par = pars[b];
    const std::vector<FieldStanding> field = CompareWithField(board.tables);
    result.tables.resize(board.tables.size());
    for (size_t t = 0; t < board.tables.size(); ++t) {
      const TableResult& table = board.tables[t];
      TableAnalysis& row = result.tables[t];
      row.field = field[t];
      // An uncounted table keeps its field standing, but its other figures stay at their defaults.
      if (!table.Counted()) continue;
      result.countedTables += table.multiplicity;
      const bool played = table.outcome == TableOutcome::kPlayed && table.hasContract;
      if (played && (board.hasTricks || board.solved)) {
        row.hasDoubleDummy = true;
        row.doubleDummyTricks = board.tricks.Tricks(table.declarer, table.contract.denomination);
        row.tricksGained = table.tricks - row.doubleDummyTricks;
        row.doubleDummyScore = NorthSouthScore(table.contract, table.declarer, row.doubleDummyTricks, board.vulnerability);
      }
      if (!result.par) continue;
      row.hasPar = true;
      row.againstPar = table.scoreNorthSouth - result.par->scoreNorthSouth;
      row.impsAgainstPar = Imps(row.againstPar);
      // A passed-out table keeps a doubleDummyScore of 0: with par +420 and a score of 0, the
      // bidding bears -420 and the play 0.
      if (row.hasDoubleDummy || table.outcome == TableOutcome::kPassedOut) {
        row.hasSplit = true;
        row.biddingPoints = row.doubleDummyScore - result.par->scoreNorthSouth;
        row.playPoints = table.scoreNorthSouth - row.doubleDummyScore;
        // IMPs go by steps, so these two need not add up to impsAgainstPar as the points add up to
        // againstPar.
        row.biddingImps = Imps(row.biddingPoints);
        row.playImps = Imps(row.playPoints);
      }
    }
  }
  return analysis;
}

}  // namespace kestro
