#include "ui/graphs/graph_window.h"

#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QPainter>
#include <QShortcut>
#include <QSvgGenerator>

#include "ui/shared/export.h"
#include "ui/shared/picture_export.h"
#include "ui/shared/twips.h"

namespace kestro::ui {

namespace {

const InEachLanguage<const char*> kCommentsCaption = {"Comments on the Graph", "グラフの説明"};
const InEachLanguage<const char*> kCloseCaption = {"Close", "閉じる"};
const InEachLanguage<const char*> kBandsCaption = {"95% bands", "95% 区間の帯"};

void SetBackground(QWidget* widget, const QColor& color) {
  if (!color.isValid()) return;
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  palette.setColor(QPalette::Button, color);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

QFont MakeFont(const QString& family, double pointSize) {
  QFont font(family);
  font.setPointSizeF(pointSize);
  return font;
}

}  // namespace

GraphWindow::GraphWindow(UiState& ui, const QString& caption) : QWidget(nullptr), ui_(ui) {
  // A fixed single border with a title bar and no system buttons: the window is closed
  // through its own Close button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(caption);
  setFixedSize(Twips(9045), Twips(6630));
  setFont(MakeFont(QStringLiteral("Arial"), 12));

  canvas_ = new GraphCanvas(this);
  PlaceByTwips(canvas_, 30, 15, 8880, 5985);
  canvas_->SetBackColor(Qt::white);
  canvas_->Clear();
  canvas_->hide();

  const Language language = ui_.language;
  commentsButton_ = new QPushButton(QString::fromUtf8(kCommentsCaption[language]), this);
  PlaceByTwips(commentsButton_, 4800, 6090, 2865, 450);
  commentsButton_->setFont(MakeFont(QStringLiteral("Microsoft Sans Serif"), 11.25));
  closeButton_ = new QPushButton(QString::fromUtf8(kCloseCaption[language]), this);
  PlaceByTwips(closeButton_, 7725, 6075, 1185, 450);
  if (language == Language::kJapanese) {
    commentsButton_->setFont(MakeFont(ui_.fonts.japanese, 11.25));
    closeButton_->setFont(MakeFont(ui_.fonts.japanese, 12));
  }

  SetBackground(this, ui_.background);
  SetBackground(commentsButton_, ui_.background);
  SetBackground(closeButton_, ui_.background);

  // Keys go to the control with the focus; the filter catches F1 and F11 there.
  for (QWidget* child : {static_cast<QWidget*>(canvas_), static_cast<QWidget*>(commentsButton_),
                         static_cast<QWidget*>(closeButton_)})
    child->installEventFilter(this);

  auto* save = new QShortcut(QKeySequence::Save, this);
  connect(save, &QShortcut::activated, this, [this] { SavePicture(); });
  auto* copy = new QShortcut(QKeySequence::Copy, this);
  connect(copy, &QShortcut::activated, this, &GraphWindow::CopyPicture);
  auto* print = new QShortcut(QKeySequence::Print, this);
  connect(print, &QShortcut::activated, this, &GraphWindow::Print);

  connect(closeButton_, &QPushButton::clicked, this, &GraphWindow::CloseByButton);
  connect(commentsButton_, &QPushButton::clicked, this, &GraphWindow::RequestComment);
}

bool GraphWindow::HandleKey(int key) {
  if (key == Qt::Key_F1) {
    ui_.drawing.fastDrawing = true;
    return true;
  }
  if (key == Qt::Key_F11) {
    ui_.drawing.noPauses = true;
    return true;
  }
  if (key == Qt::Key_B && HasBands()) {
    ToggleBands();
    return true;
  }
  return false;
}

bool GraphWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)->key())) return true;
  return QWidget::eventFilter(watched, event);
}

void GraphWindow::keyPressEvent(QKeyEvent* event) {
  if (!HandleKey(event->key())) QWidget::keyPressEvent(event);
}

void GraphWindow::CloseByButton() {
  ui_.drawing.stopDrawing = true;
  close();
}

void GraphWindow::RequestComment() {
  ui_.commentTopic =
      windowTitle().contains(QStringLiteral("HCP")) ? CommentTopic::kHcpGraph : CommentTopic::kProbabilityGraph;
  emit commentRequested();
}

void GraphWindow::closeEvent(QCloseEvent* event) {
  // However the window goes (its button, the window system, the end of the program),
  // its drawing ends and the comment window goes with it.
  if (!closed_) {
    closed_ = true;
    emit closing();
  }
  event->accept();
}

QByteArray GraphWindow::SvgBytes() const { return PictureSvg(*canvas_, 1.0, windowTitle()); }

QString GraphWindow::SavePicture() {
  const ExportTexts& texts = ExportText(ui_.language);
  const PictureSizes sizes = PictureSizesFor(canvas_->size(), devicePixelRatioF());
  // Brackets and blanks are kept: the caption names the options, as the result files do.
  SaveRequest request{texts.savePicture, windowTitle().trimmed() + QStringLiteral(".png"),
                      {texts.pngFilter, texts.svgFilter, texts.pdfFilter}};
  request.sizes = sizes.labels;
  request.size = sizes.preferred;
  request.chosenSize = std::make_shared<int>(sizes.preferred);
  const QPointer<GraphCanvas> canvas = canvas_;
  const QString title = windowTitle();
  return SaveWithQuestion(this, ui_.exportDialogs, ui_.language, request,
                          [canvas, title, sizes, chosen = request.chosenSize](const QString&, int filter,
                                                                               QString* error) -> std::optional<QByteArray> {
                            if (canvas.isNull()) {
                              if (error != nullptr) *error = QStringLiteral("The graph window was closed.");
                              return std::nullopt;
                            }
                            const double scale = sizes.scales.value(*chosen, 1.0);
                            if (filter == 1) return PictureSvg(*canvas, scale, title);
                            if (filter == 2) return PicturePdf(*canvas, scale, title);
                            return PicturePng(*canvas, scale);
                          });
}

void GraphWindow::Print() {
  const QPointer<GraphCanvas> canvas = canvas_;
  PrintWithDialog(
      this, ui_.language, canvas_->size(),
      [canvas](QPainter& painter) {
        if (!canvas.isNull()) canvas->Replay(painter, GraphCanvas::ReplayMode::kPicture);
      },
      [self = QPointer<GraphWindow>(this)](const QString& message) {
        if (!self.isNull()) emit self->told(message);
      });
}

void GraphWindow::CopyPicture() { QGuiApplication::clipboard()->setImage(canvas_->Image()); }

void GraphWindow::ToggleBands() {
  if (!HasBands()) return;
  bandsShown_ = !bandsShown_;
  if (!animating_ && bandsShown_ != bandsDrawn_) {
    bandsDrawn_ = bandsShown_;
    bandDrawer_(bandsShown_);
  }
}

void GraphWindow::SetAnimating(bool animating) {
  animating_ = animating;
  if (animating || closed_ || !HasBands() || bandsShown_ == bandsDrawn_) return;
  bandsDrawn_ = bandsShown_;
  bandDrawer_(bandsShown_);
}

void GraphWindow::contextMenuEvent(QContextMenuEvent* event) {
  const Language language = ui_.language;
  const ExportTexts& texts = ExportText(language);
  QMenu menu(this);
  QAction* save = menu.addAction(texts.savePicture, this, [this] { SavePicture(); });
  save->setShortcut(QKeySequence::Save);
  QAction* copy = menu.addAction(texts.copyPicture, this, &GraphWindow::CopyPicture);
  copy->setShortcut(QKeySequence::Copy);
  QAction* print = menu.addAction(texts.print, this, &GraphWindow::Print);
  print->setShortcut(QKeySequence::Print);
  if (HasBands()) {
    menu.addSeparator();
    QAction* bands = menu.addAction(QString::fromUtf8(kBandsCaption[language]), this, &GraphWindow::ToggleBands);
    bands->setCheckable(true);
    bands->setChecked(bandsShown_);
    bands->setShortcut(QKeySequence(Qt::Key_B));
  }
  menu.exec(event->globalPos());
}

}  // namespace kestro::ui
