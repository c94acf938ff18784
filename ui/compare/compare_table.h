// The comparison's table: one row per count, with its hands, r, RMSE, log-loss, 50%
// point and that point's interval for notrump and for suits, each measured on the hands
// of the count's population, then the population and the names that give the same
// values. Numeric cells sort by their exact values (unknown ones last); the count's cell
// carries the tick that puts the count on the chart, and is bold for the leader of its
// population and italic for a count that cannot be told from the leader.
#pragma once

#include <QStandardItemModel>
#include <QStringList>
#include <QTableView>
#include <vector>

#include "base/interface_language.h"
#include "analysis/comparison/comparison.h"
#include "analysis/comparison/measures.h"
#include "analysis/ranking/same_hands_ranking.h"
#include "ui/compare/compare_texts.h"
#include "ui/shared/export.h"

namespace kestro::ui {

// Column of the table: 0 count, then for notrump and for suits each: hands, r, RMSE,
// log-loss, 50% point, its interval; then the population and the same-valued names.
constexpr int kCompareMeasureColumns = 6;
inline int CompareColumn(int kind, int measure) {
  return 1 + (kind == kNotrumpContract ? 0 : kCompareMeasureColumns) + measure;
}
constexpr int kComparePopulationColumn = 1 + 2 * kCompareMeasureColumns;
constexpr int kCompareSameAsColumn = kComparePopulationColumn + 1;

// The headings in one language.
QStringList CompareTableHeadings(const CompareTexts& texts, Language language);

// Fills the rows from the rankings on the same hands: a count that gives the same values
// as another count of its population in both kinds has no row of its own (the other's
// row names it), the rows sorted by population, then by notrump rank. Returns the
// leader of the notrump ranking on all hands when it is not plain HCP (else the next),
// which the window ticks beside HCP: both on the same hands.
QString FillCompareTable(QStandardItemModel& model, QTableView& table, const ComparisonResult& result,
                         const RankingReport& ranking, Language language);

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
