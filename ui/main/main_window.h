// The main window: the program itself. It offers the seven point-count options, the
// language, the library form and the deal box, starts scans (on a thread of their own,
// scan_worker.h) and stops them, and decides which buttons can be pressed from the
// result files present. Its controls are its own; the rest of the program asks for
// what it wants done. Its start-up (startup.h), its table windows (scan_tables.h), its
// message line (message_line.h), its menus (menu_bar.h) and its captions
// (main_window_texts.h) have files of their own.
#pragma once

#include <QByteArray>
#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "base/interface_language.h"
#include "files/folder_lock.h"
#include "scan/run_state.h"
#include "scan/scan_driver.h"
#include "ui/main/main_window_texts.h"
#include "ui/main/scan_worker.h"
#include "ui/main/scratch_folder.h"
#include "ui/main/startup_checks.h"
#include "ui/shared/ui_state.h"
#include "ui/table/table_window.h"

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kestro::ui {

class GraphWindows;
class CommentWindows;
class MainMenu;
class MessageLine;
class ScanTables;

// A label that reports clicks (the library and language labels).
class ClickableLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void clicked();
 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// What the Start button shows, and so what its next press does.
enum class ScanState {
  kReady,     // the start text of the language: a press starts a scan
  kScanning,  // "Working": a press stops the scan
  kStopped,   // "Stopped": a press goes back to the start text
  kFinished,  // "Finished": the same
};

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // The program folder; empty means the folder of the executable.
    QString programFolder;
    // Replaces the font database test (FontInstalled) and the browser (OpenWebPage).
    std::function<bool(const QString&)> fontInstalled;
    std::function<bool(const QString&)> openWebPage;
    // Replaces the process environment where the start-up language reads the locale.
    std::function<QByteArray(const char*)> environment;
    // Asked while another program holds the folder's lock: true tries again. Empty
    // means a message box with Try again and Close.
    std::function<bool(const QString&)> folderInUse;
    // The pause between the missing-library message and the library page.
    int libraryWaitMilliseconds = 3000;
    // How often the window looks at a running scan: its progress, its table, its end.
    int scanPollMilliseconds = 10;
    // Called on the scan's thread at each of its checkpoints (tests hold it there).
    ScanWorker::CheckpointGate scanCheckpointGate;
  };

  enum class StartupResult {
    kReady,
    kArchiveFolder,    // stopped by the archive check: message and End only
    kLibraryNotFound,  // stopped, library page opened: message and End only
    kEnded,            // End was pressed during the start-up
    kFolderInUse,      // another program holds the folder's results: message and End only
    kResultsNotMoved,  // another library's results could not be moved aside: message and End only
  };

  MainWindow();
  explicit MainWindow(Options options);
  ~MainWindow() override;

  // The start-up sequence; it shows the window.
  StartupResult Startup();
  // Whether End (or the close box) has ended the program.
  bool Ended() const { return ended_; }

  // The state every window shares. While a scan runs (Scanning) the run's state is the
  // scan's: read it once the scan has ended.
  RunState& run() { return *run_; }
  UiState& ui() { return ui_; }
  const UiState& ui() const { return ui_; }
  GraphWindows& graphs() { return *graphs_; }
  CommentWindows& comments() { return *comments_; }
  const Options& options() const { return options_; }
  const InEachLanguage<MainWindowCaptions>& captions() const { return captions_; }
  const WindowPrinter& printer() const { return printer_; }
  WindowPrinter& printer() { return printer_; }
  // Which table window the window updates, and the one it built last (null once closed).
  TableState tableState() const;
  TableWindow* tableWindow() const;
  // What the Start button shows; whether a scan runs; what the last press of Start came
  // to (for a press that started a scan, the scan's outcome once it has ended).
  ScanState scanState() const { return scanState_; }
  bool Scanning() const { return worker_ != nullptr; }
  ScanOutcome lastOutcome() const { return lastOutcome_; }
  // Whether the graph of the current options can be viewed: its tally file is there
  // and no scan runs.
  bool ResultsReady() const;
  // What the message line says.
  QString Message() const;
  // The menu bar above the controls.
  MainMenu* menu() const { return menu_; }
  // The folder's lock, held from start-up to the end: the window is the folder's one writer.
  FolderLock& folderLock() { return lock_; }
  // Where a read-only run works: a private copy of the folder, deleted at the end.
  ScratchFolder& scratchFolder() { return scratch_; }

 public slots:
  // The Start button: starts a scan, stops the running one, or goes back to the start text.
  void PressStart();
  // The Show Table button.
  void ShowTable();
  // Closes every window of the program and ends it, also during a scan.
  void End();
  // English to Japanese and back; the help window of the old language closes.
  void ToggleLanguage();
  // The captions and fonts of the language on the controls and the menu.
  void ApplyLanguage();
  // Which buttons can be pressed, from the options chosen and the result files present.
  void UpdateButtons();
  // Locks the options panel, the language and the library while a scan runs (the
  // selected choice of each option stays enabled, so the panel shows the options in
  // force), and frees them.
  void SetScanning(bool scanning);
  // The message line: the text alone (an empty text hides the line), or after what it says.
  void ShowMessage(const QString& text);
  void AppendMessage(const QString& text);
  // Opens the page in the browser, or says on the message line that none could be started.
  bool OpenPage(const QString& address);
  // The library label shows text, and the deal box the library's deals.
  void ShowLibrary(const QString& labelText, int64_t dealCount);
  void SetLibraryLabel(const QString& text);
  void SetDealBox(int64_t deals);
  // Start-up stopped: every control but End hidden.
  void ShowOnlyEnd();
  // Results that cannot be trusted: nothing can be scanned or shown (Start, Show Table
  // and View Graph off) until the program starts again.
  void RefuseScans();
  // What a running scan has told: the deal number, the table's cells, the re-show
  // offer of a closed table; and its end. The window's timer calls it.
  void ShowScanProgress();

 signals:
  void ending();
  // A scan began or ended.
  void scanningChanged(bool scanning);
  // The buttons were decided anew (UpdateButtons).
  void buttonsChanged();
  // The library label appeared or changed.
  void libraryShown();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The controls of one point-count option.
  struct OptionGroup {
    QGroupBox* frame = nullptr;
    QPushButton* title = nullptr;  // opens the option's help page
    QRadioButton* on = nullptr;
    QRadioButton* off = nullptr;
  };

  void BuildControls();
  void WireControls();
  OptionGroup& Option(int option) { return optionGroups_[static_cast<size_t>(option - 1)]; }
  void MarkDealBox(bool refused);
  void SetScanState(ScanState state);
  // The table of a scan or of Show Table, half-way down the window.
  void OpenTable();
  // The caption of the table of the current options.
  QString TableCaption() const;
  // The table window was closed while a scan runs: Show Table is offered again.
  void OfferTableAgain();
  void BeginScan(int64_t lastDeal);
  void ShowReport(const ScanProgressReport& report);
  void FinishScan();

  Options options_;
  FolderLock lock_;
  std::unique_ptr<RunState> run_;
  UiState ui_;
  InEachLanguage<MainWindowCaptions> captions_;
  std::unique_ptr<GraphWindows> graphs_;
  std::unique_ptr<CommentWindows> comments_;
  std::unique_ptr<ScanTables> tables_;
  WindowPrinter printer_;
  ScratchFolder scratch_;  // where a read-only run works

  std::unique_ptr<ScanWorker> worker_;
  QTimer scanPoll_;
  TrickTally shownCounts_{};  // the counts of the scan's last report
  ScanState scanState_ = ScanState::kReady;
  ScanOutcome lastOutcome_ = ScanOutcome::kNoScan;
  bool ended_ = false;

  std::array<OptionGroup, kOptionCount> optionGroups_{};
  ClickableLabel* libraryLabel_ = nullptr;
  ClickableLabel* languageLabel_ = nullptr;
  QPushButton* graphButton_ = nullptr;
  QPushButton* startButton_ = nullptr;
  QLabel* progressLabel_ = nullptr;  // the deal the scan has reached
  QGroupBox* dealBoxFrame_ = nullptr;
  QLineEdit* dealBox_ = nullptr;      // the number of deals to scan
  QPushButton* tableButton_ = nullptr;
  QPushButton* hcpGraphButton_ = nullptr;
  QPushButton* endButton_ = nullptr;
  QPushButton* downloadButton_ = nullptr;  // never shown
  QListWidget* fileList_ = nullptr;        // never shown
  MessageLine* messageLine_ = nullptr;
  MainMenu* menu_ = nullptr;
};

}  // namespace kestro::ui
