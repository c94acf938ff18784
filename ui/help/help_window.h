// A help window on the point-count options, one in each language.
// It holds one frame per option and shows only the page of the option asked for,
// sized to that page and placed with its bottom level with the main window's.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <array>

#include "base/interface_language.h"
#include "ui/help/comment_window.h"

class QLabel;

namespace kestro::ui {

// A frame with its caption on the top edge; the caption in its own font and colour.
class HelpFrame : public QWidget {
  Q_OBJECT

 public:
  HelpFrame(const QString& caption, const QFont& captionFont, QWidget* parent);
  QString caption() const { return caption_; }
  const QFont& captionFont() const { return captionFont_; }
  // Where the contents start below the caption, in pixels.
  int CaptionHeight() const;
  // The caption font as drawn: condensed where a stand-in font would run the caption
  // past the frame's right edge.
  QFont DrawnCaptionFont() const;
  // Left edge of the caption text, in pixels.
  static constexpr int kCaptionLeft = 8;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
  QFont captionFont_;
};

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  // Builds the seven pages of a language, all hidden.
  explicit HelpWindow(Language language);

  // Shows page 1..7 alone, in the main window's background colour, sized to the page
  // and placed beside the main window (mainOuter: its frame rectangle on the screen; a
  // null rectangle places the window near the screen's top-left). frameExtra: the
  // estimate of what the window system adds around the client area before the window
  // is shown.
  void ShowPage(int page, const QColor& background, const QRect& mainOuter, QSize frameExtra);

  Language language() const { return language_; }
  int page() const { return page_; }
  // The frame of page 1..7 and its labels top to bottom (separator lines not included).
  HelpFrame* pageFrame(int page) const;
  QList<QLabel*> labels(int page) const;
  // Width and height of the whole window, frame included, in pixels.
  QSize OuterSize() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildPage(int page);
  void KeepOuterSize();

  Language language_;
  int page_ = 0;
  QSize frameExtraEstimate_;
  OuterSizeKeeper outerSize_;
  std::array<HelpFrame*, 7> frames_{};
  std::array<QSize, 7> frameSizes_{};  // twips
};

}  // namespace kestro::ui
