/*
 * Renders a session report as one HTML page with its style sheet and SVG chart inside it.
 * FormatSessionHtml writes the head, then lets a Page append the picked pair's summary, the chart,
 * the boards and the notes to one shared string, so the order of the calls is the order on the
 * page. The session, its analysis and any advice are read side by side by board and table index
 * and must therefore describe the same session. Plain text goes through Escaped as it is joined to
 * markup; the symbol and cell helpers return finished markup.
 */
#include "sessions/session_html.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sessions/session_report_texts.h"
#include "base/number_text.h"
#include "files/atomic_file.h"
#include "library/pbn_tags.h"

namespace kestro {
namespace {

// Replaces character by character in one pass, so the ampersand of a new entity is not escaped
// again. Text must pass through just once: a second call would turn &lt; into &amp;lt;.
// Apostrophes stay as they are, so attribute values built from it need double quotes, as used
// throughout the page.
std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Suits as players read them; hearts and diamonds red.
std::string SuitSymbol(int suit) {
  // Indexed by suit from spades to clubs. These are entities, so the result must not go through
  // Escaped, which would show their code instead of the symbol.
  static constexpr const char* kSymbols[kSuits] = {"&#9824;", "&#9829;", "&#9830;", "&#9827;"};
  const bool red = suit == 1 || suit == 2;
  return red ? std::string("<span class=\"red\">") + kSymbols[suit] + "</span>" : std::string(kSymbols[suit]);
}

// Notrump has to be caught here, since it is no index into the suit symbols.
std::string StrainSymbol(int denomination) { return denomination == kNotrump ? "NT" : SuitSymbol(denomination); }

// Returns markup, ready to be placed in a cell: level 4 in hearts, doubled, gives a 4, a red heart
// and an X.
std::string ContractHtml(const BidContract& contract) {
  std::string text = std::to_string(contract.level) + StrainSymbol(contract.denomination);
  if (contract.doubling == Doubling::kDoubled) text += "X";
  if (contract.doubling == Doubling::kRedoubled) text += "XX";
  return text;
}

// Ranks 0 to 3 are ace to jack and score 4 - rank, the same count as FactsOf makes for the advice;
// a change to one would make the diagram and the advice disagree.
int SeatHcp(const CardHolders& cards, int seat) {
  int points = 0;
  for (int suit = 0; suit < kSuits; ++suit)
    for (int rank = 0; rank < 4; ++rank)
      if (cards[CardIndex(suit, rank)] == seat) points += 4 - rank;
  return points;
}

// Holds references only, apart from out, so the report and what it points to must outlive the
// page. The methods that write sections append to out and leave their own tags closed;
// FormatSessionHtml initialises the members by position, so their order matters.
struct Page {
  const SessionReportTexts& texts;
  Language language;
  const Session& session;
  const SessionAnalysis& analysis;
  const SessionReport& report;
  std::string out;

  void HandCell(const SessionBoard& board, int seat) {
    out += "<div class=\"hand\"><div class=\"seat\">" + Escaped(texts.seats[seat]) + " <span class=\"hcp\">" +
           FillText(texts.hcp, {std::to_string(SeatHcp(board.cards, seat))}) + "</span></div>";
    for (int suit = 0; suit < kSuits; ++suit) {
      // An empty holding is a void and shows as a dash, so that the line does not look unfinished.
      const std::string holding = HoldingText(board.cards, seat, suit);
      out += "<div>" + SuitSymbol(suit) + " " + (holding.empty() ? std::string("&mdash;") : holding) + "</div>";
    }
    out += "</div>";
  }

  // The four hands round a compass whose vulnerable sides are red and whose dealer is marked.
  void Diagram(const SessionBoard& board) {
    // One seat stands for its side, as partners share their vulnerability.
    const bool northSouthVulnerable = IsVulnerable(board.vulnerability, kNorth);
    const bool eastWestVulnerable = IsVulnerable(board.vulnerability, kEast);
    const auto compassSeat = [&](int seat) {
      const bool vulnerable = seat == kNorth || seat == kSouth ? northSouthVulnerable : eastWestVulnerable;
      // A seat may carry both classes: a vulnerable dealer gets "vul dealer", hence the space only
      // when a class is already there.
      std::string classes = vulnerable ? "vul" : "";
      if (seat == board.dealer) classes += classes.empty() ? "dealer" : " dealer";
      return "<span class=\"" + classes + "\">" + SeatLetter(seat) + "</span>";
    };
    // Three rows of three cells: North above, West and East on either side of the compass, South
    // below. The corner cells stay empty to keep the hands in place.
    out += "<table class=\"diagram\"><tr><td></td><td>";
    HandCell(board, kNorth);
    out += "</td><td></td></tr><tr><td>";
    HandCell(board, kWest);
    out += "</td><td><div class=\"compass\"><div class=\"n\">" + compassSeat(kNorth) + "</div><div class=\"w\">" +
           compassSeat(kWest) + "</div><div class=\"number\">" + Escaped(board.number) + "</div><div class=\"e\">" +
           compassSeat(kEast) + "</div><div class=\"s\">" + compassSeat(kSouth) + "</div></div></td><td>";
    HandCell(board, kEast);
    out += "</td></tr><tr><td></td><td>";
    HandCell(board, kSouth);
    out += "</td><td></td></tr></table>";
  }

  void DoubleDummy(const SessionBoard& board) {
    // Tricks may come with the board or from solving it; without either, board.tricks holds
    // nothing to show and a note takes the table's place.
    if (!board.hasTricks && !board.solved) {
      out += "<p class=\"dd-missing\">" + Escaped(texts.noTricks) + "</p>";
      return;
    }
    out += "<table class=\"dd\"><caption>" + Escaped(texts.doubleDummy) + "</caption><tr><th>" +
           Escaped(texts.declarerColumn) + "</th>";
    // Counts up from kNotrump through the suits, so notrump is the first column. The rows below
    // run the same loop and must keep to it, or tricks would stand under the wrong strain.
    for (int d = kNotrump; d < kSuits; ++d) out += "<th>" + StrainSymbol(d) + "</th>";
    out += "</tr>";
    for (const int seat : {kNorth, kSouth, kEast, kWest}) {
      out += "<tr><th>" + std::string(SeatLetter(seat)) + "</th>";
      for (int d = kNotrump; d < kSuits; ++d) {
        const int tricks = board.tricks.Tricks(seat, d);
        // Seven tricks are the fewest that make a contract, one at the level of 1, so 7 is styled
        // as making and 6 as failing.
        out += std::string("<td class=\"") + (tricks >= 7 ? "makes" : "fails") + "\">" + std::to_string(tricks) + "</td>";
      }
      out += "</tr>";
    }
    out += "</table>";
    if (board.solved) out += "<p class=\"small\">" + Escaped(texts.solved) + "</p>";
  }

  // Joins the pair's id and its names, with a space only when both are present. With neither, a
  // dash keeps the cell from being blank. The result is markup, already escaped.
  std::string PairCell(const TableResult& table, bool northSouth) {
    const std::string& id = northSouth ? table.pairNorthSouth : table.pairEastWest;
    const std::string& names = northSouth ? table.namesNorthSouth : table.namesEastWest;
    std::string text = Escaped(id);
    if (!names.empty()) text += (id.empty() ? "" : " ") + std::string("<span class=\"names\">") + Escaped(names) + "</span>";
    return text.empty() ? std::string("&mdash;") : text;
  }

  // Puts value in as it stands, so callers escape plain text first. The class num, added unless
  // number is false, is what the style sheet uses to align figures to the right.
  static std::string Cell(const char* name, const std::string& value, bool number = true) {
    return std::string("<td class=\"") + name + (number ? " num" : "") + "\">" + value + "</td>";
  }

  void Advice(size_t b) {
    // A null advice means the report carries none, and the section is left out. Advice that is
    // present but was never asked of a library still gets its section, and Notes adds a line about
    // it.
    if (report.advice == nullptr) return;
    const SessionBoard& board = session.boards[b];
    out += "<div class=\"advice\"><h3>" + Escaped(texts.adviceHeading) + "</h3>";
    // Side 1 is North-South and is shown first. The vulnerability is taken from one seat of that
    // side.
    for (const int side : {1, 0})
      out += "<p><b>" + Escaped(texts.sides[side]) + ":</b> " +
             Escaped(SideAdviceText(report.advice->boards[b].sides[side], report.advice->count,
                                    IsVulnerable(board.vulnerability, side == 1 ? kNorth : kEast), session.scoring,
                                    language)) +
             "</p>";
    out += "</div>";
  }

  // Writes a row for each table, counted or not. The cells follow a fixed order that has to match
  // texts.columns, so a new column needs a change in both places.
  void Results(const SessionBoard& board, const BoardAnalysis& boardAnalysis, size_t b) {
    if (board.tables.empty()) {
      out += "<p>" + Escaped(texts.noResults) + "</p>";
      return;
    }
    out += "<table class=\"results\"><thead><tr>";
    for (const char* column : texts.columns) out += "<th>" + Escaped(column) + "</th>";
    out += "</tr></thead><tbody>";
    for (size_t t = 0; t < board.tables.size(); ++t) {
      const TableResult& table = board.tables[t];
      const TableAnalysis& row = boardAnalysis.tables[t];
      const bool withContract = table.outcome == TableOutcome::kPlayed && table.hasContract;
      bool highlighted = false;
      if (report.pair) {
        // Needed only as the third argument of SitsAt; the row uses just whether the pair sat
        // here, not in which direction.
        bool northSouth = true;
        highlighted = SitsAt(report.pair->pair, table, northSouth);
      }
      out += std::string("<tr class=\"result") + (highlighted ? " picked" : "") + "\">";
      out += Cell("table", Escaped(TableLabel(board, t)), false);
      out += Cell("pairs", PairCell(table, true) + "<br>" + PairCell(table, false), false);
      std::string contract;
      switch (table.outcome) {
        // A played table can lack its contract and have just a score; it then says so, and the
        // declarer and trick cells below stay blank.
        case TableOutcome::kPlayed: contract = withContract ? ContractHtml(table.contract) : Escaped(texts.scoreOnly); break;
        case TableOutcome::kPassedOut: contract = Escaped(texts.passedOut); break;
        case TableOutcome::kAdjusted: contract = Escaped(FillText(texts.adjusted, {table.adjusted})); break;
        case TableOutcome::kUnknown: contract = Escaped(texts.notKnown); break;
      }
      out += Cell("contract", contract, false);
      out += Cell("declarer", withContract ? SeatLetter(table.declarer) : "", false);
      out += Cell("tricks", withContract ? std::to_string(table.tricks) : "");
      // From here on a flag decides between a figure and a blank. The fields default to 0, so
      // without the flags an unknown value would read as a real result of zero.
      out += Cell("dd", row.hasDoubleDummy ? std::to_string(row.doubleDummyTricks) : "");
      out += Cell("vs-dd", row.hasDoubleDummy ? SignedText(row.tricksGained) : "");
      // An adjusted table without a counted score shows the adjustment's own words; other
      // uncounted tables stay blank.
      out += Cell("score", table.Counted() ? std::to_string(table.scoreNorthSouth)
                                           : (table.outcome == TableOutcome::kAdjusted ? Escaped(table.adjusted) : ""));
      out += Cell("vs-par", row.hasPar ? SignedText(row.againstPar) : "");
      out += Cell("imps-par", row.hasPar ? SignedText(row.impsAgainstPar) : "");
      out += Cell("bidding", row.hasSplit ? SignedText(row.biddingImps) : "");
      out += Cell("play", row.hasSplit ? SignedText(row.playImps) : "");
      const FieldStanding& field = row.field;
      out += Cell("datum", field.compared ? std::to_string(field.datum) : "");
      out += Cell("imps", field.compared ? SignedText(field.imps) : "");
      // Matchpoints with one decimal over the top in whole points, such as 5.5/8.
      out += Cell("mp", field.compared ? FixedText(field.matchpoints, 1) + "/" + FixedText(field.top, 0) : "");
      out += Cell("percent", field.compared ? FixedText(field.percent, 2) : "");
      const AgainstAdvice against =
          report.advice != nullptr ? BidAgainstAdvice(table, report.advice->boards[b]) : AgainstAdvice::kNone;
      // kNone is 0 and has no text, so the texts start at kAsAdvised: kBelow, with value 2, reads
      // entry 1.
      out += Cell("advice", against == AgainstAdvice::kNone ? "" : Escaped(texts.againstAdvice[static_cast<int>(against) - 1]),
                  false);
      out += "</tr>";
    }
    out += "</tbody></table>";
    // With one counted score or none there is nothing to compare it with, which the note explains
    // beside the blank field columns.
    if (boardAnalysis.countedTables < 2) out += "<p class=\"small\">" + Escaped(texts.oneTable) + "</p>";
  }

  void Board(size_t b) {
    const SessionBoard& board = session.boards[b];
    const BoardAnalysis& boardAnalysis = analysis.boards[b];
    // This id is the target of the links that Summary writes, so the prefix and the escaping of
    // the number must stay the same in both.
    out += "<section class=\"board\" id=\"board-" + Escaped(board.number) + "\"><h2>" +
           Escaped(FillText(texts.board, {board.number})) + "</h2><p class=\"conditions\">" +
           Escaped(FillText(texts.deals, {texts.seats[board.dealer]})) + " &middot; " +
           Escaped(texts.vulnerabilities[static_cast<int>(board.vulnerability)]);
    // Par may be missing for a board; the heading then ends with the vulnerability.
    if (boardAnalysis.par) {
      const Par& par = *boardAnalysis.par;
      out += " &middot; <span class=\"par\">" + Escaped(texts.par) + " <span class=\"par-score\">" +
             SignedText(par.scoreNorthSouth) + "</span> (" +
             (par.PassedOut() ? Escaped(texts.parPassed) : Escaped(ParContractsText(par))) + ")</span>";
    }
    out += "</p><div class=\"top\">";
    Diagram(board);
    DoubleDummy(board);
    out += "</div>";
    Advice(b);
    Results(board, boardAnalysis, b);
    out += "</section>\n";
  }

  // Board by board, IMPs against par: each other table a dot, the picked pair's (or,
  // without a pair, the tables' mean) a bar.
  void Chart() {
    // One column is made for each board, even when it has nothing to plot, so the horizontal axis
    // keeps the session's order. The bar counts only when hasBar is set, which tells a bar of 0
    // from no bar.
    struct Column {
      std::string board;
      std::vector<int> dots;
      bool hasBar = false;
      double bar = 0;
    };
    std::vector<Column> columns;
    for (size_t b = 0; b < session.boards.size(); ++b) {
      const SessionBoard& board = session.boards[b];
      const BoardAnalysis& boardAnalysis = analysis.boards[b];
      Column column{board.number, {}, false, 0};
      if (!boardAnalysis.par) {
        columns.push_back(column);
        continue;
      }
      // Scores are kept from North-South's view; the sign turns them to the picked pair's. For a
      // pair sitting East-West, -5 IMPs are plotted as +5.
      int sign = 1;
      const PairBoard* picked = nullptr;
      if (report.pair)
        for (const PairBoard& entry : report.pair->boards)
          if (entry.board == b) picked = &entry;
      // The picked pair did not play this board, so its column keeps only the label, and the other
      // tables' dots are left out as well.
      if (report.pair && picked == nullptr) {
        columns.push_back(column);
        continue;
      }
      if (picked != nullptr) sign = picked->northSouth ? 1 : -1;
      double sum = 0;
      int counted = 0;
      for (size_t t = 0; t < board.tables.size(); ++t) {
        const TableAnalysis& row = boardAnalysis.tables[t];
        if (!row.hasPar) continue;
        // The picked table becomes the bar and skips the dots, so that it is not drawn twice.
        if (picked != nullptr && t == picked->table) {
          column.hasBar = true;
          column.bar = sign * row.impsAgainstPar;
          continue;
        }
        column.dots.push_back(sign * row.impsAgainstPar);
        // Added without the sign because the mean is used only when no pair is picked, where the
        // sign is 1.
        sum += row.impsAgainstPar;
        ++counted;
      }
      // Tables of 3, -5 and 8 IMPs give a bar at 6 / 3 = 2. Without the test on counted, a board
      // with no table to plot would divide by zero.
      if (!report.pair && counted > 0) {
        column.hasBar = true;
        column.bar = sum / counted;
      }
      columns.push_back(std::move(column));
    }
    double top = 6;
    for (const Column& column : columns) {
      top = std::max(top, std::fabs(column.bar));
      for (const int dot : column.dots) top = std::max(top, static_cast<double>(std::abs(dot)));
    }
    // The scale reaches at least 6 and at most 24 and is rounded up to a multiple of 3, which puts
    // the ticks at thirds on whole IMPs. A largest value of 10 gives 12, with ticks at 4, 8 and
    // 12; one of 30 gives 24.
    top = std::ceil(std::min(top, 24.0) / 3) * 3;
    const int step = 28, left = 44, plotHeight = 180, topMargin = 12;
    // Room for at least one column keeps the drawing usable for a session without boards: 44 + 28
    // + 12 = 84 wide.
    const int width = left + step * static_cast<int>(std::max<size_t>(columns.size(), 1)) + 12;
    const int height = topMargin + plotHeight + 30;
    // SVG counts y downwards, hence the minus. With top at 12, a value of 12 lies at y 12, 6 at
    // 57, 0 at 102 and -12 at 192. Values past the scale are clamped to its edge and so stay
    // inside the plot.
    const auto yOf = [&](double value) {
      value = std::clamp(value, -top, top);
      return topMargin + plotHeight / 2.0 - value / top * (plotHeight / 2.0);
    };
    out += "<figure class=\"chart\"><svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" viewBox=\"0 0 " +
           std::to_string(width) + " " + std::to_string(height) + "\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\">";
    out += "<title>" + Escaped(texts.chartAxis) + "</title>";
    for (const double tick : {-top, -top / 3 * 2, -top / 3, 0.0, top / 3, top / 3 * 2, top}) {
      const std::string y = FixedText(yOf(tick), 1);
      out += "<line x1=\"" + std::to_string(left) + "\" x2=\"" + std::to_string(width - 8) + "\" y1=\"" + y +
             "\" y2=\"" + y + "\" class=\"" + (tick == 0 ? "zero" : "grid") + "\"/>";
      // The label sits 4 units lower than its line because y sets the text's baseline; this brings
      // the figure about level with the line.
      out += "<text x=\"" + std::to_string(left - 6) + "\" y=\"" + FixedText(yOf(tick) + 4, 1) +
             "\" text-anchor=\"end\">" + SignedText(static_cast<int>(std::lround(tick))) + "</text>";
    }
    for (size_t k = 0; k < columns.size(); ++k) {
      const Column& column = columns[k];
      // The middle of the column: 58 for the first, 86 for the next. The bar, its dots and the
      // board number share it.
      const int x = left + step * static_cast<int>(k) + step / 2;
      if (column.hasBar) {
        // A rectangle needs its upper edge and a positive height, whichever way the bar points.
        // The height is at least 1, so a result of 0 still shows as a thin mark; it takes the gain
        // colour.
        const double y0 = yOf(0), y1 = yOf(column.bar);
        out += "<rect x=\"" + std::to_string(x - 8) + "\" y=\"" + FixedText(std::min(y0, y1), 1) +
               "\" width=\"16\" height=\"" + FixedText(std::max(std::fabs(y1 - y0), 1.0), 1) + "\" class=\"" +
               (column.bar < 0 ? "loss" : "gain") + "\"/>";
      }
      // SVG paints in document order, so the dots come after the bar to stay visible on top of it.
      for (const int dot : column.dots)
        out += "<circle cx=\"" + std::to_string(x) + "\" cy=\"" + FixedText(yOf(dot), 1) + "\" r=\"3\" class=\"dot\"/>";
      out += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(topMargin + plotHeight + 18) +
             "\" text-anchor=\"middle\">" + Escaped(column.board) + "</text>";
    }
    out += "</svg><figcaption>" +
           Escaped(report.pair ? FillText(texts.chartCaption, {report.pair->pair.Label()}) : texts.chartCaptionField) +
           "</figcaption></figure>\n";
  }

  // Needs report.pair to be set, which FormatSessionHtml checks before the call.
  void Summary() {
    const PairSummary& summary = *report.pair;
    const bool imps = session.scoring == SessionScoring::kImps;
    out += "<section class=\"summary\" id=\"summary\"><h2>" + Escaped(FillText(texts.summary, {summary.pair.Label()})) +
           "</h2><p>" + Escaped(FillText(texts.playedBoards, {std::to_string(summary.boards.size())})) + "; ";
    // The total follows the session's scoring: IMPs against the field, or matchpoints with their
    // top and percentage. Both also give the number of boards compared.
    if (imps)
      out += Escaped(FillText(texts.totalImps, {SignedText(summary.fieldImps), std::to_string(summary.comparedBoards)}));
    else
      out += Escaped(FillText(texts.totalMatchpoints, {FixedText(summary.matchpoints, 1), FixedText(summary.top, 0),
                                                       FixedText(summary.Percent(), 1),
                                                       std::to_string(summary.comparedBoards)}));
    out += "</p>";
    if (summary.boardsWithPar > 0)
      out += "<p>" + Escaped(FillText(texts.againstPar, {SignedText(summary.impsAgainstPar), SignedText(summary.biddingImps),
                                                         SignedText(summary.playImps)})) +
             "</p>";
    // Escapes the text itself, so callers pass plain text; text escaped beforehand would show its
    // entities.
    const auto boardLink = [&](const PairBoard& entry, const std::string& text) {
      return "<a href=\"#board-" + Escaped(session.boards[entry.board].number) + "\">" + Escaped(text) + "</a>";
    };
    if (!summary.worstAgainstPar.empty()) {
      out += "<h3>" + Escaped(texts.lostAgainstPar) + "</h3><ul>";
      // The list holds indices into summary.boards, not into the session's. The entry's own board
      // field then leads to the session board, two steps that are easy to mix up.
      for (const size_t k : summary.worstAgainstPar) {
        const PairBoard& entry = summary.boards[k];
        std::string line = FillText(texts.lossAgainstPar, {session.boards[entry.board].number,
                                                           SignedText(entry.impsAgainstPar), SignedText(entry.againstPar)});
        out += "<li>" + boardLink(entry, line);
        // The split and the trick difference are tested apart, since one may be known without the
        // other: a passed-out table has a split but no double-dummy tricks.
        if (entry.hasSplit)
          out += ": " + Escaped(FillText(texts.lossSplit, {SignedText(entry.biddingImps), SignedText(entry.playImps)}));
        if (entry.hasDoubleDummy)
          out += "; " + Escaped(FillText(texts.lossTricks, {SignedText(entry.tricksGained)}));
        out += "</li>";
      }
      out += "</ul>";
    }
    if (!summary.worstAgainstField.empty()) {
      out += "<h3>" + Escaped(texts.lostAgainstField) + "</h3><ul>";
      for (const size_t k : summary.worstAgainstField) {
        const PairBoard& entry = summary.boards[k];
        // The unit follows the scoring, as in the total above: signed IMPs, or a percentage with
        // one decimal.
        const std::string standing = imps ? SignedText(entry.fieldImps) + " IMP" : FixedText(entry.percent, 1) + "%";
        out += "<li>" + boardLink(entry, FillText(texts.lossField, {session.boards[entry.board].number, standing,
                                                                    SignedText(entry.score)})) +
               "</li>";
      }
      out += "</ul>";
    }
    out += "</section>\n";
  }

  void Notes() {
    out += "<footer><h2>" + Escaped(texts.notes) + "</h2><ul>";
    for (const SessionNote& note : session.notes) {
      // Only the file's name is shown, without its folders, so the page does not carry the
      // directory layout of the machine it was made on.
      const std::string line = std::to_string(note.line), file = note.file.filename().string();
      // Each kind passes its own list of values, and their order must match the places in its
      // text. A kind added to SessionNote without a case here would leave no line on the page.
      switch (note.kind) {
        case SessionNote::Kind::kAdjusted:
          out += "<li>" + Escaped(FillText(texts.noteAdjusted, {note.board, note.words, line, file})) + "</li>";
          break;
        case SessionNote::Kind::kUnknown:
          out += "<li>" + Escaped(FillText(texts.noteUnknown, {note.board, line, file})) + "</li>";
          break;
        case SessionNote::Kind::kConditionsFromNumber:
          out += "<li>" + Escaped(FillText(texts.noteConditions, {note.board})) + "</li>";
          break;
      }
    }
    // Said only when the report has advice that was made without a library, as SessionFacts leaves
    // it. A report with no advice has no advice section to explain.
    if (report.advice != nullptr && !report.advice->asked) out += "<li>" + Escaped(texts.noLibrary) + "</li>";
    out += "<li>" + Escaped(texts.howDatum) + "</li><li>" + Escaped(texts.howPar) + "</li></ul><p class=\"small\">" +
           Escaped(texts.made) + "</p></footer>\n";
  }
};

// The selectors repeat the class names that Page writes, such as num, picked, vul and makes;
// renaming one means changing both. The print rules set an A4 page and ask the browser not to
// split a board, the summary or the chart across pages.
constexpr const char* kStyle =
    "body{font-family:'Liberation Sans','IPAGothic','IPAPGothic',Arial,sans-serif;color:#222;max-width:66em;"
    "margin:1.5em auto;padding:0 1em;line-height:1.35}"
    "h1{font-size:1.6em;margin:0 0 .2em}h2{font-size:1.25em;margin:.2em 0}h3{font-size:1em;margin:.6em 0 .2em}"
    ".meta{color:#555;margin:0 0 1em}.red{color:#c00}.small{font-size:.85em;color:#555}"
    ".board{border-top:2px solid #3a4a6a;margin-top:1.2em;padding-top:.4em;break-inside:avoid;page-break-inside:avoid}"
    ".conditions{margin:.1em 0 .5em}.par-score{font-weight:bold}"
    ".top{display:flex;flex-wrap:wrap;gap:2em;align-items:flex-start}"
    "table{border-collapse:collapse}td,th{padding:2px 6px}"
    "table.diagram td{vertical-align:middle;padding:2px 10px}.hand{white-space:nowrap}.seat{font-weight:bold}"
    ".hcp{font-weight:normal;color:#555;font-size:.85em}"
    ".compass{position:relative;width:5.2em;height:5.2em;border:1px solid #777;background:#f4f4ef}"
    ".compass div{position:absolute;font-weight:bold}.compass .n{top:.2em;left:0;right:0;text-align:center}"
    ".compass .s{bottom:.2em;left:0;right:0;text-align:center}.compass .w{left:.3em;top:1.9em}"
    ".compass .e{right:.3em;top:1.9em}.compass .number{left:0;right:0;top:1.9em;text-align:center;color:#555}"
    ".compass .vul{color:#fff;background:#c00;padding:0 .2em}.compass .dealer{text-decoration:underline}"
    "table.dd caption{font-weight:bold;text-align:left}table.dd th,table.dd td{border:1px solid #bbb;text-align:center}"
    "table.dd td.makes{font-weight:bold}table.dd td.fails{color:#777}"
    "table.results{margin-top:.6em;font-size:.92em}"
    "table.results th{border-bottom:1px solid #777;text-align:left;white-space:nowrap}"
    "table.results td{border-bottom:1px solid #ddd;vertical-align:top}table.results td.num{text-align:right}"
    "tr.picked td{background:#fff4c2}.names{color:#555;font-size:.9em}"
    ".summary{background:#f4f6fa;border:1px solid #c9d2e3;padding:.5em 1em;margin:1em 0}"
    "figure.chart{margin:1em 0}figure.chart svg{max-width:100%;height:auto;font-size:11px}"
    "figure.chart text{fill:#333}figure.chart .grid{stroke:#ddd}figure.chart .zero{stroke:#555}"
    "figure.chart .gain{fill:#3a7a3a}figure.chart .loss{fill:#b33}figure.chart .dot{fill:#778;opacity:.8}"
    ".advice{margin:.5em 0;font-size:.95em}.advice h3{margin:.2em 0}.advice p{margin:.15em 0}"
    "footer{border-top:2px solid #3a4a6a;margin-top:1.5em;font-size:.9em}"
    "@page{size:A4;margin:14mm}"
    "@media print{body{max-width:none;margin:0;padding:0;font-size:10pt}a{color:inherit;text-decoration:none}"
    ".summary,figure.chart{break-inside:avoid;page-break-inside:avoid}}";

}  // namespace

// Dereferences report.session and report.analysis without a test, so both must be set. The
// analysis needs an entry for each board and table of the session, as AnalyseSession makes them.
std::string FormatSessionHtml(const SessionReport& report, Language language) {
  const SessionReportTexts& texts = kSessionReportTexts[language];
  const Session& session = *report.session;
  Page page{texts, language, session, *report.analysis, report, {}};
  // An alias for the page's own string, so what is added here and what the page's methods append
  // end up in one text in call order.
  std::string& out = page.out;
  const std::string title = session.event.empty() ? std::string(texts.title) : session.event;
  // Counts all tables of the session, including those whose score does not count.
  size_t results = 0;
  for (const SessionBoard& board : session.boards) results += board.tables.size();
  out = std::string("<!DOCTYPE html>\n<html lang=\"") + (language == Language::kJapanese ? "ja" : "en") +
        "\">\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"viewport\" content=\"width=device-width\">\n<title>" +
        Escaped(title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<header><h1>" + Escaped(title) +
        "</h1><p class=\"meta\">";
  if (!session.date.empty()) out += Escaped(session.date) + " &middot; ";
  out += Escaped(FillText(texts.boards, {std::to_string(session.boards.size())})) + " &middot; " +
         Escaped(FillText(texts.results, {std::to_string(results)})) + " &middot; " +
         Escaped(session.scoring == SessionScoring::kImps ? texts.imps : texts.matchpoints) + "</p></header>\n";
  if (report.pair) page.Summary();
  page.Chart();
  for (size_t b = 0; b < session.boards.size(); ++b) page.Board(b);
  page.Notes();
  out += "</body>\n</html>\n";
  return out;
}

// The whole page is built in memory before the file is touched, and the status returned is that of
// the write.
Status WriteSessionHtml(const std::filesystem::path& path, const SessionReport& report, Language language) {
  return WriteFileAtomically(path, FormatSessionHtml(report, language));
}

}  // namespace kestro
