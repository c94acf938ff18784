#include "ui/decision/decision_window.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QShortcut>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>
#include <variant>

#include "analysis/counts/count_id.h"
#include "analysis/decisions/hand_expression.h"
#include "ui/shared/chart_picture.h"
#include "ui/decision/decision_texts.h"
#include "ui/shared/export.h"
#include "ui/shared/window_services.h"

namespace kestro::ui {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr ContractRule kRules[7] = {ContractRule::kParts,  ContractRule::kNotrump,  ContractRule::kFit,
                                    ContractRule::kSpades, ContractRule::kHearts,   ContractRule::kDiamonds,
                                    ContractRule::kClubs};

QString Bound(const std::optional<double>& value, const char* open) {
  return value ? QString::number(*value) : Text(open);
}

}  // namespace

DecisionWindow::DecisionWindow(const UiState& ui, const AnalysisSource& source, int threads)
    : QWidget(nullptr, Qt::Window),
      ui_(ui),
      language_(ui.language),
      source_(source),
      threads_(threads) {
  setAttribute(Qt::WA_DeleteOnClose);
  resize(980, 760);
  // The pass reads the cards: never the evaluation cache.
  source_.useCache = false;

  status_ = new QLabel(this);
  status_->setWordWrap(true);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 1000);

  countLabel_ = new QLabel(this);
  countBox_ = new QComboBox(this);
  for (const NamedCount count : kAllNamedCounts) countBox_->addItem(QString::fromLatin1(NamedCountName(count)));
  for (int combination = 0; combination < kCombinations; ++combination)
    countBox_->addItem(QString::fromStdString(CountId::Combination(combination).Name()));
  yourCount_ = new QLineEdit(this);
  countError_ = new QLabel(this);
  ruleLabel_ = new QLabel(this);
  ruleBox_ = new QComboBox(this);
  for (int rule = 0; rule < 7; ++rule) ruleBox_->addItem(QString());
  conditionLabel_ = new QLabel(this);
  conditionEdit_ = new QPlainTextEdit(this);
  conditionEdit_->setFixedHeight(conditionEdit_->fontMetrics().height() * 4 + 12);
  conditionError_ = new QLabel(this);
  scoringLabel_ = new QLabel(this);
  scoringBox_ = new QComboBox(this);
  for (int scoring = 0; scoring < kScorings; ++scoring) scoringBox_->addItem(QString());
  decisionLabel_ = new QLabel(this);
  decisionBox_ = new QComboBox(this);
  for (int decision = 0; decision < kDecisions; ++decision) decisionBox_->addItem(QString());
  for (QLabel* error : {countError_, conditionError_}) {
    error->setStyleSheet(QStringLiteral("color: #c00000"));
    error->setFont(QFont(QStringLiteral("monospace")));
    error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    error->hide();
  }
  for (QComboBox* box : {countBox_, ruleBox_, scoringBox_, decisionBox_})
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  chart_ = new DecisionChart(this);
  answers_ = new QLabel(this);
  answers_->setWordWrap(true);
  note_ = new QLabel(this);
  note_->setWordWrap(true);
  saveChart_ = new QPushButton(this);
  copyChart_ = new QPushButton(this);

  auto* top = new QHBoxLayout;
  top->addWidget(status_, 1);
  top->addWidget(progress_);
  auto* countRow = new QHBoxLayout;
  countRow->addWidget(countBox_);
  countRow->addWidget(yourCount_, 1);
  auto* choices = new QFormLayout;
  choices->addRow(countLabel_, countRow);
  choices->addRow(QString(), countError_);
  choices->addRow(ruleLabel_, ruleBox_);
  choices->addRow(conditionLabel_, conditionEdit_);
  choices->addRow(QString(), conditionError_);
  auto* plot = new QHBoxLayout;
  plot->addWidget(scoringLabel_);
  plot->addWidget(scoringBox_);
  plot->addWidget(decisionLabel_);
  plot->addWidget(decisionBox_);
  plot->addStretch(1);
  plot->addWidget(saveChart_);
  plot->addWidget(copyChart_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(choices);
  layout->addLayout(plot);
  layout->addWidget(chart_, 1);
  layout->addWidget(answers_);
  layout->addWidget(note_);

  // Signals, in one place.
  connect(countBox_, &QComboBox::currentIndexChanged, this, [this] {
    if (yourCount_->text().trimmed().isEmpty()) StartPass();
  });
  connect(yourCount_, &QLineEdit::textEdited, this, [this] { edited_.start(); });
  connect(ruleBox_, &QComboBox::currentIndexChanged, this, &DecisionWindow::StartPass);
  connect(conditionEdit_, &QPlainTextEdit::textChanged, this, [this] { edited_.start(); });
  connect(scoringBox_, &QComboBox::currentIndexChanged, this, &DecisionWindow::Redraw);
  connect(decisionBox_, &QComboBox::currentIndexChanged, this, &DecisionWindow::Redraw);
  connect(saveChart_, &QPushButton::clicked, this, [this] { SaveChart(); });
  connect(copyChart_, &QPushButton::clicked, this, &DecisionWindow::CopyChart);
  auto* copy = new QShortcut(QKeySequence::Copy, chart_);
  connect(copy, &QShortcut::activated, this, &DecisionWindow::CopyChart);
  auto* save = new QShortcut(QKeySequence::Save, this);
  connect(save, &QShortcut::activated, this, [this] { SaveChart(); });
  edited_.setSingleShot(true);
  edited_.setInterval(500);
  connect(&edited_, &QTimer::timeout, this, &DecisionWindow::StartPass);
  connect(&poll_, &QTimer::timeout, this, &DecisionWindow::Poll);
  chart_->installEventFilter(this);

  Retranslate();
  StartPass();
}

DecisionWindow::~DecisionWindow() { worker_.Cancel(); }

void DecisionWindow::closeEvent(QCloseEvent* event) {
  worker_.Cancel();
  event->accept();
}

bool DecisionWindow::eventFilter(QObject* watched, QEvent* event) {
  // The chart's right-click menu offers what its buttons do.
  if (watched == chart_ && event->type() == QEvent::ContextMenu) {
    if (!saveChart_->isEnabled()) return true;
    const DecisionTexts& texts = kDecisionTexts[language_];
    QMenu menu(chart_);
    menu.addAction(Text(texts.saveChart), this, [this] { SaveChart(); })->setShortcut(QKeySequence::Save);
    menu.addAction(Text(texts.copyChart), this, &DecisionWindow::CopyChart)->setShortcut(QKeySequence::Copy);
    menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void DecisionWindow::Retranslate() {
  language_ = ui_.language;
  const DecisionTexts& texts = kDecisionTexts[language_];
  setWindowTitle(Text(texts.caption));
  countLabel_->setText(Text(texts.count));
  yourCount_->setPlaceholderText(Text(texts.yourCount));
  ruleLabel_->setText(Text(texts.contract));
  for (int rule = 0; rule < 7; ++rule) ruleBox_->setItemText(rule, Text(texts.rules[rule]));
  conditionLabel_->setText(Text(texts.condition));
  conditionEdit_->setPlaceholderText(Text(texts.conditionHint));
  scoringLabel_->setText(Text(texts.scoring));
  for (int scoring = 0; scoring < kScorings; ++scoring) scoringBox_->setItemText(scoring, Text(texts.scorings[scoring]));
  decisionLabel_->setText(Text(texts.decision));
  for (int decision = 0; decision < kDecisions; ++decision)
    decisionBox_->setItemText(decision, Text(texts.decisions[decision]));
  saveChart_->setText(Text(texts.saveChart));
  copyChart_->setText(Text(texts.copyChart));
  note_->setText(Text(texts.note));
  ShowStatus();
  Redraw();
}

QString DecisionWindow::CountName() const {
  const QString own = yourCount_->text().trimmed();
  return own.isEmpty() ? countBox_->currentText() : QStringLiteral("count");
}

void DecisionWindow::SetCount(const QString& name) {
  yourCount_->clear();
  const int index = countBox_->findText(name);
  if (index < 0) return;
  if (index == countBox_->currentIndex()) StartPass();
  else countBox_->setCurrentIndex(index);
}

void DecisionWindow::SetYourCount(const QString& expression) {
  yourCount_->setText(expression);
  edited_.stop();
  StartPass();
}

void DecisionWindow::SetRule(ContractRule rule) {
  const int index = static_cast<int>(std::find(std::begin(kRules), std::end(kRules), rule) - std::begin(kRules));
  if (index == ruleBox_->currentIndex()) StartPass();
  else ruleBox_->setCurrentIndex(index);
}

void DecisionWindow::SetCondition(const QString& text) {
  conditionEdit_->setPlainText(text);
  edited_.stop();
  StartPass();
}

void DecisionWindow::SetScoring(Scoring scoring) { scoringBox_->setCurrentIndex(static_cast<int>(scoring)); }
void DecisionWindow::SetDecision(Decision decision) { decisionBox_->setCurrentIndex(static_cast<int>(decision)); }

Scoring DecisionWindow::CurrentScoring() const { return static_cast<Scoring>(std::max(0, scoringBox_->currentIndex())); }
Decision DecisionWindow::CurrentDecision() const {
  return static_cast<Decision>(std::max(0, decisionBox_->currentIndex()));
}

bool DecisionWindow::Compile(const QString& text, const char* sourceName, QLabel* errorLabel, QPlainTextEdit* box,
                             std::optional<language::Expression>& expression) {
  expression.reset();
  errorLabel->clear();
  errorLabel->hide();
  if (box) box->setExtraSelections({});
  auto compiled = language::CompileExpression(text.toStdString(), sourceName);
  if (auto* failure = std::get_if<language::SourceError>(&compiled)) {
    errorLabel->setText(QString::fromStdString(failure->Format()));
    errorLabel->show();
    if (box) {
      // A wavy red line under the place of the error.
      QTextEdit::ExtraSelection mark;
      const QTextBlock block = box->document()->findBlockByNumber(std::max(0, failure->line - 1));
      mark.cursor = QTextCursor(block);
      mark.cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, std::max(0, failure->column - 1));
      if (!mark.cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor))
        mark.cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
      mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
      mark.format.setUnderlineColor(Qt::red);
      box->setExtraSelections({mark});
    }
    return false;
  }
  expression = std::get<language::Expression>(std::move(compiled));
  return true;
}

void DecisionWindow::StartPass() {
  edited_.stop();
  worker_.Cancel();
  poll_.stop();
  ExpressionFaults* faults = worker_.Faults();
  DecisionPopulation population;
  population.rule = kRules[std::clamp(ruleBox_->currentIndex(), 0, 6)];
  const QString condition = conditionEdit_->toPlainText();
  bool compiled = true;
  if (!condition.trimmed().isEmpty()) {
    std::optional<language::Expression> expression;
    compiled = Compile(condition, "condition", conditionError_, conditionEdit_, expression);
    if (expression) {
      population.condition = ConditionOf(*expression, faults);
      population.conditionText = expression->Text();
    }
  } else {
    conditionError_->clear();
    conditionError_->hide();
    conditionEdit_->setExtraSelections({});
  }
  std::vector<DecisionCount> counts;
  const QString own = yourCount_->text().trimmed();
  if (!own.isEmpty()) {
    std::optional<language::Expression> expression;
    if (Compile(own, "count", countError_, nullptr, expression))
      counts.push_back(DecisionCount::User(CountName().toStdString(), ValueOf(*expression, faults)));
    else
      compiled = false;
  } else {
    countError_->clear();
    countError_->hide();
    std::string error;
    const std::optional<CountSelection> selection = ParseCountSelection(countBox_->currentText().toStdString(), error);
    if (selection)
      for (const CountId& id : selection->Counts()) counts.push_back(DecisionCount::Of(id));
  }
  if (!compiled || counts.empty()) {
    // The chart keeps the last answer until the text compiles.
    finished_ = true;
    running_ = false;
    if (onFinished) onFinished();
    return;
  }
  finished_ = false;
  running_ = true;
  passCount_ = CountName();
  progress_->setValue(0);
  progress_->show();
  saveChart_->setEnabled(false);
  copyChart_->setEnabled(false);
  worker_.ScanDeals(source_, std::move(population), std::move(counts), threads_);
  ShowStatus();
  poll_.start(50);
}

void DecisionWindow::Poll() {
  const int64_t total = worker_.Total(), done = worker_.Done();
  if (total > 0) progress_->setValue(static_cast<int>(1000.0 * done / total));
  if (!worker_.Ended()) {
    ShowStatus();
    return;
  }
  poll_.stop();
  OnPassEnded();
}

void DecisionWindow::OnPassEnded() {
  running_ = false;
  finished_ = true;
  progress_->setValue(progress_->maximum());
  progress_->hide();
  ShowStatus();
  const bool ok = worker_.status().ok() && !worker_.result().stopped && worker_.Fault().empty();
  saveChart_->setEnabled(ok);
  copyChart_->setEnabled(ok);
  Redraw();
  if (onFinished) onFinished();
}

void DecisionWindow::ShowStatus() {
  const DecisionTexts& texts = kDecisionTexts[language_];
  const QString library = QString::fromStdString(source_.library.libraryPath);
  if (running_) {
    const int64_t total = worker_.Total(), done = worker_.Done();
    status_->setText(total > 0 ? Text(texts.reading).arg(library).arg(done).arg(total)
                               : Text(texts.starting).arg(library));
  } else if (!worker_.Fault().empty()) {
    status_->setText(Text(texts.failed).arg(QString::fromStdString(worker_.Fault())));
  } else if (!worker_.status().ok()) {
    status_->setText(Text(texts.failed).arg(QString::fromStdString(worker_.status().message())));
  } else if (worker_.result().stopped) {
    status_->setText(Text(texts.cancelled));
  } else if (finished_) {
    status_->setText(Text(texts.done).arg(QString::fromStdString(worker_.report().population)));
  }
}

void DecisionWindow::Redraw() {
  if (running_ || !finished_ || worker_.report().rows.empty()) {
    if (!running_ && worker_.report().rows.empty()) {
      chart_->Clear();
      answers_->clear();
    }
    return;
  }
  const DecisionTexts& texts = kDecisionTexts[language_];
  const Scoring scoring = CurrentScoring();
  const Decision decision = CurrentDecision();
  chart_->Show(worker_.report(), passCount_, decision, scoring, language_);
  QStringList lines;
  for (const DecisionAnswer& answer : worker_.report().answers) {
    if (QString::fromStdString(answer.count) != passCount_ || answer.decision != decision || answer.scoring != scoring)
      continue;
    const QString vulnerability = Text(texts.vulnerabilities[answer.vulnerable]);
    if (!answer.paysFrom) {
      lines << Text(texts.never).arg(vulnerability);
      continue;
    }
    lines << Text(texts.paysFrom)
                 .arg(vulnerability, QString::number(*answer.paysFrom), Bound(answer.paysFromLow, texts.open),
                      Bound(answer.paysFromHigh, texts.open));
  }
  answers_->setText(lines.join(QLatin1Char('\n')));
}

QImage DecisionWindow::ChartImage() const { return ChartViewImage(chart_); }

QByteArray DecisionWindow::ChartSvg() const { return ChartViewSvg(chart_, windowTitle()); }

QString DecisionWindow::SaveChart() {
  if (!finished_ || worker_.report().rows.empty()) return {};
  return SaveChartPicture(this, chart_, ui_.exportDialogs, language_, Text(kDecisionTexts[language_].saveChartTitle),
                          QStringLiteral("WhenToBid.png"), windowTitle());
}

void DecisionWindow::CopyChart() { QGuiApplication::clipboard()->setImage(ChartImage()); }

}  // namespace kestro::ui
