// Small changes of a control's look that the main window's files share: the face and
// bold of its font, and the highlight of a button whose result is ready.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace kestro::ui {

// The colour of a button whose result file is there to be shown.
inline const QColor kReadyHighlight(240, 250, 255);

inline void SetButtonColour(QPushButton* button, const QColor& colour) {
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, colour);
  button->setPalette(palette);
}

inline void SetBold(QWidget* widget, bool bold) {
  QFont font = widget->font();
  font.setBold(bold);
  widget->setFont(font);
}

inline void SetFamily(QWidget* widget, const QString& family) {
  QFont font = widget->font();
  font.setFamily(family);
  widget->setFont(font);
}

}  // namespace kestro::ui
