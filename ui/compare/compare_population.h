// The comparison window's boxes that choose its hands and add counts of the user's own:
// a condition of several lines in dealer's language, the contract rule, and one count a
// line (NAME = EXPR). Both boxes are compiled as the user types; an error is marked at
// its place in the box and told below it, and Compare is offered only when both
// compile. Compare hands the population and the counts to the window, which runs its
// pass again over them.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "base/interface_language.h"
#include "analysis/populations/population.h"
#include "analysis/counts/user_count.h"

namespace kestro::ui {

class PopulationBox : public QWidget {
  Q_OBJECT

 public:
  explicit PopulationBox(QWidget* parent = nullptr);

  void Retranslate(Language language);

  // Whether both boxes compile; then Chosen() and Counts() are what they say.
  bool Valid() const { return conditionOk_ && countsOk_; }
  const Population& Chosen() const { return population_; }
  const std::vector<UserCount>& Counts() const { return counts_; }
  // Whether the hands or counts differ from the program's own.
  bool Own() const { return !population_.IsDefault() || !counts_.empty(); }

  QPlainTextEdit* conditionEdit() const { return condition_; }
  QPlainTextEdit* countsEdit() const { return countsEdit_; }
  QComboBox* ruleBox() const { return rule_; }
  QPushButton* applyButton() const { return apply_; }
  QLabel* conditionMessage() const { return conditionMessage_; }
  QLabel* countsMessage() const { return countsMessage_; }
  // The place marked in a box (line and column from 1), or 0, 0 when none is.
  static QPair<int, int> MarkedPlace(const QPlainTextEdit& box);

 signals:
  void Applied();

 private:
  void Check();

  Language language_ = Language::kEnglish;
  QLabel* conditionLabel_;
  QPlainTextEdit* condition_;
  QLabel* conditionMessage_;
  QLabel* ruleLabel_;
  QComboBox* rule_;
  QLabel* countsLabel_;
  QPlainTextEdit* countsEdit_;
  QLabel* countsMessage_;
  QPushButton* apply_;
  QLabel* note_;
  bool conditionOk_ = true, countsOk_ = true;
  Population population_;
  std::vector<UserCount> counts_;
};

}  // namespace kestro::ui
