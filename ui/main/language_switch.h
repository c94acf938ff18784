// The language of the main window: its captions in English and Japanese side by side,
// and the switch between the two, which every caption, font and menu item follows.
#pragma once

#include <QString>
#include <array>

#include "ui/table/table_window.h"

namespace kestro::ui {

class MainWindow;

// Captions of the main window per language, slots 1..12, and the table's row labels.
struct MessageTable {
  std::array<std::array<QString, 21>, 2> text;
  std::array<QString, kTableRows> tableRows;
};

// The captions of both languages.
MessageTable MainWindowTexts();
// Puts the captions and fonts of the window's language on its controls and its menu.
void ApplyLanguage(MainWindow& window);
// English to Japanese and back; the help window of the old language closes.
void ToggleLanguage(MainWindow& window);

}  // namespace kestro::ui
