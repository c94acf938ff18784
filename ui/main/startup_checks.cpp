/*
 * Decides where the program works and whether its own folder rules out a start, words the start-up
 * messages in English or Japanese, and prints text on a window. The checks and message functions
 * keep no state and only return values, while PrepareWorkFolder may also redirect where web pages
 * are read. WindowPrinter stores each piece of text with its position and font, and Paint replays
 * that list, so printed text survives repaints until Clear.
 */
#include "ui/main/startup_checks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <filesystem>
#include <system_error>

#include "kestro_version.h"
#include "ui/shared/web_pages.h"
#include "base/interface_language.h"

namespace kestro::ui {

// A plain substring test, so a harmless name matches too: "/home/Unzipped/Kestro" becomes
// "/home/unzipped/kestro", which contains "zip".
bool IsArchiveOrTemporaryFolder(const QString& folder) {
  const QString lower = folder.toLower();
  return lower.contains(QStringLiteral("tmp")) || lower.contains(QStringLiteral("zip"));
}

// StopIfArchiveFolder indexes the result directly, two lines for English and three for Japanese;
// both platform branches must keep those counts.
QStringList ArchiveMessageLines(Language language) {
#ifdef _WIN32
  if (language == Language::kEnglish)
    return {QStringLiteral("   UnZip \"KestroPlay.zip\""), QStringLiteral("   before Starting KestroPlay.exe.")};
  return {QStringLiteral("　Zip の中では実行できません。"),
          QStringLiteral("　実行ファイル KestroPlai.exe を Zip の外へ取り出してから，"),
          QStringLiteral("　実行して下さい。")};
#else
  // Here no archive is run from inside: the folder's name is what the check saw, so the
  // message says which names to avoid.
  if (language == Language::kEnglish)
    return {QStringLiteral("   Put KestroPlay in a folder whose path holds neither \"tmp\" nor \"zip\","),
            QStringLiteral("   then start kestroplay from there.")};
  return {QStringLiteral("　一時フォルダや Zip の中では実行できません。"),
          QStringLiteral("　KestroPlay を，パスに tmp も zip も含まないフォルダへ移してから，"),
          QStringLiteral("　kestroplay を実行して下さい。")};
#endif
}

WorkFolder PrepareWorkFolder(const QString& programFolder) {
  const std::filesystem::path program = programFolder.toStdString();
  const WorkFolder work = ChooseWorkFolder(program, InstalledDataFolder(program, KESTRO_INSTALLED_DATA),
                                           qEnvironmentVariable("XDG_DATA_HOME").toStdString(),
                                           qEnvironmentVariable("HOME").toStdString());
  std::error_code error;
  // The error_code overloads make an unreadable path count as no folder instead of throwing. Pages
  // in the work folder win over the installed ones.
  if (!std::filesystem::is_directory(work.folder / "pages", error) && std::filesystem::is_directory(work.pages, error))
    SetDefaultPageFolder(QString::fromStdString(work.pages.string()));
  return work;
}

// The order of the tests matters: a read-only run is explained first, then a failed status by its
// own message, and only then is the user's folder announced.
QString WorkFolderMessage(const WorkFolder& work, Language language) {
  const QString reason = QString::fromStdString(work.status.message());
  if (work.readOnly) {
    const QString folder = QString::fromStdString(work.folder.string());
    const QString wanted = QString::fromStdString(work.wanted.string());
    // The three-argument arg() fills all places in one pass, so a "%1" inside a path is not taken
    // for a place marker.
    if (language == Language::kEnglish)
      return QStringLiteral("%1. Working read-only on the library in %2: results cannot be kept until %3 can be "
                            "written (or XDG_DATA_HOME names another folder).")
          .arg(reason, folder, wanted);
    return QStringLiteral("%1。%2 のライブラリを読み取り専用で使います。%3 に書き込めるようになるまで"
                          "(または XDG_DATA_HOME が別のフォルダを指すまで)結果は残せません。")
        .arg(reason, folder, wanted);
  }
  if (!work.status) return reason;
  if (!work.userFolder) return {};
  const QString folder = QString::fromStdString(work.folder.string());
  if (language == Language::kEnglish)
    return QStringLiteral("Library and results in %1: put Library.bin or Library.asc there.%2")
        .arg(folder, work.copiedLibrary ? QStringLiteral(" (Sample library copied.)") : QString());
  return QStringLiteral("ライブラリと結果のフォルダ: %1。Library.bin か Library.asc をここに置いて下さい。%2")
      .arg(folder, work.copiedLibrary ? QStringLiteral("(サンプルを置きました。)") : QString());
}

QString LibraryNotFoundMessage(const QString& fileName, Language language) {
  if (language == Language::kEnglish) return QStringLiteral("   Library File \"%1\" is not found.").arg(fileName);
  return QStringLiteral("   ライブラリ･ファイル \"%1\" が見つかりません。").arg(fileName);
}

// The switch overrides the weight of the font given to SetFont: a bold font prints plain while
// bold_ is false.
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

// A run has a single font, so each character becomes its own run, letting the bold marks sit among
// plain letters.
void WindowPrinter::prnt(const QString& text) {
  for (const QChar c : text) {
    if (c == u'.' || c == u',') bold_ = true;
    Print(QString(c));
    bold_ = false;
  }
}

// The step is the height of the font current now, so a font change before this call alters the
// spacing.
void WindowPrinter::EndLine() {
  y_ += QFontMetricsF(CurrentFont()).height();
  x_ = 0;
}

// The height of a text is the line height of its font, whatever the letters.
double WindowPrinter::HeightOfA() const { return QFontMetricsF(CurrentFont()).height(); }

// The font and the bold switch are kept.
void WindowPrinter::Clear() {
  runs_.clear();
  x_ = y_ = 0;
}

void WindowPrinter::Paint(QPainter& painter, const QColor& color) const {
  painter.setPen(color);
  for (const Run& run : runs_) {
    painter.setFont(run.font);
    const QFontMetricsF metrics(run.font);
    // drawText places the baseline, whereas a run stores its top; adding the ascent converts one
    // to the other.
    painter.drawText(run.position + QPointF(0, metrics.ascent()), run.text);
  }
}

}  // namespace kestro::ui
