#include "ui/help/comment_window.h"

#include <QApplication>
#include <QPalette>
#include <QFontInfo>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <cmath>

#include "ui/help/comment_texts.h"
#include "ui/shared/twips.h"
#include "ui/shared/web_pages.h"
#include "ui/shared/window_services.h"

namespace kestro::ui {

namespace {

QFont MakeFont(const QString& family, double pointSize) {
  QFont font(family);
  font.setPointSizeF(pointSize);
  return font;
}

// The designed layout, in twips: the window's outer size, the text box and the button.
constexpr double kDesignWidth = 7095, kDesignHeight = 6495;
constexpr double kTxtLeft = 30, kTxtTop = 60, kTxtWidth = 7020, kTxtHeight = 2880;
constexpr double kButtonLeft = 4020, kButtonTop = 5880, kButtonWidth = 1965, kButtonHeight = 435;

// The geometry of a loaded window by topic and language; 0 leaves the size as designed.
struct CommentGeometry {
  double windowWidth;
  double txtWidth;
  double windowHeight;
  double txtHeight;  // set after the window height, overriding the resize rule
  double buttonTop;
};

// The Japanese HCP comment runs down to where the button was designed; the button sits
// 1200 twips above the window's bottom there, as it does in English, below the text.
// By CommentTopic.
constexpr InEachLanguage<CommentGeometry> kGeometry[3] = {
    {{0, 0, 6000, 0, 0}, {6340, 6210, 6750, 0, 0}},
    {{0, 0, 4650, 0, 0}, {6210, 6000, 7110, 0, 0}},
    {{7850, 7500, 8700, 8100, 7500}, {6660, 6450, 7380, 0, 6180}},
};

}  // namespace

QSize FrameExtra(const QWidget* window, QSize estimate) {
  if (window != nullptr && window->isVisible()) {
    const QSize extra = window->frameGeometry().size() - window->size();
    if (!extra.isNull()) return extra;
  }
  return estimate;
}

void OuterSizeKeeper::Apply(QWidget* window, QSize outer, QSize estimate) {
  usedExtra_ = FrameExtra(window, estimate);
  set_ = true;
  window->resize(std::max(1, outer.width() - usedExtra_.width()), std::max(1, outer.height() - usedExtra_.height()));
}

bool OuterSizeKeeper::FrameChanged(const QWidget* window, QSize estimate, QSize* innerSize) {
  if (!set_) return false;
  const QSize extra = FrameExtra(window, estimate);
  if (extra == usedExtra_) return false;
  const QSize outer = window->size() + usedExtra_;
  usedExtra_ = extra;
  *innerSize = QSize(std::max(1, outer.width() - extra.width()), std::max(1, outer.height() - extra.height()));
  return true;
}

CommentWindow::CommentWindow(CommentTopic topic, Language language, QSize frameExtra,
                             std::function<bool(const QString&)> openWebPage)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      topic_(topic),
      language_(language),
      frameExtraEstimate_(frameExtra),
      openWebPage_(openWebPage ? std::move(openWebPage) : OpenWebPage) {
  setObjectName(QStringLiteral("commentWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Comment"));
  setFont(MakeFont(QStringLiteral("Times New Roman"), 12));

  const QColor background = QApplication::palette().color(QPalette::Light);
  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, background);
  setPalette(windowPalette);
  setAutoFillBackground(true);

  txt_ = new QTextEdit(this);
  txt_->setObjectName(QStringLiteral("commentText"));
  txt_->setReadOnly(true);
  txt_->setAcceptRichText(false);
  txt_->setFrameShape(QFrame::NoFrame);
  txt_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txt_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txt_->setLineWrapMode(QTextEdit::WidgetWidth);
  txt_->setFont(MakeFont(QStringLiteral("Times New Roman"), 14.25));
  PlaceByTwips(txt_, kTxtLeft, kTxtTop, kTxtWidth, kTxtHeight);

  // Created after the text box so that it lies above it where the two overlap.
  furtherComments_ = new QPushButton(QStringLiteral("Further Comments"), this);
  furtherComments_->setObjectName(QStringLiteral("furtherCommentsButton"));
  furtherComments_->setFont(MakeFont(QStringLiteral("Arial Narrow"), 12));
  QPalette buttonPalette = furtherComments_->palette();
  buttonPalette.setColor(QPalette::Button, background);
  furtherComments_->setPalette(buttonPalette);
  PlaceByTwips(furtherComments_, kButtonLeft, kButtonTop, kButtonWidth, kButtonHeight);
  connect(furtherComments_, &QPushButton::clicked, this, &CommentWindow::OpenFurtherComments);

  SetOuterWidth(kDesignWidth);
  SetOuterHeight(kDesignHeight);

  if (language_ == Language::kJapanese) {
    txt_->setFont(MakeFont(QStringLiteral("ＭＳ ゴシック"), 13));
    furtherComments_->setFont(MakeFont(QStringLiteral("ＭＳ Ｐゴシック"), furtherComments_->font().pointSizeF()));
    furtherComments_->setText(QStringLiteral("さらに説明"));
  }
  furtherComments_->setVisible(topic_ == CommentTopic::kHcpGraph);

  // Each size in the order of the row: window width, text width, window height (which
  // applies the resize rule), then whatever the row sets after it.
  const CommentGeometry& geometry = kGeometry[static_cast<int>(topic_)][language_];
  if (geometry.windowWidth > 0) SetOuterWidth(geometry.windowWidth);
  if (geometry.txtWidth > 0) txt_->resize(Twips(geometry.txtWidth), txt_->height());
  SetOuterHeight(geometry.windowHeight);
  if (geometry.txtHeight > 0) txt_->resize(txt_->width(), Twips(geometry.txtHeight));
  if (geometry.buttonTop > 0) furtherComments_->move(furtherComments_->x(), Twips(geometry.buttonTop));

  txt_->setPlainText(CommentText(topic_, language_).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  if (language_ == Language::kJapanese) {
    // The layout was made for MS Gothic, whose lines are one em apart; the fonts that
    // stand in for it space them wider, which would push the last lines out of the box.
    QTextBlockFormat lines;
    lines.setLineHeight(QFontInfo(txt_->font()).pixelSize(), QTextBlockFormat::FixedHeight);
    QTextCursor cursor(txt_->document());
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(lines);
  }
}

void CommentWindow::OpenFurtherComments() {
  const QString address = WebPageAddress(WebPage::kFurtherComments, language_);
  if (openWebPage_(address)) return;
  // Said over this window, where the user looks; it does not block the program.
  delete noBrowser_.data();
  noBrowser_ = new QMessageBox(QMessageBox::Warning, QStringLiteral("KestroPlay"),
                               NoBrowserMessage(address, language_), QMessageBox::Ok, this);
  noBrowser_->setAttribute(Qt::WA_DeleteOnClose);
  noBrowser_->setWindowModality(Qt::NonModal);
  noBrowser_->show();
}

QSize CommentWindow::OuterSize() const { return size() + FrameExtra(this, frameExtraEstimate_); }

void CommentWindow::SetOuterWidth(double twips) {
  outerSize_.Apply(this, QSize(Twips(twips), OuterSize().height()), frameExtraEstimate_);
}

void CommentWindow::SetOuterHeight(double twips) {
  outerSize_.Apply(this, QSize(OuterSize().width(), Twips(twips)), frameExtraEstimate_);
  // A hidden window gets its resize event only when shown; the rule applies now.
  ApplyResizeRule();
}

void CommentWindow::KeepOuterSize() {
  QSize inner;
  if (!outerSize_.FrameChanged(this, frameExtraEstimate_, &inner)) return;
  // The outer height stays, so the text box keeps the height it was given.
  ruleAppliedAtHeight_ = inner.height();
  resize(inner);
}

void CommentWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  KeepOuterSize();
}

void CommentWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  KeepOuterSize();
}

void CommentWindow::ApplyResizeRule() {
  ruleAppliedAtHeight_ = height();
  txt_->resize(txt_->width(), static_cast<int>(std::lround(0.9 * OuterSize().height())));
}

void CommentWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  KeepOuterSize();
  // Only a change of height counts: the pending resize event that showing a window
  // delivers must not undo a text height set after the load's own height change.
  if (height() != ruleAppliedAtHeight_) ApplyResizeRule();
}

}  // namespace kestro::ui
