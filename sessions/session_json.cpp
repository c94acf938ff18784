// The JSON file of a session (session_report.h).
#include "sessions/session_report.h"

#include "analysis/counts/named_counts.h"
#include "base/json_text.h"
#include "base/number_text.h"
#include "files/atomic_file.h"
#include "library/pbn_tags.h"

namespace kestro {
namespace {

// The value's text is built before the call whether or not it is known, and is dropped for the
// word null when it is not. Callers quote strings themselves, so this null is JSON's own null and
// not a string.
std::string OrNull(bool known, const std::string& value) { return known ? value : std::string("null"); }
std::string Number(int value) { return std::to_string(value); }

// Gives null when the board has neither tricks from a file nor a solved table. Otherwise each seat
// letter holds a list of tricks in the index order of the denominations, and "solved" repeats the
// board's flag.
std::string DoubleDummyJson(const SessionBoard& board) {
  if (!board.hasTricks && !board.solved) return "null";
  std::string text = "{\"solved\": " + std::string(board.solved ? "true" : "false");
  // The seats are named one by one, so the output runs N, E, S, W whatever their numeric values
  // are.
  for (const int seat : {kNorth, kEast, kSouth, kWest}) {
    text += ", \"" + std::string(SeatLetter(seat)) + "\": [";
    for (int d = 0; d < kDenominations; ++d) text += (d > 0 ? ", " : "") + Number(board.tricks.tricks[seat][d]);
    text += "]";
  }
  return text + "}";
}

// Only the first count entries of the contracts are read, so an unused slot never reaches the
// text. A missing par gives null rather than a score of 0, which would be a par of its own.
std::string ParJson(const std::optional<Par>& par) {
  if (!par) return "null";
  std::string text = "{\"score_ns\": " + Number(par->scoreNorthSouth) + ", \"contracts\": [";
  for (int k = 0; k < par->count; ++k)
    text += (k > 0 ? ", " : "") + JsonQuoted(ParContractText(par->contracts[static_cast<size_t>(k)]));
  return text + "]}";
}

// Builds one side's object in three steps: the facts of its two hands, the library's answer as a
// whole, then one inner object for each decision. The text stays open until a return adds the
// closing brace, so each way out must add it exactly once.
std::string SideJson(const SideAdvice& side, bool vulnerable, SessionScoring scoring, NamedCount count) {
  const SideFacts& facts = side.facts;
  std::string text = "{\"hcp\": [" + Number(facts.hcp[0]) + ", " + Number(facts.hcp[1]) + "], \"count_value\": " +
                     ValueText(count, facts.countValue) + ", \"patterns\": [" + JsonQuoted(PatternText(facts.lengths[0])) +
                     ", " + JsonQuoted(PatternText(facts.lengths[1])) + "], \"shapes\": [\"" +
                     ShapeClassName(facts.shapes[0]) + "\", \"" + ShapeClassName(facts.shapes[1]) + "\"], \"fit\": \"" +
                     FitText(facts.fit) + "\"";
  // A side that was not asked keeps its facts, but "pairs" is null and the keys after it are left
  // out. Test "pairs" before looking for the advice.
  if (!side.asked) return text + ", \"pairs\": null}";
  const PairAnswer& answer = side.answer;
  // Any scoring other than IMPs takes the matchpoint figures.
  const Scoring decisionScoring = scoring == SessionScoring::kImps ? Scoring::kImps : Scoring::kMatchpoints;
  text += ", \"pairs\": " + std::to_string(answer.pairs) + ", \"few\": " + (side.few ? "true" : "false") +
          ", \"advice\": \"" + HeightWord(side.advised) + "\"";
  for (const Decision decision : kAllDecisions) {
    const int d = static_cast<int>(decision);
    // The making rates depend on the decision alone, while the gains also depend on vulnerability
    // and scoring. For a vulnerable side at IMPs the entry is decisions[d][1][kImps].
    const LookupDecision& asked = answer.decisions[d][vulnerable ? 1 : 0][static_cast<int>(decisionScoring)];
    text += ", \"" + std::string(DecisionName(decision)) + "\": {\"makes\": " + JsonNumber(answer.makes[d].rate) +
            ", \"makes_low\": " + JsonNumber(answer.makes[d].interval.low) +
            ", \"makes_high\": " + JsonNumber(answer.makes[d].interval.high) +
            ", \"gain\": " + JsonNumber(asked.summary.gain) + ", \"gain_low\": " + JsonNumber(asked.gainLow) +
            ", \"gain_high\": " + JsonNumber(asked.gainHigh) + "}";
  }
  return text + "}";
}

// Writes the same keys for every table and puts null where a figure is not known, each group of
// figures following its own flag. The closing brace must stay the last character, because
// FormatSessionJson inserts one more key just before it.
std::string TableJson(const SessionBoard& board, size_t t, const TableAnalysis& row) {
  const TableResult& table = board.tables[t];
  // A table can count as played without a contract, when its file gives only a score. Then
  // contract, declarer and tricks are null while score_ns still holds the points.
  const bool withContract = table.outcome == TableOutcome::kPlayed && table.hasContract;
  const FieldStanding& field = row.field;
  return "{\"table\": " + JsonQuoted(TableLabel(board, t)) + ", \"pair_ns\": " + JsonQuoted(table.pairNorthSouth) +
         ", \"pair_ew\": " + JsonQuoted(table.pairEastWest) + ", \"names_ns\": " + JsonQuoted(table.namesNorthSouth) +
         ", \"names_ew\": " + JsonQuoted(table.namesEastWest) + ", \"result\": \"" + ResultWord(table) + "\"" +
         ", \"contract\": " + OrNull(withContract, JsonQuoted(BidContractText(table.contract))) +
         ", \"declarer\": " + OrNull(withContract, JsonQuoted(SeatLetter(table.declarer))) +
         ", \"tricks\": " + OrNull(withContract, Number(table.tricks)) +
         ", \"dd_tricks\": " + OrNull(row.hasDoubleDummy, Number(row.doubleDummyTricks)) +
         ", \"tricks_vs_dd\": " + OrNull(row.hasDoubleDummy, Number(row.tricksGained)) +
         ", \"score_ns\": " + OrNull(table.Counted(), Number(table.scoreNorthSouth)) +
         ", \"adjusted\": " + OrNull(!table.Counted(), JsonQuoted(table.adjusted)) +
         ", \"vs_par_ns\": " + OrNull(row.hasPar, Number(row.againstPar)) +
         ", \"imps_vs_par_ns\": " + OrNull(row.hasPar, Number(row.impsAgainstPar)) +
         ", \"bidding_imps_ns\": " + OrNull(row.hasSplit, Number(row.biddingImps)) +
         ", \"play_imps_ns\": " + OrNull(row.hasSplit, Number(row.playImps)) +
         ", \"datum_ns\": " + OrNull(field.compared, Number(field.datum)) +
         ", \"imps_ns\": " + OrNull(field.compared, Number(field.imps)) +
         ", \"matchpoints_ns\": " + OrNull(field.compared, JsonNumber(field.matchpoints)) +
         ", \"top\": " + OrNull(field.compared, JsonNumber(field.top)) +
         ", \"percent_ns\": " + OrNull(field.compared, JsonNumber(field.percent)) + "}";
}

// The entries of the summary hold positions in the session's boards and tables, not board numbers,
// so the summary must have been made from this same session in its present order.
std::string PairJson(const Session& session, const PairSummary& summary) {
  std::string text = "{\"pair\": " + JsonQuoted(summary.pair.id) + ", \"names\": " + JsonQuoted(summary.pair.names) +
                     ", \"label\": " + JsonQuoted(summary.pair.Label()) +
                     ", \"boards_counted\": " + Number(summary.countedBoards) +
                     ", \"boards_compared\": " + Number(summary.comparedBoards) +
                     ", \"imps\": " + Number(summary.fieldImps) + ", \"matchpoints\": " + JsonNumber(summary.matchpoints) +
                     ", \"top\": " + JsonNumber(summary.top) + ", \"percent\": " + JsonNumber(summary.Percent()) +
                     ", \"imps_vs_par\": " + Number(summary.impsAgainstPar) +
                     ", \"bidding_imps\": " + Number(summary.biddingImps) + ", \"play_imps\": " + Number(summary.playImps) +
                     ", \"boards\": [";
  for (size_t k = 0; k < summary.boards.size(); ++k) {
    const PairBoard& entry = summary.boards[k];
    text += (k > 0 ? ",\n   " : "\n   ");
    // A board can have a score and yet no par, no double-dummy tricks or no other tables to
    // compare with, so each group of figures is tested by its own flag.
    text += "{\"board\": " + JsonQuoted(session.boards[entry.board].number) +
            ", \"table\": " + JsonQuoted(TableLabel(session.boards[entry.board], entry.table)) +
            ", \"side\": \"" + (entry.northSouth ? "NS" : "EW") + "\", \"declared\": " +
            (entry.declared ? "true" : "false") + ", \"score\": " + OrNull(entry.counted, Number(entry.score)) +
            ", \"vs_par\": " + OrNull(entry.hasPar, Number(entry.againstPar)) +
            ", \"imps_vs_par\": " + OrNull(entry.hasPar, Number(entry.impsAgainstPar)) +
            ", \"bidding_imps\": " + OrNull(entry.hasSplit, Number(entry.biddingImps)) +
            ", \"play_imps\": " + OrNull(entry.hasSplit, Number(entry.playImps)) +
            ", \"tricks_vs_dd\": " + OrNull(entry.hasDoubleDummy, Number(entry.tricksGained)) +
            ", \"imps\": " + OrNull(entry.compared, Number(entry.fieldImps)) +
            ", \"matchpoints\": " + OrNull(entry.compared, JsonNumber(entry.matchpoints)) +
            ", \"percent\": " + OrNull(entry.compared, JsonNumber(entry.percent)) + "}";
  }
  // Two lookups lead to a board's number: the list holds positions in summary.boards, and the
  // entry found there holds a position in session.boards. With worstAgainstPar[0] = 2 and
  // summary.boards[2].board = 5, the number written is that of session.boards[5].
  text += "],\n  \"worst_vs_par\": [";
  for (size_t k = 0; k < summary.worstAgainstPar.size(); ++k)
    text += (k > 0 ? ", " : "") + JsonQuoted(session.boards[summary.boards[summary.worstAgainstPar[k]].board].number);
  text += "], \"worst_vs_field\": [";
  for (size_t k = 0; k < summary.worstAgainstField.size(); ++k)
    text += (k > 0 ? ", " : "") + JsonQuoted(session.boards[summary.boards[summary.worstAgainstField[k]].board].number);
  return text + "]}";
}

}  // namespace

// The session and its analysis must be set, while the advice and the pair may be missing. The
// boards of the analysis and of the advice are matched to the session's by position, as are the
// analysed tables within a board, so none of these lists may be sorted or filtered alone.
std::string FormatSessionJson(const SessionReport& report) {
  const Session& session = *report.session;
  const SessionAnalysis& analysis = *report.analysis;
  std::string text = "{\"event\": " + JsonQuoted(session.event) + ",\n \"date\": " + JsonQuoted(session.date) +
                     ",\n \"scoring\": \"" + (session.scoring == SessionScoring::kImps ? "imps" : "mp") + "\"";
  // Without advice the keys "count" and "library" are absent, not null. With it, a null library
  // means that the facts were counted but no library was asked.
  if (report.advice != nullptr)
    text += ",\n \"count\": " + JsonQuoted(NamedCountName(report.advice->count)) + ",\n \"library\": " +
            (report.advice->asked ? JsonQuoted(report.advice->library) : std::string("null"));
  text += ",\n \"notes\": [";
  for (size_t k = 0; k < session.notes.size(); ++k) text += (k > 0 ? ", " : "") + JsonQuoted(NoteText(session.notes[k]));
  text += "],\n \"boards\": [";
  for (size_t b = 0; b < session.boards.size(); ++b) {
    const SessionBoard& board = session.boards[b];
    const BoardAnalysis& boardAnalysis = analysis.boards[b];
    text += b > 0 ? ",\n  " : "\n  ";
    text += "{\"number\": " + JsonQuoted(board.number) + ", \"dealer\": \"" + SeatLetter(board.dealer) +
            "\", \"vulnerable\": \"" + PbnVulnerabilityName(board.vulnerability) + "\", \"deal\": " +
            JsonQuoted(PbnDealText(board.cards)) + ",\n   \"double_dummy\": " + DoubleDummyJson(board) +
            ",\n   \"par\": " + ParJson(boardAnalysis.par);
    if (report.advice != nullptr) {
      const BoardAdvice& advice = report.advice->boards[b];
      // In the advice, side 1 is North-South and side 0 is East-West. One seat is enough to ask
      // for the vulnerability, because partners share it.
      text += ",\n   \"advice\": {\"ns\": " +
              SideJson(advice.sides[1], IsVulnerable(board.vulnerability, kNorth), session.scoring, report.advice->count) +
              ",\n     \"ew\": " +
              SideJson(advice.sides[0], IsVulnerable(board.vulnerability, kEast), session.scoring, report.advice->count) +
              "}";
    }
    text += ",\n   \"tables\": [";
    for (size_t t = 0; t < board.tables.size(); ++t) {
      std::string table = TableJson(board, t, boardAnalysis.tables[t]);
      if (report.advice != nullptr) {
        const char* against = AgainstAdviceWord(BidAgainstAdvice(board.tables[t], report.advice->boards[b]));
        // Inserting at size() - 1 puts the key before the closing brace that TableJson wrote, so a
        // row ending in 55} ends in 55, "bid_vs_advice": null} instead. An empty word means there
        // is nothing to say and becomes null.
        table.insert(table.size() - 1, std::string(", \"bid_vs_advice\": ") +
                                           (*against == '\0' ? std::string("null") : "\"" + std::string(against) + "\""));
      }
      text += (t > 0 ? ",\n    " : "\n    ") + table;
    }
    text += "]}";
  }
  text += "],\n \"pair\": " + (report.pair ? PairJson(session, *report.pair) : std::string("null")) + "}\n";
  return text;
}

Status WriteSessionJson(const std::filesystem::path& path, const SessionReport& report) {
  return WriteFileAtomically(path, FormatSessionJson(report));
}

}  // namespace kestro
