// The window "Ask a question" (Analysis › Ask a question…): how often pairs like these
// make a contract, asked with pickers instead of a language. The pickers (a range of
// any count, each hand's shape, the fit) write their parts of a condition in dealer's
// language into the box below them, which the user may also edit: a condition typed or
// pasted there sets the pickers it can and keeps the rest as typed, and is checked as it
// is typed. The contract rule, the declarer, the contract, the vulnerability and the
// scoring complete the question. The answer is one plain sentence that names its
// population, a second one with the expected score and the gain against the contract
// below, a table by points value and a chart of the make rate with its band.
//
// One pass of the decision pass (on a worker thread, the window polling it) answers
// every range, contract, vulnerability and scoring of the same pairs: only a change of
// the pairs themselves (the shapes, the fit, a clause typed, the count, the rule, the
// declarer, the library) starts another, after a short pause in typing, and a pass
// still running is cancelled for it.
#pragma once

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "analysis/pass/source.h"
#include "analysis/questions/question.h"
#include "evaluation/contract_rule.h"
#include "ui/question/question_chart.h"
#include "ui/shared/decision_worker.h"
#include "ui/shared/ui_state.h"

namespace kestro::ui {

class QuestionWindow : public QWidget {
  Q_OBJECT

 public:
  // Asks the window's first question at once: the pairs of 25 HCP, both hands balanced
  // or semi-balanced and no 8-card major fit, in 3NT.
  QuestionWindow(const UiState& ui, const AnalysisSource& source, int threads = 2);
  ~QuestionWindow() override;

  void Retranslate();
  // Another library (File › Open library…): the question is asked of it.
  void SetSource(const AnalysisSource& source);

  // The choices, as the window's controls make them.
  void SetCount(const QString& name);
  void SetYourCount(const QString& expression);
  void SetRange(std::optional<double> low, std::optional<double> high);
  void SetShape(int seat, HandShapeChoice shape);  // kNorth or kSouth
  void SetFit(FitChoice fit, int length = 8);
  void SetRule(ContractRule rule);
  void SetDeclarer(int seat);  // -1 the program's, kNorth, kSouth
  void SetGoal(const QuestionGoal& goal);
  void SetVulnerable(bool vulnerable);
  void SetScoring(Scoring scoring);
  // A condition as typed or pasted: checked and read at once, without the pause.
  void SetConditionText(const QString& text);

  QString ConditionText() const;
  // The pickers as they stand, with the clauses kept as typed.
  const QuestionCondition& Condition() const { return condition_; }
  QuestionGoal Goal() const;
  ContractRule Rule() const;
  QString ConditionError() const { return conditionError_->text(); }
  QString CountName() const;

  // Whether the last pass asked for has ended (or could not start).
  bool Finished() const { return finished_; }
  // The pass shown: its tally and the answer to the question as it stands.
  const QuestionAnswer& answer() const { return answer_; }
  const DecisionPassResult& result() const { return worker_.result(); }
  // How many passes were started since the window opened.
  int Passes() const { return passes_; }
  QString Sentence() const { return sentence_->text(); }
  QString ScoreText() const { return score_->text(); }
  QString StatusText() const { return status_->text(); }

  QTableView* table() const { return table_; }
  QStandardItemModel* model() const { return model_; }
  QuestionChart* chart() const { return chart_; }
  // The sentence, the score and the table as copied; the caption of the picture.
  QString CopyText() const;
  QStringList PictureCaption() const;
  void Copy();
  QString SaveCsv();
  QString SavePicture();
  void CopyPicture();

  // For tests: called when a pass ends and the answer is shown.
  std::function<void()> onFinished;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void WireControls();
  // A picker changed: its part of the condition is written into the box.
  void PickersChanged();
  // The box changed: compiled; when it compiles, the pickers follow it.
  void ReadConditionBox();
  // Starts a pass when the pairs asked about differ from the last pass's, else answers
  // from the last pass.
  void Ask();
  void Poll();
  void OnPassEnded();
  // The answer of the tally shown to the question as the pickers stand.
  void ShowAnswer();
  void ShowStatus();
  void ShowPickers();
  void ShowConditionError();
  void ConfigureRange();
  void RelabelGoals();
  CountId CurrentCount(bool* user) const;
  CountExpression CurrentCountExpression() const;
  bool CountIsHcp() const;

  const UiState& ui_;
  int language_;
  AnalysisSource source_;
  int threads_;
  DecisionWorker worker_;
  QuestionCondition condition_;
  bool updating_ = false;  // the pickers or the box are being set by the window itself
  bool finished_ = false, running_ = false;
  // The error of the box as typed, marked in it until the text compiles.
  std::optional<language::SourceError> conditionFault_;
  QString rangeUnits_;  // the units of the range's values: a count of other units clears it
  int passes_ = 0;
  QString passKey_;    // what the pass shown (or running) asked
  QString countShown_;  // the count of the pass shown
  DecisionTally tally_;
  bool haveTally_ = false;
  QuestionAnswer answer_;

  QLabel* status_;
  QProgressBar* progress_;
  QLabel* countLabel_;
  QComboBox* countBox_;
  QLineEdit* yourCount_;
  QLabel* pointsLabel_;
  QDoubleSpinBox* low_;
  QLabel* toLabel_;
  QDoubleSpinBox* high_;
  QLabel* northLabel_;
  QComboBox* northBox_;
  QLabel* southLabel_;
  QComboBox* southBox_;
  QLabel* fitLabel_;
  QComboBox* fitBox_;
  QSpinBox* fitLength_;
  QLabel* ruleLabel_;
  QComboBox* ruleBox_;
  QLabel* declarerLabel_;
  QComboBox* declarerBox_;
  QLabel* contractLabel_;
  QComboBox* goalBox_;
  QSpinBox* tricks_;
  QLabel* vulnerabilityLabel_;
  QComboBox* vulnerabilityBox_;
  QLabel* scoringLabel_;
  QComboBox* scoringBox_;
  QLabel* conditionLabel_;
  QPlainTextEdit* conditionEdit_;
  QLabel* conditionError_;
  QLabel* noForm_;
  QLabel* sentence_;
  QLabel* score_;
  QTableView* table_;
  QStandardItemModel* model_;
  QuestionChart* chart_;
  QLabel* note_;
  QPushButton* copy_;
  QPushButton* saveCsv_;
  QPushButton* savePicture_;
  QPushButton* copyPicture_;
  QSplitter* parts_ = nullptr;  // the pickers above, the answer below
  bool splitSet_ = false;
  bool narrow_ = false;  // a screen too narrow for three pickers a row
  QTimer poll_;
  QTimer typed_;  // a pause after typing before the box is read
};

}  // namespace kestro::ui
