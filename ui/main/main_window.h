// The main window: the program itself. It offers the seven point-count options, the
// language, the library form and the deal box, starts scans, and decides which buttons
// can be pressed from the result files present. Its start-up (startup.h), the hooks a
// scan calls (scan_hooks.h), its message line (message_line.h), its menus (menu_bar.h)
// and its language switch (language_switch.h) have files of their own.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "files/folder_lock.h"
#include "scan/run_state.h"
#include "scan/scan_driver.h"
#include "ui/main/language_switch.h"
#include "ui/main/message_line.h"
#include "ui/main/scan_hooks.h"
#include "ui/main/scratch_folder.h"
#include "ui/main/startup_checks.h"
#include "ui/table/table_window.h"
#include "ui/shared/ui_state.h"

namespace kestro::ui {

class GraphWindows;
class CommentWindows;
class MainMenu;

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
    // A scan hands control to the event loop at its checkpoints, but at most once in
    // this interval; 0 means at every checkpoint.
    int eventIntervalMilliseconds = 10;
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

  // What the scan driver calls while a scan of this window runs.
  MainScanHooks& scanHooks() { return scanHooks_; }

  // Which buttons can be pressed, from the options chosen and the result files present.
  void EnableDisableButtons();

  // The captions of both languages, read at start-up.
  void LoadCaptions();
  void ToggleLanguage();
  // Shows the text on the message line; an empty text hides the line.
  void ShowMessage(const QString& text);
  // Opens the page in the browser, or says on the message line that none could be started.
  bool OpenPage(const QString& address);
  // Closes every window of the program and ends it, also during a scan.
  void End();

  // The state every window shares.
  RunState& run() { return *run_; }
  UiState& ui() { return ui_; }
  GraphWindows& graphs() { return *graphs_; }
  CommentWindows& comments() { return *comments_; }
  const MessageTable& messages() const { return messages_; }
  const Options& options() const { return options_; }
  TableState tableState() const { return scanDisplay_.tableState; }
  // The table window built last (null once it is closed).
  TableWindow* tableWindow() const { return scanDisplay_.lastTable; }
  const WindowPrinter& printer() const { return printer_; }
  WindowPrinter& printer() { return printer_; }
  // What the last press of Start did.
  ScanOutcome lastOutcome() const { return lastOutcome_; }

  // The controls, by their names.
  QGroupBox* frame(int i) const { return frame_[i]; }
  QPushButton* cmd(int i) const { return cmd_[i]; }
  QRadioButton* opt(int i) const { return opt_[i]; }
  QRadioButton* off(int i) const { return off_[i]; }
  ClickableLabel* LibraryName() const { return libraryLabel_; }
  ClickableLabel* Language() const { return languageLabel_; }
  QPushButton* cmdGrph() const { return cmdGrph_; }
  QPushButton* cmdStart() const { return cmdStart_; }
  QLabel* lblDealCount() const { return lblDealCount_; }
  QGroupBox* Frame1() const { return dealBoxFrame_; }
  QLineEdit* tBox() const { return tBox_; }
  QPushButton* cmdTable() const { return cmdTable_; }
  QPushButton* cmdGraphHCP() const { return cmdGraphHCP_; }
  QPushButton* cmdEnd() const { return cmdEnd_; }
  QPushButton* cmdDownload() const { return cmdDownload_; }
  QListWidget* box() const { return box_; }
  // The line that tells the user what went wrong (scan failures, the deal box, no browser).
  MessageLine* messageLine() const { return messageLine_; }
  // The menu bar above the controls.
  MainMenu* menu() const { return menu_; }
  // The folder's lock, held from start-up to the end: the window is the folder's one writer.
  FolderLock& folderLock() { return lock_; }
  // Where a read-only run works: a private copy of the folder, deleted at the end.
  ScratchFolder& scratchFolder() { return scratch_; }

 signals:
  void ending();

 public slots:
  void PressStart();  // cmdStart
  void ShowTable();   // cmdTable

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void WireControls();
  void MarkDealBox(bool refused);

  Options options_;
  FolderLock lock_;
  std::unique_ptr<RunState> run_;
  UiState ui_;
  std::unique_ptr<GraphWindows> graphs_;
  std::unique_ptr<CommentWindows> comments_;
  MessageTable messages_;
  WindowPrinter printer_;
  ScratchFolder scratch_;  // where a read-only run works

  ScanDisplay scanDisplay_;
  MainScanHooks scanHooks_;
  ScanOutcome lastOutcome_ = ScanOutcome::kNoScan;
  bool ended_ = false;
  int startPressDepth_ = 0;

  std::array<QGroupBox*, 8> frame_{};
  std::array<QPushButton*, 8> cmd_{};
  std::array<QRadioButton*, 8> opt_{};
  std::array<QRadioButton*, 8> off_{};
  ClickableLabel* libraryLabel_ = nullptr;
  ClickableLabel* languageLabel_ = nullptr;
  QPushButton* cmdGrph_ = nullptr;
  QPushButton* cmdStart_ = nullptr;
  QLabel* lblDealCount_ = nullptr;
  QGroupBox* dealBoxFrame_ = nullptr;
  QLineEdit* tBox_ = nullptr;
  QPushButton* cmdTable_ = nullptr;
  QPushButton* cmdGraphHCP_ = nullptr;
  QPushButton* cmdEnd_ = nullptr;
  QPushButton* cmdDownload_ = nullptr;
  QListWidget* box_ = nullptr;
  MessageLine* messageLine_ = nullptr;
  MainMenu* menu_ = nullptr;
};

}  // namespace kestro::ui
