// Where the program's windows open: each kind of window opens where and as large as
// the user left it in an earlier run (kept with QSettings), and every window of the
// program, Qt's dialogs included, opens inside the available area of its screen at any
// scale. A window larger than the screen keeps its top-left corner, with its title bar
// and first controls, on it. Installed once on the application by the main window.
#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QWidget;

namespace kestro::ui {

class WindowPlaces : public QObject {
  Q_OBJECT

 public:
  explicit WindowPlaces(QObject* parent = nullptr);
  ~WindowPlaces() override;

  // Moves (and, when it can be resized, shrinks) the window into the available area of
  // its screen.
  static void FitOnScreen(QWidget& window);
  // The name a window's place is kept under: its class, for the program's own windows;
  // empty for others.
  static QString KeyOf(const QWidget& window);
  // Keeps the place of the window now.
  static void Remember(const QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Restore(QWidget& window);
  // The kinds restored in this run: only the first window of a kind takes the kept
  // place, the others open where the program puts them.
  QSet<QString> restored_;
};

}  // namespace kestro::ui
