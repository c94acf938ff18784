// A small window of text with a Close button: the keyboard shortcuts and the About
// window of the Help menu. Their texts, in both languages, are kept here.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "base/interface_language.h"

namespace kestro::ui {

class InfoWindow : public QWidget {
  Q_OBJECT

 public:
  // Deletes itself when closed.
  InfoWindow(const QString& caption, const QString& text, Language language, QWidget* owner);

  // New texts in place, as at a change of language.
  void SetTexts(const QString& caption, const QString& text, Language language);

  QLabel* textLabel() const { return text_; }
  QPushButton* closeButton() const { return close_; }

 private:
  QLabel* text_;
  QPushButton* close_;
};

// What the About window names.
struct AboutFacts {
  QString programVersion;  // "1.2"
  QString ddsVersion;      // empty when the library maker is not built
  QString libraryFile;     // empty when no library was found
  long long dealCount = 0;
};

QString ShortcutsCaption(Language language);
QString ShortcutsText(Language language);
QString AboutCaption(Language language);
QString AboutText(const AboutFacts& facts, Language language);

}  // namespace kestro::ui
