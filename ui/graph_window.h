// The graph window (frmGrph): a canvas with two buttons below it, "Comments on the
// Graph" and "Close". It has no close box of its own; F1 and F11 set the shared drawing
// flags whichever of its controls has the focus. The probability graph and the HCP
// frequency graph both use it.
#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

#include "ui/graph_canvas.h"
#include "ui/ui_state.h"

namespace kestro::ui {

class GraphWindow : public QWidget {
  Q_OBJECT

 public:
  // Builds the window in the current language with the main window's background
  // colour; the canvas stays hidden until a drawing starts. Deletes itself when closed.
  GraphWindow(UiState& ui, const QString& caption);

  GraphCanvas* p() const { return p_; }
  QPushButton* cmdComments() const { return cmdComments_; }
  QPushButton* cmdClose() const { return cmdClose_; }

  // Whether the window has been closed; its drawing must end then.
  bool Closed() const { return closed_; }

 signals:
  // Emitted when the window closes, before it goes away, so a drawing waiting in a
  // pause ends at once.
  void closing();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool HandleKey(int key);
  void cmdClose_Click();
  void cmdComments_Click();

  UiState& ui_;
  GraphCanvas* p_;
  QPushButton* cmdComments_;
  QPushButton* cmdClose_;
  bool closed_ = false;
};

}  // namespace kestro::ui
