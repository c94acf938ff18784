// The mark of an error of dealer's language in the box it was typed in: a wavy red line
// under the character at the error's place (or at the end of its line, when the place
// lies past it), and the place kept on the box for tests to read. Every box that is
// compiled as the user types marks its errors here.
#pragma once

#include <QPair>

#include "language/expression.h"

class QPlainTextEdit;

namespace kestro::ui {

// Marks the error's place in the box, or clears the mark when error is null.
void MarkSourceError(QPlainTextEdit& box, const language::SourceError* error);
// The place marked in a box (line and column from 1), or 0, 0 when none is.
QPair<int, int> MarkedPlace(const QPlainTextEdit& box);

}  // namespace kestro::ui
