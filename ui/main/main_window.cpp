#include "ui/main/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <filesystem>
#include <system_error>

#include "tally/result_files.h"
#include "ui/help/comments.h"
#include "ui/main/control_style.h"
#include "ui/main/folder_guard.h"
#include "ui/graphs/graphs.h"
#include "ui/main/startup.h"
#include "ui/shared/twips.h"
#include "ui/shared/web_pages.h"
#include "ui/shared/window_services.h"
// The menu bar above the controls.
#include "ui/main/menu_bar.h"
#include "ui/shared/window_places.h"

namespace kestro::ui {
namespace {

struct TwipsBox {
  int left, top, width, height;
};

struct OptionGroupLayout {
  TwipsBox frame;
  bool titleInFrame;
  TwipsBox title;
  const char* designTitle;
  TwipsBox on, off;
};

// Frames on the window; title buttons in the frame or on the window (laid over the
// frame's top edge); choice buttons in the frame.
constexpr OptionGroupLayout kGroups[8] = {
    {},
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
      scanHooks_(*this, scanDisplay_, options_.eventIntervalMilliseconds) {
  if (!options_.fontInstalled) options_.fontInstalled = FontInstalled;
  if (!options_.openWebPage) options_.openWebPage = OpenWebPage;
  if (!options_.environment) options_.environment = [](const char* name) { return qgetenv(name); };
  ui_.mainWindow = this;
  ui_.OpenWebPage = options_.openWebPage;
  graphs_ = std::make_unique<GraphWindows>(ui_, *run_);
  comments_ = std::make_unique<CommentWindows>(ui_);
  ui_.ShowComment = [this] { comments_->ShowComment(); };
  ui_.CloseComment = [this] { comments_->CloseComment(); };
  // Every save and print leaves a word on the message line.
  ui_.Tell = [this](const QString& text) { ShowMessage(text); };
  ui_.exportDialogs.saved = [this](const QString& path, int language) { ShowMessage(SavedMessage(path, language)); };
  graphs_->onResultFileMissing = [this] { EnableDisableButtons(); };
  BuildControls();
  WireControls();
  menu_ = new MainMenu(*this);
  // Every window opens on the screen, where the user left its kind last time.
  new WindowPlaces(this);
}

MainWindow::~MainWindow() {
  // The menu watches the controls; it goes first so that nothing reaches it on the way out.
  delete menu_;
  menu_ = nullptr;
  for (const QPointer<TableWindow>& table : scanDisplay_.tables) {
    if (table == nullptr) continue;
    table->disconnect(this);
    delete table.data();
  }
  ui_.ShowComment = nullptr;
  ui_.CloseComment = nullptr;
  ui_.Tell = nullptr;
  ui_.exportDialogs.saved = nullptr;
  graphs_.reset();
  comments_.reset();
}

void MainWindow::BuildControls() {
  setWindowTitle(QStringLiteral(" Kestro based on Ginsberg's Double-Dummy Library"));
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(12);
  setFont(font);
  // The layout is fixed in twips: the client area is the design size.
  resize(Twips(7290), Twips(5610));

  for (int i = 1; i <= 7; ++i) {
    const OptionGroupLayout& layout = kGroups[i];
    frame_[i] = new QGroupBox(this);
    Place(frame_[i], layout.frame);
    cmd_[i] = new QPushButton(QString::fromUtf8(layout.designTitle), layout.titleInFrame ? static_cast<QWidget*>(frame_[i]) : this);
    Place(cmd_[i], layout.title);
    opt_[i] = new QRadioButton(QStringLiteral("ON"), frame_[i]);
    Place(opt_[i], layout.on);
    off_[i] = new QRadioButton(QStringLiteral("OFF"), frame_[i]);
    Place(off_[i], layout.off);
    off_[i]->setChecked(true);
  }
  // Title buttons on the window lie over their frames' top edges.
  for (int i = 1; i <= 7; ++i) cmd_[i]->raise();

  libraryLabel_ = new ClickableLabel(QStringLiteral(" Library.bin"), this);
  PlaceByTwips(libraryLabel_, 120, 15, 1410, 330);
  languageLabel_ = new ClickableLabel(QStringLiteral("English"), this);
  PlaceByTwips(languageLabel_, 120, 435, 1320, 330);
  for (QLabel* label : {static_cast<QLabel*>(libraryLabel_), static_cast<QLabel*>(languageLabel_)}) {
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    label->setCursor(Qt::PointingHandCursor);
  }
  libraryLabel_->hide();

  cmdGrph_ = new QPushButton(QStringLiteral("View Graph"), this);
  PlaceByTwips(cmdGrph_, 2370, 300, 3405, 480);
  cmdGrph_->setEnabled(false);
  cmdStart_ = new QPushButton(QStringLiteral("Start"), this);
  PlaceByTwips(cmdStart_, 6210, 195, 1020, 615);

  lblDealCount_ = new QLabel(QStringLiteral("count"), this);
  PlaceByTwips(lblDealCount_, 5460, 2145, 1125, 345);
  lblDealCount_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QFont countFont(QStringLiteral("Arial Narrow"));
  countFont.setPointSizeF(14.25);
  lblDealCount_->setFont(countFont);
  lblDealCount_->setToolTip(QStringLiteral("Deal Number just being scanned."));
  QPalette countPalette = lblDealCount_->palette();
  countPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
  lblDealCount_->setPalette(countPalette);

  dealBoxFrame_ = new QGroupBox(QStringLiteral("Deals to be Scanned"), this);
  PlaceByTwips(dealBoxFrame_, 4710, 2655, 2460, 840);
  tBox_ = new QLineEdit(dealBoxFrame_);
  PlaceByTwips(tBox_, 585, 330, 1230, 405);

  cmdTable_ = new QPushButton(QStringLiteral("Show Table"), this);
  PlaceByTwips(cmdTable_, 5025, 3540, 1560, 465);
  cmdTable_->setEnabled(false);
  cmdGraphHCP_ = new QPushButton(QStringLiteral("Additional Graph"), this);
  PlaceByTwips(cmdGraphHCP_, 4755, 4215, 1980, 570);
  cmdGraphHCP_->setEnabled(false);
  cmdEnd_ = new QPushButton(QStringLiteral("End"), this);
  PlaceByTwips(cmdEnd_, 6510, 4950, 750, 615);

  // Nothing ever shows the download button.
  cmdDownload_ = new QPushButton(QStringLiteral("Download Ginsberg's Library. (18MB)"), this);
  PlaceByTwips(cmdDownload_, 135, 1035, 4560, 675);
  cmdDownload_->hide();
  box_ = new QListWidget(this);
  PlaceByTwips(box_, 5355, 1290, 810, 330);
  box_->hide();

  messageLine_ = new MessageLine(this);
}

void MainWindow::WireControls() {
  for (int i = 1; i <= 7; ++i) {
    connect(opt_[i], &QRadioButton::clicked, this, &MainWindow::EnableDisableButtons);
    connect(off_[i], &QRadioButton::clicked, this, &MainWindow::EnableDisableButtons);
    connect(cmd_[i], &QPushButton::clicked, this, [this, i] {
      ui_.HelpTopic = i;
      comments_->ShowHelp();
    });
  }
  connect(languageLabel_, &ClickableLabel::clicked, this, &MainWindow::ToggleLanguage);
  connect(libraryLabel_, &ClickableLabel::clicked, this, [this] { SwitchFormInWindow(*this); });
  connect(cmdStart_, &QPushButton::clicked, this, &MainWindow::PressStart);
  connect(cmdEnd_, &QPushButton::clicked, this, &MainWindow::End);
  connect(cmdTable_, &QPushButton::clicked, this, &MainWindow::ShowTable);
  connect(cmdGrph_, &QPushButton::clicked, this, [this] {
    if (CatchLibraryChange(*this)) return;
    graphs_->OpenProbabilityGraph();
    if (const QString partial = PartialTallyMessage(*run_, ui_.LanguageIndex); !partial.isEmpty()) ShowMessage(partial);
  });
  connect(cmdGraphHCP_, &QPushButton::clicked, this, [this] { graphs_->OpenHcpFrequencyGraph(); });
  connect(cmdDownload_, &QPushButton::clicked, this,
          [this] { OpenPage(WebPageAddress(WebPage::kDownload, ui_.LanguageIndex)); });
  connect(tBox_, &QLineEdit::textEdited, this, [this] { MarkDealBox(false); });
}

MainWindow::StartupResult MainWindow::Startup() { return RunStartup(*this); }

void MainWindow::LoadCaptions() { messages_ = MainWindowTexts(); }

void MainWindow::ToggleLanguage() { kestro::ui::ToggleLanguage(*this); }

void MainWindow::EnableDisableButtons() {
  graphs_->CloseHcpFrequencyGraph();
  for (int i = 1; i <= 7; ++i) run_->options.on[i] = opt_[i]->isChecked();
  run_->optionNames = MakeOptionNames(run_->options);
  const QString optionCode = FromUtf8(run_->optionNames.optionCode);
  const bool english = ui_.LanguageIndex == 0;
  const QString family = english ? QStringLiteral("Arial") : ui_.UiFonts[1];
  std::error_code error;
  if (std::filesystem::exists(TallyFilePath(run_->folder, run_->optionNames.resultKey), error)) {
    for (QPushButton* button : {cmdGrph_, cmdTable_}) {
      button->setEnabled(true);
      SetBold(button, true);
      SetButtonColour(button, kReadyHighlight);
    }
    cmdGrph_->setText((english ? QStringLiteral("View Graph for ") : QStringLiteral("グラフを描く ")) + optionCode);
    SetFamily(cmdGrph_, family);
  } else {
    // Bold face and colour stay as they are.
    cmdGrph_->setText(english ? QStringLiteral("View Graph") : QStringLiteral("グラフを描く"));
    SetFamily(cmdGrph_, family);
    cmdGrph_->setEnabled(false);
    cmdTable_->setEnabled(false);
  }
  if (std::filesystem::exists(run_->folder / kHcpFrequencyFile, error)) {
    const Status status = ReadHcpFrequency(run_->folder, run_->hcpFrequency);
    if (!status) ShowMessage(FromUtf8(status.message()));
    cmdGraphHCP_->setEnabled(true);
  } else {
    cmdTable_->setEnabled(false);
  }
  scanDisplay_.tableState = TableState::kClosed;
}

void MainWindow::ShowTable() {
  QWidget* found = FindWindowByCaption(scanHooks_.TableCaption());
  // A press handled at the very checkpoint at which the table was closed comes before
  // the re-show offer; it must not read the tally file into the counts of a running scan.
  // Whether a scan runs is asked of the scan itself: the caption can read "Working"
  // after a press that scanned nothing.
  if (scanDisplay_.tableState == TableState::kClosed && run_->scanRunning)
    scanDisplay_.tableState = TableState::kReshowOffered;
  switch (scanDisplay_.tableState) {
    case TableState::kClosed: {
      if (CatchLibraryChange(*this)) return;
      if (found != nullptr) {
        RestoreWindow(found);
        return;
      }
      TrickTally tally = run_->tally;
      const Status status = ReadTallyFile(run_->folder, run_->optionNames.resultKey, tally);
      if (!status) {
        ShowMessage(FromUtf8(status.message()));
        EnableDisableButtons();
        return;
      }
      run_->tally = tally;
      scanHooks_.LoadTab();
      scanHooks_.ShowWholeTable();
      if (const QString partial = PartialTallyMessage(*run_, ui_.LanguageIndex); !partial.isEmpty()) {
        ShowMessage(partial);
        if (scanDisplay_.lastTable != nullptr) scanDisplay_.lastTable->SetCoverageNote(partial);
      }
      return;
    }
    case TableState::kShown:
      RestoreWindow(found != nullptr ? found : scanDisplay_.lastTable.data());
      return;
    case TableState::kReshowOffered:
      scanDisplay_.tableState = TableState::kClosed;
      scanHooks_.LoadTab();
      scanHooks_.ShowWholeTable();
      scanDisplay_.tableState = TableState::kShown;
      return;
  }
}

void MainWindow::ShowMessage(const QString& text) { messageLine_->Show(text); }

void MainWindow::MarkDealBox(bool refused) {
  QPalette palette = tBox_->palette();
  palette.setColor(QPalette::Base, refused ? QColor(255, 200, 200) : QApplication::palette().color(QPalette::Base));
  tBox_->setPalette(palette);
}

void MainWindow::PressStart() {
  if (ended_) return;
  const bool starting = run_->startCaption == StartText(ui_.LanguageIndex);
  if (starting) {
    MarkDealBox(false);
    ShowMessage(QString());
    // A library replaced since its deals were counted: the new count first, no scan.
    if (!run_->scanRunning && CatchLibraryChange(*this)) return;
  }
  // A press during a scan reaches here from the scan's checkpoint, inside the first press.
  const bool nested = startPressDepth_ > 0;
  ++startPressDepth_;
  const ScanOutcome outcome = kestro::PressStart(*run_, scanHooks_, tBox_->text().toStdString());
  --startPressDepth_;
  if (!nested && outcome == ScanOutcome::kNothingToScan)
    ShowMessage(NothingToScanMessage(run_->library.libraryPath, ui_.LanguageIndex));
  if (!nested && (outcome == ScanOutcome::kFinished || outcome == ScanOutcome::kStopped ||
                  outcome == ScanOutcome::kFailed)) {
    const QString notes = ScanNotesMessage(run_->notes, run_->library.dealCount, ui_.LanguageIndex);
    if (!notes.isEmpty()) messageLine_->Append(notes);
  }
  if (outcome == ScanOutcome::kRefusedDealBox) {
    MarkDealBox(true);
    ShowMessage(DealBoxRefusedMessage(ui_.LanguageIndex));
  }
  if (!nested) lastOutcome_ = outcome;
}

bool MainWindow::OpenPage(const QString& address) {
  if (options_.openWebPage(address)) return true;
  ShowMessage(NoBrowserMessage(address, ui_.LanguageIndex));
  messageLine_->raise();
  return false;
}

void MainWindow::End() {
  if (ended_) return;
  ended_ = true;
  // A running scan leaves its loop at the next checkpoint and writes nothing.
  run_->stopRequested = true;
  scanDisplay_.tableState = TableState::kClosed;
  emit ending();
  hide();
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window != this && window->isVisible()) window->close();
  QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  End();
  event->accept();
}

void MainWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  // The printed messages keep their places below the menu bar, as the controls do.
  if (menu_ != nullptr) painter.translate(0, menu_->height());
  printer_.Paint(painter, palette().color(QPalette::WindowText));
}

}  // namespace kestro::ui
