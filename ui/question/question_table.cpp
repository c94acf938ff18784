/*
 * Lays out the answer's rows in three forms: an item model for the window, the same cells as text,
 * and a wider table of raw numbers for CSV. The first two share Headings and ShownCells, so what
 * is copied matches what is seen; the CSV builds its own columns and formats most of its numbers
 * through Full. Headings and cells are matched by position alone, so a column added to one must be
 * added to the other. The language indexes the texts directly and must be 0 or 1.
 */
#include "ui/question/question_table.h"

#include <QBrush>
#include <QFont>
#include <cmath>

#include "analysis/decisions/decision_report.h"
#include "base/number_text.h"
#include "ui/question/question_sentence.h"
#include "ui/question/question_texts.h"

namespace kestro::ui {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// One bound that is not finite turns the whole interval into a dash. With percent set, fractions
// are scaled and the sign is written once: 0.558 and 0.598 give "55.8–59.8%".
QString Interval(double low, double high, int decimals, bool percent) {
  if (!std::isfinite(low) || !std::isfinite(high)) return QStringLiteral("–");
  const double factor = percent ? 100.0 : 1.0;
  return QString::number(factor * low, 'f', decimals) + QStringLiteral("–") + QString::number(factor * high, 'f', decimals) +
         (percent ? QStringLiteral("%") : QString());
}

QStringList Headings(const QuestionTexts& texts, const QString& count) {
  QStringList headings;
  for (const char* heading : texts.headings) headings << Text(heading);
  // The first column is headed by the count's own name, replacing the general "Points".
  headings[0] = count;
  return headings;
}

// The cells of a row as the table shows them.
QStringList ShownCells(const QuestionRow& row) {
  const QString none = QStringLiteral("–");
  // Eight cells in the order of texts.headings. The gain has two decimals under every scoring,
  // unlike ScoreSentence, which varies them.
  return {QString::fromStdString(DecimalText(row.points)),
          CountText(row.pairs),
          CountText(row.makes),
          PercentText(row.rate),
          Interval(row.interval.low, row.interval.high, 1, true),
          row.scored ? QString::number(row.score, 'f', 0) : none,
          row.weighed ? QString::number(row.gain, 'f', 2) : none,
          row.weighed ? Interval(row.gainLow, row.gainHigh, 2, false) : none};
}

// A value that is not finite becomes an empty CSV cell, where the shown table has a dash.
QString Full(double value) { return std::isfinite(value) ? QString::fromStdString(DecimalText(value)) : QString(); }

}  // namespace

void FillQuestionTable(QStandardItemModel& model, const QuestionAnswer& answer, const QString& count, int language) {
  const QuestionTexts& texts = kQuestionTexts[language];
  // clear() drops the header along with the old rows, so the labels have to be set after it.
  model.clear();
  model.setHorizontalHeaderLabels(Headings(texts, count));
  for (const QuestionRow& row : answer.rows) {
    QList<QStandardItem*> items;
    for (const QString& cell : ShownCells(row)) {
      // The model takes ownership at appendRow and deletes the items at the next clear().
      auto* item = new QStandardItem(cell);
      item->setEditable(false);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // Bold and grey are set independently, so a row in the range with too few pairs gets both.
      if (row.inRange) {
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
      }
      if (row.pairs < kMinDecisionHands) {
        item->setForeground(QBrush(Qt::gray));
        item->setToolTip(Text(texts.fewRow));
      }
      items << item;
    }
    model.appendRow(items);
  }
}

// Cells keep their display form, with thousands separators, rounding and dashes.
TextTable QuestionTableText(const QuestionAnswer& answer, const QString& count, int language) {
  TextTable table;
  table << Headings(kQuestionTexts[language], count);
  for (const QuestionRow& row : answer.rows) table << ShownCells(row);
  return table;
}

TextTable QuestionCsvTable(const QuestionAnswer& answer, const QString& count, int language) {
  const QuestionTexts& texts = kQuestionTexts[language];
  // The suffixes split each interval heading in two, as in "95% interval low" and "95% interval
  // high".
  const QString low = language == 1 ? QStringLiteral(" 下限") : QStringLiteral(" low");
  const QString high = language == 1 ? QStringLiteral(" 上限") : QStringLiteral(" high");
  TextTable table;
  // Eleven headings, in the same order as the cells written for each row below.
  table << QStringList{count,
                       Text(texts.headings[1]),
                       Text(texts.headings[2]),
                       Text(texts.headings[3]),
                       Text(texts.headings[4]) + low,
                       Text(texts.headings[4]) + high,
                       Text(texts.headings[5]),
                       Text(texts.headings[6]),
                       Text(texts.headings[7]) + low,
                       Text(texts.headings[7]) + high,
                       Text(texts.rangeSeries)};
  // Rates and their bounds stay fractions, so a rate shown as 57.8% is written as about 0.578.
  // Pairs and makes have no thousands separators, which keeps them readable as numbers. Score and
  // gain cells stay empty when the row is not scored or weighed.
  for (const QuestionRow& row : answer.rows)
    table << QStringList{Full(row.points),
                         QString::number(row.pairs),
                         QString::number(row.makes),
                         Full(row.rate),
                         Full(row.interval.low),
                         Full(row.interval.high),
                         row.scored ? Full(row.score) : QString(),
                         row.weighed ? Full(row.gain) : QString(),
                         row.weighed ? Full(row.gainLow) : QString(),
                         row.weighed ? Full(row.gainHigh) : QString(),
                         row.inRange ? QStringLiteral("1") : QStringLiteral("0")};
  return table;
}

}  // namespace kestro::ui
