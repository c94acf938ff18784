// The graph window: a canvas with two buttons below it, "Comments on the Graph" and
// "Close". It has no close box of its own; F1 and F11 set the shared drawing
// flags whichever of its controls has the focus. The probability graph and the HCP
// frequency graph both use it.
#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

#include "ui/shared/graph_canvas.h"
#include "ui/shared/ui_state.h"

namespace kestro::ui {

class GraphWindow : public QWidget {
  Q_OBJECT

 public:
  // Builds the window in the current language with the main window's background
  // colour; the canvas stays hidden until a drawing starts. Deletes itself when closed.
  GraphWindow(UiState& ui, const QString& caption);

  GraphCanvas* canvas() const { return canvas_; }
  QPushButton* commentsButton() const { return commentsButton_; }
  QPushButton* closeButton() const { return closeButton_; }

  // Whether the window has been closed; its drawing must end then.
  bool Closed() const { return closed_; }

  // Taking the canvas out: Ctrl+S and the context menu save it as PNG or SVG, Ctrl+C
  // and the context menu copy it as a picture.
  QByteArray SvgBytes() const;
  // The path written, empty when cancelled or failed.
  // The picture is saved at a size chosen in the dialog (the screen's pixel ratio
  // first), as PNG, SVG or PDF, without the canvas's notes. The path written, empty when
  // cancelled, failed or still being asked.
  QString SavePicture();
  void CopyPicture();
  // Ctrl+P and the context menu: the picture on paper.
  void Print();

  // The 95% bands behind the curves, off at first. The graph that has them gives the
  // drawer, which draws the whole picture again with or without them; B and the
  // context menu toggle them. While animating, a toggle waits for the end of the drawing.
  void SetBandDrawer(std::function<void(bool shown)> drawer) { bandDrawer_ = std::move(drawer); }
  bool HasBands() const { return static_cast<bool>(bandDrawer_); }
  bool BandsShown() const { return bandsShown_; }
  void ToggleBands();
  void SetAnimating(bool animating);

 signals:
  // Emitted when the window closes, before it goes away, so a drawing waiting in a
  // pause ends at once (and the comment window closes with it).
  void closing();
  // "Comments on the Graph": the comment window on this graph's topic, which
  // ui.commentTopic now names.
  void commentRequested();
  // A word for the main window's message line (a print sent).
  void told(const QString& message);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool HandleKey(int key);
  void CloseByButton();
  void RequestComment();

  UiState& ui_;
  GraphCanvas* canvas_;
  QPushButton* commentsButton_;
  QPushButton* closeButton_;
  bool closed_ = false;
  std::function<void(bool)> bandDrawer_;
  bool bandsShown_ = false;
  bool animating_ = false;
  bool bandsDrawn_ = false;  // whether the picture on the canvas has them
};

}  // namespace kestro::ui
