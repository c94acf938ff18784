// A board's four hands round a compass, as a hand record prints them: North at the top,
// South at the bottom, each hand's suits on four lines with its HCP; the compass shows
// the vulnerable sides in red, underlines the dealer and holds the board's number.
#pragma once

#include <QWidget>

#include "base/interface_language.h"
#include "sessions/session.h"

namespace kestro::ui {

class HandDiagram : public QWidget {
  Q_OBJECT

 public:
  explicit HandDiagram(QWidget* parent = nullptr);

  void SetBoard(const SessionBoard* board, Language language);
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SessionBoard board_;
  bool hasBoard_ = false;
  Language language_ = Language::kEnglish;
};

}  // namespace kestro::ui
