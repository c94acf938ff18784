/*
 * Composes the texts of the keyboard-shortcut and About windows and provides the small window that
 * displays them. ShortcutsText and AboutText build rich text in one language from the tables here
 * and from the facts passed in. Their results, with the matching captions, suit both the
 * InfoWindow constructor and SetTexts, which replaces the texts of an open window. The window fits
 * itself to its text and deletes itself when closed.
 */
#include "ui/help/info_window.h"

#include <QShortcut>
#include <QVBoxLayout>

namespace kestro::ui {
namespace {

// English first, then Japanese. The literals are UTF-8 and have to go through QString::fromUtf8
// wherever they are used.
const InEachLanguage<const char*> kShortcutsCaption = {"Keyboard shortcuts", "キーボード操作"};
const InEachLanguage<const char*> kAboutCaption = {"About KestroPlay", "KestroPlay について"};
const InEachLanguage<const char*> kClose = {"Close", "閉じる"};

// Rows of key and what it does.
struct Shortcut {
  // The key's name is the same in both languages; only the description is translated.
  const char* key;
  InEachLanguage<const char*> what;
};
// These tables only supply text: a row added here binds no key, and a key changed elsewhere has to
// be changed here too. Rows appear in the order listed.
const Shortcut kGraphShortcuts[] = {
    {"F1", {"draw the rest of the curves faster (until the drawing ends)",
            "残りの曲線を速く描く (描き終えるまで)"}},
    {"F11", {"no pauses in this drawing and every later one", "この描画とその後のすべての描画で待たない"}},
    {"B", {"show or hide the 95% band of each curve", "各曲線の 95% 区間の帯を表示 / 非表示"}},
    {"Ctrl+S", {"save the graph as a PNG, SVG or PDF picture at a size you choose",
                "グラフを PNG, SVG または PDF の図として, 選んだ大きさで保存"}},
    {"Ctrl+C", {"copy the graph as a picture", "グラフを図としてコピー"}},
    {"Ctrl+P", {"print the graph", "グラフを印刷"}},
};
const Shortcut kTableShortcuts[] = {
    {"Ctrl+C", {"copy the table as tab-separated text", "表をタブ区切りのテキストとしてコピー"}},
    {"Ctrl+S", {"save the table as CSV", "表を CSV で保存"}},
    {"Ctrl+P", {"print the table", "表を印刷"}},
};
const Shortcut kCompareShortcuts[] = {
    {"Ctrl+C", {"copy the table as tab-separated text, or the chart as a picture when it has the focus",
                "表をタブ区切りのテキストとしてコピー (図にフォーカスがあれば図をコピー)"}},
    {"Ctrl+S", {"save the chart as a PNG or SVG picture", "図を PNG または SVG として保存"}},
};
const InEachLanguage<const char*> kCompareHeading = {"In the comparison window", "点数の数え方の比較のウィンドウで"};
const Shortcut kDecisionShortcuts[] = {
    {"Ctrl+C", {"copy the chart as a picture (when it has the focus)", "図をコピー (図にフォーカスがあるとき)"}},
    {"Ctrl+S", {"save the chart as a PNG or SVG picture", "図を PNG または SVG として保存"}},
};
const InEachLanguage<const char*> kDecisionHeading = {"In the window When to bid", "ゲームやスラムをビッドする点数のウィンドウで"};
const InEachLanguage<const char*> kGraphHeading = {"In a graph window", "グラフのウィンドウで"};
const InEachLanguage<const char*> kTableHeading = {"In the table window", "集計表のウィンドウで"};
const InEachLanguage<const char*> kMenuNote = {
    "A right click on a table, a graph or a chart offers the same as a menu.",
    "表やグラフ, 図を右クリックすると, 同じ操作がメニューで選べます."};

// Makes one table row for each entry from begin up to, but not including, end; an empty range
// gives an empty string. The description is escaped but the key is not, so a key's name must hold
// no markup characters. Both values go in through one arg call, so a percent sign with a digit in
// the first could not be taken for a placeholder.
QString Rows(const Shortcut* begin, const Shortcut* end, Language language) {
  QString html;
  for (const Shortcut* row = begin; row != end; ++row)
    html += QStringLiteral("<tr><td style='padding-right:16px'><b>%1</b></td><td>%2</td></tr>")
                .arg(QString::fromUtf8(row->key), QString::fromUtf8(row->what[language]).toHtmlEscaped());
  return html;
}

}  // namespace

// The Qt::Window flag makes this a separate window although it has an owner. It goes when it is
// closed or when its owner is destroyed, whichever comes first.
InfoWindow::InfoWindow(const QString& caption, const QString& text, Language language, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  // A plain pointer to the window is no longer valid some time after closing, so a holder needs a
  // QPointer or the destroyed signal.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(caption);
  text_ = new QLabel(text, this);
  // Set outright, so that the label does not have to guess from the text whether it is markup.
  text_->setTextFormat(Qt::RichText);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Lines break only where the markup breaks them, so the longest line decides the window's width.
  text_->setWordWrap(false);
  close_ = new QPushButton(QString::fromUtf8(kClose[language]), this);
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  // Esc, Enter and Return close it, as they close a message box.
  close_->setDefault(true);
  // Outside a QDialog a default button does not answer to Enter by itself, so each key gets a
  // shortcut. Return is the main key and Enter the one on the number pad.
  for (const QKeySequence key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
    auto* shortcut = new QShortcut(key, this);
    connect(shortcut, &QShortcut::activated, this, &QWidget::close);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 12);
  layout->setSpacing(12);
  layout->addWidget(text_);
  layout->addWidget(close_, 0, Qt::AlignRight);
  // Ties the window to the size its contents need: the user cannot resize it, and it adapts when
  // SetTexts brings longer or shorter texts.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The language only chooses the button's text here; caption and text must already be in that
// language.
void InfoWindow::SetTexts(const QString& caption, const QString& text, Language language) {
  setWindowTitle(caption);
  text_->setText(text);
  close_->setText(QString::fromUtf8(kClose[language]));
}

QString ShortcutsCaption(Language language) { return QString::fromUtf8(kShortcutsCaption[language]); }
QString AboutCaption(Language language) { return QString::fromUtf8(kAboutCaption[language]); }

// Four sections, for the graph, table, comparison and decision windows, followed by the note on
// right clicks. The pattern can be used repeatedly because arg returns a new string and leaves the
// pattern as it was.
QString ShortcutsText(Language language) {
  const QString section = QStringLiteral("<p><b>%1</b></p><table>%2</table>");
  return section.arg(QString::fromUtf8(kGraphHeading[language]),
                     Rows(std::begin(kGraphShortcuts), std::end(kGraphShortcuts), language)) +
         section.arg(QString::fromUtf8(kTableHeading[language]),
                     Rows(std::begin(kTableShortcuts), std::end(kTableShortcuts), language)) +
         section.arg(QString::fromUtf8(kCompareHeading[language]),
                     Rows(std::begin(kCompareShortcuts), std::end(kCompareShortcuts), language)) +
         section.arg(QString::fromUtf8(kDecisionHeading[language]),
                     Rows(std::begin(kDecisionShortcuts), std::end(kDecisionShortcuts), language)) +
         QStringLiteral("<p>%1</p>").arg(QString::fromUtf8(kMenuNote[language]));
}

// Gives four lines in either language: program version, source of the probabilities, library
// maker, library. An empty ddsVersion or libraryFile selects the sentence that says there is none,
// and dealCount is then left out along with the file.
QString AboutText(const AboutFacts& facts, Language language) {
  QStringList lines;
  lines << QStringLiteral("<b>KestroPlay %1</b>").arg(facts.programVersion);
  if (language == Language::kEnglish) {
    lines << QStringLiteral("Success probabilities of contracts from Ginsberg's double-dummy library.");
    lines << (facts.ddsVersion.isEmpty()
                  ? QStringLiteral("Library maker: not built with DDS.")
                  : QStringLiteral("Library maker kestro-makelib: DDS %1.").arg(facts.ddsVersion));
    // The path is escaped because a file name may hold an ampersand, which rich text would read as
    // the start of an entity.
    lines << (facts.libraryFile.isEmpty()
                  ? QStringLiteral("Library: none found.")
                  : QStringLiteral("Library: %1, %2 deals.").arg(facts.libraryFile.toHtmlEscaped()).arg(facts.dealCount));
  } else {
    lines << QStringLiteral("Ginsberg のダブル・ダミー・ライブラリによるコントラクトの成功確率.");
    lines << (facts.ddsVersion.isEmpty()
                  ? QStringLiteral("ライブラリ作成 : DDS なしでビルドされました.")
                  : QStringLiteral("ライブラリ作成 kestro-makelib : DDS %1.").arg(facts.ddsVersion));
    lines << (facts.libraryFile.isEmpty()
                  ? QStringLiteral("ライブラリ : 見つかりません.")
                  : QStringLiteral("ライブラリ : %1, %2 ディール.").arg(facts.libraryFile.toHtmlEscaped()).arg(facts.dealCount));
  }
  // In rich text a newline counts only as a space, so the lines need a break element between them.
  return lines.join(QStringLiteral("<br>"));
}

}  // namespace kestro::ui
