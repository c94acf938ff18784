// The comment window: one read-only text that explains the frequency table, the
// success-probability graph or the HCP frequency graph, and for the HCP graph a button
// that opens the further-comments page.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>

#include "base/interface_language.h"
#include "ui/shared/comment_topic.h"

class QTextEdit;
class QPushButton;

namespace kestro::ui {

// What the window system adds around a window's client area (outer size minus inner
// size). Known only once a window is on the screen; before that the caller's estimate,
// typically taken from another window of the program, stands in.
QSize FrameExtra(const QWidget* window, QSize estimate);

// Gives a window an outer size (frame included) and keeps that size once the window
// system reports a frame other than the estimate.
class OuterSizeKeeper {
 public:
  // Sets the window's client size so that its outer size becomes outer (pixels).
  void Apply(QWidget* window, QSize outer, QSize estimate);
  // After a show, move or resize: whether the frame now known differs from the one the
  // client size was computed with; if so, the client size that keeps the present outer
  // size.
  bool FrameChanged(const QWidget* window, QSize estimate, QSize* innerSize);

 private:
  QSize usedExtra_;
  bool set_ = false;
};

class CommentWindow : public QWidget {
  Q_OBJECT

 public:
  // Loads the window for a topic and a language: fonts, text and geometry. frameExtra
  // is the estimate of FrameExtra used until the window is shown. openWebPage opens the
  // further-comments page (empty: the platform's browser).
  CommentWindow(CommentTopic topic, Language language, QSize frameExtra = {},
                std::function<bool(const QString&)> openWebPage = {});

  CommentTopic topic() const { return topic_; }
  Language language() const { return language_; }
  QTextEdit* txt() const { return txt_; }
  QPushButton* furtherCommentsButton() const { return furtherComments_; }
  // The message shown when no browser could be started for the page, while it is open.
  QMessageBox* noBrowserMessage() const { return noBrowser_; }
  // Width and height of the whole window, frame included, in pixels.
  QSize OuterSize() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void SetOuterWidth(double twips);
  void SetOuterHeight(double twips);
  // The text box is nine tenths of the window's outer height; its width stays.
  void ApplyResizeRule();
  void KeepOuterSize();
  void OpenFurtherComments();

  CommentTopic topic_;
  Language language_;
  QSize frameExtraEstimate_;
  OuterSizeKeeper outerSize_;
  int ruleAppliedAtHeight_ = -1;
  QTextEdit* txt_;
  QPushButton* furtherComments_;
  std::function<bool(const QString&)> openWebPage_;
  QPointer<QMessageBox> noBrowser_;
};

}  // namespace kestro::ui
