#include "ui/shared/source_marks.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <algorithm>

namespace kestro::ui {

void MarkSourceError(QPlainTextEdit& box, const language::SourceError* error) {
  QList<QTextEdit::ExtraSelection> marks;
  if (error != nullptr) {
    const QTextBlock block = box.document()->findBlockByNumber(std::max(0, error->line - 1));
    QTextCursor cursor(block);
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
  }
  box.setProperty("markedLine", error != nullptr ? error->line : 0);
  box.setProperty("markedColumn", error != nullptr ? error->column : 0);
  box.setExtraSelections(marks);
}

QPair<int, int> MarkedPlace(const QPlainTextEdit& box) {
  return {box.property("markedLine").toInt(), box.property("markedColumn").toInt()};
}

}  // namespace kestro::ui
