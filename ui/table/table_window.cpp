#include "ui/table/table_window.h"

#include "ui/shared/picture_export.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QToolTip>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "tally/tally.h"
#include "ui/shared/picture_export.h"
#include "ui/shared/success_rate.h"
#include "ui/shared/twips.h"

namespace kestro::ui {
namespace {

constexpr int kKind[kTableRows + 1] = {0, kNotrumpContract, kNotrumpContract, kSuitContract, kSuitContract,
                                       kSuitContract};
constexpr int kTricks[kTableRows + 1] = {0, 8, 9, 9, 10, 11};

// Labels that overlap their neighbours (30 pixels high, rows h apart) are drawn without
// a background so that every row's text stays readable.
QLabel* MakeLabel(QWidget* parent, const QFont& font, Qt::Alignment alignment) {
  auto* label = new QLabel(parent);
  label->setFont(font);
  label->setAlignment(alignment | Qt::AlignTop);
  label->setAutoFillBackground(false);
  label->setAttribute(Qt::WA_TranslucentBackground);
  return label;
}

}  // namespace

int TableRow(int kind, int tricks) {
  for (int row = 1; row <= kTableRows; ++row)
    if (kKind[row] == kind && kTricks[row] == tricks) return row;
  return 0;
}
int TableRowKind(int row) { return kKind[row]; }
int TableRowTricks(int row) { return kTricks[row]; }

std::vector<TallyCell> WatchedTableCells() {
  std::vector<TallyCell> cells;
  for (int row = 1; row <= kTableRows; ++row)
    for (int points = kFirstTablePoints; points <= kLastTablePoints; ++points)
      cells.push_back({kKind[row], kTricks[row], points});
  return cells;
}

TableCellAt TableCellOfBit(int bit) {
  return {bit / kTableColumns + 1, kFirstTablePoints + bit % kTableColumns};
}

TableGrid ComputeTableGrid(double widthOfA, double heightOfA) {
  TableGrid grid;
  grid.w = RoundHalfEven(widthOfA);
  grid.h = RoundHalfEven(heightOfA);
  grid.cw = RoundHalfEven(5.2 * grid.w);
  grid.y0 = RoundHalfEven(6.9 * grid.h);
  // Rows stack upwards from the points row; half a line separates notrump from suit.
  int y = RoundHalfEven(grid.y0 - grid.h / 2.0);
  for (int row = 1; row <= kTableRows; ++row) {
    y -= grid.h;
    if (row == 3) y = RoundHalfEven(y - grid.h / 2.0);
    grid.rowTop[row] = y;
  }
  return grid;
}

TableWindow::TableWindow(const UiState& ui, const QString& caption,
                         const std::array<QString, kTableRows>& rowCaptions)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui_(ui),
      scale_(PixelsPerTwip() * 15.0) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(caption);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ui.background);
  setPalette(palette);
  setAutoFillBackground(true);
  QFont font(QStringLiteral("Microsoft Sans Serif"));
  // The layout was drawn for an "A" 9 pixels wide, whose twelve columns end at 699. A
  // wider "A" (a substitute font) widens the grid; the frame, the lines, the buttons and
  // the window move right with its end so that every column stays inside. A window
  // wider than the screen (a small screen at a large scale) is drawn smaller as a whole,
  // fonts and all, so that it fits.
  // (Fonts do not shrink in proportion to their point size: a few tries.)
  const double unfitted = scale_;
  for (int attempt = 0; attempt < 5; ++attempt) {
    font.setPointSizeF(Points(11.25));
    setFont(font);
    const QFontMetricsF metrics(this->font());
    grid_ = ComputeTableGrid(metrics.horizontalAdvance(QStringLiteral("A")), metrics.height());
    widen_ = std::max(0, 15 * grid_.w + 12 * grid_.cw - Scaled(699));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int room = screen != nullptr ? screen->availableGeometry().width() - 8 : 0;
    const int width = Scaled(727) + widen_;
    if (attempt == 4 || room <= 0 || width <= room) break;
    fit_ = std::max(0.4, fit_ * 0.98 * room / width);
    scale_ = unfitted * fit_;
  }
  setFixedSize(Scaled(727) + widen_, Scaled(207));

  QFont buttonFont = this->font();
  buttonFont.setPointSizeF(Points(12));
  const QColor buttonColour = ui.background;
  commentButton_ = new QPushButton(this);
  commentButton_->setGeometry(Scaled(425) + widen_, Scaled(159), Scaled(187), Scaled(29));
  hideButton_ = new QPushButton(this);
  hideButton_->setGeometry(Scaled(617) + widen_, Scaled(159), Scaled(99), Scaled(30));
  for (QPushButton* button : {commentButton_, hideButton_}) {
    button->setFont(buttonFont);
    QPalette buttonPalette = button->palette();
    buttonPalette.setColor(QPalette::Button, buttonColour);
    button->setPalette(buttonPalette);
  }
  connect(hideButton_, &QPushButton::clicked, this, &QWidget::close);
  connect(commentButton_, &QPushButton::clicked, this, &TableWindow::commentRequested);

  BuildGrid(rowCaptions);
  ShowCaptions();
  counts_.Clear();
  auto* copy = new QShortcut(QKeySequence::Copy, this);
  connect(copy, &QShortcut::activated, this, &TableWindow::CopyTable);
  auto* save = new QShortcut(QKeySequence::Save, this);
  connect(save, &QShortcut::activated, this, [this] { SaveTableAsCsv(); });
  auto* print = new QShortcut(QKeySequence::Print, this);
  connect(print, &QShortcut::activated, this, &TableWindow::Print);
}

void TableWindow::Print() {
  const QPointer<TableWindow> self = this;
  PrintWithDialog(
      this, ui_.language, size(),
      [self](QPainter& painter) {
        if (!self.isNull()) self->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
      },
      [self](const QString& message) {
        if (!self.isNull()) emit self->told(message);
      });
}

int TableWindow::Scaled(double pixels) const { return RoundHalfEven(pixels * scale_); }

void TableWindow::BuildGrid(const std::array<QString, kTableRows>& rowCaptions) {
  const int w = grid_.w, cw = grid_.cw;
  const int labelHeight = 30;

  QFont cellFont(QStringLiteral("Arial Narrow"));
  cellFont.setPointSizeF(Points(11.25));
  QFont rowFont(QStringLiteral("Arial"));
  rowFont.setPointSizeF(Points(12));

  // The points row.
  for (int i = 1; i <= 12; ++i) {
    QLabel* label = MakeLabel(this, cellFont, Qt::AlignRight);
    label->setGeometry(15 * w + (i - 1) * cw, grid_.y0, cw, labelHeight);
    label->setText(QString::number(19 + i));
    labels_[i] = label;
  }
  // The rows, each label followed by its twelve cells.
  for (int row = 1; row <= kTableRows; ++row) {
    const int top = grid_.rowTop[row];
    QLabel* rowLabel = MakeLabel(this, rowFont, Qt::AlignHCenter);
    rowLabel->setGeometry(w / 2, top, 15 * w, labelHeight);
    rowLabel->setText(rowCaptions[row - 1]);
    labels_[13 * row] = rowLabel;
    for (int i = 1; i <= 12; ++i) {
      QLabel* cell = MakeLabel(this, cellFont, Qt::AlignRight);
      cell->setGeometry(labels_[i]->x(), top, cw, labelHeight);
      labels_[13 * row + i] = cell;
    }
  }
  line3Bottom_ = Scaled(12 + 137);
  // The template becomes the heading of the points row.
  QFont headingFont(QStringLiteral("Arial"));
  headingFont.setPointSizeF(Points(12.5));
  QLabel* heading = MakeLabel(this, headingFont, Qt::AlignHCenter);
  heading->setGeometry(labels_[13]->x(), labels_[1]->y() + 2, 15 * w, labelHeight);
  heading->setText(QStringLiteral("Points"));
  labels_[0] = heading;
}

void TableWindow::SetCell(int row, int points, const QString& text) {
  labels_[CellLabelIndex(row, points)]->setText(text);
}

QString TableWindow::Cell(int row, int points) const { return labels_[CellLabelIndex(row, points)]->text(); }

void TableWindow::ShowCaptions() {
  QFont hideFont = hideButton_->font(), commentFont = commentButton_->font();
  if (ui_.language == Language::kEnglish) {
    hideFont.setFamily(QStringLiteral("Arial"));
    commentFont.setFamily(ui_.fonts.english);
    hideButton_->setText(QStringLiteral("Hide Table"));
    commentButton_->setText(QStringLiteral("Comments on Table"));
  } else {
    hideFont.setFamily(ui_.fonts.japanese);
    commentFont.setFamily(ui_.fonts.japanese);
    hideButton_->setText(QStringLiteral("表を隠す"));
    commentButton_->setText(QStringLiteral("集計表の説明"));
  }
  hideButton_->setFont(hideFont);
  commentButton_->setFont(commentFont);
}

void TableWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Shape1: the blue frame around the grid.
  painter.setPen(QPen(QColor(0, 0, 255), Scaled(2)));
  painter.drawRect(QRectF(Scaled(9) + 1, Scaled(12) + 1, Scaled(708) + widen_ - 2, Scaled(137) - 2));
  // Line5 between the suit rows and the notrump rows.
  painter.setPen(QPen(QColor(128, 128, 255), 1));
  painter.drawLine(Scaled(8), Scaled(74), Scaled(715) + widen_, Scaled(74));
  // Line3 between the row labels and the cells, Line2 along the top of the points row.
  painter.setPen(QPen(QColor(0, 0, 255), 1));
  painter.drawLine(Scaled(133), Scaled(12), Scaled(133), line3Bottom_);
  painter.drawLine(Scaled(10), grid_.y0 - 1, Scaled(716) + widen_, grid_.y0 - 1);
}

void TableWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ShowCaptions();
}

void TableWindow::closeEvent(QCloseEvent* event) {
  emit closing(this);
  event->accept();
}

TextTable TableWindow::ShownTable() const {
  TextTable table;
  QStringList header{labels_[0]->text()};
  for (int points = kFirstTablePoints; points <= kLastTablePoints; ++points) header << QString::number(points);
  // Row 5 lies at the top of the window, row 1 just above the points.
  for (int row = kTableRows; row >= 1; --row) {
    QStringList line{labels_[13 * row]->text()};
    for (int points = kFirstTablePoints; points <= kLastTablePoints; ++points) {
      const QString cell = Cell(row, points);
      line << (cell.isEmpty() ? QStringLiteral("0") : cell);
    }
    table << line;
  }
  table.prepend(header);
  if (!coverageNote_.isEmpty()) table << QStringList{coverageNote_};
  return table;
}

void TableWindow::CopyTable() { QGuiApplication::clipboard()->setText(TabSeparated(ShownTable())); }

QString TableWindow::SaveTableAsCsv() {
  const ExportTexts& texts = ExportText(ui_.language);
  SaveRequest request{texts.saveCsv, windowTitle() + QStringLiteral(".csv"), {texts.csvFilter}};
  const QString csv = CommaSeparated(ShownTable());
  return SaveWithQuestion(this, ui_.exportDialogs, ui_.language, request,
                          [csv](const QString&, int, QString*) { return std::optional<QByteArray>(csv.toUtf8()); });
}

void TableWindow::SetCounts(const TrickTally& tally) {
  counts_ = tally;
  haveCounts_ = true;
}

QString TableWindow::CellToolTip(int row, int points) const {
  if (!haveCounts_ || row < 1 || row > kTableRows || points < kFirstTablePoints || points > kLastTablePoints)
    return {};
  const int kind = TableRowKind(row), tricks = TableRowTricks(row);
  const Language language = ui_.language;
  const QString cell = QString::number(counts_.Hands(kind, tricks, points));
  const RateWithInterval rate = SuccessAt(counts_, kind, tricks, points);
  // The row captions are the same in both languages; the tooltip names the row in its own.
  const QString rowName = language == Language::kEnglish ? labels_[13 * row]->text()
                                        : (kind == -1 ? QStringLiteral("ノートランプ %1 トリック")
                                                      : QStringLiteral("スート %1 トリック"))
                                              .arg(tricks);
  const QString first = language == Language::kEnglish ? QStringLiteral("%1 at %2 points: %3 hands").arg(rowName).arg(points).arg(cell)
                                      : QStringLiteral("%1, %2 点: %3 ハンド").arg(rowName).arg(points).arg(cell);
  return first + QStringLiteral("\n") + TargetText(kind, tricks, language) + QStringLiteral(": ") +
         RateText(rate, language);
}

void TableWindow::contextMenuEvent(QContextMenuEvent* event) {
  const ExportTexts& texts = ExportText(ui_.language);
  QMenu menu(this);
  QAction* copy = menu.addAction(texts.copy, this, &TableWindow::CopyTable);
  copy->setShortcut(QKeySequence::Copy);
  QAction* save = menu.addAction(texts.saveCsv, this, [this] { SaveTableAsCsv(); });
  save->setShortcut(QKeySequence::Save);
  QAction* print = menu.addAction(texts.print, this, &TableWindow::Print);
  print->setShortcut(QKeySequence::Print);
  menu.exec(event->globalPos());
}

bool TableWindow::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const QPoint at = static_cast<QHelpEvent*>(event)->pos();
  // The labels overlap (30 pixels high, rows h apart): the row is the one whose line of
  // text, h high, holds the point.
  for (int row = 1; row <= kTableRows; ++row) {
    if (at.y() < grid_.rowTop[row] || at.y() >= grid_.rowTop[row] + grid_.h) continue;
    for (int points = kFirstTablePoints; points <= kLastTablePoints; ++points) {
      const QLabel* cell = labels_[CellLabelIndex(row, points)];
      if (at.x() >= cell->x() && at.x() < cell->x() + cell->width()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), CellToolTip(row, points), this);
        return true;
      }
    }
  }
  QToolTip::hideText();
  event->ignore();
  return true;
}

}  // namespace kestro::ui
