#include "ui/startup_checks.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kestro::ui {

bool IsArchiveOrTemporaryFolder(const QString& folder) {
  const QString lower = folder.toLower();
  return lower.contains(QStringLiteral("tmp")) || lower.contains(QStringLiteral("zip"));
}

QStringList ArchiveMessageLines(int languageIndex) {
  if (languageIndex == 0)
    return {QStringLiteral("   UnZip \"KestroPlay.zip\""), QStringLiteral("   before Starting KestroPlay.exe.")};
  return {QStringLiteral("　Zip の中では実行できません。"),
          QStringLiteral("　実行ファイル KestroPlai.exe を Zip の外へ取り出してから，"),
          QStringLiteral("　実行して下さい。")};
}

QString LibraryNotFoundMessage(const QString& fileName, int languageIndex) {
  if (languageIndex == 0) return QStringLiteral("   Library File \"%1\" is not found.").arg(fileName);
  return QStringLiteral("   ライブラリ･ファイル \"%1\" が見つかりません。").arg(fileName);
}

QFont WindowPrinter::CurrentFont() const {
  QFont font = font_;
  font.setBold(bold_);
  return font;
}

void WindowPrinter::Print(const QString& text) {
  if (text.isEmpty()) return;
  const QFont font = CurrentFont();
  runs_.push_back({QPointF(x_, y_), text, font});
  x_ += QFontMetricsF(font).horizontalAdvance(text);
}

void WindowPrinter::prnt(const QString& text) {
  for (const QChar c : text) {
    if (c == u'.' || c == u',') bold_ = true;
    Print(QString(c));
    bold_ = false;
  }
}

void WindowPrinter::EndLine() {
  y_ += QFontMetricsF(CurrentFont()).height();
  x_ = 0;
}

// The height of a text is the line height of its font, whatever the letters.
double WindowPrinter::HeightOfA() const { return QFontMetricsF(CurrentFont()).height(); }

void WindowPrinter::Clear() {
  runs_.clear();
  x_ = y_ = 0;
}

void WindowPrinter::Paint(QPainter& painter, const QColor& color) const {
  painter.setPen(color);
  for (const Run& run : runs_) {
    painter.setFont(run.font);
    const QFontMetricsF metrics(run.font);
    painter.drawText(run.position + QPointF(0, metrics.ascent()), run.text);
  }
}

}  // namespace kestro::ui
