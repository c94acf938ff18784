// The window "When to bid" (Analysis › When to bid…): for a count and a population (a
// contract rule and a condition in dealer's input language), the expected gain per
// board of bidding game, small slam or grand slam against points, one curve per
// vulnerability with its 95% band and a zero line, at the scoring chosen; beneath it
// the points value from which bidding pays. The pass runs on a worker thread and is
// run again when the count or the population changes; the scoring and the decision
// only redraw. The chart is saved as PNG or SVG and copied like the other charts.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "base/interface_language.h"
#include "analysis/decisions/decision.h"
#include "analysis/pass/source.h"
#include "evaluation/contract_rule.h"
#include "language/expression.h"
#include "ui/decision/decision_chart.h"
#include "ui/decision/decision_worker.h"
#include "ui/shared/ui_state.h"

namespace kestro::ui {


class DecisionWindow : public QWidget {
  Q_OBJECT

 public:
  // Starts the pass of plain HCP under the tallies' rule at once.
  DecisionWindow(const UiState& ui, const AnalysisSource& source, int threads = 2);
  ~DecisionWindow() override;

  void Retranslate();

  // The choices, as the window's controls make them. A count is a name of the list
  // (HCP, Zar, (DL), ...); SetYourCount takes an expression instead ("" goes back to
  // the list). Changing the count, the rule or the condition starts a new pass.
  void SetCount(const QString& name);
  void SetYourCount(const QString& expression);
  void SetRule(ContractRule rule);
  void SetCondition(const QString& text);
  void SetScoring(Scoring scoring);
  void SetDecision(Decision decision);

  // Whether the last pass asked for has ended (or could not start: see the errors).
  bool Finished() const { return finished_; }
  const DecisionReport& report() const { return worker_.report(); }
  const DecisionPassResult& result() const { return worker_.result(); }
  // The compile error of the condition or of the user's count as the language prints it.
  QString ConditionError() const { return conditionError_->text(); }
  QString CountError() const { return countError_->text(); }
  QString AnswerText() const { return answers_->text(); }
  QString StatusText() const { return status_->text(); }
  QString CountName() const;

  QImage ChartImage() const;
  QByteArray ChartSvg() const;
  QString SaveChart();
  void CopyChart();
  DecisionChart* chart() const { return chart_; }

  // For tests: called when a pass ends.
  std::function<void()> onFinished;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void StartPass();
  void Poll();
  void OnPassEnded();
  void Redraw();
  void ShowStatus();
  Scoring CurrentScoring() const;
  Decision CurrentDecision() const;
  // Compiles the text; marks the error's place in the box and shows it, or clears both.
  bool Compile(const QString& text, const char* sourceName, QLabel* errorLabel, QPlainTextEdit* box,
               std::optional<language::Expression>& expression);

  const UiState& ui_;
  Language language_;
  AnalysisSource source_;
  int threads_;
  DecisionWorker worker_;
  bool finished_ = false;
  bool running_ = false;
  QString passCount_;  // the count of the pass shown

  QLabel* status_;
  QProgressBar* progress_;
  QLabel* countLabel_;
  QComboBox* countBox_;
  QLineEdit* yourCount_;
  QLabel* countError_;
  QLabel* ruleLabel_;
  QComboBox* ruleBox_;
  QLabel* conditionLabel_;
  QPlainTextEdit* conditionEdit_;
  QLabel* conditionError_;
  QLabel* scoringLabel_;
  QComboBox* scoringBox_;
  QLabel* decisionLabel_;
  QComboBox* decisionBox_;
  DecisionChart* chart_;
  QLabel* answers_;
  QLabel* note_;
  QPushButton* saveChart_;
  QPushButton* copyChart_;
  QTimer poll_;
  QTimer edited_;  // a pause after typing before the pass starts again
};

}  // namespace kestro::ui
