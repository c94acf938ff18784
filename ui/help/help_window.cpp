/*
 * Builds the help pages once and then shows one of them at a time. The constructor makes a hidden
 * frame per page and records its size in twips; ShowPage recolours the window, reveals one frame,
 * sizes the window through outerSize_ and places it by the main window. ShowPage has to run before
 * the window is first shown, because it supplies the colours, the size and the frame estimate. The
 * show, move and resize handlers then correct the client size once the real window frame is known.
 */
#include "ui/help/help_window.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <array>
#include <cmath>

#include "ui/help/comment_texts.h"
#include "ui/help/comment_window.h"
#include "ui/shared/twips.h"

namespace kestro::ui {

namespace {

// The size is set separately because it can be fractional, such as 14.25, and the QFont
// constructor takes whole points only.
QFont MakeFont(const QString& family, double pointSize) {
  QFont font(family);
  font.setPointSizeF(pointSize);
  return font;
}

// Frame sizes (width, height) in twips, by language and page.
struct FrameSize {
  int width, height;
};
using PageFrameSizes = std::array<FrameSize, kHelpPageCount>;
// English comes first, then Japanese; entry page - 1 belongs to a page. Too few entries would
// still compile and leave frames of size zero.
constexpr InEachLanguage<PageFrameSizes> kFrameSizes = {
    PageFrameSizes{{{3450, 3825}, {4245, 3150}, {3375, 1725}, {3225, 1665}, {3300, 930}, {3735, 900}, {5100, 2085}}},
    PageFrameSizes{{{3450, 3720}, {4305, 3150}, {3375, 1635}, {3720, 1695}, {3300, 1380}, {4545, 990}, {4425, 2565}}},
};

// The page's frame lies at (0, 90); the window is the frame plus these margins.
constexpr double kFrameTop = 90;
// These are added to the frame to give the outer size, so the 600 also has to hold the title bar
// and the 90 twips above the frame. English page 1 becomes 3450 + 210 = 3660 by 3825 + 600 = 4425
// twips.
constexpr double kExtraWidth = 210, kExtraHeight = 600;

const QColor kCaptionColour(0, 0, 255);

}  // namespace

HelpFrame::HelpFrame(const QString& caption, const QFont& captionFont, QWidget* parent)
    : QWidget(parent), caption_(caption), captionFont_(captionFont) {}

int HelpFrame::CaptionHeight() const { return QFontMetrics(captionFont_).height(); }

// Starts from the stretch that would fit if widths scaled exactly, then goes down one percent at a
// time until the measured width fits or 50 is reached. In a frame 230 pixels wide the room is 230
// - 8 - 4 = 218, so a caption that needs 250 starts at 100 * 218 / 250 = 87.
QFont HelpFrame::DrawnCaptionFont() const {
  const int room = width() - kCaptionLeft - 4;
  const int needed = QFontMetrics(captionFont_).horizontalAdvance(caption_);
  // In a frame 12 pixels wide or less there is no room, and the division below would give a
  // stretch of zero or less.
  if (needed <= room || room <= 0) return captionFont_;
  QFont condensed = captionFont_;
  int stretch = 100 * room / needed;
  condensed.setStretch(stretch);
  while (stretch > 50 && QFontMetrics(condensed).horizontalAdvance(caption_) > room) condensed.setStretch(--stretch);
  return condensed;
}

// The order matters: the border first, then a patch that breaks it behind the caption, then the
// caption itself.
void HelpFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFont font = DrawnCaptionFont();
  const QFontMetrics metrics(font);
  // Half the caption's height, so that the border's top line runs through the middle of the text.
  const int lineY = metrics.height() / 2;
  // An etched border: a shadow line with a light one just inside it.
  const QRect border(0, lineY, width() - 2, height() - lineY - 2);
  // drawRect reaches one pixel beyond the rectangle's width and height, hence the 2 taken off
  // above. At width 230 the dark line ends at x = 228 and the light one, shifted by one, at 229,
  // the last column.
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(border);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(border.translated(1, 1));

  // Two pixels wider than the text on each side, but cut off before the frame's right edge.
  const QRect textRect(kCaptionLeft - 2, 0, std::min(metrics.horizontalAdvance(caption_) + 4, width() - kCaptionLeft),
                       metrics.height());
  painter.fillRect(textRect, palette().color(QPalette::Window));
  painter.setFont(font);
  painter.setPen(kCaptionColour);
  painter.drawText(QRect(kCaptionLeft, 0, width() - kCaptionLeft, metrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
}

// There is no parent, so whoever creates the window holds it. Only the English one has a minimize
// button, and neither has a maximize button.
HelpWindow::HelpWindow(Language language)
    : QWidget(nullptr, language == Language::kJapanese
                           ? Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                           : Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                 Qt::WindowCloseButtonHint),
      language_(language) {
  setObjectName(language_ == Language::kJapanese ? QStringLiteral("helpWindowJapanese") : QStringLiteral("helpWindowEnglish"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral(" KestroPlay Help"));
  // Must come before the pages are built, since BuildPage gives font() to the English labels.
  setFont(MakeFont(language_ == Language::kJapanese ? QStringLiteral("Arial") : QStringLiteral("Times New Roman"), 14.25));
  setAutoFillBackground(true);
  for (int page = 1; page <= kHelpPageCount; ++page) BuildPage(page);
}

// Fills slot page - 1 of frames_ and frameSizes_. Both have seven slots, so kHelpPageCount must
// not grow past that without them.
void HelpWindow::BuildPage(int page) {
  const HelpPage text = HelpPageText(page, language_);
  const bool japanese = language_ == Language::kJapanese;
  const QString captionFamily = japanese ? QStringLiteral("ＭＳ Ｐゴシック") : QStringLiteral("Arial");
  auto* frame = new HelpFrame(text.caption, MakeFont(captionFamily, text.captionPointSize), this);
  frame->setObjectName(QStringLiteral("helpPage%1").arg(page));
  const int width = kFrameSizes[language_][page - 1].width;
  const int height = kFrameSizes[language_][page - 1].height;
  // Kept in twips because ShowPage adds its margins in twips before converting to pixels.
  frameSizes_[page - 1] = QSize(width, height);
  frame->resize(Twips(width), Twips(height));

  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(Twips(120), frame->CaptionHeight() + Twips(45), Twips(90), Twips(60));
  layout->setSpacing(0);
  const QFont labelFont = japanese ? MakeFont(QStringLiteral("ＭＳ Ｐゴシック"), 12) : font();
  for (const QString& label : text.labels) {
    // An empty text stands for a separator line, not for a blank label.
    if (label.isEmpty()) {
      // A thin line in the system window colour between the two parts of a page.
      auto* line = new QWidget(frame);
      // ShowPage finds the lines by this name to recolour them.
      line->setObjectName(QStringLiteral("separatorLine"));
      line->setFixedHeight(2);
      // A plain child widget paints no background of its own, so without this the line would not
      // be seen.
      line->setAutoFillBackground(true);
      layout->addSpacing(Twips(45));
      layout->addWidget(line);
      layout->addSpacing(Twips(45));
      continue;
    }
    auto* labelWidget = new QLabel(label, frame);
    labelWidget->setFont(labelFont);
    labelWidget->setWordWrap(true);
    layout->addWidget(labelWidget);
  }
  // Takes up the spare height, so the labels stay together at the top.
  layout->addStretch(1);
  frame->hide();
  frames_[page - 1] = frame;
}

HelpFrame* HelpWindow::pageFrame(int page) const {
  return page >= 1 && page <= kHelpPageCount ? frames_[page - 1] : nullptr;
}

// The labels are direct children of the frame and were created from top to bottom, which is the
// order returned. A page out of range gives an empty list.
QList<QLabel*> HelpWindow::labels(int page) const {
  HelpFrame* frame = pageFrame(page);
  if (frame == nullptr) return {};
  return frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
}

QSize HelpWindow::OuterSize() const { return size() + FrameExtra(this, frameExtraEstimate_); }

// Also switches the page of a window that is already open. A page out of range changes nothing,
// not even the colours.
void HelpWindow::ShowPage(int page, const QColor& background, const QRect& mainOuter, QSize frameExtra) {
  if (page < 1 || page > kHelpPageCount) return;
  page_ = page;
  // Stored before the sizing and moving below, as the events they cause run KeepOuterSize with
  // this estimate.
  frameExtraEstimate_ = frameExtra;

  // The window and everything on it take the main window's background; the separator
  // lines keep the system window colour, or a shade that shows on it.
  QPalette windowPalette = QApplication::palette();
  windowPalette.setColor(QPalette::Window, background);
  setPalette(windowPalette);
  QColor lineColour = QApplication::palette().color(QPalette::Base);
  if (lineColour == background) lineColour = QApplication::palette().color(QPalette::Mid);
  for (QWidget* line : findChildren<QWidget*>(QStringLiteral("separatorLine"))) {
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, lineColour);
    line->setPalette(linePalette);
  }

  for (int other = 1; other <= kHelpPageCount; ++other) frames_[other - 1]->setVisible(other == page);
  HelpFrame* shown = frames_[page - 1];
  shown->move(0, Twips(kFrameTop));
  shown->raise();

  const QSize frameSize = frameSizes_[page - 1];
  const QSize outer(Twips(frameSize.width() + kExtraWidth), Twips(frameSize.height() + kExtraHeight));
  // The Japanese window has a fixed border: the user cannot resize it.
  if (language_ == Language::kJapanese) {
    // An earlier call pinned the window to its page's size; without lifting those limits the new
    // size would be clamped to the old one.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  outerSize_.Apply(this, outer, frameExtraEstimate_);
  if (language_ == Language::kJapanese) setFixedSize(size());

  // The corner of the outer window, as move() expects. For a main window at (100, 50) of 1000 by
  // 700 pixels and an outer height of 295, it is x = 100 + 650 = 750 and y = 50 + 700 - 295 = 455,
  // so both windows end at 750.
  QPoint topLeft;
  if (mainOuter.isNull()) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    topLeft = (screen != nullptr ? screen->availableGeometry().topLeft() : QPoint()) + QPoint(Twips(300), Twips(300));
  } else {
    // Bottoms level: the help window ends where the main window ends.
    topLeft = QPoint(mainOuter.left() + static_cast<int>(std::lround(0.65 * mainOuter.width())),
                     mainOuter.top() + mainOuter.height() - outer.height());
  }
  move(topLeft);
}

// The resize made here comes back through resizeEvent; the chain ends when FrameChanged finds no
// further difference.
void HelpWindow::KeepOuterSize() {
  QSize inner;
  if (!outerSize_.FrameChanged(this, frameExtraEstimate_, &inner)) return;
  // A plain resize would be held back by the fixed minimum and maximum size.
  if (language_ == Language::kJapanese)
    setFixedSize(inner);
  else
    resize(inner);
}

void HelpWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  KeepOuterSize();
}

void HelpWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  KeepOuterSize();
}

void HelpWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  KeepOuterSize();
}

}  // namespace kestro::ui
