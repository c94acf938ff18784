// The main window's captions in English and Japanese side by side, and the row captions
// of the table window it builds. The language switch is MainWindow::ToggleLanguage.
#pragma once

#include <QString>
#include <array>

#include "base/interface_language.h"
#include "ui/table/table_window.h"

namespace kestro::ui {

constexpr int kOptionCount = 7;

// The captions of the main window in one language.
struct MainWindowCaptions {
  std::array<QString, kOptionCount> optionTitles;  // option 1 first
  QString start;            // the Start button's start text
  QString end;
  QString dealBoxTitle;
  QString showTable;
  QString additionalGraph;
  // The graph button, followed by the option code: as the language switches, and while
  // the options' result file exists; alone while it does not.
  QString graphAtLanguageSwitch;
  QString graphWithResults;
  QString graphWithoutResults;
  QString languageName;     // what the language label shows in this language
};

// The captions of both languages.
InEachLanguage<MainWindowCaptions> MainWindowTexts();

// The Start button's captions while a scan runs and after it, the same in both languages.
inline const QString kWorkingCaption = QStringLiteral("Working");
inline const QString kStoppedCaption = QStringLiteral("Stopped");
inline const QString kFinishedCaption = QStringLiteral("Finished");

// The captions of the table window's five rows, the same in both languages.
std::array<QString, kTableRows> TableRowCaptions();

}  // namespace kestro::ui
