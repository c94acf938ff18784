/*
 * Reads one or two typed hands, or a PBN deal, into a table of counts, and looks up similar pairs
 * in a deal library to show how often contracts make and what bidding them gains. ReadHands parses
 * the text and, through ShowCounts, rebuilds the descriptions that StartLookup hands to a worker
 * thread. Poll, driven by a timer on the window's thread, collects the result into answers_, and
 * ShowAnswer draws it. While the worker runs, running_ and lookupStatus_ are its own; the window
 * reads them after the join. Starting a lookup, closing and destruction all stop and join the
 * worker first.
 */
#include "ui/evaluate/evaluate_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>
#include <cmath>

#include "analysis/hands/hand_counts.h"
#include "base/number_text.h"
#include "library/hand_text.h"
#include "ui/evaluate/evaluate_texts.h"

namespace kestro::ui {
namespace {

// Each edit restarts this pause, so a lookup begins after the typing stops and not at every
// character.
constexpr int kTypingPauseMs = 300;

// The texts hold Japanese and typographic characters as UTF-8, so they must be decoded as such and
// not as Latin-1.
QString Text(const char* text) { return QString::fromUtf8(text); }

// A count is kept as an integer number of 1/scale points: at scale 2, 25 units stand for 12.5. The
// cast comes before the division because an integer division would drop the half.
QString CountValue(NamedCount count, int units) {
  const int scale = NamedCountScale(count).scale;
  return QString::fromStdString(scale == 1 ? IntToText(units) : DecimalText(static_cast<double>(units) / scale));
}

// Takes a fraction, not a percentage: 0.457 gives "45.7%". A rate that is infinite or not a number
// becomes "-".
QString Percent(double rate) {
  return std::isfinite(rate) ? QString::fromStdString(FixedText(100.0 * rate, 1)) + QLatin1Char('%') : QStringLiteral("-");
}

// Total points are shown whole, IMPs with two decimals and matchpoints with three.
int Decimals(Scoring scoring) { return scoring == Scoring::kTotal ? 0 : scoring == Scoring::kImps ? 2 : 3; }

// 0 bid it, 1 do not, 2 too close to call: from the interval of the replicates.
int AdviceIndex(const LookupDecision& d) {
  // An interval from 0.2 to 1.1 gives 0, one from -1.5 to -0.3 gives 1, and one from -0.4 to 0.6
  // gives 2. An end lying exactly on zero also counts as too close. The numbers index the advice
  // texts.
  if (std::isfinite(d.gainLow) && std::isfinite(d.gainHigh)) return d.gainLow > 0 ? 0 : d.gainHigh < 0 ? 1 : 2;
  // Without a finite interval the sign of the gain alone decides, so 2 cannot come out here; a
  // gain of exactly 0 means not bidding.
  return d.summary.gain > 0 ? 0 : 1;
}

}  // namespace

EvaluateWindow::EvaluateWindow(const UiState& ui, const AnalysisSource& source, int threads)
    : QWidget(nullptr, Qt::Window), ui_(ui), language_(ui.language == Language::kJapanese ? 1 : 0), source_(source), threads_(threads) {
  // Closing deletes the window, so it has to be created with new, and a plain pointer to it
  // dangles after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  source_.useCache = false;
  // The controls must exist before Retranslate fills in their texts. The signals are connected
  // after both, so adding the first items to the boxes starts no lookup.
  BuildControls();
  Retranslate();
  typed_.setSingleShot(true);
  typed_.setInterval(kTypingPauseMs);
  connect(&typed_, &QTimer::timeout, this, [this] {
    if (ReadHands()) StartLookup();
  });
  poll_.setInterval(50);
  connect(&poll_, &QTimer::timeout, this, &EvaluateWindow::Poll);
  // Starting a running timer begins its interval again. textEdited comes from the user's typing
  // and not from setText, so SetHands does not set this pause going.
  const auto typedAgain = [this] { typed_.start(); };
  connect(first_, &QLineEdit::textEdited, this, typedAgain);
  connect(partner_, &QLineEdit::textEdited, this, typedAgain);
  connect(seat_, &QComboBox::currentIndexChanged, this, [this] {
    if (ReadHands()) StartLookup();
  });
  // The count is part of the descriptions looked up, so a new one needs ReadHands to rebuild them
  // and then a fresh lookup.
  connect(count_, &QComboBox::currentIndexChanged, this, [this] {
    if (ReadHands()) StartLookup();
  });
  // An answer already holds the figures for both vulnerabilities and every scoring, so these two
  // boxes just pick other figures and need no lookup.
  connect(vulnerability_, &QComboBox::currentIndexChanged, this, &EvaluateWindow::ShowAnswer);
  connect(scoring_, &QComboBox::currentIndexChanged, this, &EvaluateWindow::ShowAnswer);
  connect(copy_, &QPushButton::clicked, this, &EvaluateWindow::Copy);
  ReadHands();
}

// Destroying a std::thread that is still joinable ends the program, and the worker writes to
// members of this window, so it must be joined before they go.
EvaluateWindow::~EvaluateWindow() { CancelLookup(); }

// Creates the controls without their translated texts, which Retranslate sets. The box items are
// added blank here because later code relies on their number and order.
void EvaluateWindow::BuildControls() {
  resize(860, 700);
  firstLabel_ = new QLabel(this);
  first_ = new QLineEdit(this);
  seatLabel_ = new QLabel(this);
  seat_ = new QComboBox(this);
  for (int seat = 0; seat < kSeats; ++seat) seat_->addItem(QString());
  // The item's index is the seat number itself, passed on unchanged by ReadHands.
  seat_->setCurrentIndex(kSouth);
  partnerLabel_ = new QLabel(this);
  partner_ = new QLineEdit(this);
  countLabel_ = new QLabel(this);
  count_ = new QComboBox(this);
  // The index is cast straight to NamedCount, so kAllNamedCounts has to list the counts in the
  // order of the enum's values.
  for (const NamedCount count : kAllNamedCounts) count_->addItem(QString::fromLatin1(NamedCountName(count)));
  vulnerabilityLabel_ = new QLabel(this);
  vulnerability_ = new QComboBox(this);
  vulnerability_->addItems({QString(), QString()});
  scoringLabel_ = new QLabel(this);
  scoring_ = new QComboBox(this);
  // The index is cast to Scoring and also picks the text from scorings, so items, enum and texts
  // must share one order.
  scoring_->addItems({QString(), QString(), QString()});
  error_ = new QLabel(this);
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("color: #b00020"));
  counts_ = new QTableWidget(this);
  counts_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  counts_->verticalHeader()->setDefaultSectionSize(counts_->fontMetrics().height() + 6);
  sentence_ = new QLabel(this);
  sentence_->setWordWrap(true);
  sentence_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The rows are indexed by Decision and the columns follow the texts' columns array; ShowAnswer
  // fills both by number.
  decisions_ = new QTableWidget(3, 5, this);
  decisions_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  decisions_->verticalHeader()->hide();
  decisions_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  copy_ = new QPushButton(this);

  // The buddy gives the label's & shortcut its target: the key moves the focus to the field beside
  // it.
  for (auto [label, buddy] : {std::pair<QLabel*, QWidget*>{firstLabel_, first_}, {seatLabel_, seat_},
                              {partnerLabel_, partner_}, {countLabel_, count_}, {vulnerabilityLabel_, vulnerability_},
                              {scoringLabel_, scoring_}})
    label->setBuddy(buddy);

  const QScreen* screen = QGuiApplication::primaryScreen();
  // On a screen less than 900 pixels wide the scoring goes to a row of its own instead of sharing
  // the third. With no screen known the wide layout is used.
  const bool narrow = screen != nullptr && screen->availableGeometry().width() < 900;
  auto* pickers = new QGridLayout;
  pickers->addWidget(firstLabel_, 0, 0);
  pickers->addWidget(first_, 0, 1, 1, 3);
  pickers->addWidget(seatLabel_, 0, 4);
  pickers->addWidget(seat_, 0, 5);
  pickers->addWidget(partnerLabel_, 1, 0);
  pickers->addWidget(partner_, 1, 1, 1, 5);
  if (narrow) {
    pickers->addWidget(countLabel_, 2, 0);
    pickers->addWidget(count_, 2, 1);
    pickers->addWidget(vulnerabilityLabel_, 2, 2);
    pickers->addWidget(vulnerability_, 2, 3, 1, 3);
    pickers->addWidget(scoringLabel_, 3, 0);
    pickers->addWidget(scoring_, 3, 1);
  } else {
    pickers->addWidget(countLabel_, 2, 0);
    pickers->addWidget(count_, 2, 1);
    pickers->addWidget(vulnerabilityLabel_, 2, 2);
    pickers->addWidget(vulnerability_, 2, 3);
    pickers->addWidget(scoringLabel_, 2, 4);
    pickers->addWidget(scoring_, 2, 5);
  }
  pickers->setColumnStretch(1, 1);
  pickers->setColumnStretch(3, 1);

  auto* answer = new QWidget(this);
  auto* answerLayout = new QVBoxLayout(answer);
  answerLayout->setContentsMargins(0, 0, 0, 0);
  answerLayout->addWidget(sentence_);
  answerLayout->addWidget(decisions_, 1);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(counts_);
  split->addWidget(answer);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  // Neither the counts nor the answer can be dragged down to nothing.
  split->setChildrenCollapsible(false);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(status_, 1);
  bottom->addWidget(copy_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(pickers);
  layout->addWidget(error_);
  layout->addWidget(split, 1);
  layout->addLayout(bottom);
}

// Can be called again at any time after BuildControls. Changing item texts leaves the chosen
// indexes alone, so no index signal fires and a language change starts no lookup.
void EvaluateWindow::Retranslate() {
  language_ = ui_.language == Language::kJapanese ? 1 : 0;
  const EvaluateTexts& texts = kEvaluateTexts[language_];
  setWindowTitle(Text(texts.caption));
  firstLabel_->setText(Text(texts.firstHand));
  first_->setPlaceholderText(Text(texts.firstHint));
  seatLabel_->setText(Text(texts.seat));
  for (int seat = 0; seat < kSeats; ++seat) seat_->setItemText(seat, Text(texts.seats[seat]));
  partnerLabel_->setText(Text(texts.partnerHand));
  partner_->setPlaceholderText(Text(texts.partnerHint));
  countLabel_->setText(Text(texts.count));
  vulnerabilityLabel_->setText(Text(texts.vulnerability));
  for (int i = 0; i < 2; ++i) vulnerability_->setItemText(i, Text(texts.vulnerabilities[i]));
  scoringLabel_->setText(Text(texts.scoring));
  for (int i = 0; i < 3; ++i) scoring_->setItemText(i, Text(texts.scorings[i]));
  copy_->setText(Text(texts.copy));
  QStringList columns;
  for (const char* column : texts.columns) columns << Text(column);
  decisions_->setHorizontalHeaderLabels(columns);
  // The texts made of the hands and the answer follow too.
  ReadHands();
  ShowAnswer();
  // A running lookup has its status rewritten by Poll at the next tick, so just the text of a
  // completed one is restored here.
  if (!thread_ && handsRead_ && !answers_.empty())
    status_->setText(Text(texts.done).arg(QString::fromStdString(source_.library.libraryPath),
                                          QString::fromStdString(ThousandsText(source_.library.dealCount))));
}

void EvaluateWindow::SetSource(const AnalysisSource& source) {
  source_ = source;
  // The assignment brings in the caller's flag, so the cache has to be switched off again, as in
  // the constructor.
  source_.useCache = false;
  if (ReadHands()) StartLookup();
}

void EvaluateWindow::SetHands(const QString& first, const QString& partner, int seat) {
  first_->setText(first);
  partner_->setText(partner);
  {
    // Without the block a changed seat would run ReadHands and a lookup through the box's signal,
    // and the end of this method would then do the same again.
    const QSignalBlocker block(seat_);
    seat_->setCurrentIndex(seat);
  }
  // Drops a pause left from earlier typing, which would otherwise repeat the lookup a moment
  // later.
  typed_.stop();
  if (ReadHands()) StartLookup();
}

// Works through the box, so a new lookup follows from its signal, and setting the count already
// chosen does nothing.
void EvaluateWindow::SetCount(NamedCount count) { count_->setCurrentIndex(static_cast<int>(count)); }
void EvaluateWindow::SetVulnerable(bool vulnerable) { vulnerability_->setCurrentIndex(vulnerable ? 1 : 0); }
void EvaluateWindow::SetScoring(Scoring scoring) { scoring_->setCurrentIndex(static_cast<int>(scoring)); }

// Rebuilds cards_ from the text and returns whether a lookup may start. On true, the counts table
// and descriptions_ match the text; on false, the table is empty and an error or prompt is shown.
// It starts no lookup itself, which lets Retranslate use it too.
bool EvaluateWindow::ReadHands() {
  const EvaluateTexts& texts = kEvaluateTexts[language_];
  // Starts with no card given to a seat, since the readers below add to cards_ and the last text's
  // cards would otherwise remain.
  cards_.fill(kNoSeat);
  handsRead_ = false;
  const std::string first = first_->text().trimmed().toStdString();
  const std::string partner = partner_->text().trimmed().toStdString();
  const int seat = seat_->currentIndex();
  // Returns false so that a failing branch can report the problem and leave in one statement.
  const auto mark = [&](const char* which, const HandTextProblem& problem) {
    // The reason is the reader's own English sentence; the other language names the place.
    const QString reason = language_ == 0 ? QString::fromStdString(problem.reason) : QString();
    // The place counts from 0 and the message from 1: place 4 is reported as character 5.
    error_->setText(Text(texts.badHand).arg(Text(which), reason, QString::number(problem.place + 1)));
    counts_->clear();
    counts_->setRowCount(0);
    counts_->setColumnCount(0);
    return false;
  };
  if (first.empty()) {
    error_->setText(Text(texts.noHand));
    counts_->clear();
    counts_->setRowCount(0);
    counts_->setColumnCount(0);
    return false;
  }
  // A PBN deal is read whole from the first field; the seat box and the partner's field are then
  // ignored.
  if (IsPbnDealText(first)) {
    if (auto problem = AddPbnDealText(first, cards_)) return mark(texts.firstWord, *problem);
  } else {
    // Both hands go into the same cards_, the partner's after the first. An empty partner's field
    // is no error: the hand is then evaluated alone.
    if (auto problem = AddHandText(first, seat, cards_)) return mark(texts.firstWord, *problem);
    if (!partner.empty())
      if (auto problem = AddHandText(partner, PartnerSeat(seat), cards_)) return mark(texts.partnerWord, *problem);
  }
  error_->clear();
  handsRead_ = true;
  ShowCounts();
  return true;
}

// Fills one column for each hand given, then one for each pair, and renews descriptions_. Needs
// cards_ as a successful ReadHands leaves it.
void EvaluateWindow::ShowCounts() {
  const EvaluateTexts& texts = kEvaluateTexts[language_];
  const Deal deal = DealOfGivenHands(cards_);
  const GivenHands given = GivenHandsOf(cards_);
  std::vector<HandCount> hands;
  for (const int seat : given.seats) hands.push_back(CountHand(deal, seat));
  std::vector<PairCount> pairs;
  for (const int pair : given.pairs) pairs.push_back(CountPair(deal, pair, {}, {}));

  const auto yesNo = [&](bool value) { return Text(value ? texts.yes : texts.no); };
  const auto stoppers = [&](const std::array<bool, kSuits>& stops) {
    QStringList suits;
    for (int suit = 0; suit < kSuits; ++suit)
      if (stops[static_cast<size_t>(suit)]) suits << Text(texts.suits[suit]);
    return suits.isEmpty() ? Text(texts.none) : suits.join(QStringLiteral(" "));
  };
  // The order here fixes the row numbers used below: the named counts, then the six texts of rows
  // from named to named + 5, then the three fits up to named + 8. A row added in between shifts
  // all later ones.
  QStringList rows;
  for (const NamedCount count : kAllNamedCounts) rows << QString::fromLatin1(NamedCountName(count));
  for (const char* row : texts.rows) rows << Text(row);
  rows << Text(texts.longestFit) << Text(texts.majorFit) << Text(texts.fourFour);
  QStringList columns;
  for (const HandCount& hand : hands) columns << Text(texts.seats[hand.seat]);
  for (const PairCount& pair : pairs) columns << Text(texts.together).arg(Text(texts.pairs[pair.pair]));
  counts_->clear();
  // The size is set before the headers because the label setters fill just the columns and rows
  // that exist.
  counts_->setRowCount(static_cast<int>(rows.size()));
  counts_->setColumnCount(static_cast<int>(columns.size()));
  counts_->setVerticalHeaderLabels(rows);
  counts_->setHorizontalHeaderLabels(columns);
  // The table takes ownership of the item.
  const auto put = [&](int row, int column, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    counts_->setItem(row, column, item);
  };
  const int named = kNamedCounts;
  for (size_t c = 0; c < hands.size(); ++c) {
    const HandCount& hand = hands[c];
    const int column = static_cast<int>(c);
    for (int n = 0; n < named; ++n) put(n, column, CountValue(kAllNamedCounts[static_cast<size_t>(n)], hand.named[static_cast<size_t>(n)]));
    put(named, column, QString::number(hand.lengthPoints));
    put(named + 1, column,
        QString::fromStdString(PatternText(hand.pattern)) + QLatin1Char(' ') + Text(texts.shapes[static_cast<int>(hand.shape)]));
    put(named + 2, column, yesNo(hand.fiveCardMajor));
    put(named + 3, column, yesNo(hand.singletonOrVoid));
    put(named + 4, column, yesNo(hand.sixCardSuit));
    put(named + 5, column, stoppers(hand.stops));
  }
  for (size_t p = 0; p < pairs.size(); ++p) {
    const PairCount& pair = pairs[p];
    // The pairs follow the hands: with two hands and one pair, the pair is in column 2. The rows
    // from named to named + 4 stay empty for a pair, as the three fit rows do for a single hand.
    const int column = static_cast<int>(hands.size() + p);
    for (int n = 0; n < named; ++n) put(n, column, CountValue(kAllNamedCounts[static_cast<size_t>(n)], pair.named[static_cast<size_t>(n)]));
    put(named + 5, column, stoppers(pair.stops));
    put(named + 6, column, QString::number(pair.longest.length) + QLatin1Char(' ') + Text(texts.suits[pair.longest.suit]));
    put(named + 7, column, QString::number(pair.major.length) + QLatin1Char(' ') + Text(texts.suits[pair.major.suit]));
    put(named + 8, column, yesNo(pair.fourFour));
  }
  counts_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // The descriptions depend on the count chosen as well as on the cards, and StartLookup copies
  // them, so they must be renewed before it runs.
  descriptions_ = DescribeGivenHands(deal, given, static_cast<NamedCount>(count_->currentIndex()));
}

// Blocks until the worker has returned, after which its members may be touched again. A result
// that Poll has not yet collected is dropped. Does nothing when no lookup is running.
void EvaluateWindow::CancelLookup() {
  if (!thread_) return;
  // The flag must be set before the join, or the window would wait for the whole lookup.
  stop_.store(true);
  thread_->join();
  thread_.reset();
  poll_.stop();
}

// Expects descriptions_ to be fresh, so callers go through ReadHands first.
void EvaluateWindow::StartLookup() {
  // The old worker must be gone before the flags are reset and a new one starts, as both would
  // write to the same running_ and lookupStatus_.
  CancelLookup();
  finished_ = false;
  // Emptied before drawing, so the figures of the previous hands vanish at once and stay away if
  // the new lookup fails.
  answers_.clear();
  ShowAnswer();
  const EvaluateTexts& texts = kEvaluateTexts[language_];
  // With neither a library nor files there is nothing to read; the lookup counts as finished at
  // once, without a thread and without adding to lookups_.
  if (!source_.library.found && source_.libraryFiles.empty()) {
    status_->setText(Text(texts.failed).arg(QStringLiteral("-")));
    finished_ = true;
    return;
  }
  ++lookups_;
  // CancelLookup leaves the flag set, so it has to be lowered before the thread is made or the new
  // lookup would be told to stop at once.
  stop_.store(false);
  ended_.store(false);
  done_.store(0);
  // Gives Poll a total to show until the first progress call brings the real one.
  total_.store(source_.library.dealCount);
  // The source, descriptions and thread count are copied into the worker, so the window may change
  // its own meanwhile. The results and flags are reached through this, which is why the window
  // must outlive the thread.
  thread_ = std::make_unique<std::thread>([this, source = source_, descriptions = descriptions_, threads = threads_] {
    DecisionControl control;
    control.threads = threads;
    control.stop = &stop_;
    // Called during the lookup, away from the window's thread, so it stores to atomics and touches
    // no widget.
    control.progress = [this](int64_t done, int64_t total) {
      done_.store(done);
      total_.store(total);
    };
    lookupStatus_ = LookUpPairs(source, descriptions, control, running_);
    // Must come last: the release store, paired with the acquire load in Poll, makes running_ and
    // lookupStatus_ visible to the window's thread.
    ended_.store(true, std::memory_order_release);
  });
  poll_.start();
  // Shows the progress text at once instead of after the first 50 ms.
  Poll();
}

// Runs on the window's thread: shows progress until the worker reports its end, then joins it and
// takes over the result.
void EvaluateWindow::Poll() {
  const EvaluateTexts& texts = kEvaluateTexts[language_];
  const QString library = QString::fromStdString(source_.library.libraryPath);
  if (!thread_) return;
  if (!ended_.load(std::memory_order_acquire)) {
    status_->setText(Text(texts.reading).arg(library, QString::fromStdString(ThousandsText(done_.load())),
                                             QString::fromStdString(ThousandsText(total_.load()))));
    return;
  }
  // The worker has nothing left to do after setting ended_, so this join hardly waits.
  thread_->join();
  thread_.reset();
  poll_.stop();
  finished_ = true;
  // answers_ was emptied by StartLookup, so after a failure the sentence and the decisions stay
  // blank.
  if (!lookupStatus_.ok()) {
    status_->setText(Text(texts.failed).arg(QString::fromStdString(lookupStatus_.message())));
    return;
  }
  // The window draws from its own copy, so a later lookup can refill running_ without disturbing
  // what is shown.
  answers_ = running_;
  status_->setText(Text(texts.done).arg(library, QString::fromStdString(ThousandsText(source_.library.dealCount))));
  ShowAnswer();
}

// Redraws from answers_, the boxes and the language alone, so it can be called at any time, even
// while a lookup runs.
void EvaluateWindow::ShowAnswer() {
  const EvaluateTexts& texts = kEvaluateTexts[language_];
  // Setting a null item deletes the old one but keeps the column headers, which clear() would
  // remove as well.
  for (int row = 0; row < decisions_->rowCount(); ++row)
    for (int column = 0; column < decisions_->columnCount(); ++column) decisions_->setItem(row, column, nullptr);
  // Unreadable text hides the answer without discarding it.
  if (answers_.empty() || !handsRead_) {
    sentence_->clear();
    return;
  }
  // The first answer is of the pair given (or of the hand, alone).
  const PairAnswer& answer = answers_.front();
  const PairDescription& d = answer.description;
  const QString value = CountValue(d.count, d.value);
  const QString count = QString::fromLatin1(NamedCountName(d.count));
  const QString pairsText = QString::fromStdString(ThousandsText(answer.pairs));
  QString text;
  if (d.hands == 2) {
    const QString kind = Text(d.majorFit ? texts.major : texts.minor);
    const QString first = Text(texts.shapes[static_cast<int>(d.first)]);
    // Two hands of one shape class use the shorter sentence, which names the class once: "25 HCP,
    // both balanced, the longest fit 8 cards in a major". Its markers are numbered differently, so
    // the arguments differ too.
    const QString description =
        d.first == d.second
            ? Text(texts.describeBoth).arg(value, count, first, QString::number(d.fitLength), kind)
            : Text(texts.describe)
                  .arg(value, count, first, Text(texts.shapes[static_cast<int>(d.second)]), QString::number(d.fitLength), kind);
    text = Text(texts.like).arg(pairsText, description);
  } else {
    text = Text(texts.likeOne).arg(pairsText, value, count, Text(texts.shapes[static_cast<int>(d.first)]));
  }
  // With no pairs there are no rates to give, so the decisions table stays blank.
  if (answer.pairs == 0) {
    sentence_->setText(text + QLatin1Char(' ') + Text(texts.noPair));
    return;
  }
  // A small sample adds a warning; the figures are still shown.
  if (answer.Few()) text += QLatin1Char(' ') + Text(texts.few).arg(kMinDecisionHands);
  QStringList makes;
  for (const Decision decision : kAllDecisions) {
    const ContractChance& chance = answer.makes[static_cast<size_t>(decision)];
    // Percent brings its own sign, while the interval's ends are bare because the text has a %
    // after the second: "Game makes 62.0% (95%: 58.1–65.9%)". One arg call fills all four markers
    // in a single pass, so the % signs inserted are not taken for markers.
    makes << Text(texts.makes).arg(Text(texts.contracts[static_cast<int>(decision)]), Percent(chance.rate),
                                   QString::fromStdString(FixedText(100 * chance.interval.low, 1)),
                                   QString::fromStdString(FixedText(100 * chance.interval.high, 1)));
  }
  sentence_->setText(text + QLatin1Char('\n') + makes.join(QStringLiteral("; ")));
  const int vulnerable = vulnerability_->currentIndex();
  const Scoring scoring = static_cast<Scoring>(scoring_->currentIndex());
  for (const Decision decision : kAllDecisions) {
    const int row = static_cast<int>(decision);
    // The indexes run decision, vulnerability, scoring, with 1 for vulnerable.
    const LookupDecision& ld = answer.decisions[row][vulnerable][static_cast<int>(scoring)];
    const int places = Decimals(scoring);
    // Both ends must be finite for an interval to be shown; where "-" appears, AdviceIndex has
    // gone by the sign of the gain.
    const QString interval = std::isfinite(ld.gainLow) && std::isfinite(ld.gainHigh)
                                 ? QString::fromStdString(FixedText(ld.gainLow, places) + " to " + FixedText(ld.gainHigh, places))
                                 : QStringLiteral("-");
    // The order must match the texts' columns: contract, rate, gain, interval, advice.
    const QStringList cells = {Text(texts.contracts[row]), Percent(ld.summary.makeRate),
                               QString::fromStdString(FixedText(ld.summary.gain, places)) + QLatin1Char(' ') +
                                   Text(texts.scorings[static_cast<int>(scoring)]),
                               interval, Text(texts.advice[AdviceIndex(ld)])};
    for (int column = 0; column < cells.size(); ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      item->setTextAlignment(Qt::AlignCenter);
      decisions_->setItem(row, column, item);
    }
  }
}

// Builds tab-separated text, a line for each table row, from what the widgets show, so the copy
// follows the current language, vulnerability and scoring.
QString EvaluateWindow::CopyText() const {
  QString text;
  const auto table = [&text](const QTableWidget* widget, bool rowHeaders) {
    QStringList header;
    // An empty cell above the row names keeps the column headers over their own columns.
    if (rowHeaders) header << QString();
    for (int column = 0; column < widget->columnCount(); ++column)
      header << (widget->horizontalHeaderItem(column) ? widget->horizontalHeaderItem(column)->text() : QString());
    text += header.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (int row = 0; row < widget->rowCount(); ++row) {
      QStringList cells;
      // Cells and headers never set are null pointers; they become empty strings so that the
      // following cells keep their columns.
      if (rowHeaders) cells << (widget->verticalHeaderItem(row) ? widget->verticalHeaderItem(row)->text() : QString());
      for (int column = 0; column < widget->columnCount(); ++column)
        cells << (widget->item(row, column) ? widget->item(row, column)->text() : QString());
      text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
  };
  table(counts_, true);
  // An empty sentence means no answer is shown, and the copy then ends with the counts. The
  // decisions have no row headers because their first column names the contract.
  if (!sentence_->text().isEmpty()) {
    text += QLatin1Char('\n') + sentence_->text() + QLatin1Char('\n');
    table(decisions_, false);
  }
  return text;
}

void EvaluateWindow::Copy() { QApplication::clipboard()->setText(CopyText()); }

void EvaluateWindow::closeEvent(QCloseEvent* event) {
  // Stops the worker before the close is accepted; the destructor's own call then finds no thread
  // and returns.
  CancelLookup();
  event->accept();
}

}  // namespace kestro::ui
