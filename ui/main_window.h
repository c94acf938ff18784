// The main window: the program itself. It runs the start-up sequence, offers the seven
// point-count options, the language, the library form and the deal box, drives scans
// (it is the scan's hooks), keeps the table window up to date, and decides which
// buttons can be pressed from the result files present.
#pragma once

#include <QElapsedTimer>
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

#include "scan/run_state.h"
#include "scan/scan_driver.h"
#include "ui/scratch_folder.h"
#include "ui/startup_checks.h"
#include "ui/table_window.h"
#include "ui/ui_state.h"

namespace kestro::ui {

class GraphWindows;
class CommentWindows;
class MainMenu;

// Captions of the main window per language, slots 1..12, and the table's row labels.
struct MessageTable {
  std::array<std::array<QString, 21>, 2> text;
  std::array<QString, kTableRows> tableRows;
};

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

class MainWindow : public QWidget, public ScanHooks {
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
  };

  MainWindow();
  explicit MainWindow(Options options);
  ~MainWindow() override;

  // The start-up sequence; it shows the window.
  StartupResult Startup();
  // Whether End (or the close box) has ended the program.
  bool Ended() const { return ended_; }

  // ScanHooks.
  void LoadTab() override;
  void DisableButtons() override;
  void EnableButtons() override;
  void EnableDisableButtons() override;
  void UpdateTable(int kind, int tricks, int points) override;
  void EnableReShowTable() override;
  bool TableClosed() const override { return tableState_ == TableState::kClosed; }
  void ShowDealNumber(const std::string& text) override;
  void ProcessEvents() override;
  void SetStartCaption(const std::string& caption) override;
  void ReportScanFailure(const std::string& message) override;

  void SetMsgs();
  void SetOptMsg();
  void ToggleLanguage();
  void ShowWholeTable();
  bool ChkZip();
  void LibraryNotFound(const QString& fileName);
  // Closes every window of the program and ends it, also during a scan.
  void End();

  // The state every window shares.
  RunState& run() { return *run_; }
  UiState& ui() { return ui_; }
  GraphWindows& graphs() { return *graphs_; }
  CommentWindows& comments() { return *comments_; }
  const MessageTable& messages() const { return messages_; }
  TableState tableState() const { return tableState_; }
  // The table window built last (null once it is closed).
  TableWindow* tableWindow() const { return lastTable_; }
  const WindowPrinter& printer() const { return printer_; }
  // What the last press of Start did.
  ScanOutcome lastOutcome() const { return lastOutcome_; }

  // The controls, by their names.
  QGroupBox* frame(int i) const { return frame_[i]; }
  QPushButton* cmd(int i) const { return cmd_[i]; }
  QRadioButton* opt(int i) const { return opt_[i]; }
  QRadioButton* off(int i) const { return off_[i]; }
  ClickableLabel* LibraryName() const { return LibraryName_; }
  ClickableLabel* Language() const { return Language_; }
  QPushButton* cmdGrph() const { return cmdGrph_; }
  QPushButton* cmdStart() const { return cmdStart_; }
  QLabel* lblDealCount() const { return lblDealCount_; }
  QGroupBox* Frame1() const { return Frame1_; }
  QLineEdit* tBox() const { return tBox_; }
  QPushButton* cmdTable() const { return cmdTable_; }
  QPushButton* cmdGraphHCP() const { return cmdGraphHCP_; }
  QPushButton* cmdEnd() const { return cmdEnd_; }
  QPushButton* cmdDownload() const { return cmdDownload_; }
  QListWidget* box() const { return box_; }
  // The line that tells the user what went wrong (scan failures, the deal box, no browser).
  QLabel* messageLine() const { return messageLine_; }
  // The menu bar above the controls.
  MainMenu* menu() const { return menu_; }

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
  void ApplyBackground();
  void HideAllButEnd();
  void ShowMessage(const QString& text);
  bool OpenPage(const QString& address);
  void OnTableClosing(TableWindow* window);
  // Takes the table that a scan put above every window out of the topmost band.
  void LeaveTopmostBand();
  void MarkDealBox(bool refused);
  QString TableCaption() const;
  // Puts the progress and the table cells marked since the last time into their labels.
  void FlushScanDisplay();

  Options options_;
  std::unique_ptr<RunState> run_;
  UiState ui_;
  std::unique_ptr<GraphWindows> graphs_;
  std::unique_ptr<CommentWindows> comments_;
  MessageTable messages_;
  WindowPrinter printer_;
  ScratchFolder scratch_;  // where a read-only run works

  TableState tableState_ = TableState::kClosed;
  QPointer<TableWindow> lastTable_;
  QPointer<TableWindow> topmostTable_;  // the table reused by a running scan
  std::vector<QPointer<TableWindow>> tables_;  // every table built, closed in the end
  ScanOutcome lastOutcome_ = ScanOutcome::kNoScan;
  bool ended_ = false;
  int startPressDepth_ = 0;
  // What the scan showed since the labels were last written.
  QString pendingDealNumber_;
  bool dealNumberPending_ = false;
  uint64_t pendingCells_ = 0;  // bit (row - 1) * 12 + points - 20
  QElapsedTimer sinceEvents_;

  std::array<QGroupBox*, 8> frame_{};
  std::array<QPushButton*, 8> cmd_{};
  std::array<QRadioButton*, 8> opt_{};
  std::array<QRadioButton*, 8> off_{};
  ClickableLabel* LibraryName_ = nullptr;
  ClickableLabel* Language_ = nullptr;
  QPushButton* cmdGrph_ = nullptr;
  QPushButton* cmdStart_ = nullptr;
  QLabel* lblDealCount_ = nullptr;
  QGroupBox* Frame1_ = nullptr;
  QLineEdit* tBox_ = nullptr;
  QPushButton* cmdTable_ = nullptr;
  QPushButton* cmdGraphHCP_ = nullptr;
  QPushButton* cmdEnd_ = nullptr;
  QPushButton* cmdDownload_ = nullptr;
  QListWidget* box_ = nullptr;
  QLabel* messageLine_ = nullptr;
  MainMenu* menu_ = nullptr;
};

}  // namespace kestro::ui
