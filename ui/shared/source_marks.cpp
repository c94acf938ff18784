/*
 * Shows a source error in a text box and its label, or clears both. The place is also kept as two
 * dynamic properties of the box, which MarkedSourcePlace reads back, so no separate state is
 * needed. They hold the error's own line and column, not the clamped place that is underlined.
 */
#include "ui/shared/source_marks.h"

#include <QTextBlock>
#include <algorithm>

namespace kestro::ui {

// A property that was never set converts to 0, so an untouched box reads as unmarked.
QPair<int, int> MarkedSourcePlace(const QPlainTextEdit& box) {
  return {box.property("markedLine").toInt(), box.property("markedColumn").toInt()};
}

void MarkSourceError(QPlainTextEdit& box, QLabel& message, const language::SourceError* error, const char* format) {
  QList<QTextEdit::ExtraSelection> marks;
  if (error != nullptr) {
    // The character at the error's place, or the line's end when the place lies past it.
    const QTextBlock block = box.document()->findBlockByNumber(std::max(0, error->line - 1));
    QTextCursor cursor(block);
    // A block's length counts its line separator. For "abc" it is 4, so column 10 clamps to index
    // 3, the line's end, and the c before it is marked. On an empty line nothing can be selected.
    const int column = std::clamp(error->column - 1, 0, std::max(0, block.length() - 1));
    cursor.setPosition(block.position() + column);
    if (column < block.length() - 1) cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    else if (column > 0) cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    QTextEdit::ExtraSelection mark;
    mark.cursor = cursor;
    mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    mark.format.setUnderlineColor(Qt::red);
    mark.format.setBackground(QColor(255, 220, 220));
    marks << mark;
    message.setText(
        QString::fromUtf8(format).arg(error->line).arg(error->column).arg(QString::fromStdString(error->message)));
    message.show();
    box.setProperty("markedLine", error->line);
    box.setProperty("markedColumn", error->column);
  } else {
    message.clear();
    message.hide();
    box.setProperty("markedLine", 0);
    box.setProperty("markedColumn", 0);
  }
  // This replaces the box's whole list, so an empty one removes the earlier mark.
  box.setExtraSelections(marks);
}

}  // namespace kestro::ui
