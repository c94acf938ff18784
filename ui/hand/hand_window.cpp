/*
 * Lets the user describe a hand, runs a simulation of the other hands on a worker and shows the
 * figures as they grow. Edits go through Check, which parses the hands and compiles the condition
 * and so decides whether Start is enabled. Start hands the worker a request, and a timer then
 * calls Poll, which refreshes the tables, chart and status from the worker's snapshot until the
 * run has ended. The flags running_ and finished_ tell the three states apart: before the first
 * run, during a run and after one.
 */
#include "ui/hand/hand_window.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <random>
#include <variant>

#include "simulation/hand_text.h"
#include "library/pbn_tags.h"
#include "solver/dds_library.h"
#include "ui/shared/source_marks.h"
#include "ui/shared/export.h"
#include "ui/hand/hand_table.h"
#include "ui/hand/hand_texts.h"

namespace kestro::ui {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kPresets = 6;  // the last is the box's own condition
constexpr int kOwnPreset = kPresets - 1;

// The presets in dealer's language, for your seat: partner, left-hand and right-hand
// opponents by their seats' names.
QString PresetCondition(int preset, int seat) {
  // Seats go round the table clockwise, so from your seat +1 is the left-hand opponent, +2 partner
  // and +3 the right-hand one, modulo 4. For seat 3, south, these are west (0), north (1) and east
  // (2).
  static const char* const kSeatWords[kSeats] = {"west", "north", "east", "south"};
  const QString partner = QString::fromLatin1(kSeatWords[(seat + 2) % kSeats]);
  const QString opponents[2] = {QString::fromLatin1(kSeatWords[(seat + 1) % kSeats]),
                                QString::fromLatin1(kSeatWords[(seat + 3) % kSeats])};
  // The capital P is only a placeholder. QString::replace is case-sensitive, so the small p in hcp
  // and shape is left alone; the same holds for O in the opponents' conditions below.
  const QString oneNotrump =
      QStringLiteral("hcp(P) >= 15 && hcp(P) <= 17 && shape(P, any 4333 + any 4432 + any 5332)").replace("P", partner);
  const QString oneMajor =
      QStringLiteral("hcp(P) >= 12 && hcp(P) <= 21 && (spades(P) >= 5 || hearts(P) >= 5)").replace("P", partner);
  QStringList silent;
  for (const QString& opponent : opponents)
    silent << QStringLiteral("hcp(O) < 12 && spades(O) < 6 && hearts(O) < 6 && diamonds(O) < 6 && clubs(O) < 6")
                  .replace("O", opponent);
  // Preset 0 and the user's own both fall to the default and give an empty text, which Check takes
  // as no condition.
  switch (preset) {
    case 1: return oneNotrump;
    case 2: return oneMajor;
    case 3: return silent.join(QStringLiteral(" &&\n"));
    case 4: return oneNotrump + QStringLiteral(" &&\n") + silent.join(QStringLiteral(" &&\n"));
    default: return QString();
  }
}

const char* const kCardSuits = "SHDC";

// Cards are numbered by suit, 13 to each: card 15 has 15 / 13 = 1, a heart, and 15 % 13 = 2, the
// third of the rank letters.
QString CardName(int card) {
  return QString(QChar(kCardSuits[card / 13])) + QChar(kRankLetters[card % 13]);
}

}  // namespace

// Builds the widgets without texts, lays them out, connects the signals and then lets Retranslate
// fill in the wording. The signals come after the starting values, so that setting these does not
// run Check or Refresh on a window half built.
HandWindow::HandWindow(const UiState& ui, int threads)
    : QWidget(nullptr, Qt::Window), ui_(ui), language_(ui.language), threads_(threads) {
  // Qt deletes the window when it closes, so it has to be created with new, and a pointer kept
  // elsewhere is dangling after that.
  setAttribute(Qt::WA_DeleteOnClose);
  // Its size, or the screen's less room for the frame on a small screen.
  QSize size(960, 700);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 40));
  resize(size);

  handLabel_ = new QLabel(this);
  hand_ = new QLineEdit(this);
  partnerLabel_ = new QLabel(this);
  partner_ = new QLineEdit(this);
  handError_ = new QLabel(this);
  seatLabel_ = new QLabel(this);
  seatBox_ = new QComboBox(this);
  // Blank entries fix the number of choices; Retranslate later sets their texts in place and
  // leaves the selection as it is.
  for (int seat = 0; seat < kSeats; ++seat) seatBox_->addItem(QString());
  seatBox_->setCurrentIndex(kSouth);
  vulnerableLabel_ = new QLabel(this);
  vulnerableBox_ = new QComboBox(this);
  vulnerableBox_->addItems({QString(), QString()});
  conditionLabel_ = new QLabel(this);
  presetBox_ = new QComboBox(this);
  for (int preset = 0; preset < kPresets; ++preset) presetBox_->addItem(QString());
  condition_ = new QPlainTextEdit(this);
  condition_->setFixedHeight(condition_->fontMetrics().height() * 2 + 14);
  conditionError_ = new QLabel(this);
  for (QLabel* error : {handError_, conditionError_}) {
    error->setStyleSheet(QStringLiteral("color: #c00000"));
    error->setWordWrap(true);
    error->hide();
  }
  dealsLabel_ = new QLabel(this);
  deals_ = new QSpinBox(this);
  deals_->setRange(10, 1000000);
  deals_->setSingleStep(100);
  deals_->setValue(1000);
  start_ = new QPushButton(this);
  stop_ = new QPushButton(this);
  save_ = new QPushButton(this);
  stop_->setEnabled(false);
  save_->setEnabled(false);
  progress_ = new QProgressBar(this);
  // Progress is counted in thousandths of the deals wanted.
  progress_->setRange(0, 1000);
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  tabs_ = new QTabWidget(this);
  trickTable_ = new QTableWidget(tabs_);
  chart_ = new HandChart(tabs_);
  contractTable_ = new QTableWidget(tabs_);
  tickedTable_ = new QTableWidget(tabs_);
  for (QTableWidget* table : {trickTable_, contractTable_, tickedTable_}) {
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
  }
  tickedTable_->verticalHeader()->hide();
  note_ = new QLabel(this);
  note_->setWordWrap(true);

  auto* hands = new QFormLayout;
  auto* handRow = new QHBoxLayout;
  handRow->addWidget(hand_, 1);
  handRow->addWidget(seatLabel_);
  handRow->addWidget(seatBox_);
  auto* partnerRow = new QHBoxLayout;
  partnerRow->addWidget(partner_, 1);
  partnerRow->addWidget(vulnerableLabel_);
  partnerRow->addWidget(vulnerableBox_);
  hands->addRow(handLabel_, handRow);
  hands->addRow(partnerLabel_, partnerRow);
  hands->addRow(QString(), handError_);
  hands->addRow(conditionLabel_, presetBox_);
  hands->addRow(QString(), condition_);
  hands->addRow(QString(), conditionError_);
  auto* run = new QHBoxLayout;
  run->addWidget(dealsLabel_);
  run->addWidget(deals_);
  run->addWidget(start_);
  run->addWidget(stop_);
  run->addWidget(save_);
  run->addWidget(progress_, 1);
  auto* tricksPage = new QSplitter(Qt::Horizontal, tabs_);
  tricksPage->addWidget(trickTable_);
  tricksPage->addWidget(chart_);
  tricksPage->setStretchFactor(1, 1);
  // The contracts above, the ticked ones below with what their figures mean, each as
  // wide as the page.
  auto* contractsPage = new QSplitter(Qt::Vertical, tabs_);
  auto* noteArea = new QScrollArea(contractsPage);
  noteArea->setWidget(note_);
  noteArea->setWidgetResizable(true);
  noteArea->setFrameShape(QFrame::NoFrame);
  note_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  contractsPage->addWidget(contractTable_);
  contractsPage->addWidget(tickedTable_);
  contractsPage->addWidget(noteArea);
  contractsPage->setStretchFactor(1, 1);
  // The seven levels shown whole where the window has room; on a small screen every
  // part scrolls.
  const int rowHeight = contractTable_->verticalHeader()->defaultSectionSize();
  // QSplitter treats these as proportions when they do not add up to its height. Nine row heights
  // leave room for the header and the seven levels.
  contractsPage->setSizes({rowHeight * 9, rowHeight * 5, rowHeight * 4});
  tabs_->addTab(tricksPage, QString());
  tabs_->addTab(contractsPage, QString());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(hands);
  layout->addLayout(run);
  layout->addWidget(status_);
  layout->addWidget(tabs_, 1);

  // Signals, in one place.
  connect(hand_, &QLineEdit::textChanged, this, &HandWindow::Check);
  connect(partner_, &QLineEdit::textChanged, this, &HandWindow::Check);
  // The presets name the seats, so the condition is rewritten for the new seat first. Check is
  // called here as well because FillPreset returns early when the condition is the user's own.
  connect(seatBox_, &QComboBox::currentIndexChanged, this, [this] {
    FillPreset();
    Check();
  });
  // Vulnerability changes only the scores worked out from the tally, so a refresh is enough and no
  // new run is needed.
  connect(vulnerableBox_, &QComboBox::currentIndexChanged, this, &HandWindow::Refresh);
  connect(presetBox_, &QComboBox::currentIndexChanged, this, &HandWindow::FillPreset);
  connect(condition_, &QPlainTextEdit::textChanged, this, [this] {
    // Typing in the box makes the condition the user's own.
    if (presetBox_->currentIndex() != kOwnPreset &&
        condition_->toPlainText() != PresetCondition(presetBox_->currentIndex(), Seat())) {
      const QSignalBlocker blocker(presetBox_);
      presetBox_->setCurrentIndex(kOwnPreset);
    }
    Check();
  });
  connect(start_, &QPushButton::clicked, this, &HandWindow::Start);
  connect(stop_, &QPushButton::clicked, this, &HandWindow::Stop);
  connect(save_, &QPushButton::clicked, this, [this] { SaveDeals(); });
  // A tick arrives as itemChanged and brings the contract into the table below, or takes it out.
  connect(contractTable_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) { Refresh(); });
  connect(&poll_, &QTimer::timeout, this, &HandWindow::Poll);

  Retranslate();
  Refresh();
}

// A window deleted without being closed has to end its run too. After an ordinary close this is
// the second call of worker_.Stop, which must allow for that.
HandWindow::~HandWindow() { worker_.Stop(); }

void HandWindow::closeEvent(QCloseEvent* event) {
  worker_.Stop();
  event->accept();
}

// Can be called at any time, also during a run: it changes only wording, and Check and Refresh at
// the end write the messages, headers and status again in the new language. The condition itself
// stays, as dealer's language is the same in both.
void HandWindow::Retranslate() {
  language_ = ui_.language;
  const HandTexts& texts = kHandTexts[language_];
  setWindowTitle(Text(texts.caption));
  handLabel_->setText(Text(texts.yourHand));
  hand_->setPlaceholderText(Text(texts.yourHandHint));
  partnerLabel_->setText(Text(texts.partnerHand));
  partner_->setPlaceholderText(Text(texts.partnerHandHint));
  seatLabel_->setText(Text(texts.seat));
  for (int seat = 0; seat < kSeats; ++seat) seatBox_->setItemText(seat, Text(texts.seats[seat]));
  vulnerableLabel_->setText(Text(texts.vulnerability));
  for (int k = 0; k < 2; ++k) vulnerableBox_->setItemText(k, Text(texts.vulnerabilities[k]));
  conditionLabel_->setText(Text(texts.condition));
  for (int preset = 0; preset < kPresets; ++preset) presetBox_->setItemText(preset, Text(texts.presets[preset]));
  condition_->setPlaceholderText(Text(texts.conditionHint));
  dealsLabel_->setText(Text(texts.deals));
  start_->setText(Text(texts.start));
  stop_->setText(Text(texts.stop));
  save_->setText(Text(texts.saveDeals));
  tabs_->setTabText(0, Text(texts.tricksTab));
  tabs_->setTabText(1, Text(texts.contractsTab));
  note_->setText(Text(texts.note));
  Check();
  Refresh();
}

// These setters work through the widgets, so the same signals and checks follow as when the user
// types or chooses.
void HandWindow::SetHand(const QString& text) { hand_->setText(text); }
void HandWindow::SetPartner(const QString& text) { partner_->setText(text); }
void HandWindow::SetSeat(int seat) { seatBox_->setCurrentIndex(seat); }
void HandWindow::SetVulnerable(bool vulnerable) { vulnerableBox_->setCurrentIndex(vulnerable ? 1 : 0); }
void HandWindow::SetPreset(int preset) { presetBox_->setCurrentIndex(preset); }
// If the text differs from the chosen preset's, the textChanged handler moves the preset box to
// the user's own condition.
void HandWindow::SetCondition(const QString& text) { condition_->setPlainText(text); }
void HandWindow::SetDeals(int deals) { deals_->setValue(deals); }

// Writes the chosen preset into the condition box. For the user's own condition it leaves the text
// alone, so what was there can serve as a starting point.
void HandWindow::FillPreset() {
  const int preset = presetBox_->currentIndex();
  if (preset == kOwnPreset) return;
  // Holds back textChanged while the text is replaced; Check is then called once by hand.
  const QSignalBlocker blocker(condition_);
  condition_->setPlainText(PresetCondition(preset, Seat()));
  Check();
}

// Works out from the boxes whether a run may start, and keeps what it would need: predeal_ and
// expression_. It reads everything afresh each time, so it can be called after any change.
void HandWindow::Check() {
  const HandTexts& texts = kHandTexts[language_];
  // The hands: yours whole, partner's cards as many as known.
  Predeal predeal;
  QString problem;
  // Both hands go into the same predeal, yours first, so a card that partner's box repeats is
  // reported as being in the other hand. Once a problem is found the next box is not read, and the
  // first message stands.
  const auto add = [&](const QLineEdit& box, int seat, bool whole) {
    if (!problem.isEmpty()) return;
    const QByteArray utf8 = box.text().toUtf8();
    const simulation::HandTextResult result = simulation::AddHandText(utf8.toStdString(), seat, whole, predeal);
    using Problem = simulation::HandTextResult::Problem;
    switch (result.problem) {
      case Problem::kNone: return;
      case Problem::kNotACard:
        problem = Text(texts.notACard).arg(QString::fromUtf8(utf8.mid(result.place, 1)));
        break;
      case Problem::kNotFourSuits: problem = Text(texts.notFourSuits); break;
      case Problem::kCardTwice: problem = Text(texts.cardTwice).arg(CardName(result.card)); break;
      case Problem::kOtherSeats: problem = Text(texts.otherSeat).arg(CardName(result.card)); break;
      case Problem::kTooManyCards: problem = Text(texts.tooManyCards); break;
      case Problem::kNotWhole: problem = Text(texts.notWhole).arg(result.cards); break;
    }
    problem = (seat == Seat() ? Text(texts.yourHand) : Text(texts.partnerHand)) + QStringLiteral(": ") + problem;
  };
  add(*hand_, Seat(), true);
  add(*partner_, (Seat() + 2) % kSeats, false);
  // An empty box for your hand never allows a start, whether or not it was reported as a problem.
  handsOk_ = problem.isEmpty() && !hand_->text().trimmed().isEmpty();
  // After a faulty entry predeal_ still holds the last good hands. That does no harm, as Start
  // goes no further unless handsOk_ is set.
  if (handsOk_) predeal_ = predeal;
  handError_->setText(problem);
  handError_->setVisible(!problem.isEmpty());

  // The condition, compiled as it is typed.
  expression_.reset();
  const QString text = condition_->toPlainText();
  const language::SourceError* error = nullptr;
  // Declared outside the block because error points into it and is still used by MarkSourceError
  // below.
  std::variant<language::Expression, language::SourceError> compiled = language::SourceError{};
  // An empty condition is valid: expression_ stays unset and conditionOk_ becomes true.
  if (!text.trimmed().isEmpty()) {
    compiled = language::CompileExpression(text.toStdString(), "condition");
    error = std::get_if<language::SourceError>(&compiled);
    if (error == nullptr) expression_ = std::get<language::Expression>(compiled);
  }
  conditionOk_ = error == nullptr;
  MarkSourceError(*condition_, *conditionError_, error, texts.conditionError);
  start_->setEnabled(CanStart());
  // Once a run has started, its status line is left alone, so editing the boxes does not wipe out
  // the result.
  if (!running_ && !finished_) ShowStatus();
}

bool HandWindow::CanStart() const { return handsOk_ && conditionOk_ && !running_ && dds::Available(); }

void HandWindow::Start() {
  // Tested again here because Start can also be called from code, without the button.
  if (!CanStart()) return;
  HandRequest request;
  request.predeal = predeal_;
  request.condition = expression_;
  request.seat = Seat();
  request.deals = deals_->value();
  // A seed set beforehand makes the run repeatable; otherwise a random one is drawn. It is kept
  // because the status line reports it at the end.
  lastSeed_ = seed_ ? *seed_ : std::random_device()();
  request.seed = lastSeed_;
  request.threads = threads_;
  worker_.Start(std::move(request));
  running_ = true;
  finished_ = false;
  start_->setEnabled(false);
  stop_->setEnabled(true);
  save_->setEnabled(false);
  // The boxes that went into the request are locked during the run, so they go on describing the
  // deals being counted. The vulnerability box stays open, since it only affects the scoring.
  for (QWidget* input : std::initializer_list<QWidget*>{hand_, partner_, seatBox_, presetBox_, condition_, deals_})
    input->setEnabled(false);
  progress_->setValue(0);
  progress_->show();
  // Shows the new run at once, without waiting 200 ms for the timer's first tick.
  Poll();
  poll_.start(200);
}

// Only asks the worker to stop. The buttons and flags change later, when Poll finds that the run
// has ended.
void HandWindow::Stop() {
  if (running_) worker_.RequestStop();
}

void HandWindow::Poll() {
  // Read before Refresh takes its snapshot. When this says that the run has ended, the snapshot
  // that follows holds the final figures; asked the other way round, the last deals could be
  // missing from the tables.
  const bool ended = worker_.Ended();
  if (ended) {
    poll_.stop();
    // Has to be cleared before CanStart is asked below, which refuses while a run is on.
    running_ = false;
    finished_ = true;
    stop_->setEnabled(false);
    for (QWidget* input : std::initializer_list<QWidget*>{hand_, partner_, seatBox_, presetBox_, condition_, deals_})
      input->setEnabled(true);
    // A stopped run can be saved as well, provided that at least one deal was solved.
    save_->setEnabled(worker_.Take().tricks.deals > 0);
    start_->setEnabled(CanStart());
  }
  Refresh();
  // Called last, when the tables, buttons and status already show the final state.
  if (ended && onFinished) onFinished();
}

void HandWindow::Refresh() {
  const HandTexts& texts = kHandTexts[language_];
  const HandWorker::Snapshot snapshot = worker_.Take();
  // Filling the contract table would emit itemChanged, which is connected to this method, and so
  // call it again without end.
  const QSignalBlocker blocker(contractTable_);
  FillTrickTable(*trickTable_, snapshot.tricks, texts);
  // Has to come before the ticked table, which reads its contracts from this one's cells.
  FillContractTable(*contractTable_, snapshot.tricks, texts);
  FillTickedTable(*tickedTable_, snapshot.tricks, TickedContracts(*contractTable_), vulnerableBox_->currentIndex() == 1,
                  texts);
  for (QTableWidget* table : {trickTable_, contractTable_}) table->resizeColumnsToContents();
  // The trick table as wide as its columns, the chart the rest.
  trickTable_->setMinimumWidth(trickTable_->verticalHeader()->width() + trickTable_->horizontalHeader()->length() +
                               2 * trickTable_->frameWidth() + trickTable_->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  contractTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  chart_->Show(snapshot.tricks, texts);
  // Multiplied by 1000 before dividing: 100 deals kept of 400 wanted give 250, a quarter of the
  // bar.
  if (running_ && worker_.request().deals > 0)
    progress_->setValue(static_cast<int>(1000 * snapshot.counts.produced / worker_.request().deals));
  ShowStatus();
}

// Picks the status by precedence: no solver, no run so far, a run going on, and then the way in
// which the last run ended.
void HandWindow::ShowStatus() {
  const HandTexts& texts = kHandTexts[language_];
  if (!dds::Available()) {
    status_->setText(Text(texts.noDds));
    return;
  }
  if (!running_ && !finished_) {
    status_->setText(Text(texts.ready));
    progress_->hide();
    return;
  }
  const HandWorker::Snapshot snapshot = worker_.Take();
  const simulation::SimulationCounts& counts = snapshot.counts;
  if (running_) {
    // Before any time has been measured the rate is given as 0, which avoids a division by zero.
    const double rate = counts.seconds > 0 ? static_cast<double>(counts.solved) / counts.seconds : 0;
    status_->setText(Text(texts.running)
                         .arg(counts.dealt)
                         .arg(counts.produced)
                         .arg(worker_.request().deals)
                         .arg(counts.solved)
                         .arg(QString::number(rate, 'f', 1)));
    return;
  }
  progress_->hide();
  // The order matters: a failure is reported before anything else, then a condition that was never
  // met, then a stop by the user. The finished text is left for a run with none of these.
  if (!snapshot.failure.empty()) status_->setText(Text(texts.failed).arg(QString::fromStdString(snapshot.failure)));
  else if (snapshot.gaveUp) status_->setText(Text(texts.noneMet).arg(counts.dealt));
  else if (snapshot.stopped) status_->setText(Text(texts.stopped).arg(counts.produced).arg(counts.dealt));
  else
    status_->setText(Text(texts.finished)
                         .arg(counts.produced)
                         .arg(counts.dealt)
                         .arg(QString::number(lastSeed_))
                         .arg(QString::number(counts.seconds, 'f', 1)));
}

// Saves the worker's deals as PBN and passes on what SaveWithQuestion returns. With no deals it
// returns an empty string and asks nothing.
QString HandWindow::SaveDeals() {
  const std::vector<HandDeal> deals = worker_.Deals();
  if (deals.empty()) return QString();
  const HandTexts& texts = kHandTexts[language_];
  SaveRequest request;
  request.title = Text(texts.saveTitle);
  request.suggested = InLastSaveFolder(QStringLiteral("hand.pbn"));
  request.filters = {Text(texts.pbnFilter)};
  // Tells AppendPbnBoard which tricks the worker solved; it is the same for all boards of the run.
  const TrickRequest solved = worker_.solved();
  // The file's bytes are made in the callback, when SaveWithQuestion asks for them. The callback
  // refers to the local deals and solved, so it must not be kept after this call returns.
  return SaveWithQuestion(this, ui_.exportDialogs, language_, request,
                          [&](const QString&, int, QString*) -> std::optional<QByteArray> {
                            std::string pbn(kPbnFileHeader);
                            // Boards are numbered from 1, so the deal at index 0 becomes board 1.
                            for (size_t k = 0; k < deals.size(); ++k)
                              AppendPbnBoard(pbn, static_cast<int64_t>(k) + 1, deals[k].cards, deals[k].tricks, solved);
                            return QByteArray::fromStdString(pbn);
                          });
}

}  // namespace kestro::ui
