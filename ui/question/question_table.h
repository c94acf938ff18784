// The table of the window "Ask a question": a row per value of the count that holds
// pairs, its pairs, how many make the contract, the rate with its 95% interval, the
// expected score and the gain against the contract below with its interval. The rows of
// the range asked are bold; a row of fewer than 30 pairs is grey and says why. The same
// numbers as text: as shown (for the clipboard) and at full precision with each interval
// in two columns (for a CSV file).
#pragma once

#include <QStandardItemModel>

#include "analysis/questions/question.h"
#include "ui/shared/export.h"

namespace kestro::ui {

void FillQuestionTable(QStandardItemModel& model, const QuestionAnswer& answer, const QString& count, int language);

// The table as shown, with its header row.
TextTable QuestionTableText(const QuestionAnswer& answer, const QString& count, int language);
// Every number at full precision, each interval as a low and a high column, and a last
// column that says whether the row is in the range asked (1 or 0).
TextTable QuestionCsvTable(const QuestionAnswer& answer, const QString& count, int language);

}  // namespace kestro::ui
