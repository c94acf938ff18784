// The window "The hand you hold" (Analysis › The hand you hold…): your hand (and, if you
// like, partner's cards), your seat, the vulnerability and what you know of the other
// hands (a preset, or a condition in dealer's language checked as you type), and the
// number of deals. Start deals that many deals that fit, solved double dummy on every
// core on a worker thread the window polls; meanwhile and after, the tricks your side
// takes in each strain (a table and a chart), how often each contract from one to seven
// makes with its 95% interval, and for the contracts ticked the expected score and the
// gain at IMPs and matchpoints against the contract below. Stop keeps what is solved;
// Save deals writes them as a PBN library.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "language/expression.h"
#include "ui/hand/hand_chart.h"
#include "ui/hand/hand_worker.h"
#include "ui/shared/ui_state.h"

namespace kestro::ui {

class HandWindow : public QWidget {
  Q_OBJECT

 public:
  HandWindow(const UiState& ui, int threads);
  ~HandWindow() override;

  void Retranslate();

  // The choices, as the window's controls make them.
  void SetHand(const QString& text);
  void SetPartner(const QString& text);
  void SetSeat(int seat);
  void SetVulnerable(bool vulnerable);
  // A preset of the condition (0 none .. 4), or the last: the box's own text.
  void SetPreset(int preset);
  void SetCondition(const QString& text);
  void SetDeals(int deals);
  // The seed of the next Start (by default one of the moment).
  void SetSeed(uint64_t seed) { seed_ = seed; }

  // Whether Start is offered: the hands and the condition are well formed, DDS is there.
  bool CanStart() const;
  void Start();
  void Stop();
  bool Running() const { return running_; }
  QString SaveDeals();

  QString StatusText() const { return status_->text(); }
  QString HandError() const { return handError_->text(); }
  QString ConditionText() const { return condition_->toPlainText(); }
  QString ConditionError() const { return conditionError_->text(); }
  const HandWorker& worker() const { return worker_; }
  QTableWidget* trickTable() const { return trickTable_; }
  QTableWidget* contractTable() const { return contractTable_; }
  QTableWidget* tickedTable() const { return tickedTable_; }
  QTabWidget* tabs() const { return tabs_; }
  HandChart* chart() const { return chart_; }

  // For tests: called when a run ends.
  std::function<void()> onFinished;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Check();
  void FillPreset();
  void Poll();
  void Refresh();
  void ShowStatus();
  int Seat() const { return seatBox_->currentIndex(); }

  const UiState& ui_;
  Language language_;
  int threads_;
  HandWorker worker_;
  bool running_ = false, finished_ = false;
  std::optional<uint64_t> seed_;
  uint64_t lastSeed_ = 0;
  Predeal predeal_;  // the cards known, when the boxes are well formed
  std::optional<language::Expression> expression_;
  bool handsOk_ = false, conditionOk_ = true;

  QLabel* handLabel_;
  QLineEdit* hand_;
  QLabel* partnerLabel_;
  QLineEdit* partner_;
  QLabel* handError_;
  QLabel* seatLabel_;
  QComboBox* seatBox_;
  QLabel* vulnerableLabel_;
  QComboBox* vulnerableBox_;
  QLabel* conditionLabel_;
  QComboBox* presetBox_;
  QPlainTextEdit* condition_;
  QLabel* conditionError_;
  QLabel* dealsLabel_;
  QSpinBox* deals_;
  QPushButton* start_;
  QPushButton* stop_;
  QPushButton* save_;
  QProgressBar* progress_;
  QLabel* status_;
  QTabWidget* tabs_;
  QTableWidget* trickTable_;
  HandChart* chart_;
  QTableWidget* contractTable_;
  QTableWidget* tickedTable_;
  QLabel* note_;
  QTimer poll_;
};

}  // namespace kestro::ui
