// An error of dealer's language in a box where the user types it: a wavy red line under
// its place in the box, and the error told in a label. Every window with such a box
// (the comparison's condition and counts, the hand you hold's condition) marks it so.
#pragma once

#include <QLabel>
#include <QPair>
#include <QPlainTextEdit>

#include "language/expression.h"

namespace kestro::ui {

// Marks the error's place in the box and tells it in the label, the format's %1 the
// line, %2 the column and %3 the message (UTF-8); no error clears both.
void MarkSourceError(QPlainTextEdit& box, QLabel& message, const language::SourceError* error, const char* format);

// The place marked in a box (line and column from 1), or 0, 0 when none is.
QPair<int, int> MarkedSourcePlace(const QPlainTextEdit& box);

}  // namespace kestro::ui
