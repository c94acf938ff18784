/*
 * Shows one red, word-wrapped text on the main window and builds the sentences meant for it. The
 * message functions touch no widget: they pick an English or Japanese template by the language,
 * fill in the numbers and names where the sentence has any, and return the text. A caller hands
 * the result to Show, which replaces what stands there, or to Append, which adds to it. Append
 * goes through Show, so text, tool tip and visibility change together.
 */
#include "ui/main/message_line.h"

#include <QFont>
#include <QPalette>
#include <QStringList>

#include "ui/shared/twips.h"
#include "base/interface_language.h"

namespace kestro::ui {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

MessageLine::MessageLine(QWidget* window) : QLabel(window) {
  PlaceByTwips(this, 3210, 4830, 3240, 735);
  setWordWrap(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont messageFont(QStringLiteral("Arial"));
  messageFont.setPointSizeF(8);
  setFont(messageFont);
  // palette() gives a read-only reference, so the colour is changed on a copy and set back.
  // WindowText is the role a label draws its plain text with.
  QPalette messagePalette = palette();
  messagePalette.setColor(QPalette::WindowText, QColor(192, 0, 0));
  setPalette(messagePalette);
  hide();
}

void MessageLine::Show(const QString& text) {
  setText(text);
  setToolTip(text);
  setVisible(!text.isEmpty());
}

void MessageLine::Append(const QString& text) {
  // An empty line takes the text alone, so no space leads it: "A" gives "A", and "B" after it
  // gives "A B". The parameter hides the label's own text(), hence this->.
  Show(this->text().isEmpty() ? text : this->text() + QLatin1Char(' ') + text);
}

QString SetAsideMessage(const SetAside& aside, Language language) {
  const QString folder = FromUtf8(aside.folder), deals = QString::number(aside.deals);
  // Both values go through one arg call, which replaces the markers in a single pass, so a "%1"
  // inside the folder's name stays as it is.
  return language == Language::kEnglish ? QStringLiteral("The results in DataFiles came from another library (%1 deals); "
                                        "they were moved to %2.")
                             .arg(deals, folder)
                       : QStringLiteral("DataFiles の結果は別のライブラリ (%1 ハンド) のものでしたので, "
                                        "%2 に移しました。")
                             .arg(deals, folder);
}

QString RestoredMessage(const std::string& folder, Language language) {
  return (language == Language::kEnglish ? QStringLiteral("The results of this library were brought back from %1.")
                        : QStringLiteral("このライブラリの結果を %1 から戻しました。"))
      .arg(FromUtf8(folder));
}

// A swap back to a library whose results were set aside: both moves in one short
// sentence, the other library's folder named inside DataFiles, so the message line
// holds it whole.
QString SwappedBackMessage(const SetAside& aside, Language language) {
  QString folder = FromUtf8(aside.folder);
  const QString data = QStringLiteral("DataFiles/");
  // "DataFiles/Old" becomes "Old"; a folder that does not start with the prefix is named whole.
  if (folder.startsWith(data)) folder.remove(0, data.size());
  const QString deals = QString::number(aside.deals);
  return (language == Language::kEnglish ? QStringLiteral("This library's results came back; the other's (%1 deals) went to %2.")
                        : QStringLiteral("このライブラリの結果を戻し, 別のライブラリ (%1 ハンド) の結果は %2 に移しました。"))
      .arg(deals, folder);
}

QString CutOffCacheMessage(Language language) {
  return language == Language::kEnglish ? QStringLiteral("The evaluation cache of a library scan that never ended was deleted: "
                                        "the next scan reads the library.")
                       : QStringLiteral("途中で終わったライブラリの走査の評価キャッシュを削除しました。"
                                        "次の走査はライブラリを読みます。");
}

// Gathers up to three notes in a fixed order and joins them with spaces. With none, the joined
// text is an empty string, which hides the line when passed to Show.
QString ScanNotesMessage(const ScanNotes& notes, int64_t libraryDeals, Language language) {
  QStringList lines;
  if (notes.setAside) lines << SetAsideMessage(*notes.setAside, language);
  const QString all = QString::number(libraryDeals);
  // Only a cache scan that stops short of the library gets this note. With 1000 deals in the
  // library, coveredDeals 400 reads "1 to 400 of 1000", while 1000 or a negative value adds
  // nothing.
  if (notes.cacheScan && notes.coveredDeals >= 0 && notes.coveredDeals < libraryDeals)
    lines << (language == Language::kEnglish ? QStringLiteral("The evaluation cache covers deals 1 to %1 of %2: these counts are of "
                                             "those deals only.")
                            : QStringLiteral("評価キャッシュはハンド 1 から %1 まで (全 %2 ハンド中) です。"
                                             "この結果はそのハンドだけを数えています。"))
                 .arg(QString::number(notes.coveredDeals), all);
  if (notes.frequencyNotWritten)
    lines << (language == Language::kEnglish ? QStringLiteral("HCPfreq.dat was not written: this evaluation cache holds no HCP "
                                             "frequencies. Move DataFiles/Kestro.bin away and start the program "
                                             "again to scan the library.")
                            : QStringLiteral("この評価キャッシュには HCP の頻度がないので, HCPfreq.dat は作られません"
                                             "でした。DataFiles/Kestro.bin を別の所へ移し, プログラムを起動し直して"
                                             "ライブラリを調べて下さい。"));
  return lines.join(QLatin1Char(' '));
}

QString NothingToScanMessage(const std::string& libraryName, Language language) {
  return (language == Language::kEnglish ? QStringLiteral("%1 holds no deals: nothing was scanned or written.")
                        : QStringLiteral("%1 にはハンドがありません。何も調べず, 何も書きませんでした。"))
      .arg(FromUtf8(libraryName));
}

QString DealBoxRefusedMessage(Language language) {
  return language == Language::kEnglish ? QStringLiteral("The number of deals to be scanned must be a whole number.")
                       : QStringLiteral("調べるハンドの個数は整数で入力して下さい。");
}

}  // namespace kestro::ui
