/*
 * Turns a tally of simulated tricks into the cells of three tables. The contract table is both
 * output and input: its check marks are the user's choice, TickedContracts reads them back as
 * pairs of level and denomination, and FillTickedTable shows the details of those pairs. Columns
 * count the strains from notrump at 0, while the tally takes denominations from notrump at -1, so
 * the code shifts by one between them. With no deals in the tally the figures are left blank.
 */
#include "ui/hand/hand_table.h"

#include <QHeaderView>

namespace kestro::ui {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

QString Percent(double share, int decimals = 1) { return QString::number(100 * share, 'f', decimals); }

// A cell that shows a number and cannot be edited.
QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setTextAlignment(alignment);
  return item;
}

void SetStrainHeaders(QTableWidget& table, const HandTexts& texts, int first) {
  for (int d = 0; d < kDenominations; ++d)
    table.setHorizontalHeaderItem(first + d, new QTableWidgetItem(Text(texts.strainLetters[d])));
}

}  // namespace

// Takes the denomination, not the column: level 3 with -1 gives 3NT, level 4 with 0 gives 4♠.
QString ContractName(int level, int denomination, const HandTexts& texts) {
  return QString::number(level) + Text(texts.strainLetters[DenominationIndex(denomination)]);
}

// Replaces every cell at each call, since nothing in this table belongs to the user; setItem
// deletes the item it replaces.
void FillTrickTable(QTableWidget& table, const simulation::PartnershipTricks& tricks, const HandTexts& texts) {
  table.setColumnCount(kDenominations);
  table.setRowCount(kTrickRows + 1);
  SetStrainHeaders(table, texts, 0);
  for (int row = 0; row < kTrickRows; ++row) {
    // The top row is 13 tricks, so row 4 stands for 9.
    const int count = 13 - row;
    table.setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(count)));
    for (int d = 0; d < kDenominations; ++d)
      table.setItem(row, d, Cell(tricks.deals > 0 ? Percent(tricks.Share(d - 1, count)) + QLatin1Char('%') : QString()));
  }
  table.setVerticalHeaderItem(kTrickRows, new QTableWidgetItem(Text(texts.meanRow)));
  for (int d = 0; d < kDenominations; ++d)
    table.setItem(kTrickRows, d, Cell(tricks.deals > 0 ? QString::number(tricks.Mean(d - 1), 'f', 2) : QString()));
}

void FillContractTable(QTableWidget& table, const simulation::PartnershipTricks& tricks, const HandTexts& texts) {
  table.setColumnCount(kDenominations);
  table.setRowCount(7);
  SetStrainHeaders(table, texts, 0);
  for (int level = 1; level <= 7; ++level) {
    const int row = level - 1;
    table.setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(level)));
    for (int d = 0; d < kDenominations; ++d) {
      QTableWidgetItem* item = table.item(row, d);
      // Cells are made once and afterwards only get new text. A new item here at each call would
      // lose the user's tick.
      if (item == nullptr) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table.setItem(row, d, item);
      }
      // The text goes but the item stays, so contracts can be ticked before the first run and keep
      // their ticks when a new one starts.
      if (tricks.deals == 0) {
        item->setText(QString());
        continue;
      }
      // Vulnerability is passed as false because this table shows just the rate and its interval,
      // not the score.
      const simulation::ContractOdds odds = simulation::OddsOf(tricks, level, d - 1, false);
      item->setText(Text(texts.makesCell)
                        .arg(Percent(odds.makes, 0), Percent(odds.interval.low, 0), Percent(odds.interval.high, 0)));
    }
  }
}

// Reads row by row, so the result is ordered by level and then by strain from notrump on. Row 3,
// column 1 gives (4, 0), four spades. Cells not yet filled are null and are passed over.
std::vector<std::pair<int, int>> TickedContracts(const QTableWidget& contracts) {
  std::vector<std::pair<int, int>> ticked;
  for (int row = 0; row < contracts.rowCount(); ++row)
    for (int column = 0; column < contracts.columnCount(); ++column)
      if (const QTableWidgetItem* item = contracts.item(row, column); item && item->checkState() == Qt::Checked)
        ticked.emplace_back(row + 1, column - 1);
  return ticked;
}

void FillTickedTable(QTableWidget& table, const simulation::PartnershipTricks& tricks,
                     const std::vector<std::pair<int, int>>& ticked, bool vulnerable, const HandTexts& texts) {
  table.setColumnCount(6);
  for (int column = 0; column < 6; ++column)
    table.setHorizontalHeaderItem(column, new QTableWidgetItem(Text(texts.tickedHeader[column])));
  // Fewer ticks than last time shorten the table, and Qt deletes the items of the rows cut off.
  table.setRowCount(static_cast<int>(ticked.size()));
  for (size_t k = 0; k < ticked.size(); ++k) {
    const auto [level, denomination] = ticked[k];
    const simulation::ContractOdds odds = simulation::OddsOf(tricks, level, denomination, vulnerable);
    const int row = static_cast<int>(k);
    table.setItem(row, 0, Cell(ContractName(level, denomination, texts), Qt::AlignLeft | Qt::AlignVCenter));
    table.setItem(row, 1, Cell(tricks.deals > 0 ? Text(texts.makesCell).arg(Percent(odds.makes, 1),
                                                                            Percent(odds.interval.low, 1),
                                                                            Percent(odds.interval.high, 1))
                                                : QString()));
    table.setItem(row, 2, Cell(tricks.deals > 0 ? QString::number(odds.score, 'f', 0) : QString()));
    // A lowerLevel of 0 means that there is no contract to compare with: the row then shows a dash
    // and leaves both gains blank.
    const bool below = odds.lowerLevel > 0;
    table.setItem(row, 3, Cell(below ? ContractName(odds.lowerLevel, denomination, texts) : QStringLiteral("–"),
                               Qt::AlignLeft | Qt::AlignVCenter));
    const auto signedNumber = [](double value, int decimals) {
      // QString::number writes a minus but no plus, so the plus is added for gains above zero: 1.5
      // becomes +1.50 at two decimals.
      return (value > 0 ? QStringLiteral("+") : QString()) + QString::number(value, 'f', decimals);
    };
    table.setItem(row, 4, Cell(below && tricks.deals > 0 ? signedNumber(odds.imps, 2) : QString()));
    table.setItem(row, 5, Cell(below && tricks.deals > 0 ? signedNumber(odds.matchpoints, 3) : QString()));
  }
  table.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

}  // namespace kestro::ui
