// The session window (File › Open a session…): a club's session board by board. A list
// of the boards; for the board picked its hand diagram, double-dummy table and par, every
// table's result against double dummy, par and the field, and the library's advice for
// each side; a pair picked is marked at its tables and summed up beneath. The files are
// read (and boards without tricks solved) on a worker thread that the window polls. The
// report is saved as the same HTML page kestro-session writes, and as CSV. Both
// languages; the window follows the main window's language and library.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "sessions/pair_summary.h"
#include "sessions/session_report.h"
#include "ui/session/hand_diagram.h"
#include "ui/session/session_worker.h"
#include "ui/shared/ui_state.h"

namespace kestro::ui {

class SessionWindow : public QWidget {
  Q_OBJECT

 public:
  // Starts reading the files at once.
  // The advice comes from the library, when there is one.
  SessionWindow(const UiState& ui, const QStringList& files, int threads = 2,
                std::optional<AnalysisSource> library = std::nullopt);
  ~SessionWindow() override;

  // Asks for the session's PBN files (empty when the user cancels).
  static QStringList ChooseSessionFiles(QWidget* parent, const UiState& ui);

  void Retranslate();
  // Reads these files instead.
  void Open(const QStringList& files);

  bool Ready() const { return ready_; }
  // What the window shows, for tests.
  const SessionRun* Run() const { return ready_ ? &worker_.run() : nullptr; }
  int CurrentBoard() const { return boards_->currentRow(); }
  void ShowBoard(int index);
  // Picks a pair by its place in the pair list (-1: none).
  void PickPair(int index);
  int PairCount() const { return static_cast<int>(pairs_.size()); }
  QString StatusText() const { return status_->text(); }
  QString BoardHeading() const { return heading_->text(); }
  QString SummaryText() const { return summary_->text(); }
  QTableWidget* resultsTable() const { return results_; }
  QListWidget* boardList() const { return boards_; }
  // The report as it would be saved now, in the window's language.
  std::string ReportHtml() const;
  std::string ReportCsv() const;
  QString SaveReport();
  QString SaveCsv();

  // For tests: called when the files are read (or refused).
  std::function<void()> onReady;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Poll();
  void OnRunEnded();
  void FillBoardList();
  void FillPairs();
  void FillResults(int board);
  void ShowSummary();
  SessionReport Report() const;

  const UiState& ui_;
  Language language_;
  int threads_;
  std::optional<AnalysisSource> library_;
  QStringList files_;
  SessionWorker worker_;
  bool ready_ = false;
  std::vector<SessionPairId> pairs_;
  std::optional<PairSummary> summaryOfPair_;

  QLabel* status_;
  QProgressBar* progress_;
  QLabel* pairLabel_;
  QComboBox* pairBox_;
  QPushButton* saveReport_;
  QPushButton* saveCsv_;
  QListWidget* boards_;
  QLabel* heading_;
  HandDiagram* diagram_;
  QTableWidget* doubleDummy_;
  QTableWidget* results_;
  QLabel* boardNote_;
  QLabel* advice_;
  QLabel* summary_;
  QTimer poll_;
};

}  // namespace kestro::ui
