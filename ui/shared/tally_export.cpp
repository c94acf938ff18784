#include "ui/shared/tally_export.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "analysis/comparison/comparison.h"
#include "ui/shared/export.h"

namespace kestro::ui {
namespace {

const InEachLanguage<const char*> kTitle = {"Export the current tally as CSV", "現在の集計を CSV で書き出す"};

}  // namespace

AnalysisSource CurrentAnalysisSource(const RunState& run) {
  // The library and the cache as this run of the program reads them, so the rates are
  // those of the tally files it writes.
  AnalysisSource source = AnalysisSourceOfRun(run.folder, run.library, run.cache.cacheMode, run.cache.cacheLength, true);
  source.libraryFiles = run.libraryFiles;
  return source;
}

std::optional<QByteArray> CurrentTallyCsv(const RunState& run, QString* error) {
  std::vector<SuccessRow> rows;
  ComparisonControl control;
  // One pass takes a moment on a large library: the windows keep painting meanwhile.
  control.progress = [](int64_t, int64_t) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
  const Status status = ComputeCombinationRows(CurrentAnalysisSource(run), run.options, control, rows);
  if (!status) {
    if (error != nullptr) *error = QString::fromStdString(status.message());
    return std::nullopt;
  }
  return QByteArray::fromStdString(FormatSuccessCsv(rows));
}

QString ExportCurrentTally(QWidget* parent, RunState& run, UiState& ui) {
  const Language language = ui.language;
  SaveRequest request{QString::fromUtf8(kTitle[language]),
                      QString::fromStdString(run.optionNames.resultKey) + QStringLiteral(".csv"),
                      {ExportText(language).csvFilter, ExportText(language).csvBomFilter}};
  return SaveWithQuestion(parent, ui.exportDialogs, language, request, [&run](const QString&, int filter, QString* error) {
    std::optional<QByteArray> csv = CurrentTallyCsv(run, error);
    if (csv && filter == 1) csv->prepend(kUtf8Bom);
    return csv;
  });
}

}  // namespace kestro::ui
