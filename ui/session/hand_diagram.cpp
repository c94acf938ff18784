#include "ui/session/hand_diagram.h"

#include <QPainter>

#include "library/pbn_tags.h"
#include "sessions/session_report.h"
#include "sessions/session_report_texts.h"

namespace kestro::ui {
namespace {

// The diagram's own coordinates: the painter's window, whatever the widget's size.
constexpr int kWidth = 420, kHeight = 300;
constexpr QChar kSuitSymbols[kSuits] = {QChar(0x2660), QChar(0x2665), QChar(0x2666), QChar(0x2663)};

int SeatHcp(const CardHolders& cards, int seat) {
  int points = 0;
  for (int suit = 0; suit < kSuits; ++suit)
    for (int rank = 0; rank < 4; ++rank)
      if (cards[CardIndex(suit, rank)] == seat) points += 4 - rank;
  return points;
}

}  // namespace

HandDiagram::HandDiagram(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  setMinimumSize(280, 200);
}

void HandDiagram::SetBoard(const SessionBoard* board, Language language) {
  hasBoard_ = board != nullptr;
  if (board != nullptr) board_ = *board;
  language_ = language;
  update();
}

QSize HandDiagram::sizeHint() const { return {kWidth, kHeight}; }

int HandDiagram::heightForWidth(int width) const { return width * kHeight / kWidth; }

void HandDiagram::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), palette().base());
  if (!hasBoard_) return;
  // Keep the diagram's proportions inside the widget.
  const double scale = std::min(width() / double(kWidth), height() / double(kHeight));
  const int shownWidth = int(kWidth * scale), shownHeight = int(kHeight * scale);
  painter.setViewport((width() - shownWidth) / 2, (height() - shownHeight) / 2, shownWidth, shownHeight);
  painter.setWindow(0, 0, kWidth, kHeight);
  const SessionReportTexts& texts = kSessionReportTexts[language_];
  QFont font = painter.font();
  font.setPixelSize(15);
  QFont bold = font;
  bold.setBold(true);
  const QColor red(0xC0, 0, 0), ink = palette().color(QPalette::Text);

  const auto hand = [&](int seat, int x, int y) {
    painter.setFont(bold);
    painter.setPen(ink);
    painter.drawText(QPoint(x, y), QString::fromUtf8(texts.seats[seat]));
    painter.setFont(font);
    const QString hcp = QString::number(SeatHcp(board_.cards, seat));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(QPoint(x + QFontMetrics(bold).horizontalAdvance(QString::fromUtf8(texts.seats[seat])) + 6, y),
                     hcp);
    for (int suit = 0; suit < kSuits; ++suit) {
      const int line = y + 19 * (suit + 1);
      painter.setPen(suit == 1 || suit == 2 ? red : ink);
      painter.drawText(QPoint(x, line), QString(kSuitSymbols[suit]));
      painter.setPen(ink);
      const QString holding = QString::fromStdString(HoldingText(board_.cards, seat, suit));
      painter.drawText(QPoint(x + 18, line), holding.isEmpty() ? QStringLiteral("—") : holding);
    }
  };
  hand(kNorth, 160, 18);
  hand(kWest, 8, 120);
  hand(kEast, 292, 120);
  hand(kSouth, 160, 222);

  // The compass.
  const QRect compass(168, 106, 84, 84);
  painter.setPen(QPen(palette().color(QPalette::Mid), 1));
  painter.setBrush(palette().color(QPalette::AlternateBase));
  painter.drawRect(compass);
  const auto side = [&](int seat, QRect place) {
    const bool vulnerable = IsVulnerable(board_.vulnerability, seat);
    if (vulnerable) painter.fillRect(place, red);
    QFont letter = bold;
    letter.setUnderline(seat == board_.dealer);
    painter.setFont(letter);
    painter.setPen(vulnerable ? QColor(Qt::white) : ink);
    painter.drawText(place, Qt::AlignCenter, QString::fromLatin1(SeatLetter(seat)));
  };
  side(kNorth, QRect(compass.left() + 30, compass.top() + 2, 24, 20));
  side(kSouth, QRect(compass.left() + 30, compass.bottom() - 21, 24, 20));
  side(kWest, QRect(compass.left() + 2, compass.top() + 32, 20, 20));
  side(kEast, QRect(compass.right() - 21, compass.top() + 32, 20, 20));
  painter.setFont(font);
  painter.setPen(ink);
  painter.drawText(QRect(compass.left() + 22, compass.top() + 30, 40, 24), Qt::AlignCenter,
                   QString::fromStdString(board_.number));
}

}  // namespace kestro::ui
