// The main window's menu bar: File (open a library, recent libraries, open a session's
// results, export the current tally as CSV, save the current graph as a picture, print it or the table,
// quit), Analysis (compare point counts, when to bid) and Help (keyboard
// shortcuts, about). Its items follow the language toggle and are enabled by the rules
// of the buttons that do the same things: nothing but Quit and Help during a scan, no
// CSV export while the tally file of the current options is missing.
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>

#include "ui/help/info_window.h"

namespace kestro::ui {

class MainWindow;
class GraphWindow;
class CompareWindow;
class DecisionWindow;
class SessionWindow;
class HandWindow;

class MainMenu : public QObject {
  Q_OBJECT

 public:
  // Puts the bar above the controls of the window: the controls keep their places in
  // the area below it and the window grows by the bar's height.
  explicit MainMenu(MainWindow& window);
  ~MainMenu() override;

  QMenuBar* bar() const { return bar_; }
  // The height the controls were moved down by.
  int height() const { return height_; }

  // Titles and items in the current language.
  void Retranslate();
  // Enables the items as the current state allows.
  void Refresh();

  // The graph window that was active last (or the newest one open), if any.
  GraphWindow* CurrentGraph() const;

  QAction* openLibrary() const { return openLibrary_; }
  QMenu* recentMenu() const { return recent_; }
  QAction* openSession() const { return openSession_; }
  QAction* exportCsv() const { return exportCsv_; }
  QAction* savePicture() const { return savePicture_; }
  QAction* print() const { return print_; }
  QAction* quit() const { return quit_; }
  QAction* compare() const { return compare_; }
  QAction* decide() const { return decide_; }
  QAction* hand() const { return hand_; }
  QAction* shortcuts() const { return shortcuts_; }
  QAction* about() const { return about_; }
  QMenu* fileMenu() const { return file_; }
  QMenu* analysisMenu() const { return analysis_; }
  QMenu* helpMenu() const { return help_; }

  // The windows the Help items and the comparison opened (null when closed).
  InfoWindow* shortcutsWindow() const;
  InfoWindow* aboutWindow() const;
  CompareWindow* compareWindow() const;
  DecisionWindow* decisionWindow() const;
  SessionWindow* sessionWindow() const;
  HandWindow* handWindow() const;

  void OpenLibrary();
  // Asks for a session's files and shows them in the session window.
  void OpenSession();
  void OpenSessionFiles(const QStringList& files);
  void ExportCsv();
  void SavePicture();
  // The current graph on paper, else the table window.
  void Print();
  void OpenComparison();
  void OpenDecision();
  void OpenHand();
  void ShowShortcuts();
  void ShowAbout();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The version, DDS and library that the About window names.
  AboutFacts AboutFactsOfRun() const;
  bool Ready() const;

  MainWindow& window_;
  QMenuBar* bar_;
  int height_ = 0;
  QMenu* file_;
  QMenu* analysis_;
  QMenu* help_;
  QAction* openLibrary_;
  QMenu* recent_;
  QAction* openSession_;
  QAction* exportCsv_;
  QAction* savePicture_;
  QAction* print_;
  QAction* quit_;
  QAction* compare_;
  QAction* decide_;
  QAction* hand_;
  QAction* shortcuts_;
  QAction* about_;
  QPointer<GraphWindow> lastGraph_;
  QPointer<InfoWindow> shortcutsWindow_;
  QPointer<InfoWindow> aboutWindow_;
  QPointer<CompareWindow> compareWindow_;
  QPointer<DecisionWindow> decisionWindow_;
  QPointer<SessionWindow> sessionWindow_;
  QPointer<HandWindow> handWindow_;
};

}  // namespace kestro::ui
