/*
 * Builds the menu bar of the main window, places it above the controls and runs its items. The
 * constructor makes the items without texts, has Retranslate fill them in, then makes room for the
 * bar and ties Refresh to the window's signals. Refresh decides from the run, the scan and the
 * open windows which items can be chosen. The handlers of items it can switch off call it again
 * and test their item before acting, so a state that changed without a signal is still caught.
 * Windows opened from here are remembered, so that a language switch reaches them and the
 * destructor can delete them.
 */
#include "ui/main/menu_bar.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <algorithm>
#include <thread>

#include "base/usable_processors.h"
#include "ui/compare/compare_window.h"
#include "ui/decision/decision_window.h"
#include "ui/graphs/graph_window.h"
#include "ui/graphs/graphs.h"
#include "ui/hand/hand_window.h"
#include "scan/chunked_library_scan.h"
#include "ui/help/info_window.h"
#include "ui/main/library_menu.h"
#include "ui/main/main_window.h"
#include "ui/session/session_window.h"
#include "ui/shared/tally_export.h"
#include "ui/shared/window_services.h"
#include "kestro_version.h"

#ifndef KESTRO_DDS_VERSION
// Lets the build go without a DDS version. A definition given by the build must be a quoted
// string, because AboutFactsOfRun wraps it in QStringLiteral.
#define KESTRO_DDS_VERSION ""
#endif

namespace kestro::ui {
namespace {

// The texts of one language as UTF-8 bytes, which Retranslate turns into QStrings. The tables
// below fill the fields by position, so a new item needs its place here and in both languages.
struct MenuTexts {
  const char* file;
  const char* openLibrary;
  const char* recent;
  const char* openSession;
  const char* exportCsv;
  const char* savePicture;
  const char* print;
  const char* quit;
  const char* analysis;
  const char* compare;
  const char* decide;
  const char* hand;
  const char* help;
  const char* shortcuts;
  const char* about;
};

// An & marks the access key of the letter after it, and within one menu the letters must differ.
// Japanese texts carry theirs in brackets. The File items use the same letters in both languages,
// while the hand item has H in English and Y in Japanese.
const InEachLanguage<MenuTexts> kTexts = {
    {"&File", "&Open library…", "&Recent libraries", "Open a sessio&n…", "&Export the current tally as CSV…",
     "&Save the current graph as a picture…", "&Print the current graph or table…", "&Quit", "&Analysis",
     "&Compare point counts…", "&When to bid…", "The &hand you hold…", "&Help", "&Keyboard shortcuts", "&About"},
    {"ファイル(&F)", "ライブラリを開く(&O)…", "最近のライブラリ(&R)", "セッションを開く(&N)…", "現在の集計を CSV で書き出す(&E)…",
     "現在のグラフを図として保存(&S)…", "現在のグラフか表を印刷(&P)…", "終了(&Q)", "分析(&A)",
     "点数の数え方を比べる(&C)…", "ゲームやスラムをビッドする点数(&W)…", "あなたの手(&Y)…", "ヘルプ(&H)",
     "キーボード操作(&K)",
     "KestroPlay について(&A)"},
};

// Opens the comparison window of the main window's folder, or brings the open one forward.
void OpenCompareWindow(MainWindow& main, QPointer<CompareWindow>& window) {
  // The pointer turns null by itself once the window is deleted, so this test is enough to tell
  // whether one exists. An existing window comes forward with the source it was built on; the
  // lines below serve a new one.
  if (!window.isNull()) {
    BringToFront(window);
    return;
  }
  // The named evaluations need the cards: the pass reads the library itself.
  const RunState& run = main.run();
  AnalysisSource source =
      AnalysisSourceOfRun(run.folder, run.library, run.cache.cacheMode, run.cache.cacheLength, false);
  // AnalysisSourceOfRun is not handed the list of library files, so it is added here.
  source.libraryFiles = run.libraryFiles;
  // A quarter of the processors, between 1 and 4: 2 processors give 0, raised to 1; 12 give 3; 32
  // give 8, cut to 4.
  const int threads = std::clamp(UsableProcessors() / 4, 1, 4);
  window = new CompareWindow(main.ui(), source, threads);
  window->show();
}

// Opens the When to bid window on the main window's library, or brings the open one forward.
void OpenDecisionWindow(MainWindow& main, QPointer<DecisionWindow>& window) {
  if (!window.isNull()) {
    BringToFront(window);
    return;
  }
  const RunState& run = main.run();
  const AnalysisSource source =
      AnalysisSourceOfRun(run.folder, run.library, run.cache.cacheMode, run.cache.cacheLength, false);
  const int threads = std::clamp(UsableProcessors() / 4, 1, 4);
  window = new DecisionWindow(main.ui(), source, threads);
  window->show();
}

// Opens the hand you hold, or brings the open one forward. It deals its own deals, on
// every core the program may use.
void OpenHandWindow(MainWindow& main, QPointer<HandWindow>& window) {
  if (!window.isNull()) {
    BringToFront(window);
    return;
  }
  // No AnalysisSource is passed, which is why this window can open without a library.
  window = new HandWindow(main.ui(), DefaultThreads());
  window->show();
}

}  // namespace

MainMenu::MainMenu(MainWindow& window) : QObject(&window), window_(window) {
  bar_ = new QMenuBar(&window);
  bar_->setObjectName(QStringLiteral("menuBar"));
  // The bar keeps the look of the desktop's menus rather than the form's 12-point face.
  bar_->setFont(QApplication::font());
  // Menus and items start with empty texts, so that the wording is set in one place, Retranslate,
  // both now and at a language switch.
  file_ = bar_->addMenu(QString());
  openLibrary_ = file_->addAction(QString(), this, &MainMenu::OpenLibrary);
  openLibrary_->setShortcut(QKeySequence::Open);
  recent_ = file_->addMenu(QString());
  // Filled each time it is about to open, so the list needs no update when a library is opened
  // elsewhere.
  connect(recent_, &QMenu::aboutToShow, this, [this] { FillRecentMenu(*recent_, window_); });
  openSession_ = file_->addAction(QString(), this, &MainMenu::OpenSession);
  file_->addSeparator();
  exportCsv_ = file_->addAction(QString(), this, &MainMenu::ExportCsv);
  savePicture_ = file_->addAction(QString(), this, &MainMenu::SavePicture);
  print_ = file_->addAction(QString(), this, &MainMenu::Print);
  file_->addSeparator();
  quit_ = file_->addAction(QString(), &window, &MainWindow::End);
  analysis_ = bar_->addMenu(QString());
  compare_ = analysis_->addAction(QString(), this, &MainMenu::OpenComparison);
  decide_ = analysis_->addAction(QString(), this, &MainMenu::OpenDecision);
  hand_ = analysis_->addAction(QString(), this, &MainMenu::OpenHand);
  help_ = bar_->addMenu(QString());
  shortcuts_ = help_->addAction(QString(), this, &MainMenu::ShowShortcuts);
  about_ = help_->addAction(QString(), this, &MainMenu::ShowAbout);
  Retranslate();

  // Every control moves down by the bar's height; the window grows by as much.
  height_ = bar_->sizeHint().height();
  // Direct children alone are moved: deeper widgets travel with their parent and would otherwise
  // shift twice. With a bar 25 pixels high, a control at y = 10 goes to y = 35. The window's
  // controls must exist before the menu is made, since one added later is not shifted.
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child != bar_) child->move(child->x(), child->y() + height_);
  window.resize(window.width(), window.height() + height_);
  bar_->setGeometry(0, 0, window.width(), height_);
  window.installEventFilter(this);

  // The items follow the scans, the buttons decided anew and the library found.
  connect(&window, &MainWindow::scanningChanged, this, &MainMenu::Refresh);
  connect(&window, &MainWindow::buttonsChanged, this, &MainMenu::Refresh);
  connect(&window, &MainWindow::libraryShown, this, &MainMenu::Refresh);
  connect(&window, &MainWindow::ending, this, &MainMenu::Refresh);
  // Opening a menu also refreshes it, which covers changes that none of the signals above report,
  // such as a graph window closed in the meantime.
  for (QMenu* menu : {file_, analysis_, help_}) connect(menu, &QMenu::aboutToShow, this, &MainMenu::Refresh);
  // Remembers the graph window last worked in. Using the menu moves the focus to the main window,
  // where the cast fails and lastGraph_ stays as it was. A null widget means that the focus has
  // left the program, and that changes nothing either.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now == nullptr) return;
    if (auto* graph = qobject_cast<GraphWindow*>(now->window())) lastGraph_ = graph;
  });
  Refresh();
}

MainMenu::~MainMenu() {
  // Deleting a null pointer does nothing, so windows never opened or already gone need no test.
  delete shortcutsWindow_.data();
  delete aboutWindow_.data();
  // A comparison still running ends here, before the program's state goes.
  delete compareWindow_.data();
  delete decisionWindow_.data();
  delete sessionWindow_.data();
  delete handWindow_.data();
}

InfoWindow* MainMenu::shortcutsWindow() const { return shortcutsWindow_.data(); }
InfoWindow* MainMenu::aboutWindow() const { return aboutWindow_.data(); }
CompareWindow* MainMenu::compareWindow() const { return compareWindow_.data(); }
DecisionWindow* MainMenu::decisionWindow() const { return decisionWindow_.data(); }
SessionWindow* MainMenu::sessionWindow() const { return sessionWindow_.data(); }
HandWindow* MainMenu::handWindow() const { return handWindow_.data(); }

// Sets the texts of the items for the language in force, then those of the open windows. The
// constructor calls it before any such window exists, so the null tests below are needed.
void MainMenu::Retranslate() {
  const MenuTexts& texts = kTexts[window_.ui().language];
  file_->setTitle(QString::fromUtf8(texts.file));
  openLibrary_->setText(QString::fromUtf8(texts.openLibrary));
  recent_->setTitle(QString::fromUtf8(texts.recent));
  openSession_->setText(QString::fromUtf8(texts.openSession));
  exportCsv_->setText(QString::fromUtf8(texts.exportCsv));
  savePicture_->setText(QString::fromUtf8(texts.savePicture));
  print_->setText(QString::fromUtf8(texts.print));
  quit_->setText(QString::fromUtf8(texts.quit));
  analysis_->setTitle(QString::fromUtf8(texts.analysis));
  compare_->setText(QString::fromUtf8(texts.compare));
  decide_->setText(QString::fromUtf8(texts.decide));
  hand_->setText(QString::fromUtf8(texts.hand));
  help_->setTitle(QString::fromUtf8(texts.help));
  shortcuts_->setText(QString::fromUtf8(texts.shortcuts));
  about_->setText(QString::fromUtf8(texts.about));
  // The windows the menu opened follow the language too.
  const Language language = window_.ui().language;
  if (!shortcutsWindow_.isNull())
    shortcutsWindow_->SetTexts(ShortcutsCaption(language), ShortcutsText(language), language);
  // The facts are gathered again here, so an open About window also picks up a library found since
  // it was shown.
  if (!aboutWindow_.isNull()) aboutWindow_->SetTexts(AboutCaption(language), AboutText(AboutFactsOfRun(), language), language);
  if (!compareWindow_.isNull()) compareWindow_->Retranslate();
  if (!decisionWindow_.isNull()) decisionWindow_->Retranslate();
  if (!sessionWindow_.isNull()) sessionWindow_->Retranslate();
  if (!handWindow_.isNull()) handWindow_->Retranslate();
}

AboutFacts MainMenu::AboutFactsOfRun() const {
  AboutFacts facts;
  facts.programVersion = QStringLiteral(KESTRO_VERSION);
  facts.ddsVersion = QStringLiteral(KESTRO_DDS_VERSION);
  const LibraryChoice& library = window_.run().library;
  // Without a library the file and deal count keep the defaults of AboutFacts.
  if (library.found) {
    facts.libraryFile = QString::fromStdString(library.libraryPath);
    facts.dealCount = library.dealCount;
  }
  return facts;
}

bool MainMenu::Ready() const { return window_.run().library.found && !window_.Ended(); }

// Most items need a library, a program not ended and no scan running; some also need something to
// work on. During a scan, for example, idle is false and of the items set here the session item
// alone stays enabled. Quit, the hand, the shortcuts and About are not touched, so they remain
// available.
void MainMenu::Refresh() {
  const bool idle = Ready() && !window_.Scanning();
  exportCsv_->setEnabled(idle && window_.ResultsReady());
  savePicture_->setEnabled(idle && CurrentGraph() != nullptr);
  print_->setEnabled(idle && (CurrentGraph() != nullptr || window_.tableWindow() != nullptr));
  compare_->setEnabled(idle);
  openLibrary_->setEnabled(idle);
  recent_->setEnabled(idle);
  decide_->setEnabled(idle);
  // A session's files are the user's own: read whenever the program runs.
  openSession_->setEnabled(!window_.Ended());
}

// Picks the graph that Save and Print act on: the one last focused if it is still open and
// visible, else the last in the list of probability windows, else the HCP graph unless closed.
// Null means there is none. A window object can outlive its closing, hence the tests of Closed
// besides those for null.
GraphWindow* MainMenu::CurrentGraph() const {
  if (!lastGraph_.isNull() && !lastGraph_->Closed() && lastGraph_->isVisible()) return lastGraph_;
  const QList<GraphWindow*> open = window_.graphs().ProbabilityWindows();
  if (!open.isEmpty()) return open.back();
  GraphWindow* hcp = window_.graphs().HcpWindow();
  return hcp != nullptr && !hcp->Closed() ? hcp : nullptr;
}

// Keeps the bar as wide as the window. The event is passed on rather than consumed, so the window
// still handles its own resize.
bool MainMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::Resize) bar_->resize(window_.width(), height_);
  return QObject::eventFilter(watched, event);
}

void MainMenu::OpenLibrary() {
  // The item may have been set before the state last changed, so it is decided anew before the
  // file dialog opens. An empty choice leaves the current library in place.
  Refresh();
  if (!openLibrary_->isEnabled()) return;
  const QStringList files = ChooseLibraryFiles(&window_, window_.ui().language);
  if (!files.isEmpty()) UseLibraryFiles(window_, files);
}

void MainMenu::OpenSession() {
  Refresh();
  if (!openSession_->isEnabled()) return;
  const QStringList files = SessionWindow::ChooseSessionFiles(&window_, window_.ui());
  if (!files.isEmpty()) OpenSessionFiles(files);
}

void MainMenu::OpenSessionFiles(const QStringList& files) {
  // An open session window takes the new files and keeps the library and thread count it was
  // created with.
  if (!sessionWindow_.isNull()) {
    sessionWindow_->Open(files);
    BringToFront(sessionWindow_);
    return;
  }
  // Half the processors, between 1 and 8: 1 gives 0, raised to 1; 12 give 6; 32 give 16, cut to 8.
  const int threads = std::clamp(UsableProcessors() / 2, 1, 8);
  // The advice comes from the main window's library, when it has one.
  std::optional<AnalysisSource> library;
  const RunState& run = window_.run();
  if (run.library.found) {
    library = AnalysisSourceOfRun(run.folder, run.library, run.cache.cacheMode, run.cache.cacheLength, false);
    library->libraryFiles = run.libraryFiles;
  }
  sessionWindow_ = new SessionWindow(window_.ui(), files, threads, std::move(library));
  sessionWindow_->show();
}

void MainMenu::ExportCsv() {
  Refresh();
  if (!exportCsv_->isEnabled()) return;
  ExportCurrentTally(&window_, window_.run(), window_.ui());
}

void MainMenu::SavePicture() {
  Refresh();
  GraphWindow* graph = CurrentGraph();
  if (!savePicture_->isEnabled() || graph == nullptr) return;
  graph->SavePicture();
}

void MainMenu::Print() {
  Refresh();
  if (!print_->isEnabled()) return;
  // A graph goes before the table: with both open, the graph is printed. The table's turn comes
  // when CurrentGraph returns null.
  if (GraphWindow* graph = CurrentGraph()) graph->Print();
  else if (TableWindow* table = window_.tableWindow()) table->Print();
}

void MainMenu::OpenComparison() {
  Refresh();
  if (!compare_->isEnabled()) return;
  OpenCompareWindow(window_, compareWindow_);
}

void MainMenu::OpenDecision() {
  Refresh();
  if (!decide_->isEnabled()) return;
  OpenDecisionWindow(window_, decisionWindow_);
}

// The hand you hold deals its own deals: it needs no library.
void MainMenu::OpenHand() { OpenHandWindow(window_, handWindow_); }

void MainMenu::ShowShortcuts() {
  const Language language = window_.ui().language;
  // A window left open from the other language is replaced.
  delete shortcutsWindow_.data();
  shortcutsWindow_ = new InfoWindow(ShortcutsCaption(language), ShortcutsText(language), language, &window_);
  shortcutsWindow_->show();
  BringToFront(shortcutsWindow_);
}

void MainMenu::ShowAbout() {
  const Language language = window_.ui().language;
  // Built anew at each call, so the text shows the present library and language. The delete also
  // clears the pointer, and does nothing if no window is open.
  delete aboutWindow_.data();
  aboutWindow_ = new InfoWindow(AboutCaption(language), AboutText(AboutFactsOfRun(), language), language, &window_);
  aboutWindow_->show();
  BringToFront(aboutWindow_);
}

}  // namespace kestro::ui
