/*
 * Turns a comparison's result and its rankings into rows of an item model, and reads those rows
 * back as text tables. Filling goes count by count: the count's lines are looked up in the notrump
 * and suit rankings, and their figures become cells that hold an exact sort key beside the rounded
 * text. The CSV table takes measures from those keys and from the interval's stored bounds, while
 * the shown table takes the cells' text alone. The keys order the rows only if the model's sort
 * role is Qt::UserRole, which the window sets before filling.
 */
#include "ui/compare/compare_table.h"

#include "ui/compare/compare_ranking_texts.h"

#include <QHeaderView>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kestro::ui {
namespace {

// An unknown value, held as NaN, becomes an empty text, and CsvTable relies on that emptiness to
// leave the field blank.
QString Number(double value, int decimals) {
  return std::isnan(value) ? QString() : QString::number(value, 'f', decimals);
}

// A numeric cell: shown rounded, sorted by its exact value; unknown values sort last.
QStandardItem* NumberItem(double value, int decimals) {
  auto* item = new QStandardItem(Number(value, decimals));
  // NaN compares false with everything and would upset the sort, so infinity stands in for it and
  // lands after every finite value in ascending order.
  item->setData(std::isnan(value) ? std::numeric_limits<double>::infinity() : value, Qt::UserRole);
  item->setData(QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)), Qt::TextAlignmentRole);
  item->setEditable(false);
  return item;
}

// A count's line in its population's ranking of a kind: option U's lines are ranked on
// U's hands, every other count on all hands.
struct LineOf {
  // Both pointers lead into the report passed to FindLine, so they hold only as long as that
  // report is neither changed nor destroyed. They are null when no ranking lists the count.
  const Ranking* ranking = nullptr;
  const RankedLine* line = nullptr;
  // Zero-based place in the ranking's lines. It is also 0 when nothing was found, so only the line
  // pointer tells the two apart.
  int rank = 0;
};
LineOf FindLine(const RankingReport& report, const CountId& id, int kind) {
  // Combination 67 has bit 64 set (64 + 3) and is looked up under "U"; combination 3 goes to
  // "all". A named count goes to "all" whatever its combination holds.
  const std::string population = (!id.named && (id.combination & 64)) ? "U" : "all";
  for (const Ranking& ranking : report.rankings) {
    if (ranking.kind != kind || ranking.population != population) continue;
    for (size_t i = 0; i < ranking.lines.size(); ++i)
      for (const CountId& other : ranking.lines[i].ids)
        if (other == id) return LineOf{&ranking, &ranking.lines[i], static_cast<int>(i)};
  }
  return LineOf{};
}

// The sign is written for gains too: 0.01234 gives "+0.0123". NaN gives "-", so a tooltip has no
// gap where a figure is unknown.
QString Signed(double value) { return std::isnan(value) ? QStringLiteral("-") : QString::asprintf("%+.4f", value); }

}  // namespace

// The order must follow CompareColumn: the count, six measures for notrump, six for suits, then
// population and same-valued names, 15 headings in all. FillCompareTable appends its cells in this
// same order.
QStringList CompareTableHeadings(const CompareTexts& texts, Language language) {
  QStringList headers{CompareText(texts.count)};
  for (int kind = 0; kind < 2; ++kind)
    for (const char* measure : texts.measures)
      headers << CompareText(texts.kindPrefix[kind]) + QStringLiteral(" ") + CompareText(measure);
  const CompareRankingTexts& ranking = kCompareRankingTexts[language];
  headers << CompareText(ranking.population) << CompareText(ranking.sameAs);
  return headers;
}

QString FillCompareTable(QStandardItemModel& model, QTableView& table, const ComparisonResult& result,
                         const RankingReport& ranking, Language language) {
  const CompareTexts& texts = kCompareTexts[language];
  const CompareRankingTexts& words = kCompareRankingTexts[language];
  // Drops the rows and the items they own but keeps the columns and their headings. The ticks go
  // with them, so a caller that wants them back must read them first.
  model.setRowCount(0);
  table.setToolTip(CompareText(words.tableTip));
  for (size_t i = 0; i < result.counts.size(); ++i) {
    const CountTally& count = result.counts[i];
    // Index 0 is notrump and index 1 suits; the loop over k below, the tooltips and the sort key
    // by notrump rank depend on that order.
    const LineOf lines[2] = {FindLine(ranking, count.id, kNotrumpContract), FindLine(ranking, count.id, kSuitContract)};
    // Merged into another count's row when it is not the first name of its line in both kinds.
    const bool twin = lines[0].line && lines[1].line && !(lines[0].line->ids[0] == count.id) &&
                      !(lines[1].line->ids[0] == count.id);
    // A count second in its notrump line but first in its suit line keeps its row, because the two
    // kinds then merge it differently. So does a count that either ranking lacks.
    if (twin) continue;
    const QString name = QString::fromStdString(count.id.Name());
    auto* nameItem = new QStandardItem(name);
    nameItem->setCheckable(true);
    nameItem->setEditable(false);
    // Sorted by name, the combinations come in their number's order before the evaluations.
    nameItem->setData(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), Qt::UserRole);
    QList<QStandardItem*> row{nameItem};
    QStringList tips, same;
    bool leader = false, likeLeader = false;
    for (int k = 0; k < 2; ++k) {
      const RankedLine* line = lines[k].line;
      const RankedLine none{};
      // Binds to an empty line when the ranking has none, so the reference is always valid; its
      // figures are still replaced by NaN before they reach a cell.
      const RankedLine& m = line ? *line : none;
      const double nan = std::numeric_limits<double>::quiet_NaN();
      const auto known = [&](double value) { return line ? value : nan; };
      row << NumberItem(line ? static_cast<double>(m.hands) : nan, 0) << NumberItem(known(m.r), 4)
          << NumberItem(known(m.rmse), 4) << NumberItem(known(m.logLoss), 4) << NumberItem(known(m.p50), 2);
      const double low = known(m.p50Low), high = known(m.p50High);
      auto* interval = new QStandardItem(std::isnan(low) || std::isnan(high)
                                             ? QString()
                                             : QStringLiteral("%1–%2").arg(Number(low, 2), Number(high, 2)));
      // Sorted by the point it bounds, the bounds themselves kept whole for the CSV.
      const double point = known(m.p50);
      interval->setData(std::isnan(point) ? std::numeric_limits<double>::infinity() : point, Qt::UserRole);
      // The bounds are stored even when they are NaN, since CsvTable recognises an interval column
      // by this role being set at all.
      interval->setData(low, kLowRole);
      interval->setData(high, kHighRole);
      interval->setData(QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)), Qt::TextAlignmentRole);
      interval->setEditable(false);
      row << interval;
      // Skipped only after the six cells are in the row, so that a count without a line in one
      // kind still keeps the later columns in place.
      if (!line) continue;
      const QString kind = CompareText(texts.kinds[k]);
      const PairedDelta& d = line->leader[kDeltaRmse];
      if (line->isLeader) tips << CompareText(words.leader).arg(kind);
      else
        tips << CompareText(line->likeLeader ? words.likeLeader : words.behind)
                    .arg(kind, Signed(d.value), Signed(d.low), Signed(d.high));
      // Gathered over both kinds: leading in notrump or in suits is enough for bold, and bold then
      // rules out italic.
      leader |= line->isLeader;
      likeLeader |= line->likeLeader;
      QStringList others;
      for (const CountId& other : line->ids)
        if (!(other == count.id)) others << QString::fromStdString(other.Name());
      // The tooltip lists these names per kind, while the column joins both kinds and shows a name
      // once even if it matches in both.
      if (!others.isEmpty()) {
        tips << CompareText(words.sameAsTip).arg(kind, others.join(QStringLiteral(" ")));
        for (const QString& other : others)
          if (!same.contains(other)) same << other;
      }
    }
    QFont font = nameItem->font();
    font.setBold(leader);
    font.setItalic(!leader && likeLeader);
    nameItem->setFont(font);
    nameItem->setToolTip(tips.join(QStringLiteral("\n")));
    const bool limited = !count.id.named && (count.id.combination & 64);
    auto* population = new QStandardItem(CompareText(words.populations[limited ? 1 : 0]));
    // Sorted by population, then by the notrump rank within it.
    population->setData(QStringLiteral("%1-%2").arg(limited ? 1 : 0).arg(lines[0].rank, 4, 10, QLatin1Char('0')),
                        Qt::UserRole);
    population->setEditable(false);
    auto* sameAs = new QStandardItem(same.join(QStringLiteral(" ")));
    sameAs->setData(sameAs->text(), Qt::UserRole);
    sameAs->setEditable(false);
    row << population << sameAs;
    model.appendRow(row);
  }
  table.horizontalHeader()->setSortIndicator(kComparePopulationColumn, Qt::AscendingOrder);
  // The leader on all hands in notrump other than plain HCP, ticked beside HCP.
  QString best;
  for (const Ranking& r : ranking.rankings) {
    if (r.kind != kNotrumpContract || r.population != "all") continue;
    for (const RankedLine& line : r.lines) {
      if (std::find(line.ids.begin(), line.ids.end(), CountId::Named(NamedCount::kHcp)) != line.ids.end()) continue;
      // The first name of a notrump line is never dropped as merged, since that takes being first
      // in neither kind, so the name returned can be found in the table. The text stays empty when
      // no line is free of HCP.
      best = QString::fromStdString(line.ids[0].Name());
      break;
    }
  }
  return best;
}

QStringList TickedCounts(const QStandardItemModel& model) {
  QStringList ticked;
  for (int row = 0; row < model.rowCount(); ++row)
    if (model.item(row, 0)->checkState() == Qt::Checked) ticked << model.item(row, 0)->text();
  return ticked;
}

// Rows are matched by the shown name, and a name without a row changes nothing. A tick that really
// changes makes the model emit itemChanged, which the window answers by redrawing.
void SetTicked(QStandardItemModel& model, const QString& count, bool ticked) {
  for (int row = 0; row < model.rowCount(); ++row)
    if (model.item(row, 0)->text() == count) model.item(row, 0)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

TextTable CsvTable(const QStandardItemModel& model) {
  TextTable table;
  QStringList header;
  // Judged from the first row, as the cells of a column are filled alike. An empty table has no
  // interval columns, so its header keeps a single heading for each.
  const auto isInterval = [&model](int column) { return model.rowCount() > 0 && model.item(0, column)->data(kLowRole).isValid(); };
  // Seventeen significant digits bring a double back unchanged when read again. NaN bounds and the
  // infinite sort keys become empty fields.
  const auto exact = [](const QVariant& value) {
    const double number = value.toDouble();
    return std::isfinite(number) ? QString::number(number, 'g', 17) : QString();
  };
  for (int column = 0; column < model.columnCount(); ++column) {
    const QString heading = model.headerData(column, Qt::Horizontal).toString();
    if (isInterval(column))
      header << heading + QStringLiteral(" low") << heading + QStringLiteral(" high");
    else
      header << heading;
  }
  table << header;
  for (int row = 0; row < model.rowCount(); ++row) {
    QStringList line;
    for (int column = 0; column < model.columnCount(); ++column) {
      const QStandardItem* item = model.item(row, column);
      if (column == 0) line << item->text();
      else if (isInterval(column)) line << exact(item->data(kLowRole)) << exact(item->data(kHighRole));
      else line << (item->text().isEmpty() ? QString() : exact(item->data(Qt::UserRole)));
    }
    table << line;
  }
  return table;
}

// Walks the model's current rows, so the user's sorting carries over, and takes the rounded text
// rather than the sort keys.
TextTable ShownTable(const QStandardItemModel& model) {
  TextTable table;
  QStringList header;
  for (int column = 0; column < model.columnCount(); ++column)
    header << model.headerData(column, Qt::Horizontal).toString();
  table << header;
  for (int row = 0; row < model.rowCount(); ++row) {
    QStringList line;
    for (int column = 0; column < model.columnCount(); ++column) line << model.item(row, column)->text();
    table << line;
  }
  return table;
}

}  // namespace kestro::ui
