#include "sessions/session_report.h"

#include "sessions/session_report_texts.h"

#include "base/csv_text.h"
#include "base/number_text.h"
#include "files/atomic_file.h"

namespace kestro {

std::string FillText(const char* text, std::initializer_list<std::string> arguments) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '%' && p[1] >= '1' && p[1] <= '9' && static_cast<size_t>(p[1] - '1') < arguments.size()) {
      out += *(arguments.begin() + (p[1] - '1'));
      ++p;
      continue;
    }
    out += *p;
  }
  return out;
}

const char* SeatLetter(int seat) {
  static constexpr const char* kLetters[kSeats] = {"W", "N", "E", "S"};
  return seat >= 0 && seat < kSeats ? kLetters[seat] : "";
}

std::string TableLabel(const SessionBoard& board, size_t table) {
  const std::string& label = board.tables[table].table;
  return label.empty() ? std::to_string(table + 1) : label;
}

std::string SignedText(int value) { return value > 0 ? "+" + std::to_string(value) : std::to_string(value); }

std::string ResultWord(const TableResult& table) {
  switch (table.outcome) {
    case TableOutcome::kPlayed: return "played";
    case TableOutcome::kPassedOut: return "passed";
    case TableOutcome::kAdjusted: return "adjusted";
    case TableOutcome::kUnknown: return "unknown";
  }
  return "unknown";
}

std::string NoteText(const SessionNote& note) {
  const std::string where = "line " + std::to_string(note.line) + " of " + note.file.string();
  switch (note.kind) {
    case SessionNote::Kind::kAdjusted:
      return "Board " + note.board + ": an adjusted score (" + note.words + ") at " + where + ", shown but not counted";
    case SessionNote::Kind::kUnknown:
      return "Board " + note.board + ": a table whose result is not known (" + where + "), shown but not counted";
    case SessionNote::Kind::kConditionsFromNumber:
      return "Board " + note.board + " (" + where + "): no Dealer or Vulnerable tag; taken from the board's number";
  }
  return {};
}

std::string FormatSessionCsv(const SessionReport& report) {
  const Session& session = *report.session;
  const SessionAnalysis& analysis = *report.analysis;
  std::string text = std::string(kSessionCsvHeader) + '\n';
  for (size_t b = 0; b < session.boards.size(); ++b) {
    const SessionBoard& board = session.boards[b];
    const BoardAnalysis& boardAnalysis = analysis.boards[b];
    std::string boardFields = CsvField(board.number) + ',' + SeatLetter(board.dealer) + ',' +
                              PbnVulnerabilityName(board.vulnerability) + ',';
    if (boardAnalysis.par)
      boardFields += std::to_string(boardAnalysis.par->scoreNorthSouth) + ',' +
                     CsvField(ParContractsText(*boardAnalysis.par)) + ',';
    else
      boardFields += ",,";
    for (size_t t = 0; t < board.tables.size(); ++t) {
      const TableResult& table = board.tables[t];
      const TableAnalysis& row = boardAnalysis.tables[t];
      const bool withContract = table.outcome == TableOutcome::kPlayed && table.hasContract;
      text += boardFields + CsvField(TableLabel(board, t)) + ',' + CsvField(table.pairNorthSouth) + ',' +
              CsvField(table.pairEastWest) + ',' + CsvField(table.namesNorthSouth) + ',' +
              CsvField(table.namesEastWest) + ',' + ResultWord(table) + ',';
      text += withContract ? BidContractText(table.contract) + ',' + SeatLetter(table.declarer) + ',' +
                                 std::to_string(table.tricks) + ','
                           : std::string(",,,");
      text += row.hasDoubleDummy ? std::to_string(row.doubleDummyTricks) + ',' + std::to_string(row.tricksGained) + ','
                                 : std::string(",,");
      if (table.Counted()) text += std::to_string(table.scoreNorthSouth);
      else if (table.outcome == TableOutcome::kAdjusted) text += CsvField(table.adjusted);
      text += ',';
      text += row.hasPar ? std::to_string(row.againstPar) + ',' + std::to_string(row.impsAgainstPar) + ','
                         : std::string(",,");
      text += row.hasSplit ? std::to_string(row.biddingImps) + ',' + std::to_string(row.playImps) + ','
                           : std::string(",,");
      const FieldStanding& field = row.field;
      text += field.compared ? std::to_string(field.datum) + ',' + std::to_string(field.imps) + ',' +
                                   FixedText(field.matchpoints, 1) + ',' + FixedText(field.top, 1) + ',' +
                                   FixedText(field.percent, 2)
                             : std::string(",,,,");
      text += '\n';
    }
  }
  return text;
}

Status WriteSessionCsv(const std::filesystem::path& path, const SessionReport& report) {
  return WriteFileAtomically(path, FormatSessionCsv(report));
}

}  // namespace kestro
