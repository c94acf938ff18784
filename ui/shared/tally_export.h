// File > Export the current tally as CSV…: the success rates of the current option
// combination by points value, with their 95% intervals, in the layout of
// kestro-compare --csv, computed by the same code in one pass over the cache or the
// library.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "analysis/pass/source.h"

#include "scan/run_state.h"
#include "ui/shared/ui_state.h"

class QWidget;

namespace kestro::ui {

// The library and cache as this run reads them.
AnalysisSource CurrentAnalysisSource(const RunState& run);
// The CSV of the current options; nullopt with the message when the pass failed.
std::optional<QByteArray> CurrentTallyCsv(const RunState& run, QString* error);

// Asks for the file and writes it; the path written, empty when cancelled or failed.
QString ExportCurrentTally(QWidget* parent, RunState& run, UiState& ui);

}  // namespace kestro::ui
