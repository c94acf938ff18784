/*
 * Turns an analysed session into CSV rows, and its facts, notes and advice into short words and
 * sentences. FormatSessionCsv walks the boards and then their tables, joining fields fixed for the
 * whole board with those of each table, and WriteSessionCsv passes that text on to be saved.
 * SideAdviceText fills templates of the chosen language through FillText, while NoteText and the
 * CSV words are fixed English. Scores, rates and advice arrive ready in the structures passed in;
 * no state is kept between calls.
 */
#include "sessions/session_report.h"

#include "sessions/session_report_texts.h"

#include "analysis/counts/named_counts.h"
#include "base/csv_text.h"
#include "base/number_text.h"
#include "files/atomic_file.h"

namespace kestro {

// Copies the text in one pass, so a "%2" inside an argument is not replaced in turn. Arguments may
// be used in any order, which lets each language arrange its own sentence. "%3%" gives the third
// argument and a plain percent sign.
std::string FillText(const char* text, std::initializer_list<std::string> arguments) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    // Only one digit is read, so "%10" is argument 1 followed by "0". A number beyond the
    // arguments given stays in the text as written. At a final "%", p[1] is the terminator and
    // fails the test.
    if (*p == '%' && p[1] >= '1' && p[1] <= '9' && static_cast<size_t>(p[1] - '1') < arguments.size()) {
      out += *(arguments.begin() + (p[1] - '1'));
      ++p;
      continue;
    }
    out += *p;
  }
  return out;
}

// Seats count from West: 0 is "W", 3 is "S". Any other number gives empty text, which leaves the
// CSV field empty.
const char* SeatLetter(int seat) {
  static constexpr const char* kLetters[kSeats] = {"W", "N", "E", "S"};
  return seat >= 0 && seat < kSeats ? kLetters[seat] : "";
}

// The index starts at 0, so the first unnamed table is labelled "1".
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
  // Reached only by a value outside the enumeration; every named outcome returns above.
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

const char* HeightWord(BidHeight height) {
  switch (height) {
    case BidHeight::kPartScore: return "partscore";
    case BidHeight::kGame: return "game";
    case BidHeight::kSmallSlam: return "small-slam";
    case BidHeight::kGrandSlam: return "grand-slam";
  }
  return "";
}

const char* AgainstAdviceWord(AgainstAdvice against) {
  switch (against) {
    case AgainstAdvice::kNone: return "";
    case AgainstAdvice::kAsAdvised: return "as-advised";
    case AgainstAdvice::kBelow: return "below";
    case AgainstAdvice::kAbove: return "above";
  }
  return "";
}

// The suit must be 0 to 3, spades first, as it indexes the letters directly: length 8 with suit 0
// gives "8S".
std::string FitText(const Fit& fit) { return std::to_string(fit.length) + "SHDC"[fit.suit]; }

std::string ShapesText(const SideFacts& facts) {
  return PatternText(facts.lengths[0]) + "/" + PatternText(facts.lengths[1]);
}

namespace {

// Unlike SignedText, zero gets a plus here: "+0.00".
std::string SignedDecimal(double value) { return (value >= 0 ? "+" : "") + FixedText(value, 2); }

// Takes a fraction, 0.612 giving "61.2"; the percent sign belongs to the template.
std::string Percent(double rate) { return FixedText(100 * rate, 1); }

}  // namespace

// Builds the sentence in stages and stops early where there is nothing more to say: after the
// facts if the library was not asked, after the number of pairs if they are few. The vulnerability
// must be that of this side, since it picks which gain is quoted.
std::string SideAdviceText(const SideAdvice& side, NamedCount count, bool vulnerable, SessionScoring scoring,
                           Language language) {
  const SessionReportTexts& texts = kSessionReportTexts[language];
  const SideFacts& facts = side.facts;
  std::string text = FillText(texts.facts, {std::to_string(facts.Hcp()), std::to_string(facts.hcp[0]),
                                            std::to_string(facts.hcp[1]), PatternText(facts.lengths[0]),
                                            PatternText(facts.lengths[1]), std::to_string(facts.fit.length),
                                            texts.suitNames[facts.fit.suit]});
  // The facts already open with the HCP, so that count is not repeated.
  if (count != NamedCount::kHcp)
    text += ", " + FillText(texts.countValue, {ValueText(count, facts.countValue), NamedCountName(count)});
  if (!side.asked) return text;
  const PairAnswer& answer = side.answer;
  text += "; " + FillText(texts.pairsLike, {ThousandsText(answer.pairs)});
  if (side.few) return text + ": " + texts.few;
  const ContractChance& game = answer.makes[static_cast<int>(Decision::kGame)];
  text += ": " + FillText(texts.makes, {Percent(game.rate), Percent(game.interval.low), Percent(game.interval.high),
                                        Percent(answer.makes[static_cast<int>(Decision::kSmallSlam)].rate)});
  const Scoring decisionScoring = scoring == SessionScoring::kImps ? Scoring::kImps : Scoring::kMatchpoints;
  // The gain of the advised height over the one below, or of game when none pays.
  const int decision = side.advised == BidHeight::kPartScore ? 0 : static_cast<int>(side.advised) - 1;
  // Decisions start at game and heights at part-score, hence the index one lower: game (1) reads
  // entry 0, a grand slam (3) entry 2. A part-score also reads entry 0, to show what bidding game
  // would bring.
  const double gain = answer.decisions[decision][vulnerable ? 1 : 0][static_cast<int>(decisionScoring)].summary.gain;
  // A matchpoint gain is measured from an even half, so 0.06 is shown as "56%"; IMPs keep their
  // sign and two decimals.
  const std::string gainText = scoring == SessionScoring::kImps
                                   ? FillText(texts.gainImps, {SignedDecimal(gain)})
                                   : FillText(texts.gainMatchpoints, {FixedText(100 * (gain + 0.5), 0) + "%"});
  if (side.advised == BidHeight::kPartScore) return text + ": " + FillText(texts.adviceStop, {gainText});
  return text + ": " + FillText(texts.adviceBid, {texts.heights[static_cast<int>(side.advised)], gainText});
}

// The session and analysis must be set and match board for board and table for table, as one index
// reads both; the advice may be null. A board without tables gives no row. A group that does not
// apply still writes its commas, or later values would slide under the wrong headings.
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
    // Each side's facts and advice, the same on every table of the board.
    std::string adviceFields;
    if (report.advice != nullptr) {
      const SessionAdvice& advice = *report.advice;
      // Side 1 is North-South and side 0 East-West; the columns put North-South first.
      const SideAdvice& northSouth = advice.boards[b].sides[1];
      const SideAdvice& eastWest = advice.boards[b].sides[0];
      adviceFields = std::to_string(northSouth.facts.Hcp()) + ',' + std::to_string(eastWest.facts.Hcp()) + ',' +
                     CsvField(NamedCountName(advice.count)) + ',' + ValueText(advice.count, northSouth.facts.countValue) +
                     ',' + ValueText(advice.count, eastWest.facts.countValue) + ',' + ShapesText(northSouth.facts) + ',' +
                     ShapesText(eastWest.facts) + ',' + FitText(northSouth.facts.fit) + ',' + FitText(eastWest.facts.fit) +
                     ',';
      for (const SideAdvice* side : {&northSouth, &eastWest})
        adviceFields += side->asked ? std::to_string(side->answer.pairs) + ',' : std::string(",");
      // The decision is the outer loop because the header runs game_ns, game_ew, slam_ns, slam_ew.
      // Rates are fractions with four decimals here, not percentages, and are written even where
      // the advice is "few".
      for (const int decision : {static_cast<int>(Decision::kGame), static_cast<int>(Decision::kSmallSlam)})
        for (const SideAdvice* side : {&northSouth, &eastWest})
          adviceFields += side->asked ? FixedText(side->answer.makes[decision].rate, 4) + ',' : std::string(",");
      for (const SideAdvice* side : {&northSouth, &eastWest})
        adviceFields += side->asked ? std::string(side->few ? "few" : HeightWord(side->advised)) + ',' : std::string(",");
    } else {
      // One comma for each field from hcp_ns to advice_ew; the last column, bid_vs_advice, is
      // added with the row.
      adviceFields = std::string(17, ',');
    }
    for (size_t t = 0; t < board.tables.size(); ++t) {
      const TableResult& table = board.tables[t];
      const TableAnalysis& row = boardAnalysis.tables[t];
      // A played table may have a score without its contract; its contract, declarer and tricks
      // then stay empty.
      const bool withContract = table.outcome == TableOutcome::kPlayed && table.hasContract;
      text += boardFields + CsvField(TableLabel(board, t)) + ',' + CsvField(table.pairNorthSouth) + ',' +
              CsvField(table.pairEastWest) + ',' + CsvField(table.namesNorthSouth) + ',' +
              CsvField(table.namesEastWest) + ',' + ResultWord(table) + ',';
      text += withContract ? BidContractText(table.contract) + ',' + SeatLetter(table.declarer) + ',' +
                                 std::to_string(table.tricks) + ','
                           : std::string(",,,");
      text += row.hasDoubleDummy ? std::to_string(row.doubleDummyTricks) + ',' + std::to_string(row.tricksGained) + ','
                                 : std::string(",,");
      // An adjusted table puts the file's own words in the score column, so a reader of the CSV
      // cannot expect a number there. Other uncounted tables leave it empty.
      if (table.Counted()) text += std::to_string(table.scoreNorthSouth);
      else if (table.outcome == TableOutcome::kAdjusted) text += CsvField(table.adjusted);
      text += ',';
      text += row.hasPar ? std::to_string(row.againstPar) + ',' + std::to_string(row.impsAgainstPar) + ','
                         : std::string(",,");
      text += row.hasSplit ? std::to_string(row.biddingImps) + ',' + std::to_string(row.playImps) + ','
                           : std::string(",,");
      const FieldStanding& field = row.field;
      // Five fields with four commas between them; the comma that closes the group comes with the
      // advice fields.
      text += field.compared ? std::to_string(field.datum) + ',' + std::to_string(field.imps) + ',' +
                                   FixedText(field.matchpoints, 1) + ',' + FixedText(field.top, 1) + ',' +
                                   FixedText(field.percent, 2)
                             : std::string(",,,,");
      text += ',' + adviceFields;
      // The last field takes no comma, and is empty without advice or when there is nothing to
      // compare.
      text += report.advice != nullptr ? AgainstAdviceWord(BidAgainstAdvice(table, report.advice->boards[b])) : "";
      text += '\n';
    }
  }
  return text;
}

Status WriteSessionCsv(const std::filesystem::path& path, const SessionReport& report) {
  return WriteFileAtomically(path, FormatSessionCsv(report));
}

}  // namespace kestro
