/*
 * Builds the main window from fixed positions, wires its controls and runs scans on a worker while
 * showing their counts. PressStart checks the library and the deal box and calls BeginScan; a
 * timer and the worker's end signal both lead to ShowScanProgress, and FinishScan joins the worker
 * and brings the buttons up to date. The run state is shared with the worker and the graphs, so
 * options, language and library stay fixed during a scan. Between scans, UpdateButtons decides
 * from the files in the folder which results can be opened.
 */
#include "ui/main/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "tally/result_files.h"
#include "ui/graphs/graphs.h"
#include "ui/help/comments.h"
#include "ui/main/control_style.h"
#include "ui/main/folder_guard.h"
#include "ui/main/menu_bar.h"
#include "ui/main/message_line.h"
#include "ui/main/qt_language.h"
#include "ui/main/scan_tables.h"
#include "ui/main/startup.h"
#include "ui/shared/twips.h"
#include "ui/shared/web_pages.h"
#include "ui/shared/window_places.h"
#include "ui/shared/window_services.h"

namespace kestro::ui {
namespace {

// A box in twips, twentieths of a point, measured from the parent widget's corner.
struct TwipsBox {
  int left, top, width, height;
};

// titleInFrame decides what the title's position is measured from. Option 1 has its title at 0, 30
// inside a frame at 150, 1200, so it stands at 150, 1230 of the window; option 2 gives 2400, 1230
// of the window directly.
struct OptionGroupLayout {
  TwipsBox frame;
  bool titleInFrame;
  TwipsBox title;
  const char* designTitle;
  TwipsBox on, off;
};

// Frames on the window; title buttons in the frame or on the window (laid over the
// frame's top edge); choice buttons in the frame.
constexpr OptionGroupLayout kGroupLayouts[kOptionCount] = {
    {{150, 1200, 2010, 1020}, true, {0, 30, 1995, 420}, "Dummy Points", {240, 615, 675, 300}, {1050, 570, 840, 375}},
    {{2400, 1290, 2100, 930}, false, {2400, 1230, 2085, 420}, "Long Suit Points", {255, 495, 825, 270},
     {1080, 420, 855, 420}},
    {{135, 2310, 2010, 855}, false, {165, 2295, 1950, 405}, "Singleton Honors", {255, 450, 675, 330},
     {1035, 420, 810, 420}},
    {{2385, 2265, 2130, 900}, true, {0, 0, 2115, 420}, "Doubleton Honors", {225, 435, 765, 405},
     {1080, 435, 825, 420}},
    {{120, 3240, 2010, 900}, false, {135, 3240, 1980, 450}, "FourAces", {255, 465, 660, 345}, {1005, 435, 795, 405}},
    {{2385, 3255, 2115, 900}, false, {2370, 3240, 2115, 435}, "Aceless Hands", {240, 510, 765, 300},
     {1110, 510, 795, 285}},
    {{150, 4230, 2985, 1050}, true, {30, 45, 2910, 375}, "Limit Declarer's Hand", {600, 615, 795, 270},
     {1590, 585, 840, 315}},
};

void Place(QWidget* widget, const TwipsBox& box) { PlaceByTwips(widget, box.left, box.top, box.width, box.height); }

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// A click counts on release and only with the pointer still on the label, so a press can be called
// off by dragging away, as on a button.
void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

MainWindow::MainWindow() : MainWindow(Options()) {}

MainWindow::MainWindow(Options options)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      options_(std::move(options)),
      run_(std::make_unique<RunState>()),
      captions_(MainWindowTexts()) {
  // Each hook the caller left empty gets its real function. This comes before openWebPage is
  // copied into ui_, which would otherwise receive the empty one.
  if (!options_.fontInstalled) options_.fontInstalled = FontInstalled;
  if (!options_.openWebPage) options_.openWebPage = OpenWebPage;
  if (!options_.environment) options_.environment = [](const char* name) { return qgetenv(name); };
  ui_.mainWindow = this;
  ui_.openWebPage = options_.openWebPage;
  // The cells the table window shows are the ones a scan reports.
  run_->watchedCells = CellWatch(WatchedTableCells());
  graphs_ = std::make_unique<GraphWindows>(ui_, *run_);
  comments_ = std::make_unique<CommentWindows>(ui_);
  tables_ = std::make_unique<ScanTables>(ui_, TableRowCaptions());
  // Every save ends with a word on the message line.
  ui_.exportDialogs.saved = [this](const QString& path, Language language) {
    ShowMessage(SavedMessage(path, language));
  };
  // WireControls connects the controls with graphs_, tables_ and comments_, so those objects and
  // the controls must exist before it runs.
  BuildControls();
  WireControls();
  menu_ = new MainMenu(*this);
  // Every window opens on the screen, where the user left its kind last time.
  new WindowPlaces(this);
}

MainWindow::~MainWindow() {
  // A scan still running ends first: it uses the run's state.
  worker_.reset();
  // The menu watches the window; it goes first so that nothing reaches it on the way out.
  delete menu_;
  // Other methods test menu_ before using it, so it must not keep the deleted address.
  menu_ = nullptr;
  tables_.reset();
  // The callback captures this window and writes to its message line; it is cleared before the
  // graph windows go.
  ui_.exportDialogs.saved = nullptr;
  graphs_.reset();
  comments_.reset();
}

// Each widget gets the window or a frame as its parent, and the parent deletes it. The object
// names let a widget be found with findChild, such as "optionOn3" for the third option's ON
// button.
void MainWindow::BuildControls() {
  setWindowTitle(QStringLiteral(" Kestro based on Ginsberg's Double-Dummy Library"));
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(12);
  setFont(font);
  // The layout is fixed in twips: the client area is the design size.
  resize(Twips(7290), Twips(5610));

  for (int option = 1; option <= kOptionCount; ++option) {
    // Options count from 1 and the layout array from 0.
    const OptionGroupLayout& layout = kGroupLayouts[option - 1];
    OptionGroup& group = Option(option);
    group.frame = new QGroupBox(this);
    group.frame->setObjectName(QStringLiteral("optionFrame%1").arg(option));
    Place(group.frame, layout.frame);
    group.title = new QPushButton(QString::fromUtf8(layout.designTitle),
                                  layout.titleInFrame ? static_cast<QWidget*>(group.frame) : this);
    group.title->setObjectName(QStringLiteral("optionTitle%1").arg(option));
    Place(group.title, layout.title);
    // ON and OFF share their frame as parent, which makes the two exclude each other without
    // touching the other options' pairs.
    group.on = new QRadioButton(QStringLiteral("ON"), group.frame);
    group.on->setObjectName(QStringLiteral("optionOn%1").arg(option));
    Place(group.on, layout.on);
    group.off = new QRadioButton(QStringLiteral("OFF"), group.frame);
    group.off->setObjectName(QStringLiteral("optionOff%1").arg(option));
    Place(group.off, layout.off);
    // Setting the choice in code emits no clicked signal, so this causes no UpdateButtons while
    // controls are still missing.
    group.off->setChecked(true);
  }
  // Title buttons on the window lie over their frames' top edges.
  for (const OptionGroup& group : optionGroups_) group.title->raise();

  libraryLabel_ = new ClickableLabel(QStringLiteral(" Library.bin"), this);
  libraryLabel_->setObjectName(QStringLiteral("libraryLabel"));
  PlaceByTwips(libraryLabel_, 120, 15, 1410, 330);
  languageLabel_ = new ClickableLabel(QStringLiteral("English"), this);
  languageLabel_->setObjectName(QStringLiteral("languageLabel"));
  PlaceByTwips(languageLabel_, 120, 435, 1320, 330);
  for (QLabel* label : {static_cast<QLabel*>(libraryLabel_), static_cast<QLabel*>(languageLabel_)}) {
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    label->setCursor(Qt::PointingHandCursor);
  }
  // Stays hidden until SetLibraryLabel has a name to show.
  libraryLabel_->hide();

  graphButton_ = new QPushButton(QStringLiteral("View Graph"), this);
  graphButton_->setObjectName(QStringLiteral("graphButton"));
  PlaceByTwips(graphButton_, 2370, 300, 3405, 480);
  // The result buttons start disabled; UpdateButtons enables them when it finds the files.
  graphButton_->setEnabled(false);
  startButton_ = new QPushButton(QStringLiteral("Start"), this);
  startButton_->setObjectName(QStringLiteral("startButton"));
  PlaceByTwips(startButton_, 6210, 195, 1020, 615);

  progressLabel_ = new QLabel(QStringLiteral("count"), this);
  progressLabel_->setObjectName(QStringLiteral("progressLabel"));
  PlaceByTwips(progressLabel_, 5460, 2145, 1125, 345);
  progressLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QFont countFont(QStringLiteral("Arial Narrow"));
  countFont.setPointSizeF(14.25);
  progressLabel_->setFont(countFont);
  progressLabel_->setToolTip(QStringLiteral("Deal Number just being scanned."));
  QPalette countPalette = progressLabel_->palette();
  countPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
  progressLabel_->setPalette(countPalette);

  dealBoxFrame_ = new QGroupBox(QStringLiteral("Deals to be Scanned"), this);
  dealBoxFrame_->setObjectName(QStringLiteral("dealBoxFrame"));
  PlaceByTwips(dealBoxFrame_, 4710, 2655, 2460, 840);
  dealBox_ = new QLineEdit(dealBoxFrame_);
  dealBox_->setObjectName(QStringLiteral("dealBox"));
  // The position is measured from the frame, the box's parent, and not from the window.
  PlaceByTwips(dealBox_, 585, 330, 1230, 405);

  tableButton_ = new QPushButton(QStringLiteral("Show Table"), this);
  tableButton_->setObjectName(QStringLiteral("tableButton"));
  PlaceByTwips(tableButton_, 5025, 3540, 1560, 465);
  tableButton_->setEnabled(false);
  hcpGraphButton_ = new QPushButton(QStringLiteral("Additional Graph"), this);
  hcpGraphButton_->setObjectName(QStringLiteral("hcpGraphButton"));
  PlaceByTwips(hcpGraphButton_, 4755, 4215, 1980, 570);
  hcpGraphButton_->setEnabled(false);
  endButton_ = new QPushButton(QStringLiteral("End"), this);
  endButton_->setObjectName(QStringLiteral("endButton"));
  PlaceByTwips(endButton_, 6510, 4950, 750, 615);

  // Nothing ever shows the download button or the list of file names.
  downloadButton_ = new QPushButton(QStringLiteral("Download Ginsberg's Library. (18MB)"), this);
  downloadButton_->setObjectName(QStringLiteral("downloadButton"));
  PlaceByTwips(downloadButton_, 135, 1035, 4560, 675);
  downloadButton_->hide();
  fileList_ = new QListWidget(this);
  fileList_->setObjectName(QStringLiteral("fileList"));
  PlaceByTwips(fileList_, 5355, 1290, 810, 330);
  fileList_->hide();

  messageLine_ = new MessageLine(this);
  messageLine_->setObjectName(QStringLiteral("messageLine"));
}

void MainWindow::WireControls() {
  for (int option = 1; option <= kOptionCount; ++option) {
    const OptionGroup& group = Option(option);
    // clicked comes from the user only, and once per click. toggled would fire for both buttons of
    // a pair and also when code sets the choice.
    connect(group.on, &QRadioButton::clicked, this, &MainWindow::UpdateButtons);
    connect(group.off, &QRadioButton::clicked, this, &MainWindow::UpdateButtons);
    connect(group.title, &QPushButton::clicked, this, [this, option] {
      ui_.helpTopic = option;
      comments_->ShowHelp();
    });
  }
  connect(languageLabel_, &ClickableLabel::clicked, this, &MainWindow::ToggleLanguage);
  connect(libraryLabel_, &ClickableLabel::clicked, this, [this] {
    if (!Scanning()) SwitchFormInWindow(*this);
  });
  connect(startButton_, &QPushButton::clicked, this, &MainWindow::PressStart);
  connect(endButton_, &QPushButton::clicked, this, &MainWindow::End);
  connect(tableButton_, &QPushButton::clicked, this, &MainWindow::ShowTable);
  connect(graphButton_, &QPushButton::clicked, this, [this] {
    // True means that the deal count or the results have changed and the message line says so; the
    // graph stays closed until the user asks again.
    if (CatchLibraryChange(*this)) return;
    graphs_->OpenProbabilityGraph();
    if (const QString partial = PartialTallyMessage(*run_, ui_.language); !partial.isEmpty()) ShowMessage(partial);
  });
  connect(hcpGraphButton_, &QPushButton::clicked, this, [this] { graphs_->OpenHcpFrequencyGraph(); });
  connect(downloadButton_, &QPushButton::clicked, this,
          [this] { OpenPage(WebPageAddress(WebPage::kDownload, ui_.language)); });
  // textEdited fires for typing but not for setText, so the refusal colour goes when the user
  // corrects the number, not when SetDealBox writes one.
  connect(dealBox_, &QLineEdit::textEdited, this, [this] { MarkDealBox(false); });

  // The comment window follows the tables and the graphs; their words go to the message line.
  connect(graphs_.get(), &GraphWindows::resultFileMissing, this, &MainWindow::UpdateButtons);
  connect(graphs_.get(), &GraphWindows::commentRequested, this, [this] { comments_->ShowComment(); });
  connect(graphs_.get(), &GraphWindows::graphClosed, this, [this] { comments_->CloseComment(); });
  connect(graphs_.get(), &GraphWindows::told, this, &MainWindow::ShowMessage);
  connect(tables_.get(), &ScanTables::commentRequested, this, [this] {
    ui_.commentTopic = CommentTopic::kTable;
    comments_->ShowComment();
  });
  connect(tables_.get(), &ScanTables::tableClosing, this, [this] { comments_->CloseComment(); });
  connect(tables_.get(), &ScanTables::told, this, &MainWindow::ShowMessage);

  // The timer runs only from BeginScan until the scan is finished or the window ends.
  connect(&scanPoll_, &QTimer::timeout, this, &MainWindow::ShowScanProgress);
}

MainWindow::StartupResult MainWindow::Startup() { return RunStartup(*this); }

TableState MainWindow::tableState() const { return tables_->state(); }

TableWindow* MainWindow::tableWindow() const { return tables_->last(); }

// isEnabledTo(this) asks for the button's own state, so a disabled window does not read as missing
// results.
bool MainWindow::ResultsReady() const { return graphButton_->isEnabledTo(this); }

QString MainWindow::Message() const { return messageLine_->text(); }

void MainWindow::ToggleLanguage() {
  // ApplyLanguage writes the language into the run state, which a running scan is using.
  if (Scanning()) return;
  // The help window of the language left closes.
  comments_->CloseHelp(ui_.language);
  ui_.language = OtherLanguage(ui_.language);
  ApplyLanguage();
}

// Reads ui_.language, which must already hold the new language. It sets texts and fonts but does
// not look at the result files.
void MainWindow::ApplyLanguage() {
  const Language language = ui_.language;
  const MainWindowCaptions& captions = captions_[language];
  const QString& family = ui_.fonts[language];
  languageLabel_->setText(captions.languageName);
  for (int option = 1; option <= kOptionCount; ++option) {
    Option(option).title->setText(captions.optionTitles[static_cast<size_t>(option - 1)]);
    SetFamily(Option(option).title, family);
  }
  endButton_->setText(captions.end);
  dealBoxFrame_->setTitle(captions.dealBoxTitle);
  tableButton_->setText(captions.showTable);
  hcpGraphButton_->setText(captions.additionalGraph);
  for (QWidget* widget :
       std::initializer_list<QWidget*>{startButton_, endButton_, dealBoxFrame_, tableButton_, hcpGraphButton_})
    SetFamily(widget, family);
  // The start text of the new language, whatever the button said.
  SetScanState(ScanState::kReady);
  // The files a scan writes take their headings in the language too.
  run_->language = language;
  // This caption is used with or without results; the next UpdateButtons replaces it with the one
  // that fits the files.
  graphButton_->setText(captions.graphAtLanguageSwitch + FromUtf8(run_->optionNames.optionCode));
  SetFamily(graphButton_, family);
  if (menu_ != nullptr) menu_->Retranslate();
  UseQtLanguage(language);
}

// The state tells what the start button says, not whether a worker is alive: after a stop it is
// kStopped while the worker is still ending. Scanning() answers the other question.
void MainWindow::SetScanState(ScanState state) {
  scanState_ = state;
  switch (state) {
    case ScanState::kReady:
      startButton_->setText(captions_[ui_.language].start);
      break;
    case ScanState::kScanning:
      startButton_->setText(kWorkingCaption);
      break;
    case ScanState::kStopped:
      startButton_->setText(kStoppedCaption);
      break;
    case ScanState::kFinished:
      startButton_->setText(kFinishedCaption);
      break;
  }
}

// Carries the radio buttons into the run's options and sets the result buttons by the files found
// for them. It runs after a click on an option, after a change of library and at the end of a
// scan.
void MainWindow::UpdateButtons() {
  // The options cannot change while a scan runs; a click on the choice in force changes
  // nothing, and least of all the counts the scan is making.
  if (Scanning()) return;
  graphs_->CloseHcpFrequencyGraph();
  for (int option = 1; option <= kOptionCount; ++option) run_->options.on[option] = Option(option).on->isChecked();
  // The names follow from the options just read, and the path tested below is made from the result
  // key, so the order of these steps matters.
  run_->optionNames = MakeOptionNames(run_->options);
  const QString optionCode = FromUtf8(run_->optionNames.optionCode);
  const MainWindowCaptions& captions = captions_[ui_.language];
  const QString family = ui_.language == Language::kEnglish ? QStringLiteral("Arial") : ui_.fonts.japanese;
  std::error_code error;
  // The error_code overload does not throw; a folder that cannot be read counts as having no file.
  if (std::filesystem::exists(TallyFilePath(run_->folder, run_->optionNames.resultKey), error)) {
    for (QPushButton* button : {graphButton_, tableButton_}) {
      button->setEnabled(true);
      SetBold(button, true);
      SetButtonColour(button, kReadyHighlight);
    }
    graphButton_->setText(captions.graphWithResults + optionCode);
    SetFamily(graphButton_, family);
  } else {
    // Bold face and colour stay as they are.
    graphButton_->setText(captions.graphWithoutResults);
    SetFamily(graphButton_, family);
    graphButton_->setEnabled(false);
    tableButton_->setEnabled(false);
  }
  if (std::filesystem::exists(run_->folder / kHcpFrequencyFile, error)) {
    const Status status = ReadHcpFrequency(run_->folder, run_->hcpFrequency);
    if (!status) ShowMessage(FromUtf8(status.message()));
    hcpGraphButton_->setEnabled(true);
  } else {
    tableButton_->setEnabled(false);
  }
  // A table window may still be open. In this state ShowTable looks for it by its caption and
  // brings it back before it reads a file.
  tables_->SetState(TableState::kClosed);
  emit buttonsChanged();
}

void MainWindow::SetScanning(bool scanning) {
  for (const OptionGroup& group : optionGroups_) {
    // Only the choice not in force is disabled. With ON chosen, ON keeps its normal look and OFF
    // turns grey, so the options of the running scan stay readable.
    group.on->setEnabled(!scanning || group.on->isChecked());
    group.off->setEnabled(!scanning || group.off->isChecked());
  }
  // There is no counterpart for the end of a scan: FinishScan calls UpdateButtons, which enables
  // these two only when their files exist.
  if (scanning) {
    tableButton_->setEnabled(false);
    graphButton_->setEnabled(false);
  }
  languageLabel_->setEnabled(!scanning);
  libraryLabel_->setEnabled(!scanning);
  graphs_->SetRunBusy(scanning);
  emit scanningChanged(scanning);
}

// The result key makes the caption differ between sets of options, so FindWindowByCaption finds
// the table of the current set and not another one.
QString MainWindow::TableCaption() const { return QStringLiteral("Table") + FromUtf8(run_->optionNames.resultKey); }

void MainWindow::OpenTable() {
  // Half-way down the form; the menu bar above the controls does not count, so the
  // table covers the same controls as on a form without it.
  const QRect outer = frameGeometry();
  const int bar = menu_ != nullptr ? menu_->height() : 0;
  // With an outer height of 620 and a bar of 20, the table's top lies 20 + 600 / 2 = 320 below the
  // window's top.
  tables_->Open(TableCaption(), QPoint(outer.left(), outer.top() + bar + (outer.height() - bar) / 2));
}

// What a press does depends on the table's state: closed reads the tally file, shown brings the
// window forward, and an offer made during a scan opens a new window on the live counts.
void MainWindow::ShowTable() {
  QWidget* found = FindWindowByCaption(TableCaption());
  // While a scan runs the table shows its counts, never a file's: a press at the very
  // moment the table was closed, before the offer, is taken as the offer.
  if (tables_->state() == TableState::kClosed && Scanning()) tables_->SetState(TableState::kReshowOffered);
  switch (tables_->state()) {
    case TableState::kClosed: {
      if (CatchLibraryChange(*this)) return;
      if (found != nullptr) {
        RestoreWindow(found);
        return;
      }
      // Read into a copy, so that a file that fails half-way leaves the run's tally as it was.
      TrickTally tally = run_->tally;
      const Status status = ReadTallyFile(run_->folder, run_->optionNames.resultKey, tally);
      if (!status) {
        ShowMessage(FromUtf8(status.message()));
        // The file may have vanished since the buttons were set, so they are worked out again.
        UpdateButtons();
        return;
      }
      run_->tally = tally;
      OpenTable();
      // The counts go to the window just opened, so OpenTable must come first.
      tables_->ShowCounts(run_->tally);
      if (const QString partial = PartialTallyMessage(*run_, ui_.language); !partial.isEmpty()) {
        ShowMessage(partial);
        // The note also goes on the table itself, because the message line is overwritten by the
        // next message.
        if (tableWindow() != nullptr) tableWindow()->SetCoverageNote(partial);
      }
      return;
    }
    case TableState::kShown:
      RestoreWindow(found != nullptr ? found : tableWindow());
      return;
    case TableState::kReshowOffered:
      // A new window with the running scan's counts so far.
      tables_->SetState(TableState::kClosed);
      OpenTable();
      // shownCounts_ is the window's own copy of the last report; the run's state is in use by the
      // worker.
      tables_->ShowCounts(shownCounts_);
      return;
  }
}

// Called when a poll finds the table closed during a scan. The new state keeps later polls from
// making the offer again, and the button, disabled by SetScanning, can be pressed.
void MainWindow::OfferTableAgain() {
  tables_->SetState(TableState::kReshowOffered);
  tableButton_->setEnabled(true);
  SetBold(tableButton_, true);
  SetButtonColour(tableButton_, kReadyHighlight);
}

void MainWindow::ShowMessage(const QString& text) { messageLine_->Show(text); }

void MainWindow::AppendMessage(const QString& text) { messageLine_->Append(text); }

void MainWindow::ShowLibrary(const QString& labelText, int64_t dealCount) {
  SetLibraryLabel(labelText);
  SetDealBox(dealCount);
}

void MainWindow::SetLibraryLabel(const QString& text) {
  libraryLabel_->setText(text);
  libraryLabel_->show();
  emit libraryShown();
}

void MainWindow::SetDealBox(int64_t deals) { dealBox_->setText(QString::number(deals)); }

// Hiding a direct child hides what lies inside it, so the search need not go deeper. The End
// button is itself a direct child and stays visible.
void MainWindow::ShowOnlyEnd() {
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child != endButton_) child->hide();
}

// Has to come after any UpdateButtons, which would enable the table and graph buttons again where
// results exist. It leaves the start button alone.
void MainWindow::RefuseScans() {
  startButton_->setEnabled(false);
  tableButton_->setEnabled(false);
  graphButton_->setEnabled(false);
  emit buttonsChanged();
}

// A refused entry gets a light red background; false brings back the application's normal one.
void MainWindow::MarkDealBox(bool refused) {
  QPalette palette = dealBox_->palette();
  palette.setColor(QPalette::Base, refused ? QColor(255, 200, 200) : QApplication::palette().color(QPalette::Base));
  dealBox_->setPalette(palette);
}

// Each press moves one step: ready to scanning, scanning to stopped, and stopped or finished back
// to ready. After a finished scan it therefore takes two presses to start another.
void MainWindow::PressStart() {
  if (ended_) return;
  switch (scanState_) {
    case ScanState::kReady: {
      MarkDealBox(false);
      ShowMessage(QString());
      // Start, Stop and Start again pressed quickly bring the start text back while the
      // stopped scan is still ending: no second scan begins beside it.
      if (Scanning()) return;
      // A library replaced since its deals were counted: the new count first, no scan.
      if (CatchLibraryChange(*this)) return;
      const std::optional<int64_t> last = ParseDealBox(dealBox_->text().toStdString());
      // No value means that the text could not be taken as a deal number. The state is still
      // kReady, so the user can correct it and press again.
      if (!last) {
        lastOutcome_ = ScanOutcome::kRefusedDealBox;
        MarkDealBox(true);
        ShowMessage(DealBoxRefusedMessage(ui_.language));
        return;
      }
      SetScanState(ScanState::kScanning);
      // Asked for deals 1 to last, before a table is opened or a worker is made.
      if (const std::optional<ScanOutcome> refusal = ScanRefusal(*run_, 1, *last)) {
        lastOutcome_ = *refusal;
        // A deal box of 0 leaves "Working" on the button and nothing else changes.
        if (*refusal == ScanOutcome::kNothingToScan) {
          // From kStopped the next press brings the start text back.
          SetScanState(ScanState::kStopped);
          ShowMessage(NothingToScanMessage(run_->library.libraryPath, ui_.language));
        }
        return;
      }
      BeginScan(*last);
      return;
    }
    case ScanState::kScanning:
      // Seen by the scan at its next checkpoint.
      if (worker_) worker_->Stop();
      SetScanState(ScanState::kStopped);
      // No worker exists when a deal box of 0 left the caption on "Working": this press then only
      // moves the state on, and no scan has taken place.
      if (!Scanning()) lastOutcome_ = ScanOutcome::kNoScan;
      return;
    case ScanState::kStopped:
    case ScanState::kFinished:
      SetScanState(ScanState::kReady);
      if (!Scanning()) lastOutcome_ = ScanOutcome::kNoScan;
      return;
  }
}

void MainWindow::BeginScan(int64_t lastDeal) {
  // Cleared first, so a table reopened before the first report does not show the counts of the
  // scan before.
  shownCounts_.Clear();
  OpenTable();
  // The controls are locked before the worker exists, so no option can change once it reads the
  // run's state.
  SetScanning(true);
  worker_ = std::make_unique<ScanWorker>(*run_, lastDeal, options_.scanCheckpointGate);
  // Queued, so the slot runs from the window's event loop and not inside the worker's own signal.
  // FinishScan joins and deletes the worker, which must not happen while it is still emitting.
  connect(worker_.get(), &ScanWorker::ended, this, &MainWindow::ShowScanProgress, Qt::QueuedConnection);
  scanPoll_.start(options_.scanPollMilliseconds);
}

void MainWindow::ShowReport(const ScanProgressReport& report) {
  // A negative deal number means that there is none to show; the label keeps the last one.
  if (report.deal >= 0) progressLabel_->setText(QString::number(report.deal));
  // Kept for a table the user closes and opens again during the scan.
  shownCounts_ = report.tally;
  tables_->ShowChangedCells(report.changedCells, report.tally);
}

void MainWindow::ShowScanProgress() {
  // The timer and the queued end signal both lead here, so a call can still arrive after the other
  // one has finished the scan and removed the worker.
  if (!worker_) return;
  ScanProgressReport report;
  if (worker_->TakeReport(report)) ShowReport(report);
  if (worker_->Ended()) {
    FinishScan();
    return;
  }
  // The user closed the table during the scan; the button now offers it again.
  if (tables_->state() == TableState::kClosed) OfferTableAgain();
}

// The order matters: the worker is joined, its last report is taken while it still exists, and
// only then is it removed. UpdateButtons does nothing while a scan runs, so it has to follow the
// removal.
void MainWindow::FinishScan() {
  scanPoll_.stop();
  std::string failure;
  const ScanOutcome outcome = worker_->Join(failure);
  // What the scan told last, up to the last deal it counted.
  ScanProgressReport report;
  // The worker may have left a report between the last look and its end.
  if (worker_->TakeReport(report)) ShowReport(report);
  worker_.reset();
  // The table that the scan kept above the other windows goes back among them.
  tables_->LeaveTopmostBand();
  // A scan the user stopped matches none of these cases: the presses have already set the caption,
  // and it stays as they left it.
  if (outcome == ScanOutcome::kFinished) SetScanState(ScanState::kFinished);
  if (outcome == ScanOutcome::kFailed || outcome == ScanOutcome::kNothingToScan) SetScanState(ScanState::kStopped);
  if (!failure.empty()) ShowMessage(FromUtf8(failure));
  SetScanning(false);
  UpdateButtons();
  // Shown after UpdateButtons, which may write to the message line itself.
  if (outcome == ScanOutcome::kNothingToScan)
    ShowMessage(NothingToScanMessage(run_->library.libraryPath, ui_.language));
  const QString notes = ScanNotesMessage(run_->notes, run_->library.dealCount, ui_.language);
  // Appended, so that a failure or the text above stays readable beside the notes.
  if (!notes.isEmpty()) AppendMessage(notes);
  lastOutcome_ = outcome;
}

// When no browser opens, the message gives the address so that the user can open it by hand. The
// line is raised so that no other control covers it.
bool MainWindow::OpenPage(const QString& address) {
  if (options_.openWebPage(address)) return true;
  ShowMessage(NoBrowserMessage(address, ui_.language));
  messageLine_->raise();
  return false;
}

void MainWindow::End() {
  // The End button and the window's close both lead here, and the steps must run only once.
  if (ended_) return;
  ended_ = true;
  // A running scan ends at its next checkpoint and writes nothing.
  if (worker_) {
    scanPoll_.stop();
    worker_->Stop();
    std::string failure;
    // Waits for the worker, which uses the run's state, before the windows are closed.
    lastOutcome_ = worker_->Join(failure);
    worker_.reset();
  }
  tables_->SetState(TableState::kClosed);
  // Sent while the windows are still open, so listeners can still read their state.
  emit ending();
  hide();
  // This window is only hidden and is left out of the loop, since closing it here would enter
  // closeEvent again.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window != this && window->isVisible()) window->close();
  QCoreApplication::quit();
}

// Closing the window ends the whole program, just as the End button does.
void MainWindow::closeEvent(QCloseEvent* event) {
  End();
  event->accept();
}

void MainWindow::paintEvent(QPaintEvent* event) {
  // The base class paints first, so the printed messages lie over its background.
  QWidget::paintEvent(event);
  QPainter painter(this);
  // The printed messages keep their places below the menu bar, as the controls do.
  if (menu_ != nullptr) painter.translate(0, menu_->height());
  printer_.Paint(painter, palette().color(QPalette::WindowText));
}

}  // namespace kestro::ui
