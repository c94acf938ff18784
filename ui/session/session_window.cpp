#include "ui/session/session_window.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include "base/number_text.h"
#include "sessions/session_html.h"
#include "sessions/session_report_texts.h"
#include "ui/session/session_texts.h"
#include "ui/shared/export.h"

namespace kestro::ui {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

Language LanguageOf(const UiState& ui) { return ui.language; }

const QChar kSuitSymbols[kSuits] = {QChar(0x2660), QChar(0x2665), QChar(0x2666), QChar(0x2663)};

QString StrainText(int denomination) {
  return denomination == kNotrump ? QStringLiteral("NT") : QString(kSuitSymbols[denomination]);
}

QString ContractText(const BidContract& contract) {
  QString text = QString::number(contract.level) + StrainText(contract.denomination);
  if (contract.doubling == Doubling::kDoubled) text += QLatin1Char('X');
  if (contract.doubling == Doubling::kRedoubled) text += QStringLiteral("XX");
  return text;
}

QString ParText(const Par& par, const SessionReportTexts& texts) {
  return Text(texts.par) + QLatin1Char(' ') + Text(SignedText(par.scoreNorthSouth)) + QStringLiteral(" (") +
         (par.PassedOut() ? Text(texts.parPassed) : Text(ParContractsText(par))) + QLatin1Char(')');
}

QString PairCellText(const TableResult& table, bool northSouth) {
  const std::string& id = northSouth ? table.pairNorthSouth : table.pairEastWest;
  const std::string& names = northSouth ? table.namesNorthSouth : table.namesEastWest;
  if (id.empty()) return Text(names);
  if (names.empty()) return Text(id);
  return Text(id) + QLatin1Char(' ') + Text(names);
}

}  // namespace

SessionWindow::SessionWindow(const UiState& ui, const QStringList& files, int threads,
                             std::optional<AnalysisSource> library)
    : QWidget(nullptr, Qt::Window), ui_(ui), language_(LanguageOf(ui)), threads_(threads), library_(std::move(library)) {
  setAttribute(Qt::WA_DeleteOnClose);
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 1000);
  progress_->hide();
  pairLabel_ = new QLabel(this);
  pairBox_ = new QComboBox(this);
  pairBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  pairBox_->setMinimumContentsLength(12);
  pairLabel_->setBuddy(pairBox_);
  saveReport_ = new QPushButton(this);
  saveCsv_ = new QPushButton(this);
  boards_ = new QListWidget(this);
  heading_ = new QLabel(this);
  heading_->setWordWrap(true);
  heading_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  diagram_ = new HandDiagram(this);
  // No taller than it needs to be read, so that the tables' results show beside it on a small screen.
  diagram_->setMaximumHeight(330);
  doubleDummy_ = new QTableWidget(4, kDenominations, this);
  doubleDummy_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  doubleDummy_->setSelectionMode(QAbstractItemView::NoSelection);
  doubleDummy_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  doubleDummy_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  doubleDummy_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  doubleDummy_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  doubleDummy_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  results_ = new QTableWidget(0, 17, this);
  results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  results_->setSelectionBehavior(QAbstractItemView::SelectRows);
  results_->verticalHeader()->hide();
  results_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  results_->setMinimumHeight(120);
  boardNote_ = new QLabel(this);
  advice_ = new QLabel(this);
  advice_->setWordWrap(true);
  advice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  boardNote_->setWordWrap(true);
  summary_ = new QLabel(this);
  summary_->setWordWrap(true);
  summary_->setTextFormat(Qt::RichText);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* top = new QHBoxLayout;
  top->addWidget(status_, 1);
  top->addWidget(progress_);
  auto* choices = new QHBoxLayout;
  choices->addWidget(pairLabel_);
  choices->addWidget(pairBox_);
  choices->addStretch(1);
  choices->addWidget(saveReport_);
  choices->addWidget(saveCsv_);
  auto* boardTop = new QHBoxLayout;
  boardTop->addWidget(diagram_, 3);
  boardTop->addWidget(doubleDummy_, 0, Qt::AlignTop);
  auto* page = new QWidget(this);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->addWidget(heading_);
  pageLayout->addLayout(boardTop);
  pageLayout->addWidget(advice_);
  pageLayout->addWidget(results_);
  pageLayout->addWidget(boardNote_);
  pageLayout->addWidget(summary_);
  pageLayout->addStretch(1);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setWidget(page);
  auto* splitter = new QSplitter(this);
  splitter->addWidget(boards_);
  splitter->addWidget(scroll);
  splitter->setStretchFactor(1, 1);
  boards_->setMinimumWidth(110);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(choices);
  layout->addWidget(splitter, 1);

  // A window that a small screen holds whole.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  resize(std::min(1000, screen.width() - 40), std::min(740, screen.height() - 60));
  splitter->setSizes({150, width() - 150});

  // Signals, in one place.
  connect(boards_, &QListWidget::currentRowChanged, this, &SessionWindow::ShowBoard);
  connect(pairBox_, &QComboBox::currentIndexChanged, this, [this](int index) { PickPair(index - 1); });
  connect(saveReport_, &QPushButton::clicked, this, &SessionWindow::SaveReport);
  connect(saveCsv_, &QPushButton::clicked, this, &SessionWindow::SaveCsv);
  connect(&poll_, &QTimer::timeout, this, &SessionWindow::Poll);

  Retranslate();
  Open(files);
}

SessionWindow::~SessionWindow() { worker_.Cancel(); }

QStringList SessionWindow::ChooseSessionFiles(QWidget* parent, const UiState& ui) {
  const SessionTexts& texts = kSessionTexts[LanguageOf(ui)];
  return QFileDialog::getOpenFileNames(parent, Text(texts.openTitle), LastSaveFolder(), Text(texts.pbnFilter));
}

void SessionWindow::Open(const QStringList& files) {
  files_ = files;
  ready_ = false;
  summaryOfPair_.reset();
  pairs_.clear();
  SessionRunOptions options;
  for (const QString& file : files) options.files.emplace_back(QFile::encodeName(file).toStdString());
  options.threads = threads_;
  options.library = library_;
  worker_.Start(std::move(options));
  saveReport_->setEnabled(false);
  saveCsv_->setEnabled(false);
  QStringList names;
  for (const QString& file : files) names << QFileInfo(file).fileName();
  status_->setText(Text(kSessionTexts[language_].reading).arg(names.join(QStringLiteral(", "))));
  setWindowTitle(Text(kSessionTexts[language_].caption).arg(names.join(QStringLiteral(", "))));
  poll_.start(50);
}

void SessionWindow::Poll() {
  if (worker_.Ended()) {
    poll_.stop();
    progress_->hide();
    OnRunEnded();
    return;
  }
  if (worker_.ToSolve() > 0) {
    progress_->show();
    progress_->setValue(1000 * worker_.Solved() / worker_.ToSolve());
    status_->setText(Text(kSessionTexts[language_].solving).arg(worker_.Solved()).arg(worker_.ToSolve()));
  }
}

void SessionWindow::OnRunEnded() {
  const SessionTexts& texts = kSessionTexts[language_];
  if (!worker_.status()) {
    status_->setText(Text(texts.failed).arg(Text(worker_.status().message())));
    boards_->clear();
    results_->setRowCount(0);
    diagram_->SetBoard(nullptr, language_);
    if (onReady) onReady();
    return;
  }
  ready_ = true;
  pairs_ = PairsOfSession(worker_.run().session);
  saveReport_->setEnabled(true);
  saveCsv_->setEnabled(true);
  Retranslate();
  if (boards_->count() > 0) boards_->setCurrentRow(0);
  if (onReady) onReady();
}

void SessionWindow::Retranslate() {
  language_ = LanguageOf(ui_);
  const SessionTexts& texts = kSessionTexts[language_];
  const SessionReportTexts& report = kSessionReportTexts[language_];
  pairLabel_->setText(Text(texts.pair));
  saveReport_->setText(Text(texts.saveReport));
  saveCsv_->setText(Text(texts.saveCsv));
  boards_->setAccessibleName(Text(texts.boardsList));
  QStringList columns;
  for (const char* column : report.columns) columns << Text(column);
  results_->setHorizontalHeaderLabels(columns);
  QStringList strains;
  for (int d = kNotrump; d < kSuits; ++d) strains << StrainText(d);
  doubleDummy_->setHorizontalHeaderLabels(strains);
  doubleDummy_->setVerticalHeaderLabels({QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("E"), QStringLiteral("W")});
  if (!ready_) {
    QStringList names;
    for (const QString& file : files_) names << QFileInfo(file).fileName();
    if (worker_.Running()) status_->setText(Text(texts.reading).arg(names.join(QStringLiteral(", "))));
    else if (!worker_.status()) status_->setText(Text(texts.failed).arg(Text(worker_.status().message())));
    return;
  }
  const Session& session = worker_.run().session;
  QStringList names;
  for (const QString& file : files_) names << QFileInfo(file).fileName();
  const QString title = session.event.empty() ? names.join(QStringLiteral(", ")) : Text(session.event);
  setWindowTitle(Text(texts.caption).arg(title));
  size_t results = 0;
  for (const SessionBoard& board : session.boards) results += board.tables.size();
  QString line = Text(texts.ready)
                     .arg(title)
                     .arg(session.boards.size())
                     .arg(results)
                     .arg(Text(session.scoring == SessionScoring::kImps ? report.imps : report.matchpoints));
  if (worker_.run().boardsSolved > 0) line += QLatin1Char(' ') + Text(texts.solvedBoards).arg(worker_.run().boardsSolved);
  status_->setText(line);
  const int board = std::max(boards_->currentRow(), 0);
  FillPairs();
  FillBoardList();
  if (boards_->count() > 0) {
    boards_->setCurrentRow(std::min(board, boards_->count() - 1));
    ShowBoard(boards_->currentRow());
  }
  ShowSummary();
}

void SessionWindow::FillPairs() {
  const QSignalBlocker block(pairBox_);
  const int picked = pairBox_->currentIndex();
  pairBox_->clear();
  pairBox_->addItem(Text(kSessionTexts[language_].noPair));
  for (const SessionPairId& pair : pairs_) pairBox_->addItem(Text(pair.Label()));
  pairBox_->setCurrentIndex(std::clamp(picked, 0, pairBox_->count() - 1));
}

void SessionWindow::FillBoardList() {
  const QSignalBlocker block(boards_);
  const SessionReportTexts& texts = kSessionReportTexts[language_];
  const SessionRun& run = worker_.run();
  boards_->clear();
  for (size_t b = 0; b < run.session.boards.size(); ++b) {
    QString item = Text(FillText(texts.board, {run.session.boards[b].number}));
    if (run.analysis.boards[b].par)
      item += QStringLiteral("  ") + Text(texts.par) + QLatin1Char(' ') +
              Text(SignedText(run.analysis.boards[b].par->scoreNorthSouth));
    boards_->addItem(item);
  }
}

void SessionWindow::ShowBoard(int index) {
  if (!ready_) return;
  const SessionRun& run = worker_.run();
  if (index < 0 || index >= static_cast<int>(run.session.boards.size())) return;
  if (boards_->currentRow() != index) {
    const QSignalBlocker block(boards_);
    boards_->setCurrentRow(index);
  }
  const SessionBoard& board = run.session.boards[static_cast<size_t>(index)];
  const BoardAnalysis& analysis = run.analysis.boards[static_cast<size_t>(index)];
  const SessionReportTexts& texts = kSessionReportTexts[language_];
  QString heading = QStringLiteral("<b>") + Text(FillText(texts.board, {board.number})).toHtmlEscaped() +
                    QStringLiteral("</b> &middot; ") + Text(FillText(texts.deals, {texts.seats[board.dealer]})) +
                    QStringLiteral(" &middot; ") + Text(texts.vulnerabilities[static_cast<int>(board.vulnerability)]);
  if (analysis.par) heading += QStringLiteral(" &middot; ") + ParText(*analysis.par, texts).toHtmlEscaped();
  heading_->setText(heading);
  diagram_->SetBoard(&board, language_);
  const bool tricks = board.hasTricks || board.solved;
  doubleDummy_->setVisible(tricks);
  if (tricks) {
    const int seats[4] = {kNorth, kSouth, kEast, kWest};
    for (int row = 0; row < 4; ++row)
      for (int d = 0; d < kDenominations; ++d) {
        auto* item = new QTableWidgetItem(QString::number(board.tricks.tricks[seats[row]][d]));
        item->setTextAlignment(Qt::AlignCenter);
        if (board.tricks.tricks[seats[row]][d] >= 7) {
          QFont font = item->font();
          font.setBold(true);
          item->setFont(font);
        }
        doubleDummy_->setItem(row, d, item);
      }
  }
  QStringList notes;
  if (!tricks) notes << Text(texts.noTricks);
  if (board.solved) notes << Text(texts.solved);
  if (analysis.countedTables < 2 && !board.tables.empty()) notes << Text(texts.oneTable);
  if (board.tables.empty()) notes << Text(texts.noResults);
  QString advice;
  const SessionAdvice& sessionAdvice = run.advice;
  if (static_cast<size_t>(index) < sessionAdvice.boards.size()) {
    advice = QStringLiteral("<b>") + Text(texts.adviceHeading).toHtmlEscaped() + QStringLiteral("</b>");
    for (const int side : {1, 0})
      advice += QStringLiteral("<br><b>") + Text(texts.sides[side]).toHtmlEscaped() + QStringLiteral(":</b> ") +
                Text(SideAdviceText(sessionAdvice.boards[static_cast<size_t>(index)].sides[side], sessionAdvice.count,
                                    IsVulnerable(board.vulnerability, side == 1 ? kNorth : kEast),
                                    run.session.scoring, language_))
                    .toHtmlEscaped();
    if (!sessionAdvice.asked) advice += QStringLiteral("<br>") + Text(texts.noLibrary).toHtmlEscaped();
  }
  advice_->setText(advice);
  advice_->setVisible(!advice.isEmpty());
  boardNote_->setText(notes.join(QLatin1Char(' ')));
  boardNote_->setVisible(!notes.isEmpty());
  FillResults(index);
}

void SessionWindow::FillResults(int index) {
  const SessionRun& run = worker_.run();
  const SessionBoard& board = run.session.boards[static_cast<size_t>(index)];
  const BoardAnalysis& analysis = run.analysis.boards[static_cast<size_t>(index)];
  const SessionReportTexts& texts = kSessionReportTexts[language_];
  results_->setRowCount(static_cast<int>(board.tables.size()));
  const QColor picked(0xFF, 0xF4, 0xC2);
  for (size_t t = 0; t < board.tables.size(); ++t) {
    const TableResult& table = board.tables[t];
    const TableAnalysis& row = analysis.tables[t];
    const bool withContract = table.outcome == TableOutcome::kPlayed && table.hasContract;
    const FieldStanding& field = row.field;
    QString contract;
    switch (table.outcome) {
      case TableOutcome::kPlayed: contract = withContract ? ContractText(table.contract) : Text(texts.scoreOnly); break;
      case TableOutcome::kPassedOut: contract = Text(texts.passedOut); break;
      case TableOutcome::kAdjusted: contract = Text(FillText(texts.adjusted, {table.adjusted})); break;
      case TableOutcome::kUnknown: contract = Text(texts.notKnown); break;
    }
    const AgainstAdvice against = static_cast<size_t>(index) < run.advice.boards.size()
                                      ? BidAgainstAdvice(table, run.advice.boards[static_cast<size_t>(index)])
                                      : AgainstAdvice::kNone;
    const QString cells[17] = {
        Text(TableLabel(board, t)),
        PairCellText(table, true) + QStringLiteral(" / ") + PairCellText(table, false),
        contract,
        withContract ? Text(SeatLetter(table.declarer)) : QString(),
        withContract ? QString::number(table.tricks) : QString(),
        row.hasDoubleDummy ? QString::number(row.doubleDummyTricks) : QString(),
        row.hasDoubleDummy ? Text(SignedText(row.tricksGained)) : QString(),
        table.Counted() ? QString::number(table.scoreNorthSouth)
                        : (table.outcome == TableOutcome::kAdjusted ? Text(table.adjusted) : QString()),
        row.hasPar ? Text(SignedText(row.againstPar)) : QString(),
        row.hasPar ? Text(SignedText(row.impsAgainstPar)) : QString(),
        row.hasSplit ? Text(SignedText(row.biddingImps)) : QString(),
        row.hasSplit ? Text(SignedText(row.playImps)) : QString(),
        field.compared ? QString::number(field.datum) : QString(),
        field.compared ? Text(SignedText(field.imps)) : QString(),
        field.compared ? Text(FixedText(field.matchpoints, 1) + "/" + FixedText(field.top, 0)) : QString(),
        field.compared ? Text(FixedText(field.percent, 2)) : QString(),
        against == AgainstAdvice::kNone ? QString() : Text(texts.againstAdvice[static_cast<int>(against) - 1]),
    };
    bool northSouth = true;
    const bool highlighted = summaryOfPair_ && SitsAt(summaryOfPair_->pair, table, northSouth);
    for (int column = 0; column < 17; ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      if (column >= 4 && column < 16) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (highlighted) item->setBackground(picked);
      results_->setItem(static_cast<int>(t), column, item);
    }
  }
}

void SessionWindow::PickPair(int index) {
  if (!ready_) return;
  if (index < 0 || index >= static_cast<int>(pairs_.size())) summaryOfPair_.reset();
  else summaryOfPair_ = SummarisePair(worker_.run().session, worker_.run().analysis, pairs_[static_cast<size_t>(index)]);
  if (pairBox_->currentIndex() != index + 1) {
    const QSignalBlocker block(pairBox_);
    pairBox_->setCurrentIndex(index + 1);
  }
  if (boards_->currentRow() >= 0) FillResults(boards_->currentRow());
  ShowSummary();
}

void SessionWindow::ShowSummary() {
  if (!summaryOfPair_) {
    summary_->clear();
    summary_->hide();
    return;
  }
  const Session& session = worker_.run().session;
  const PairSummary& summary = *summaryOfPair_;
  const SessionReportTexts& texts = kSessionReportTexts[language_];
  const bool imps = session.scoring == SessionScoring::kImps;
  QString html = QStringLiteral("<b>") + Text(FillText(texts.summary, {summary.pair.Label()})).toHtmlEscaped() +
                 QStringLiteral("</b><br>") +
                 Text(FillText(texts.playedBoards, {std::to_string(summary.boards.size())})).toHtmlEscaped() +
                 QStringLiteral("; ");
  html += Text(imps ? FillText(texts.totalImps, {SignedText(summary.fieldImps), std::to_string(summary.comparedBoards)})
                    : FillText(texts.totalMatchpoints,
                               {FixedText(summary.matchpoints, 1), FixedText(summary.top, 0),
                                FixedText(summary.Percent(), 1), std::to_string(summary.comparedBoards)}))
              .toHtmlEscaped();
  if (summary.boardsWithPar > 0)
    html += QStringLiteral("<br>") + Text(FillText(texts.againstPar, {SignedText(summary.impsAgainstPar),
                                                                       SignedText(summary.biddingImps),
                                                                       SignedText(summary.playImps)}))
                                         .toHtmlEscaped();
  const auto list = [&](const char* heading, const std::vector<size_t>& boards, bool againstPar) {
    if (boards.empty()) return;
    html += QStringLiteral("<br><b>") + Text(heading).toHtmlEscaped() + QStringLiteral("</b><ul>");
    for (const size_t k : boards) {
      const PairBoard& entry = summary.boards[k];
      const std::string& number = session.boards[entry.board].number;
      std::string line;
      if (againstPar) {
        line = FillText(texts.lossAgainstPar, {number, SignedText(entry.impsAgainstPar), SignedText(entry.againstPar)});
        if (entry.hasSplit)
          line += ": " + FillText(texts.lossSplit, {SignedText(entry.biddingImps), SignedText(entry.playImps)});
      } else {
        line = FillText(texts.lossField, {number, imps ? SignedText(entry.fieldImps) + " IMP" : FixedText(entry.percent, 1) + "%",
                                          SignedText(entry.score)});
      }
      html += QStringLiteral("<li>") + Text(line).toHtmlEscaped() + QStringLiteral("</li>");
    }
    html += QStringLiteral("</ul>");
  };
  list(texts.lostAgainstPar, summary.worstAgainstPar, true);
  list(texts.lostAgainstField, summary.worstAgainstField, false);
  summary_->setText(html);
  summary_->show();
}

SessionReport SessionWindow::Report() const {
  SessionReport report;
  report.session = &worker_.run().session;
  report.analysis = &worker_.run().analysis;
  report.advice = &worker_.run().advice;
  report.pair = summaryOfPair_;
  return report;
}

std::string SessionWindow::ReportHtml() const { return ready_ ? FormatSessionHtml(Report(), language_) : std::string(); }
std::string SessionWindow::ReportCsv() const { return ready_ ? FormatSessionCsv(Report()) : std::string(); }

QString SessionWindow::SaveReport() {
  if (!ready_) return {};
  const SessionTexts& texts = kSessionTexts[language_];
  SaveRequest request;
  request.title = Text(texts.saveReportTitle);
  request.suggested = InLastSaveFolder(QFileInfo(files_.value(0)).completeBaseName() + QStringLiteral(".html"));
  request.filters = {Text(texts.htmlFilter)};
  const QByteArray html = QByteArray::fromStdString(ReportHtml());
  return SaveWithQuestion(this, ui_.exportDialogs, ui_.language, request,
                          [html](const QString&, int, QString*) { return std::optional<QByteArray>(html); });
}

QString SessionWindow::SaveCsv() {
  if (!ready_) return {};
  const SessionTexts& texts = kSessionTexts[language_];
  SaveRequest request;
  request.title = Text(texts.saveCsvTitle);
  request.suggested = InLastSaveFolder(QFileInfo(files_.value(0)).completeBaseName() + QStringLiteral(".csv"));
  request.filters = {ExportText(ui_.language).csvFilter};
  const QByteArray csv = QByteArray::fromStdString(ReportCsv());
  return SaveWithQuestion(this, ui_.exportDialogs, ui_.language, request,
                          [csv](const QString&, int, QString*) { return std::optional<QByteArray>(csv); });
}

void SessionWindow::closeEvent(QCloseEvent* event) {
  worker_.Cancel();
  poll_.stop();
  QWidget::closeEvent(event);
}

}  // namespace kestro::ui
