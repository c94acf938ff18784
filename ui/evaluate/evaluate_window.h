// The window "Evaluate hands" (Analysis › Evaluate hands…): the hands a player held,
// typed or pasted as kestro-hand reads them (library/hand_text.h), checked as they are
// typed; every count of each hand and of the pair in a table; and what the library says
// about pairs like these (analysis/hands/pair_lookup.h): how many, how often game and
// slam make in the strain they would play, and the decisions at the vulnerability and
// scoring chosen, with their intervals. The lookup runs on a thread of its own after a
// short pause in typing; a lookup still running is cancelled for the next. Changing the
// vulnerability or the scoring answers from the last lookup.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "analysis/hands/pair_lookup.h"
#include "analysis/pass/source.h"
#include "library/record_writer.h"
#include "ui/shared/ui_state.h"

namespace kestro::ui {

class EvaluateWindow : public QWidget {
  Q_OBJECT

 public:
  EvaluateWindow(const UiState& ui, const AnalysisSource& source, int threads = 2);
  ~EvaluateWindow() override;

  void Retranslate();
  // Another library (File › Open library…): the hands are looked up in it.
  void SetSource(const AnalysisSource& source);

  // The choices, as the window's controls make them; the hands are read at once,
  // without the pause.
  void SetHands(const QString& first, const QString& partner, int seat = kSouth);
  void SetCount(NamedCount count);
  void SetVulnerable(bool vulnerable);
  void SetScoring(Scoring scoring);

  // Whether the last lookup asked for has ended (or none could start).
  bool Finished() const { return finished_; }
  int Lookups() const { return lookups_; }
  QString ErrorText() const { return error_->text(); }
  QString Sentence() const { return sentence_->text(); }
  QString StatusText() const { return status_->text(); }
  QTableWidget* counts() const { return counts_; }
  QTableWidget* decisions() const { return decisions_; }
  const std::vector<PairAnswer>& answers() const { return answers_; }
  // The counts, the sentence and the decisions as copied.
  QString CopyText() const;
  void Copy();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  // Reads the boxes: the hands' cards, or the problem marked.
  bool ReadHands();
  void ShowCounts();
  void StartLookup();
  void CancelLookup();
  void Poll();
  void ShowAnswer();

  const UiState& ui_;
  int language_;
  AnalysisSource source_;
  int threads_;
  CardHolders cards_{};
  bool handsRead_ = false;
  std::vector<PairDescription> descriptions_;
  std::vector<PairAnswer> answers_;
  bool finished_ = false;
  int lookups_ = 0;

  // The lookup's thread and what it fills.
  std::unique_ptr<std::thread> thread_;
  std::atomic<bool> stop_{false}, ended_{false};
  std::atomic<int64_t> done_{0}, total_{0};
  std::vector<PairAnswer> running_;
  Status lookupStatus_ = Status::Ok();

  QLabel* firstLabel_;
  QLineEdit* first_;
  QLabel* seatLabel_;
  QComboBox* seat_;
  QLabel* partnerLabel_;
  QLineEdit* partner_;
  QLabel* countLabel_;
  QComboBox* count_;
  QLabel* vulnerabilityLabel_;
  QComboBox* vulnerability_;
  QLabel* scoringLabel_;
  QComboBox* scoring_;
  QLabel* error_;
  QTableWidget* counts_;
  QLabel* sentence_;
  QTableWidget* decisions_;
  QLabel* status_;
  QPushButton* copy_;
  QTimer typed_;
  QTimer poll_;
};

}  // namespace kestro::ui
