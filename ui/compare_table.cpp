#include "ui/compare_table.h"

#include <QHeaderView>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kestro::ui {
namespace {

QString Number(double value, int decimals) {
  return std::isnan(value) ? QString() : QString::number(value, 'f', decimals);
}

// A numeric cell: shown rounded, sorted by its exact value; unknown values sort last.
QStandardItem* NumberItem(double value, int decimals) {
  auto* item = new QStandardItem(Number(value, decimals));
  item->setData(std::isnan(value) ? std::numeric_limits<double>::infinity() : value, Qt::UserRole);
  item->setData(QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)), Qt::TextAlignmentRole);
  item->setEditable(false);
  return item;
}

}  // namespace

QStringList CompareTableHeadings(const CompareTexts& texts) {
  QStringList headers{CompareText(texts.count)};
  for (int kind = 0; kind < 2; ++kind)
    for (const char* measure : texts.measures)
      headers << CompareText(texts.kindPrefix[kind]) + QStringLiteral(" ") + CompareText(measure);
  return headers;
}

QString FillCompareTable(QStandardItemModel& model, QTableView& table, const ComparisonResult& result,
                         const std::vector<MeasureRow>& measures) {
  model.setRowCount(0);
  // Rows in kestro-compare's ranking, best notrump count first; sorting is stable, so
  // counts of equal measures keep that order.
  const std::vector<MeasureRow> ranked = RankedByRmse(measures, kNotrumpContract);
  std::vector<size_t> order;
  for (const MeasureRow& measure : ranked)
    for (size_t i = 0; i < result.counts.size(); ++i)
      if (result.counts[i].id.Name() == measure.count) order.push_back(i);
  for (size_t i = 0; i < result.counts.size(); ++i)
    if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
  for (const size_t i : order) {
    const CountTally& count = result.counts[i];
    const QString name = QString::fromStdString(count.id.Name());
    auto* nameItem = new QStandardItem(name);
    nameItem->setCheckable(true);
    nameItem->setEditable(false);
    // Sorted by name, the combinations come in their number's order before the evaluations.
    nameItem->setData(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), Qt::UserRole);
    QList<QStandardItem*> row{nameItem};
    for (const int kind : {kNotrumpContract, kSuitContract}) {
      Measures m{};
      for (const MeasureRow& measure : measures)
        if (measure.count == count.id.Name() && measure.kind == kind) m = measure.measures;
      row << NumberItem(static_cast<double>(m.hands), 0) << NumberItem(m.r, 4) << NumberItem(m.rmse, 4)
          << NumberItem(m.logLoss, 4) << NumberItem(m.p50, 2);
      auto* interval = new QStandardItem(std::isnan(m.p50Low) || std::isnan(m.p50High)
                                             ? QString()
                                             : QStringLiteral("%1–%2").arg(Number(m.p50Low, 2), Number(m.p50High, 2)));
      // Sorted by the point it bounds, the bounds themselves kept whole for the CSV.
      interval->setData(std::isnan(m.p50) ? std::numeric_limits<double>::infinity() : m.p50, Qt::UserRole);
      interval->setData(m.p50Low, kLowRole);
      interval->setData(m.p50High, kHighRole);
      interval->setData(QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)), Qt::TextAlignmentRole);
      interval->setEditable(false);
      row << interval;
    }
    model.appendRow(row);
  }
  table.horizontalHeader()->setSortIndicator(CompareColumn(kNotrumpContract, 2), Qt::AscendingOrder);
  // The best count other than plain HCP, which is ticked beside it.
  QString best;
  for (const MeasureRow& row : ranked)
    if (row.count != "HCP") {
      best = QString::fromStdString(row.count);
      break;
    }
  return best;
}

QStringList TickedCounts(const QStandardItemModel& model) {
  QStringList ticked;
  for (int row = 0; row < model.rowCount(); ++row)
    if (model.item(row, 0)->checkState() == Qt::Checked) ticked << model.item(row, 0)->text();
  return ticked;
}

void SetTicked(QStandardItemModel& model, const QString& count, bool ticked) {
  for (int row = 0; row < model.rowCount(); ++row)
    if (model.item(row, 0)->text() == count) model.item(row, 0)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

TextTable CsvTable(const QStandardItemModel& model) {
  TextTable table;
  QStringList header;
  const auto isInterval = [&model](int column) { return model.rowCount() > 0 && model.item(0, column)->data(kLowRole).isValid(); };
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
