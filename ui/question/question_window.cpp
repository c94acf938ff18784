/*
 * Shows how often a bridge contract makes on the hands that meet a condition, as a sentence, a
 * table and a chart. The condition is held once, in condition_, and edited in two ways: a picker
 * change is read into it and rewrites the text box, while typed text is parsed into it after a
 * short pause and moves the pickers. Both ways end in Ask, which starts a background pass over the
 * deal library only when its key differs from the last one; a timer polls that pass and its tally
 * is kept. Goal, vulnerability, scoring and range are then worked out from the kept tally. The
 * flag updating_ marks changes made by the code itself, so that the signals they raise do not
 * start the cycle again.
 */
#include "ui/question/question_window.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <variant>

#include "analysis/counts/count_id.h"
#include "analysis/decisions/hand_expression.h"
#include "base/number_text.h"
#include "ui/question/question_sentence.h"
#include "ui/question/question_table.h"
#include "ui/question/question_texts.h"
#include "ui/shared/chart_picture.h"
#include "ui/shared/export.h"
#include "ui/shared/source_marks.h"

namespace kestro::ui {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The contract box: levels 1 to 7, then game, the slams and a number of tricks.
constexpr int kGameItem = 7, kSmallSlamItem = 8, kGrandSlamItem = 9, kTricksItem = 10, kGoalItems = 11;

// The pause after a keystroke in the box before it is read: short enough that the
// answer follows within half a second of the last change, long enough that a word
// typed is read once.
constexpr int kTypingPauseMilliseconds = 150;

// The index is also the row in ruleBox_, which Rule() maps back through the same array. A rule not
// in the array gives 0, the first row.
int RuleIndex(ContractRule rule) {
  for (int i = 0; i < kContractRules; ++i)
    if (kAllContractRules[i] == rule) return i;
  return 0;
}

// The first question: 25 HCP, both hands balanced or semi-balanced, no 8-card major
// fit, every pair in notrump: how often does 3NT make?
QuestionCondition FirstCondition() {
  QuestionCondition condition;
  condition.low = condition.high = 25;
  condition.north = condition.south = HandShapeChoice::kBalancedOrSemiBalanced;
  condition.fit = FitChoice::kNoMajorFit;
  return condition;
}

// The box asks for room for eight characters instead of its longest item, so long texts in either
// language do not widen the grid.
void Compact(QComboBox* box) {
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(8);
}

}  // namespace

// The order matters: the controls exist before they are wired, the rule and goal are set under
// updating_ so that no pass starts early, and PickersChanged comes last to write the condition
// text and start the first pass.
QuestionWindow::QuestionWindow(const UiState& ui, const AnalysisSource& source, int threads)
    : QWidget(nullptr, Qt::Window), ui_(ui), language_(ui.language == Language::kJapanese ? 1 : 0), source_(source), threads_(threads) {
  // Closing the window deletes it, so whoever created it must not use the pointer after a close.
  setAttribute(Qt::WA_DeleteOnClose);
  // The pass reads the cards: never the evaluation cache.
  source_.useCache = false;
  BuildControls();
  WireControls();
  condition_ = FirstCondition();
  updating_ = true;
  ruleBox_->setCurrentIndex(RuleIndex(ContractRule::kNotrump));
  // Item 2 is level 3, which under the notrump rule reads 3NT. Leaving item 0 also runs the goal
  // handler, which disables the trick count.
  goalBox_->setCurrentIndex(2);
  updating_ = false;
  // The first call finds rangeUnits_ empty and therefore keeps the range of 25 set by
  // FirstCondition.
  ConfigureRange();
  ShowPickers();
  Retranslate();
  PickersChanged();
}

// A window deleted without being closed gets no closeEvent, so the pass is cancelled here too.
QuestionWindow::~QuestionWindow() { worker_.Cancel(); }

// Creates and lays out the widgets without connecting anything, so filling them sets off no
// handler. Labels and most items stay blank until Retranslate gives them their texts.
void QuestionWindow::BuildControls() {
  resize(1000, 740);
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  progress_ = new QProgressBar(this);
  // Progress is counted in thousandths; Poll scales the deals read to this range.
  progress_->setRange(0, 1000);
  progress_->setMaximumWidth(160);

  countLabel_ = new QLabel(this);
  countBox_ = new QComboBox(this);
  // These names are not translated: CurrentCount parses the text of the chosen item to find the
  // count.
  for (const NamedCount count : kAllNamedCounts) countBox_->addItem(QString::fromLatin1(NamedCountName(count)));
  for (int combination = 0; combination < kCombinations; ++combination)
    countBox_->addItem(QString::fromStdString(CountId::Combination(combination).Name()));
  yourCount_ = new QLineEdit(this);
  pointsLabel_ = new QLabel(this);
  low_ = new QDoubleSpinBox(this);
  toLabel_ = new QLabel(this);
  high_ = new QDoubleSpinBox(this);
  northLabel_ = new QLabel(this);
  northBox_ = new QComboBox(this);
  southLabel_ = new QLabel(this);
  southBox_ = new QComboBox(this);
  // Blank rows hold the places. A row's index is the value of its HandShapeChoice, so the order of
  // the texts must follow the enum; the fit and scoring boxes work the same way.
  for (int i = 0; i < kHandShapeChoices; ++i) {
    northBox_->addItem(QString());
    southBox_->addItem(QString());
  }
  fitLabel_ = new QLabel(this);
  fitBox_ = new QComboBox(this);
  for (int i = 0; i < kFitChoices; ++i) fitBox_->addItem(QString());
  fitLength_ = new QSpinBox(this);
  // A suit has 13 cards, which bounds the length of a fit.
  fitLength_->setRange(1, 13);
  fitLength_->setValue(8);
  ruleLabel_ = new QLabel(this);
  ruleBox_ = new QComboBox(this);
  for (int i = 0; i < kContractRules; ++i) ruleBox_->addItem(QString());
  declarerLabel_ = new QLabel(this);
  declarerBox_ = new QComboBox(this);
  // Row 0 leaves the declarer open, row 1 is North and row 2 is South; Ask and ShowAnswer turn
  // them into -1, kNorth and kSouth.
  for (int i = 0; i < 3; ++i) declarerBox_->addItem(QString());
  contractLabel_ = new QLabel(this);
  goalBox_ = new QComboBox(this);
  for (int i = 0; i < kGoalItems; ++i) goalBox_->addItem(QString());
  tricks_ = new QSpinBox(this);
  tricks_->setRange(1, 13);
  tricks_->setValue(9);
  vulnerabilityLabel_ = new QLabel(this);
  vulnerabilityBox_ = new QComboBox(this);
  for (int i = 0; i < kVulnerabilities; ++i) vulnerabilityBox_->addItem(QString());
  scoringLabel_ = new QLabel(this);
  scoringBox_ = new QComboBox(this);
  for (int i = 0; i < kScorings; ++i) scoringBox_->addItem(QString());
  for (QComboBox* box :
       {countBox_, northBox_, southBox_, fitBox_, ruleBox_, declarerBox_, goalBox_, vulnerabilityBox_, scoringBox_})
    Compact(box);
  conditionLabel_ = new QLabel(this);
  conditionEdit_ = new QPlainTextEdit(this);
  conditionEdit_->setTabChangesFocus(true);
  // The box may be between about two and six lines of text high.
  conditionEdit_->setMinimumHeight(conditionEdit_->fontMetrics().lineSpacing() * 2 + 10);
  conditionEdit_->setMaximumHeight(conditionEdit_->fontMetrics().lineSpacing() * 6 + 10);
  conditionError_ = new QLabel(this);
  conditionError_->setStyleSheet(QStringLiteral("color: #c00000"));
  conditionError_->setWordWrap(true);
  conditionError_->hide();
  noForm_ = new QLabel(this);
  noForm_->setWordWrap(true);
  noForm_->hide();
  sentence_ = new QLabel(this);
  sentence_->setWordWrap(true);
  sentence_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont bold = sentence_->font();
  bold.setBold(true);
  sentence_->setFont(bold);
  score_ = new QLabel(this);
  score_->setWordWrap(true);
  score_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  model_ = new QStandardItemModel(this);
  table_ = new QTableView(this);
  table_->setModel(model_);
  table_->setTabKeyNavigation(false);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().lineSpacing() + 6);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setMinimumSize(200, 100);
  chart_ = new QuestionChart(this);
  note_ = new QLabel(this);
  note_->setWordWrap(true);
  copy_ = new QPushButton(this);
  saveCsv_ = new QPushButton(this);
  savePicture_ = new QPushButton(this);
  copyPicture_ = new QPushButton(this);
  // ShowAnswer enables the four together once there is a tally. The menu and the copy and save
  // methods test the same state, so it also governs the shortcuts.
  for (QPushButton* button : {copy_, saveCsv_, savePicture_, copyPicture_}) button->setEnabled(false);

  countLabel_->setBuddy(countBox_);
  pointsLabel_->setBuddy(low_);
  northLabel_->setBuddy(northBox_);
  southLabel_->setBuddy(southBox_);
  fitLabel_->setBuddy(fitBox_);
  ruleLabel_->setBuddy(ruleBox_);
  declarerLabel_->setBuddy(declarerBox_);
  contractLabel_->setBuddy(goalBox_);
  vulnerabilityLabel_->setBuddy(vulnerabilityBox_);
  scoringLabel_->setBuddy(scoringBox_);
  conditionLabel_->setBuddy(conditionEdit_);

  // The pickers in a grid of three pairs of label and field a row, or of two on a
  // narrow screen (1024 × 768 at scale 1.5), where three would not fit its width.
  const auto field = [this](std::initializer_list<QWidget*> widgets, bool stretchLast) {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Without stretchLast the first widget takes the spare width: in the contract field goalBox_
    // grows and tricks_ keeps its size. With it, an empty stretch at the end takes the width and
    // the range boxes stay together.
    for (QWidget* widget : widgets) row->addWidget(widget, widget == *widgets.begin() && !stretchLast ? 1 : 0);
    if (stretchLast) row->addStretch(1);
    return box;
  };
  const std::pair<QLabel*, QWidget*> groups[] = {
      {northLabel_, northBox_},
      {southLabel_, southBox_},
      {fitLabel_, field({fitBox_, fitLength_}, false)},
      {pointsLabel_, field({low_, toLabel_, high_}, true)},
      {ruleLabel_, ruleBox_},
      {contractLabel_, field({goalBox_, tricks_}, false)},
      {declarerLabel_, declarerBox_},
      {vulnerabilityLabel_, vulnerabilityBox_},
      {scoringLabel_, scoringBox_},
  };
  const QScreen* screen = QGuiApplication::primaryScreen();
  // A width of 1024 at scale 1.5 is about 683 logical pixels, under 900, so the grid has two pairs
  // a row. With no screen known it has three.
  const int columns = screen != nullptr && screen->availableGeometry().width() < 900 ? 2 : 3;
  auto* pickers = new QGridLayout;
  pickers->setHorizontalSpacing(6);
  pickers->setVerticalSpacing(4);
  auto* countRow = new QHBoxLayout;
  countRow->addWidget(countBox_);
  countRow->addWidget(yourCount_, 1);
  pickers->addWidget(countLabel_, 0, 0);
  // The field spans what the label leaves: with three pairs the grid has six columns and the field
  // covers five.
  pickers->addLayout(countRow, 0, 1, 1, 2 * columns - 1);
  int place = 0;
  for (const auto& [label, widget] : groups) {
    // Row 0 belongs to the count. With three pairs a row, place 4 (the rule) goes to row 2, its
    // label in column 2 and its box in column 3.
    const int row = 1 + place / columns, column = 2 * (place % columns);
    pickers->addWidget(label, row, column);
    pickers->addWidget(widget, row, column + 1);
    ++place;
  }
  // Only the field columns share the spare width; the label columns stay as wide as their texts.
  for (int column = 0; column < columns; ++column) pickers->setColumnStretch(2 * column + 1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(copy_);
  buttons->addWidget(saveCsv_);
  buttons->addWidget(savePicture_);
  buttons->addWidget(copyPicture_);
  buttons->addWidget(status_, 1);
  buttons->addWidget(progress_);

  // Created without a parent, since the scroll area takes ownership of it in setWidget.
  auto* upper = new QWidget;
  auto* upperLayout = new QVBoxLayout(upper);
  upperLayout->setContentsMargins(0, 0, 0, 0);
  upperLayout->addLayout(pickers);
  upperLayout->addWidget(conditionLabel_);
  upperLayout->addWidget(conditionEdit_, 1);
  upperLayout->addWidget(conditionError_);
  upperLayout->addWidget(noForm_);
  auto* results = new QSplitter(Qt::Horizontal, this);
  results->addWidget(table_);
  results->addWidget(chart_);
  results->setStretchFactor(0, 1);
  results->setStretchFactor(1, 1);
  results->setChildrenCollapsible(false);
  // The answer: the sentence always in sight above its table and chart.
  auto* lower = new QWidget;
  auto* lowerLayout = new QVBoxLayout(lower);
  lowerLayout->setContentsMargins(0, 0, 0, 0);
  lowerLayout->setSpacing(4);
  lowerLayout->addWidget(sentence_);
  lowerLayout->addWidget(score_);
  lowerLayout->addWidget(results, 1);

  // The pickers, the box and the sentence above; the table and the chart below take the
  // rest, and the line between them can be moved.
  auto* parts = new QSplitter(Qt::Vertical, this);
  // On a short screen the upper part scrolls rather than squeeze the answer out.
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(upper);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // With no horizontal bar, anything wider than the view could not be reached, so the pickers must
  // fit the width through the number of columns chosen above.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  parts->addWidget(scroll);
  parts->addWidget(lower);
  parts_ = parts;
  // On a narrow screen the note is the sentence's tooltip, which leaves the answer room.
  narrow_ = columns == 2;
  // When the window grows, the added height goes to the answer and the pickers keep theirs.
  parts->setStretchFactor(0, 0);
  parts->setStretchFactor(1, 1);
  parts->setChildrenCollapsible(false);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  layout->addWidget(parts, 1);
  layout->addLayout(buttons);
  layout->addWidget(note_);
}

// A change costs as much as it must. Count, range, shapes and fit alter the condition and go
// through PickersChanged; rule and declarer leave the condition text alone and go straight to Ask;
// goal, tricks, vulnerability and scoring only need ShowAnswer on the tally at hand.
void QuestionWindow::WireControls() {
  const auto picked = [this] {
    if (!updating_) PickersChanged();
  };
  const auto answered = [this] {
    if (!updating_) Ask();
  };
  connect(countBox_, &QComboBox::currentIndexChanged, this, [this] {
    // An expression typed by the user takes the place of the listed count, so a new choice in the
    // list changes nothing while there is one.
    if (updating_ || !yourCount_->text().trimmed().isEmpty()) return;
    ConfigureRange();
    PickersChanged();
  });
  // textEdited comes only from the user's typing, not from setText, so no updating_ test is needed
  // here.
  connect(yourCount_, &QLineEdit::textEdited, this, [this] { typed_.start(); });
  connect(low_, &QDoubleSpinBox::valueChanged, this, picked);
  connect(high_, &QDoubleSpinBox::valueChanged, this, picked);
  connect(northBox_, &QComboBox::currentIndexChanged, this, picked);
  connect(southBox_, &QComboBox::currentIndexChanged, this, picked);
  connect(fitBox_, &QComboBox::currentIndexChanged, this, picked);
  connect(fitLength_, &QSpinBox::valueChanged, this, picked);
  connect(ruleBox_, &QComboBox::currentIndexChanged, this, [this] {
    // Runs even under updating_, because the names of the goals must match the rule whoever set
    // it.
    RelabelGoals();
    if (!updating_) Ask();
  });
  connect(declarerBox_, &QComboBox::currentIndexChanged, this, answered);
  connect(goalBox_, &QComboBox::currentIndexChanged, this, [this] {
    // Also outside the updating_ test: the trick count is open to change only while the goal is a
    // number of tricks.
    tricks_->setEnabled(goalBox_->currentIndex() == kTricksItem);
    if (!updating_) ShowAnswer();
  });
  connect(tricks_, &QSpinBox::valueChanged, this, [this] {
    if (!updating_) ShowAnswer();
  });
  connect(vulnerabilityBox_, &QComboBox::currentIndexChanged, this, [this] {
    if (!updating_) ShowAnswer();
  });
  connect(scoringBox_, &QComboBox::currentIndexChanged, this, [this] {
    if (!updating_) ShowAnswer();
  });
  connect(conditionEdit_, &QPlainTextEdit::textChanged, this, [this] {
    if (!updating_) typed_.start();
  });
  // Starting a running timer begins its interval anew, so the pause is measured from the last
  // keystroke.
  typed_.setSingleShot(true);
  typed_.setInterval(kTypingPauseMilliseconds);
  connect(&typed_, &QTimer::timeout, this, [this] {
    // The user's count changed, or the box: both are read again.
    ConfigureRange();
    // The limits of the range boxes must be in place first: ReadConditionBox ends by showing its
    // values in them, and a spin box cuts a value to its limits.
    ReadConditionBox();
  });
  connect(&poll_, &QTimer::timeout, this, &QuestionWindow::Poll);
  connect(copy_, &QPushButton::clicked, this, &QuestionWindow::Copy);
  connect(saveCsv_, &QPushButton::clicked, this, [this] { SaveCsv(); });
  connect(savePicture_, &QPushButton::clicked, this, [this] { SavePicture(); });
  connect(copyPicture_, &QPushButton::clicked, this, &QuestionWindow::CopyPicture);
  auto* copy = new QShortcut(QKeySequence::Copy, table_);
  connect(copy, &QShortcut::activated, this, &QuestionWindow::Copy);
  auto* copyChart = new QShortcut(QKeySequence::Copy, chart_);
  connect(copyChart, &QShortcut::activated, this, &QuestionWindow::CopyPicture);
  auto* save = new QShortcut(QKeySequence::Save, this);
  connect(save, &QShortcut::activated, this, [this] { SaveCsv(); });
  table_->installEventFilter(this);
  chart_->installEventFilter(this);
}

// The split is set on the first show only, so a line the user has moved stays where it is when the
// window is shown again.
void QuestionWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (splitSet_) return;
  splitSet_ = true;
  // The pickers as tall as they need, but never more than half: the answer has the rest.
  const int total = parts_->height();
  // With a height of 600, pickers that ask for 250 get 250 and leave 350; pickers that ask for 400
  // get 300.
  const int upper = std::min(parts_->widget(0)->sizeHint().height(), total / 2);
  parts_->setSizes({upper, total - upper});
}

void QuestionWindow::closeEvent(QCloseEvent* event) {
  worker_.Cancel();
  event->accept();
}

bool QuestionWindow::eventFilter(QObject* watched, QEvent* event) {
  // The right-click menus offer what the buttons do.
  if ((watched == table_ || watched == chart_) && event->type() == QEvent::ContextMenu) {
    // The event is swallowed while there is nothing to take out. One button stands for all, as
    // ShowAnswer switches them together.
    if (!copy_->isEnabled()) return true;
    const ExportTexts& texts = ExportText(ui_.language);
    QMenu menu(static_cast<QWidget*>(watched));
    if (watched == table_) {
      menu.addAction(texts.copy, this, &QuestionWindow::Copy)->setShortcut(QKeySequence::Copy);
      menu.addAction(texts.saveCsv, this, [this] { SaveCsv(); })->setShortcut(QKeySequence::Save);
    } else {
      menu.addAction(texts.savePicture, this, [this] { SavePicture(); });
      menu.addAction(texts.copyPicture, this, &QuestionWindow::CopyPicture)->setShortcut(QKeySequence::Copy);
    }
    menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Reads the language again and renews the texts in place. Replacing item texts keeps the chosen
// rows, so no pass starts; the closing ShowAnswer builds the sentence, table and chart anew from
// the kept tally.
void QuestionWindow::Retranslate() {
  language_ = ui_.language == Language::kJapanese ? 1 : 0;
  const QuestionTexts& texts = kQuestionTexts[language_];
  setWindowTitle(Text(texts.caption));
  countLabel_->setText(Text(texts.count));
  yourCount_->setPlaceholderText(Text(texts.yourCount));
  pointsLabel_->setText(Text(texts.points));
  toLabel_->setText(Text(texts.to));
  low_->setSpecialValueText(Text(texts.any));
  high_->setSpecialValueText(Text(texts.any));
  northLabel_->setText(Text(texts.north));
  southLabel_->setText(Text(texts.south));
  for (int i = 0; i < kHandShapeChoices; ++i) {
    northBox_->setItemText(i, Text(texts.shapes[i]));
    southBox_->setItemText(i, Text(texts.shapes[i]));
  }
  fitLabel_->setText(Text(texts.fit));
  for (int i = 0; i < kFitChoices; ++i) fitBox_->setItemText(i, Text(texts.fits[i]));
  fitLength_->setSuffix(QStringLiteral(" ") + Text(texts.cards));
  ruleLabel_->setText(Text(texts.rule));
  for (int i = 0; i < kContractRules; ++i) ruleBox_->setItemText(i, Text(texts.rules[i]));
  declarerLabel_->setText(Text(texts.declarer));
  for (int i = 0; i < 3; ++i) declarerBox_->setItemText(i, Text(texts.declarers[i]));
  contractLabel_->setText(Text(texts.contract));
  tricks_->setSuffix(QStringLiteral(" ") + Text(texts.tricksSuffix));
  RelabelGoals();
  vulnerabilityLabel_->setText(Text(texts.vulnerability));
  for (int i = 0; i < kVulnerabilities; ++i) vulnerabilityBox_->setItemText(i, Text(texts.vulnerabilities[i]));
  scoringLabel_->setText(Text(texts.scoring));
  for (int i = 0; i < kScorings; ++i) scoringBox_->setItemText(i, Text(texts.scorings[i]));
  conditionLabel_->setText(Text(texts.condition));
  conditionEdit_->setPlaceholderText(Text(texts.conditionHint));
  copy_->setText(Text(texts.copy));
  saveCsv_->setText(Text(texts.saveCsv));
  savePicture_->setText(Text(texts.savePicture));
  copyPicture_->setText(Text(texts.copyPicture));
  note_->setText(Text(texts.note));
  note_->setVisible(!narrow_);
  sentence_->setToolTip(narrow_ ? Text(texts.note) : QString());
  ShowConditionError();
  // Only the wording is renewed here; Ask decides whether the label is visible.
  noForm_->setText(Text(texts.noForm).arg(CountName()));
  ShowStatus();
  ShowAnswer();
}

// Brings the mark in the box and the line below it into step with conditionFault_. It has to run
// after each change of that field, and again after a change of language.
void QuestionWindow::ShowConditionError() {
  MarkSourceError(*conditionEdit_, conditionFault_ ? &*conditionFault_ : nullptr);
  if (!conditionFault_) {
    conditionError_->clear();
    conditionError_->hide();
    return;
  }
  conditionError_->setText(Text(kQuestionTexts[language_].conditionError)
                               .arg(conditionFault_->line)
                               .arg(conditionFault_->column)
                               .arg(QString::fromStdString(conditionFault_->message)));
  conditionError_->show();
}

void QuestionWindow::RelabelGoals() {
  const QuestionTexts& texts = kQuestionTexts[language_];
  const ContractRule rule = Rule();
  // A rule of one strain names its bids (3NT, 4♠); the others their levels.
  const bool oneStrain = rule == ContractRule::kNotrump || rule == ContractRule::kSpades ||
                         rule == ContractRule::kHearts || rule == ContractRule::kDiamonds || rule == ContractRule::kClubs;
  // Level n sits in row n - 1, as Goal() expects: under notrump row 2 reads as the name of a level
  // 3 contract.
  for (int level = 1; level <= 7; ++level)
    goalBox_->setItemText(level - 1, oneStrain ? ContractName(rule, QuestionGoal{GoalKind::kLevel, level}, language_)
                                               : Text(texts.levelOf).arg(level));
  goalBox_->setItemText(kGameItem, Text(texts.game));
  goalBox_->setItemText(kSmallSlamItem, Text(texts.smallSlam));
  goalBox_->setItemText(kGrandSlamItem, Text(texts.grandSlam));
  goalBox_->setItemText(kTricksItem, Text(texts.tricks));
}

// Takes another library and asks the same question of it. The copy brings its own useCache, which
// has to be switched off again.
void QuestionWindow::SetSource(const AnalysisSource& source) {
  source_ = source;
  source_.useCache = false;
  // The key knows the library only by its paths, so it is emptied to force a new pass even when
  // the paths are the same.
  passKey_.clear();
  Ask();
}

// ---- The choices ----

CountId QuestionWindow::CurrentCount(bool* user) const {
  // Text that is only spaces counts as no expression, and the list then decides.
  const bool own = !yourCount_->text().trimmed().isEmpty();
  if (user) *user = own;
  // This id only fills the place. Callers look at the user flag first and take the expression from
  // yourCount_.
  if (own) return CountId::User(0, "count");
  const Result<CountSelection> selection = ParseCountSelection(countBox_->currentText().toStdString());
  if (selection) {
    const std::vector<CountId> counts = selection->Counts();
    if (!counts.empty()) return counts.front();
  }
  // The fallback when the chosen name does not parse or selects no count.
  return CountId::Named(NamedCount::kHcp);
}

// The name serves for display and is also part of the pass key in Ask, so a different expression
// leads to a new pass.
QString QuestionWindow::CountName() const {
  bool user = false;
  CurrentCount(&user);
  return user ? yourCount_->text().trimmed() : countBox_->currentText();
}

bool QuestionWindow::CountIsHcp() const {
  bool user = false;
  const CountId id = CurrentCount(&user);
  // Combination 0 is treated as HCP as well as the named count. A typed expression is not, even if
  // it would count the same.
  return !user && ((id.named && id.evaluation == NamedCount::kHcp) || (!id.named && id.combination == 0));
}

// The expression in the result can be empty. The condition text then cannot hold a range, which
// Ask tells the user and ReadConditionBox allows for.
CountExpression QuestionWindow::CurrentCountExpression() const {
  bool user = false;
  const CountId id = CurrentCount(&user);
  return user ? UserCountExpression(yourCount_->text().toStdString()) : CountExpressionOf(id);
}

// Fits the two range boxes to the scale of the current count. It must run whenever the count
// changes and before values are shown in the boxes.
void QuestionWindow::ConfigureRange() {
  bool user = false;
  const CountId id = CurrentCount(&user);
  const CountScale scale = user ? DecisionCount::UserCountScale() : DecisionCount::Of(id).scale;
  // The scale is the number of steps in one unit: 1 gives whole numbers, 2 gives steps of 0.5 and
  // 100 gives steps of 0.01.
  const double step = 1.0 / scale.scale;
  const double lowest = scale.Value(0), highest = scale.Value(scale.bins - 1);
  updating_ = true;
  for (QDoubleSpinBox* box : {low_, high_}) {
    // The decimals are set before the limits, because the box rounds its limits to the decimals in
    // force.
    box->setDecimals(scale.scale == 1 ? 0 : scale.scale <= 10 ? 1 : 2);
    box->setSingleStep(step);
    // One step below the lowest value is "any": that end of the range is open.
    box->setRange(lowest - step, highest);
  }
  // The range stays in points between HCP and the option combinations; another count
  // has other units.
  const QString units = user ? QStringLiteral("user:") + yourCount_->text().trimmed()
                             : (!id.named || id.evaluation == NamedCount::kHcp) ? QStringLiteral("points")
                                                                               : countBox_->currentText();
  // Going from HCP to a combination keeps the range, since both are in points. Going to another
  // named count opens both ends, and so does each change of a typed expression, whose text is part
  // of the units.
  if (!rangeUnits_.isEmpty() && units != rangeUnits_) condition_.low = condition_.high = std::nullopt;
  rangeUnits_ = units;
  updating_ = false;
  // New limits may have altered the values in the boxes, so they are written again from
  // condition_, which holds the true ones.
  ShowPickers();
}

// Writes condition_ into the pickers, the reverse of what PickersChanged does.
void QuestionWindow::ShowPickers() {
  // The flag does not nest: it is false when this method returns, so a caller that still needs it
  // must set it again.
  updating_ = true;
  const auto set = [](QDoubleSpinBox* box, std::optional<double> value) {
    // An open end is stored as the lowest position of the box, which shows the special text for
    // any value.
    box->setValue(value ? *value : box->minimum());
  };
  set(low_, condition_.low);
  set(high_, condition_.high);
  northBox_->setCurrentIndex(static_cast<int>(condition_.north));
  southBox_->setCurrentIndex(static_cast<int>(condition_.south));
  fitBox_->setCurrentIndex(static_cast<int>(condition_.fit));
  fitLength_->setValue(condition_.fitLength);
  // Only these two kinds of fit use a length, so for the others the number stays visible but
  // cannot be edited.
  const bool withLength = condition_.fit == FitChoice::kLongestFitOf || condition_.fit == FitChoice::kFitOfAtLeast;
  fitLength_->setEnabled(withLength);
  updating_ = false;
}

QuestionGoal QuestionWindow::Goal() const {
  const int item = goalBox_->currentIndex();
  QuestionGoal goal;
  if (item >= 0 && item < 7) {
    goal.kind = GoalKind::kLevel;
    goal.level = item + 1;
  } else if (item == kGameItem) {
    goal.kind = GoalKind::kGame;
  } else if (item == kSmallSlamItem) {
    goal.kind = GoalKind::kSmallSlam;
  } else if (item == kGrandSlamItem) {
    goal.kind = GoalKind::kGrandSlam;
  } else {
    // The last branch takes the trick item and also an index of -1, when nothing is chosen.
    goal.kind = GoalKind::kTricks;
    goal.tricks = tricks_->value();
  }
  return goal;
}

ContractRule QuestionWindow::Rule() const {
  // The clamp turns -1, no row chosen, into the first rule.
  return kAllContractRules[std::clamp(ruleBox_->currentIndex(), 0, kContractRules - 1)];
}

void QuestionWindow::SetCount(const QString& name) {
  // Cleared first, because the handler of countBox_ does nothing while an expression is there.
  yourCount_->clear();
  const int index = countBox_->findText(name);
  if (index < 0) return;
  // Choosing the row already current raises no signal, so the work of the handler is done here.
  if (index == countBox_->currentIndex()) {
    ConfigureRange();
    PickersChanged();
  } else {
    countBox_->setCurrentIndex(index);
  }
}

void QuestionWindow::SetYourCount(const QString& expression) {
  yourCount_->setText(expression);
  // A pause still running from earlier typing would read the same controls a second time; the new
  // expression is taken at once instead.
  typed_.stop();
  ConfigureRange();
  PickersChanged();
}

// The values pass through the spin boxes and are read back, so condition_ ends up with them cut to
// the limits and rounded to the decimals of the count. With a lowest value of 0 and a step of 1, a
// low end of -1 becomes an open end.
void QuestionWindow::SetRange(std::optional<double> low, std::optional<double> high) {
  condition_.low = low;
  condition_.high = high;
  ShowPickers();
  PickersChanged();
}

void QuestionWindow::SetShape(int seat, HandShapeChoice shape) {
  (seat == kSouth ? southBox_ : northBox_)->setCurrentIndex(static_cast<int>(shape));
}

void QuestionWindow::SetFit(FitChoice fit, int length) {
  // The length is set silently so that length and fit together cause one update, not two.
  updating_ = true;
  fitLength_->setValue(length);
  updating_ = false;
  // An unchanged row raises no signal, yet the length may be new, so the update is called
  // directly.
  if (fitBox_->currentIndex() == static_cast<int>(fit)) PickersChanged();
  else fitBox_->setCurrentIndex(static_cast<int>(fit));
}

void QuestionWindow::SetRule(ContractRule rule) { ruleBox_->setCurrentIndex(RuleIndex(rule)); }

void QuestionWindow::SetDeclarer(int seat) {
  // A seat other than North or South leaves the declarer open.
  declarerBox_->setCurrentIndex(seat == kNorth ? 1 : seat == kSouth ? 2 : 0);
}

void QuestionWindow::SetGoal(const QuestionGoal& goal) {
  // Set silently, since the answer is shown once below, when the goal itself is in place.
  updating_ = true;
  tricks_->setValue(goal.tricks);
  updating_ = false;
  int item = kTricksItem;
  switch (goal.kind) {
    // A level outside 1 to 7 is moved to the nearest one: 9 becomes 7 and so row 6.
    case GoalKind::kLevel: item = std::clamp(goal.level, 1, 7) - 1; break;
    case GoalKind::kGame: item = kGameItem; break;
    case GoalKind::kSmallSlam: item = kSmallSlamItem; break;
    case GoalKind::kGrandSlam: item = kGrandSlamItem; break;
    case GoalKind::kTricks: item = kTricksItem; break;
  }
  // As in SetFit, the same row raises no signal, but the number of tricks may have changed.
  if (goalBox_->currentIndex() == item) ShowAnswer();
  else goalBox_->setCurrentIndex(item);
}

void QuestionWindow::SetVulnerable(bool vulnerable) { vulnerabilityBox_->setCurrentIndex(vulnerable ? 1 : 0); }

void QuestionWindow::SetScoring(Scoring scoring) { scoringBox_->setCurrentIndex(static_cast<int>(scoring)); }

void QuestionWindow::SetConditionText(const QString& text) {
  conditionEdit_->setPlainText(text);
  // Setting the text has started the typing pause; it is stopped because the text is read right
  // away.
  typed_.stop();
  ReadConditionBox();
}

QString QuestionWindow::ConditionText() const { return conditionEdit_->toPlainText(); }

// ---- Pickers and box ----

void QuestionWindow::PickersChanged() {
  // The counterpart of the setter in ShowPickers. With a lowest value of 0 and a step of 1 the
  // minimum is -1: that reads as an open end, while 0 is a real limit.
  const auto value = [](const QDoubleSpinBox* box) -> std::optional<double> {
    if (box->value() <= box->minimum()) return std::nullopt;
    return box->value();
  };
  // Only the fields that have a picker are replaced; anything else in condition_ stays and is
  // written back into the text.
  condition_.low = value(low_);
  condition_.high = value(high_);
  condition_.north = static_cast<HandShapeChoice>(std::max(0, northBox_->currentIndex()));
  condition_.south = static_cast<HandShapeChoice>(std::max(0, southBox_->currentIndex()));
  condition_.fit = static_cast<FitChoice>(std::max(0, fitBox_->currentIndex()));
  condition_.fitLength = fitLength_->value();
  const bool withLength = condition_.fit == FitChoice::kLongestFitOf || condition_.fit == FitChoice::kFitOfAtLeast;
  fitLength_->setEnabled(withLength);
  // Without the guard the new text would start the typing pause and be parsed again.
  updating_ = true;
  conditionEdit_->setPlainText(QString::fromStdString(kestro::ConditionText(condition_, CurrentCountExpression())));
  updating_ = false;
  // The text has just been replaced, so an old fault no longer applies. Left in place it would
  // make Ask return early.
  conditionFault_.reset();
  ShowConditionError();
  Ask();
}

void QuestionWindow::ReadConditionBox() {
  // Parses the box into condition_. The box itself is not rewritten, so the user's wording and
  // cursor stay as they are.
  const std::string text = conditionEdit_->toPlainText().toStdString();
  auto compiled = language::CompileExpression(text, "condition");
  // A box with only white space passes even if the compiler reports an error: it means no
  // condition.
  if (auto* error = std::get_if<language::SourceError>(&compiled);
      error != nullptr && text.find_first_not_of(" \t\r\n") != std::string::npos) {
    conditionFault_ = *error;
    ShowConditionError();
    // The last answer stays until the text compiles.
    return;
  }
  conditionFault_.reset();
  ShowConditionError();
  const CountExpression count = CurrentCountExpression();
  QuestionCondition read = ReadConditionText(text, count);
  // A count without a form keeps the range of its pickers, which the text cannot hold.
  if (count.expression.empty()) {
    read.low = condition_.low;
    read.high = condition_.high;
  }
  condition_ = read;
  // Moves the pickers under updating_, so they do not answer by rewriting the text being typed.
  ShowPickers();
  Ask();
}

// ---- The pass and the answer ----

void QuestionWindow::Ask() {
  // Decides whether a new pass is needed and starts it. The key is made of the condition text,
  // rule, declarer, count and library; goal, vulnerability and scoring are left out because the
  // tally answers for them.
  const QuestionTexts& texts = kQuestionTexts[language_];
  const CountExpression count = CurrentCountExpression();
  // Shown before the fault test, so the message is right even while the text does not compile. It
  // appears only when a range is set for a count that has no expression.
  noForm_->setVisible(count.expression.empty() && (condition_.low || condition_.high));
  noForm_->setText(Text(texts.noForm).arg(CountName()));
  if (conditionFault_) return;
  bool user = false;
  const CountId id = CurrentCount(&user);
  const std::string passCondition = kestro::ConditionText(condition_, count, false);
  const int declarer = declarerBox_->currentIndex() == 1 ? kNorth : declarerBox_->currentIndex() == 2 ? kSouth : -1;
  QString library = QString::fromStdString((source_.folder / source_.library.libraryPath).string());
  // Each library file is part of the key, so adding or removing one leads to a new pass.
  for (const auto& file : source_.libraryFiles) library += QLatin1Char('|') + QString::fromStdString(file.string());
  const QString key = QString::fromStdString(passCondition) + QLatin1Char('|') + QString::number(RuleIndex(Rule())) +
                      QLatin1Char('|') + QString::number(declarer) + QLatin1Char('|') + CountName() +
                      QLatin1Char('|') + library;
  // The pass for this key is running or done. If done, the answer is worked out again, since the
  // range may differ; if running, OnPassEnded will show it.
  if (key == passKey_) {
    if (!running_) ShowAnswer();
    return;
  }
  // The worker is used for one pass at a time, so the old one ends before its successor is
  // prepared.
  worker_.Cancel();
  poll_.stop();
  // The condition and a typed count are both given this collector, and OnPassEnded rejects a pass
  // for which the worker has a fault.
  ExpressionFaults* faults = worker_.Faults();
  DecisionPopulation population;
  population.rule = Rule();
  population.declarer = declarer;
  if (!passCondition.empty()) {
    auto compiled = language::CompileExpression(passCondition, "condition");
    if (auto* error = std::get_if<language::SourceError>(&compiled)) {
      // The clauses kept compile in the box; together they always do. Said, not hidden.
      status_->setText(Text(texts.failed).arg(QString::fromStdString(error->Format())));
      return;
    }
    const language::Expression expression = std::get<language::Expression>(compiled);
    population.condition = ConditionOf(expression, faults);
    population.conditionText = expression.Text();
  }
  std::vector<DecisionCount> counts;
  if (user) {
    auto compiled = language::CompileExpression(yourCount_->text().toStdString(), "count");
    if (auto* error = std::get_if<language::SourceError>(&compiled)) {
      status_->setText(Text(texts.failed).arg(QString::fromStdString(error->Format())));
      return;
    }
    counts.push_back(DecisionCount::User("count", ValueOf(std::get<language::Expression>(compiled), faults)));
  } else {
    counts.push_back(DecisionCount::Of(id));
  }
  passKey_ = key;
  ++passes_;
  finished_ = false;
  running_ = true;
  progress_->setValue(0);
  progress_->show();
  // One count is handed over, which is why OnPassEnded takes the first of the results.
  worker_.ScanDeals(source_, std::move(population), std::move(counts), threads_, false);
  ShowStatus();
  // The worker is asked for its state every 20 milliseconds, so the widgets are updated from the
  // window's own timer.
  poll_.start(20);
}

void QuestionWindow::Poll() {
  const int64_t total = worker_.Total(), done = worker_.Done();
  // A total of 0 is skipped, which avoids a division by zero. With 2500 of 10000 deals done the
  // bar stands at 250 of 1000.
  if (total > 0) progress_->setValue(static_cast<int>(1000.0 * static_cast<double>(done) / static_cast<double>(total)));
  if (!worker_.Ended()) {
    ShowStatus();
    return;
  }
  // The timer stops first: OnPassEnded calls onFinished, which may ask a new question and start
  // the timer again.
  poll_.stop();
  OnPassEnded();
}

void QuestionWindow::OnPassEnded() {
  running_ = false;
  finished_ = true;
  progress_->hide();
  // A tally counts only if the pass had no error, was not stopped, met no fault in an expression
  // and returned a count. Otherwise haveTally_ becomes false and ShowAnswer empties the window.
  const bool ok = worker_.status().ok() && !worker_.result().stopped && worker_.Fault().empty() &&
                  !worker_.result().counts.empty();
  haveTally_ = ok;
  if (ok) {
    // The tally is copied so that later changes of goal or scoring can be answered without the
    // worker. The name is kept beside it because the picker may move on before the next tally
    // arrives.
    tally_ = worker_.result().counts.front();
    countShown_ = CountName();
  } else {
    // Asked again on the next change, even of the same pairs.
    passKey_.clear();
  }
  ShowStatus();
  ShowAnswer();
  // Called last, when the status and the answer already show the end of the pass.
  if (onFinished) onFinished();
}

// The order of the tests ranks the messages: a running pass, then a fault in an expression, then
// an error of the pass, then success. Before the first pass none applies and the text is left
// alone.
void QuestionWindow::ShowStatus() {
  const QuestionTexts& texts = kQuestionTexts[language_];
  const QString library = QString::fromStdString(source_.library.libraryPath);
  if (running_) {
    const int64_t total = worker_.Total(), done = worker_.Done();
    // Until the total is known the text says that the pass is starting.
    status_->setText(total > 0 ? Text(texts.reading).arg(library, CountText(done), CountText(total))
                               : Text(texts.starting).arg(library));
  } else if (!worker_.Fault().empty()) {
    status_->setText(Text(texts.failed).arg(QString::fromStdString(worker_.Fault())));
  } else if (!worker_.status().ok()) {
    status_->setText(Text(texts.failed).arg(QString::fromStdString(worker_.status().message())));
  } else if (finished_) {
    status_->setText(Text(texts.done).arg(library, CountText(worker_.result().dealsRead)));
  }
}

// Works out the answer from tally_ and the present choices. It reads no deals, so it can run at
// each change.
void QuestionWindow::ShowAnswer() {
  const bool ready = haveTally_ && !running_;
  for (QPushButton* button : {copy_, saveCsv_, savePicture_, copyPicture_}) button->setEnabled(ready);
  if (!haveTally_) {
    answer_ = QuestionAnswer{};
    sentence_->clear();
    score_->clear();
    model_->clear();
    chart_->Clear();
    return;
  }
  // While a pass runs the earlier answer stays in sight, but its export buttons are off.
  if (running_) return;
  const QuestionGoal goal = Goal();
  const bool vulnerable = vulnerabilityBox_->currentIndex() == 1;
  const Scoring scoring = static_cast<Scoring>(std::max(0, scoringBox_->currentIndex()));
  // The range is applied here to the tally, together with goal, vulnerability and scoring.
  answer_ = AnswerQuestion(tally_, goal, vulnerable, scoring, condition_.low, condition_.high);
  SentenceParts parts;
  parts.condition = condition_;
  parts.countName = countShown_;
  parts.hcp = CountIsHcp();
  parts.rule = Rule();
  parts.declarer = declarerBox_->currentIndex() == 1 ? kNorth : declarerBox_->currentIndex() == 2 ? kSouth : -1;
  parts.goal = goal;
  parts.vulnerable = vulnerable;
  parts.scoring = scoring;
  sentence_->setText(AnswerSentence(parts, answer_.total, language_));
  score_->setText(ScoreSentence(parts, answer_.total, language_));
  FillQuestionTable(*model_, answer_, countShown_, language_);
  table_->resizeColumnsToContents();
  // The range asked in sight, once the table has its rows laid out.
  for (size_t row = 0; row < answer_.rows.size(); ++row)
    if (answer_.rows[row].inRange) {
      // With table_ as its context the delayed call is dropped if the table is destroyed first.
      QTimer::singleShot(0, table_, [this, first = static_cast<int>(row)] {
        // The table may have been filled again meanwhile.
        if (first < model_->rowCount()) table_->scrollTo(model_->index(first, 0), QAbstractItemView::PositionAtCenter);
      });
      // Only the first row in the range is brought into view.
      break;
    }
  chart_->Show(answer_, countShown_, ContractName(parts.rule, goal, language_), language_);
}

// ---- Taking the answer out ----

QString QuestionWindow::CopyText() const {
  // Takes the sentences as shown, the score only if there is one, then an empty line and the table
  // with tabs, which a spreadsheet splits into cells.
  QString text = sentence_->text();
  if (!score_->text().isEmpty()) text += QLatin1Char('\n') + score_->text();
  return text + QStringLiteral("\n\n") + TabSeparated(QuestionTableText(answer_, countShown_, language_));
}

void QuestionWindow::Copy() {
  // The shortcut and the menu come here without the button, so its state is tested again.
  if (!copy_->isEnabled()) return;
  QGuiApplication::clipboard()->setText(CopyText());
}

// Gives an empty string when there is no answer to save, and otherwise what SaveWithQuestion
// returns.
QString QuestionWindow::SaveCsv() {
  if (!saveCsv_->isEnabled()) return {};
  const QuestionTexts& texts = kQuestionTexts[language_];
  const ExportTexts& exportTexts = ExportText(ui_.language);
  // The table is built before the user is asked for a file and captured by value, so the file
  // holds the answer as it was when saving began.
  const TextTable table = QuestionCsvTable(answer_, countShown_, language_);
  const SaveRequest request{Text(texts.saveCsvTitle), InLastSaveFolder(QStringLiteral("Question.csv")),
                            {exportTexts.csvFilter, exportTexts.csvBomFilter}};
  return SaveWithQuestion(this, ui_.exportDialogs, ui_.language, request,
                          [table](const QString&, int filter, QString*) -> std::optional<QByteArray> {
                            QByteArray bytes = CommaSeparated(table).toUtf8();
                            // Filter 1 is the second in the request, the one with a byte order
                            // mark, which some spreadsheets need to recognise UTF-8.
                            if (filter == 1) bytes.prepend(kUtf8Bom);
                            return bytes;
                          });
}

// The lines that go with a saved or copied chart, so that the picture still tells its question,
// library, number of deals, count, scoring and date on its own.
QStringList QuestionWindow::PictureCaption() const {
  const QuestionTexts& texts = kQuestionTexts[language_];
  QStringList caption;
  caption << sentence_->text();
  caption << Text(texts.captionLibrary)
                 .arg(QString::fromStdString(source_.library.libraryPath), CountText(worker_.result().dealsRead));
  caption << Text(texts.captionCount).arg(countShown_) + QStringLiteral("; ") +
                 Text(texts.captionScoring)
                     .arg(vulnerabilityBox_->currentText(), scoringBox_->currentText());
  caption << Text(texts.captionDate).arg(QDate::currentDate().toString(Qt::ISODate));
  return caption;
}

QString QuestionWindow::SavePicture() {
  if (!savePicture_->isEnabled()) return {};
  return SaveChartPicture(this, chart_, ui_.exportDialogs, ui_.language, Text(kQuestionTexts[language_].savePictureTitle),
                          QStringLiteral("Question.png"), windowTitle(), PictureCaption());
}

void QuestionWindow::CopyPicture() {
  if (!copyPicture_->isEnabled()) return;
  // Uses the same caption as SavePicture, so the copied and the saved picture carry the same text.
  QGuiApplication::clipboard()->setImage(ChartViewImage(chart_, PictureCaption()));
}

}  // namespace kestro::ui
