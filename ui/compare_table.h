// The comparison's table: one row per count, with its hands, r, RMSE, log-loss, 50%
// point and that point's interval for notrump and for suits. Numeric cells sort by
// their exact values (unknown ones last); the count's cell carries the tick that puts
// the count on the chart.
#pragma once

#include <QStandardItemModel>
#include <QStringList>
#include <QTableView>
#include <vector>

#include "analysis/comparison.h"
#include "analysis/measures.h"
#include "ui/compare_texts.h"
#include "ui/export.h"

namespace kestro::ui {

// Column of the table: 0 count, then for notrump and for suits each: hands, r, RMSE,
// log-loss, 50% point, its interval.
constexpr int kCompareMeasureColumns = 6;
inline int CompareColumn(int kind, int measure) {
  return 1 + (kind == kNotrumpContract ? 0 : kCompareMeasureColumns) + measure;
}

// The headings in one language.
QStringList CompareTableHeadings(const CompareTexts& texts);

// Fills the rows in kestro-compare's ranking, best notrump count first, and shows the
// table sorted by notrump RMSE. Returns the best count other than plain HCP (empty when
// there is none), which the window ticks beside HCP.
QString FillCompareTable(QStandardItemModel& model, QTableView& table, const ComparisonResult& result,
                         const std::vector<MeasureRow>& measures);

// The counts ticked, in the order the table shows them.
QStringList TickedCounts(const QStandardItemModel& model);
void SetTicked(QStandardItemModel& model, const QString& count, bool ticked);

// The interval's bounds on its cell, kept whole.
constexpr int kLowRole = Qt::UserRole + 1;
constexpr int kHighRole = Qt::UserRole + 2;

// The table for a CSV file, in the order shown: every number at full precision, each
// interval as two columns, its low and its high bound.
TextTable CsvTable(const QStandardItemModel& model);

// The table as shown (sorted as the user sorted it): a header row, one row per count.
TextTable ShownTable(const QStandardItemModel& model);

}  // namespace kestro::ui
