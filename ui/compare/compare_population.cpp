/*
 * Lets the user choose the hands and extra counts of a comparison and compiles both on every edit.
 * Each change of a box or of the rule runs Check, which compiles the two texts, stores what
 * succeeds, marks what fails and sets the button and the note. The button only emits Applied; the
 * listener then reads Chosen and Counts. A change of language also ends in Check, since the error
 * messages are worded in the current language.
 */
#include "ui/compare/compare_population.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "ui/compare/compare_texts.h"
#include "ui/shared/source_marks.h"

namespace kestro::ui {

namespace {

// The position here is both the item's index in the rule list and the index of its translated
// text, so the order must match the rules in the texts.
constexpr ContractRule kRules[7] = {ContractRule::kParts,  ContractRule::kNotrump,  ContractRule::kFit,
                                    ContractRule::kSpades, ContractRule::kHearts,   ContractRule::kDiamonds,
                                    ContractRule::kClubs};

QPlainTextEdit* NewBox(QWidget* parent, int lines) {
  auto* box = new QPlainTextEdit(parent);
  box->setTabChangesFocus(true);
  box->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The height is fixed to the given number of text lines plus a margin, so longer input scrolls.
  box->setFixedHeight(box->fontMetrics().lineSpacing() * lines + 12);
  return box;
}

}  // namespace

PopulationBox::PopulationBox(QWidget* parent) : QWidget(parent) {
  conditionLabel_ = new QLabel(this);
  condition_ = NewBox(this, 3);
  conditionMessage_ = new QLabel(this);
  ruleLabel_ = new QLabel(this);
  rule_ = new QComboBox(this);
  // The visible text stays empty until Retranslate fills it. The rule's name goes in as item data,
  // which Check reads, so the compiled rule doesn't depend on the language shown.
  for (int i = 0; i < 7; ++i) rule_->addItem(QString(), QString::fromLatin1(ContractRuleName(kRules[i])));
  rule_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  countsLabel_ = new QLabel(this);
  countsEdit_ = NewBox(this, 3);
  countsMessage_ = new QLabel(this);
  apply_ = new QPushButton(this);
  note_ = new QLabel(this);
  for (QLabel* message : {conditionMessage_, countsMessage_}) {
    message->setStyleSheet(QStringLiteral("color: #b00000"));
    message->setWordWrap(true);
    message->hide();
  }
  conditionLabel_->setBuddy(condition_);
  countsLabel_->setBuddy(countsEdit_);
  ruleLabel_->setBuddy(rule_);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(conditionLabel_, 0, 0);
  grid->addWidget(countsLabel_, 0, 1);
  grid->addWidget(condition_, 1, 0);
  grid->addWidget(countsEdit_, 1, 1);
  grid->addWidget(conditionMessage_, 2, 0);
  grid->addWidget(countsMessage_, 2, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(ruleLabel_);
  row->addWidget(rule_);
  row->addStretch(1);
  row->addWidget(note_);
  row->addWidget(apply_);
  grid->addLayout(row, 3, 0, 1, 2);

  // Connected only after the widgets are built and the rules added: adding the first item changes
  // the current index, and Check at that point would use boxes that don't exist yet.
  connect(condition_, &QPlainTextEdit::textChanged, this, &PopulationBox::Check);
  connect(countsEdit_, &QPlainTextEdit::textChanged, this, &PopulationBox::Check);
  connect(rule_, &QComboBox::currentIndexChanged, this, &PopulationBox::Check);
  connect(apply_, &QPushButton::clicked, this, [this] {
    if (Valid()) emit Applied();
  });
  Retranslate(Language::kEnglish);
  Check();
}

void PopulationBox::Retranslate(Language language) {
  language_ = language;
  const PopulationTexts& texts = kPopulationTexts[language_];
  conditionLabel_->setText(CompareText(texts.condition));
  condition_->setPlaceholderText(CompareText(texts.conditionHint));
  ruleLabel_->setText(CompareText(texts.rule));
  for (int i = 0; i < 7; ++i) rule_->setItemText(i, CompareText(texts.rules[i]));
  countsLabel_->setText(CompareText(texts.counts));
  countsEdit_->setPlaceholderText(CompareText(texts.countsHint));
  apply_->setText(CompareText(texts.apply));
  note_->setText(CompareText(texts.needsLibrary));
  Check();
}

QPair<int, int> PopulationBox::MarkedPlace(const QPlainTextEdit& box) { return MarkedSourcePlace(box); }

// The two boxes are judged separately, so an error in one doesn't stop the other from being
// stored. A box that fails keeps its last good result, which is why Chosen and Counts describe the
// boxes only while Valid holds.
void PopulationBox::Check() {
  const PopulationTexts& texts = kPopulationTexts[language_];
  const std::string rule = rule_->currentData().toString().toStdString();
  auto made = MakePopulation(condition_->toPlainText().toStdString(), "condition", rule);
  // This points into made and is null on success, so made must outlive the marking call, which is
  // made in both cases.
  const language::SourceError* conditionError = std::get_if<language::SourceError>(&made);
  conditionOk_ = conditionError == nullptr;
  if (conditionOk_) population_ = std::get<Population>(made);
  MarkSourceError(*condition_, *conditionMessage_, conditionError, texts.conditionError);

  auto parsed = ParseUserCounts(countsEdit_->toPlainText().toStdString(), "counts");
  const language::SourceError* countsError = std::get_if<language::SourceError>(&parsed);
  countsOk_ = countsError == nullptr;
  if (countsOk_) counts_ = std::get<std::vector<UserCount>>(parsed);
  MarkSourceError(*countsEdit_, *countsMessage_, countsError, texts.countsError);

  apply_->setEnabled(Valid());
  // The note shows only for input that compiles and differs from the default population without
  // added counts.
  note_->setVisible(Valid() && Own());
}

}  // namespace kestro::ui
