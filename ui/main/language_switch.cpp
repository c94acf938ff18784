/*
 * Holds the captions of both languages side by side and copies one language's set onto the
 * window's controls. MainWindowTexts builds the table from UTF-8 literals; ToggleLanguage flips
 * LanguageIndex in the UI state and then calls ApplyLanguage, which reads that index to pick texts
 * and font. The index must therefore change before ApplyLanguage runs. ApplyLanguage also copies
 * the index into the run state, so the two agree after each call.
 */
#include "ui/main/language_switch.h"

#include "ui/main/qt_language.h"

#include <initializer_list>

#include "ui/help/comments.h"
#include "ui/main/control_style.h"
#include "ui/main/main_window.h"
#include "ui/main/menu_bar.h"

namespace kestro::ui {

// Index 0 of text is English and 1 is Japanese, the same numbers LanguageIndex takes. Slot 0 is
// blank so that button i finds its caption at slot i.
MessageTable MainWindowTexts() {
  MessageTable messages;
  static const char* const kEnglish[13] = {"",
                                           "Dummy Points",
                                           "Long Suit Points",
                                           "Singleton Honors",
                                           "Doubleton Honors",
                                           "Four Aces",
                                           "Aceless Hands",
                                           "Limit Declarer's Hand",
                                           "Start",
                                           "END",
                                           "Deals to be Scanned",
                                           "Show Table",
                                           "Additional Graph"};
  static const char* const kJapanese[13] = {"",
                                            "ダミー点",
                                            "長さ点",
                                            "絵札シングルトン",
                                            "絵札のダブルトン",
                                            "エース 4 枚",
                                            "エース無しの手",
                                            "デクのハンドを限定する",
                                            "開 始",
                                            "終了",
                                            "調べるハンドの個数",
                                            "表を見る",
                                            "グラフ [補足]"};
  // One slot number fetches either language, so both arrays must keep the same order: slot 8 gives
  // "Start" or "開 始".
  for (int slot = 0; slot <= 12; ++slot) {
    messages.text[0][slot] = QString::fromUtf8(kEnglish[slot]);
    messages.text[1][slot] = QString::fromUtf8(kJapanese[slot]);
  }
  // The row labels exist once and stay the same in both languages.
  messages.tableRows = {QStringLiteral("NT  8 tricks"), QStringLiteral("NT  9 tricks"),
                         QStringLiteral("Suit  9 tricks"), QStringLiteral("Suit 10 tricks"),
                         QStringLiteral("Suit 11 tricks")};
  return messages;
}

void ApplyLanguage(MainWindow& window) {
  UiState& ui = window.ui();
  RunState& run = window.run();
  const int language = ui.LanguageIndex;
  const QString& family = ui.UiFonts[language];
  const auto& text = window.messages().text[language];
  for (int i = 1; i <= 7; ++i) {
    window.cmd(i)->setText(text[i]);
    SetFamily(window.cmd(i), family);
  }
  window.cmdStart()->setText(text[8]);
  window.cmdEnd()->setText(text[9]);
  window.Frame1()->setTitle(text[10]);
  window.cmdTable()->setText(text[11]);
  window.cmdGraphHCP()->setText(text[12]);
  for (QWidget* widget : std::initializer_list<QWidget*>{window.cmdStart(), window.cmdEnd(), window.Frame1(),
                                                         window.cmdTable(), window.cmdGraphHCP()})
    SetFamily(widget, family);
  // The caption of the start button is the start text of the new language.
  run.languageIndex = language;
  run.startCaption = StartText(language);
  // The option code stands at the end of this caption, so it is put together here instead of
  // coming from a slot.
  window.cmdGrph()->setText((language == 0 ? QStringLiteral("View Graph for ") : QStringLiteral("グラフを見る ")) +
                            QString::fromStdString(run.optionNames.optionCode));
  SetFamily(window.cmdGrph(), family);
  if (window.menu() != nullptr) window.menu()->Retranslate();
  UseQtLanguage(language);
}

void ToggleLanguage(MainWindow& window) {
  UiState& ui = window.ui();
  if (ui.LanguageIndex == 0) {
    // CloseHelp gets the number of the language being left, while the label below takes the name
    // of the one entered.
    window.comments().CloseHelp(0);
    window.Language()->setText(QStringLiteral("Japanese"));
    ui.LanguageIndex = 1;
  } else {
    window.comments().CloseHelp(1);
    window.Language()->setText(QStringLiteral("English"));
    ui.LanguageIndex = 0;
  }
  ApplyLanguage(window);
}

}  // namespace kestro::ui
