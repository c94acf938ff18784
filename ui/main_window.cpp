#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <filesystem>
#include <system_error>

#include "stats/result_files.h"
#include "ui/comments.h"
#include "ui/graphs.h"
#include "ui/language_choice.h"
#include "ui/twips.h"
#include "ui/web_pages.h"
#include "ui/window_services.h"
// The menu bar above the controls.
#include "ui/menu_bar.h"

namespace kestro::ui {
namespace {

const QColor kHighlight(240, 250, 255);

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

void SetButtonColour(QPushButton* button, const QColor& colour) {
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, colour);
  button->setPalette(palette);
}

void SetBold(QWidget* widget, bool bold) {
  QFont font = widget->font();
  font.setBold(bold);
  widget->setFont(font);
}

void SetFamily(QWidget* widget, const QString& family) {
  QFont font = widget->font();
  font.setFamily(family);
  widget->setFont(font);
}

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The message line's reports on the results and the evaluation cache, English and
// Japanese side by side.
QString SetAsideMessage(const SetAside& aside, int language) {
  const QString folder = FromUtf8(aside.folder), deals = QString::number(aside.deals);
  return language == 0 ? QStringLiteral("The results in DataFiles came from another library (%1 deals); "
                                        "they were moved to %2.")
                             .arg(deals, folder)
                       : QStringLiteral("DataFiles の結果は別のライブラリ (%1 ハンド) のものでしたので, "
                                        "%2 に移しました。")
                             .arg(deals, folder);
}

QString RestoredMessage(const std::string& folder, int language) {
  return (language == 0 ? QStringLiteral("The results of this library were brought back from %1.")
                        : QStringLiteral("このライブラリの結果を %1 から戻しました。"))
      .arg(FromUtf8(folder));
}

// A swap back to a library whose results were set aside: both moves in one short
// sentence, the other library's folder named inside DataFiles, so the message line
// holds it whole.
QString SwappedBackMessage(const SetAside& aside, int language) {
  QString folder = FromUtf8(aside.folder);
  const QString data = QStringLiteral("DataFiles/");
  if (folder.startsWith(data)) folder.remove(0, data.size());
  const QString deals = QString::number(aside.deals);
  return (language == 0 ? QStringLiteral("This library's results came back; the other's (%1 deals) went to %2.")
                        : QStringLiteral("このライブラリの結果を戻し, 別のライブラリ (%1 ハンド) の結果は %2 に移しました。"))
      .arg(deals, folder);
}

QString CutOffCacheMessage(int language) {
  return language == 0 ? QStringLiteral("The evaluation cache of a library scan that never ended was deleted: "
                                        "the next scan reads the library.")
                       : QStringLiteral("途中で終わったライブラリの走査の評価キャッシュを削除しました。"
                                        "次の走査はライブラリを読みます。");
}

QString ScanNotesMessage(const ScanNotes& notes, int64_t libraryDeals, int language) {
  QStringList lines;
  if (notes.setAside) lines << SetAsideMessage(*notes.setAside, language);
  const QString all = QString::number(libraryDeals);
  if (notes.cacheScan && notes.coveredDeals >= 0 && notes.coveredDeals < libraryDeals)
    lines << (language == 0 ? QStringLiteral("The evaluation cache covers deals 1 to %1 of %2: these counts are of "
                                             "those deals only.")
                            : QStringLiteral("評価キャッシュはハンド 1 から %1 まで (全 %2 ハンド中) です。"
                                             "この結果はそのハンドだけを数えています。"))
                 .arg(QString::number(notes.coveredDeals), all);
  if (notes.frequencyNotWritten)
    lines << (language == 0 ? QStringLiteral("HCPfreq.dat was not written: this evaluation cache holds no HCP "
                                             "frequencies. Move DataFiles/Kestro.bin away and start the program "
                                             "again to scan the library.")
                            : QStringLiteral("この評価キャッシュには HCP の頻度がないので, HCPfreq.dat は作られません"
                                             "でした。DataFiles/Kestro.bin を別の所へ移し, プログラムを起動し直して"
                                             "ライブラリを調べて下さい。"));
  return lines.join(QLatin1Char(' '));
}

QString NothingToScanMessage(const std::string& libraryName, int language) {
  return (language == 0 ? QStringLiteral("%1 holds no deals: nothing was scanned or written.")
                        : QStringLiteral("%1 にはハンドがありません。何も調べず, 何も書きませんでした。"))
      .arg(FromUtf8(libraryName));
}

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
      run_(std::make_unique<RunState>()) {
  if (!options_.fontInstalled) options_.fontInstalled = FontInstalled;
  if (!options_.openWebPage) options_.openWebPage = OpenWebPage;
  if (!options_.environment) options_.environment = [](const char* name) { return qgetenv(name); };
  ui_.mainWindow = this;
  ui_.OpenWebPage = options_.openWebPage;
  graphs_ = std::make_unique<GraphWindows>(ui_, *run_);
  comments_ = std::make_unique<CommentWindows>(ui_);
  ui_.ShowComment = [this] { comments_->ShowComment(); };
  ui_.CloseComment = [this] { comments_->CloseComment(); };
  graphs_->onResultFileMissing = [this] { EnableDisableButtons(); };
  BuildControls();
  WireControls();
  menu_ = new MainMenu(*this);
}

MainWindow::~MainWindow() {
  // The menu watches the controls; it goes first so that nothing reaches it on the way out.
  delete menu_;
  menu_ = nullptr;
  for (const QPointer<TableWindow>& table : tables_) {
    if (table == nullptr) continue;
    table->disconnect(this);
    delete table.data();
  }
  ui_.ShowComment = nullptr;
  ui_.CloseComment = nullptr;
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

  LibraryName_ = new ClickableLabel(QStringLiteral(" Library.bin"), this);
  PlaceByTwips(LibraryName_, 120, 15, 1410, 330);
  Language_ = new ClickableLabel(QStringLiteral("English"), this);
  PlaceByTwips(Language_, 120, 435, 1320, 330);
  for (QLabel* label : {static_cast<QLabel*>(LibraryName_), static_cast<QLabel*>(Language_)}) {
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    label->setCursor(Qt::PointingHandCursor);
  }
  LibraryName_->hide();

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

  Frame1_ = new QGroupBox(QStringLiteral("Deals to be Scanned"), this);
  PlaceByTwips(Frame1_, 4710, 2655, 2460, 840);
  tBox_ = new QLineEdit(Frame1_);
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

  messageLine_ = new QLabel(this);
  PlaceByTwips(messageLine_, 3210, 4830, 3240, 735);
  messageLine_->setWordWrap(true);
  messageLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont messageFont(QStringLiteral("Arial"));
  messageFont.setPointSizeF(8);
  messageLine_->setFont(messageFont);
  QPalette messagePalette = messageLine_->palette();
  messagePalette.setColor(QPalette::WindowText, QColor(192, 0, 0));
  messageLine_->setPalette(messagePalette);
  messageLine_->hide();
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
  connect(Language_, &ClickableLabel::clicked, this, &MainWindow::ToggleLanguage);
  connect(LibraryName_, &ClickableLabel::clicked, this, [this] {
    if (SwitchLibraryForm(run_->folder, run_->library)) LibraryName_->setText(FromUtf8(run_->library.labelCaption));
  });
  connect(cmdStart_, &QPushButton::clicked, this, &MainWindow::PressStart);
  connect(cmdEnd_, &QPushButton::clicked, this, &MainWindow::End);
  connect(cmdTable_, &QPushButton::clicked, this, &MainWindow::ShowTable);
  connect(cmdGrph_, &QPushButton::clicked, this, [this] { graphs_->OpenProbabilityGraph(); });
  connect(cmdGraphHCP_, &QPushButton::clicked, this, [this] { graphs_->OpenHcpFrequencyGraph(); });
  connect(cmdDownload_, &QPushButton::clicked, this,
          [this] { OpenPage(WebPageAddress(WebPage::kDownload, ui_.LanguageIndex)); });
  connect(tBox_, &QLineEdit::textEdited, this, [this] { MarkDealBox(false); });
}

MainWindow::StartupResult MainWindow::Startup() {
  run_->theory = TheoreticalHcpDistribution();
  setWindowTitle(windowTitle() + QStringLiteral(" Ver 1.2"));

  // Every file name of the program is relative to its own folder, or to the user's data
  // folder when its own cannot hold the results.
  const WorkFolder work = PrepareWorkFolder(QDir(options_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                                  : options_.programFolder)
                                                .absolutePath());
  const QString folder = scratch_.Prepare(work);
  QDir::setCurrent(folder);
  run_->folder = folder.toStdString();

  SetMsgs();
  const Status dataFolder = CreateDataFolder(run_->folder);
  ApplyBackground();
  run_->names = InitTables();
  // A Japanese system: the font the Japanese layouts were drawn for, or a Japanese locale
  // (a Japanese user of IPA fonts has no font of that name).
  if (options_.fontInstalled(QStringLiteral("ＭＳ ゴシック")) || LocaleIsJapanese(options_.environment))
    ToggleLanguage();
  show();

  if (ChkZip()) return StartupResult::kArchiveFolder;
  run_->library = ChooseLibraryAtStartup(run_->folder);
  if (!run_->library.found) {
    LibraryNotFound(FromUtf8(run_->library.libraryPath));
    if (const QString where = WorkFolderMessage(work, ui_.LanguageIndex); !where.isEmpty()) ShowMessage(where);
    return ended_ ? StartupResult::kEnded : StartupResult::kLibraryNotFound;
  }
  // Results of another library are moved aside before the cache rule decides the mode.
  const StartupNotes settled = SettleRunFiles(*run_);
  LibraryName_->setText(FromUtf8(run_->library.labelCaption));
  LibraryName_->show();
  tBox_->setText(QString::number(run_->library.dealCount));

  printer_.Clear();
  update();
  EnableDisableButtons();
  MoveTxtFiles(run_->folder);
  RenameTxtFiles(run_->folder);
  // The data folder is created silently; only a failure to create it is worth a word.
  QStringList startupLines;
  // A read-only run has no DataFiles by design; its own message says so.
  if (!dataFolder && !work.readOnly) startupLines << FromUtf8(dataFolder.message());
  if (settled.setAside && settled.restored)
    startupLines << SwappedBackMessage(*settled.setAside, ui_.LanguageIndex);
  else if (settled.setAside)
    startupLines << SetAsideMessage(*settled.setAside, ui_.LanguageIndex);
  else if (settled.restored)
    startupLines << RestoredMessage(*settled.restored, ui_.LanguageIndex);
  if (settled.cutOffCacheRemoved) startupLines << CutOffCacheMessage(ui_.LanguageIndex);
  if (!settled.failure.empty()) startupLines << FromUtf8(settled.failure);
  if (dataFolder || work.readOnly)
    if (const QString where = WorkFolderMessage(work, ui_.LanguageIndex); !where.isEmpty()) startupLines << where;
  if (!startupLines.isEmpty()) ShowMessage(startupLines.join(QLatin1Char(' ')));
  return StartupResult::kReady;
}

void MainWindow::SetMsgs() {
  static const char* const kEnglish[13] = {"",
                                           "Dummy Points",
                                           "Long Suit Points",
                                           "Singleton Honors",
                                           "Doubleton Honors",
                                           "Four Aces",
                                           "Aceless Hands",
                                           "Limit Declarer's Hand",
                                           "Start",
                                           "END",
                                           "Deals to be Scanned",
                                           "Show Table",
                                           "Additional Graph"};
  static const char* const kJapanese[13] = {"",
                                            "ダミー点",
                                            "長さ点",
                                            "絵札シングルトン",
                                            "絵札のダブルトン",
                                            "エース 4 枚",
                                            "エース無しの手",
                                            "デクのハンドを限定する",
                                            "開 始",
                                            "終了",
                                            "調べるハンドの個数",
                                            "表を見る",
                                            "グラフ [補足]"};
  for (int slot = 0; slot <= 12; ++slot) {
    messages_.text[0][slot] = QString::fromUtf8(kEnglish[slot]);
    messages_.text[1][slot] = QString::fromUtf8(kJapanese[slot]);
  }
  messages_.tableRows = {QStringLiteral("NT  8 tricks"), QStringLiteral("NT  9 tricks"),
                         QStringLiteral("Suit  9 tricks"), QStringLiteral("Suit 10 tricks"),
                         QStringLiteral("Suit 11 tricks")};
}

void MainWindow::SetOptMsg() {
  const int language = ui_.LanguageIndex;
  const QString& family = ui_.UiFonts[language];
  const auto& text = messages_.text[language];
  for (int i = 1; i <= 7; ++i) {
    cmd_[i]->setText(text[i]);
    SetFamily(cmd_[i], family);
  }
  cmdStart_->setText(text[8]);
  cmdEnd_->setText(text[9]);
  Frame1_->setTitle(text[10]);
  cmdTable_->setText(text[11]);
  cmdGraphHCP_->setText(text[12]);
  for (QWidget* widget : std::initializer_list<QWidget*>{cmdStart_, cmdEnd_, Frame1_, cmdTable_, cmdGraphHCP_})
    SetFamily(widget, family);
  // The caption of the start button is the start text of the new language.
  run_->languageIndex = language;
  run_->startCaption = StartText(language);
  cmdGrph_->setText((language == 0 ? QStringLiteral("View Graph for ") : QStringLiteral("グラフを見る ")) +
                    FromUtf8(run_->optionNames.OptionCode));
  SetFamily(cmdGrph_, family);
  if (menu_ != nullptr) menu_->Retranslate();
}

void MainWindow::ToggleLanguage() {
  if (ui_.LanguageIndex == 0) {
    comments_->CloseHelp(0);
    Language_->setText(QStringLiteral("Japanese"));
    ui_.LanguageIndex = 1;
  } else {
    comments_->CloseHelp(1);
    Language_->setText(QStringLiteral("English"));
    ui_.LanguageIndex = 0;
  }
  SetOptMsg();
}

void MainWindow::ApplyBackground() {
  // The platform's colour of 3-D surfaces (its button face); text boxes keep their own base.
  ui_.background = QApplication::palette().color(QPalette::Button);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ui_.background);
  palette.setColor(QPalette::Button, ui_.background);
  setPalette(palette);
  setAutoFillBackground(true);
}

void MainWindow::EnableButtons() {
  // The scan has ended: what it showed last goes into the labels, and the table it
  // kept above the other windows goes back among them.
  FlushScanDisplay();
  LeaveTopmostBand();
  sinceEvents_.invalidate();
  for (int i = 1; i <= 7; ++i) {
    opt_[i]->setEnabled(true);
    off_[i]->setEnabled(true);
  }
  Language_->setEnabled(true);
  LibraryName_->setEnabled(true);
}

void MainWindow::DisableButtons() {
  // The selected choice of each group stays enabled, so the panel shows the options in force.
  for (int i = 1; i <= 7; ++i) {
    opt_[i]->setEnabled(opt_[i]->isChecked());
    off_[i]->setEnabled(off_[i]->isChecked());
  }
  cmdTable_->setEnabled(false);
  cmdGrph_->setEnabled(false);
  Language_->setEnabled(false);
  LibraryName_->setEnabled(false);
}

void MainWindow::EnableDisableButtons() {
  graphs_->CloseHcpFrequencyGraph();
  for (int i = 1; i <= 7; ++i) run_->options.on[i] = opt_[i]->isChecked();
  run_->optionNames = SetupFilename(run_->options);
  const QString optionCode = FromUtf8(run_->optionNames.OptionCode);
  const bool english = ui_.LanguageIndex == 0;
  const QString family = english ? QStringLiteral("Arial") : ui_.UiFonts[1];
  std::error_code error;
  if (std::filesystem::exists(TallyFilePath(run_->folder, run_->optionNames.ResultKey), error)) {
    for (QPushButton* button : {cmdGrph_, cmdTable_}) {
      button->setEnabled(true);
      SetBold(button, true);
      SetButtonColour(button, kHighlight);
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
    const Status status = FinHCPfreq(run_->folder, run_->hcpFrequency);
    if (!status) ShowMessage(FromUtf8(status.message()));
    cmdGraphHCP_->setEnabled(true);
  } else {
    cmdTable_->setEnabled(false);
  }
  tableState_ = TableState::kClosed;
}

QString MainWindow::TableCaption() const { return QStringLiteral("Table") + FromUtf8(run_->optionNames.ResultKey); }

void MainWindow::LoadTab() {
  // A scan starts: its first checkpoint hands control to the event loop.
  sinceEvents_.invalidate();
  pendingCells_ = 0;
  const QString caption = TableCaption();
  if (tableState_ != TableState::kClosed) {
    if (auto* found = qobject_cast<TableWindow*>(FindWindowByCaption(caption))) {
      // Reused as it is: its cells keep their texts until the scan overwrites them.
      lastTable_ = found;
      RestoreWindow(found);
      MakeTopmost(found);
      topmostTable_ = found;
      tableState_ = TableState::kShown;
      return;
    }
  }
  // The new window is built where the older ones stand; none of them may cover it.
  LeaveTopmostBand();
  auto* table = new TableWindow(ui_, caption, messages_.tableRows);
  // Half-way down the form; the menu bar above the controls does not count, so the
  // table covers the same controls as on a form without it.
  const QRect outer = frameGeometry();
  const int bar = menu_ != nullptr ? menu_->height() : 0;
  table->move(outer.left(), outer.top() + bar + (outer.height() - bar) / 2);
  connect(table, &TableWindow::closing, this, &MainWindow::OnTableClosing);
  connect(table, &TableWindow::commentRequested, this, [this] {
    ui_.CommentTopic = 1;
    if (ui_.ShowComment) ui_.ShowComment();
  });
  tables_.erase(std::remove(tables_.begin(), tables_.end(), nullptr), tables_.end());
  tables_.push_back(table);
  lastTable_ = table;
  table->show();
  tableState_ = TableState::kShown;
}

void MainWindow::LeaveTopmostBand() {
  if (topmostTable_ != nullptr) ClearTopmost(topmostTable_);
  topmostTable_ = nullptr;
}

void MainWindow::OnTableClosing(TableWindow* window) {
  if (ui_.CloseComment) ui_.CloseComment();
  // Only the window built last is updated; closing an older one leaves the live table alone.
  if (window == lastTable_) tableState_ = TableState::kClosed;
}

void MainWindow::UpdateTable(int kind, int tricks, int points) {
  if (tableState_ != TableState::kShown || points < kFirstTablePoints || points > kLastTablePoints) return;
  const int row = TableRow(kind, tricks);
  if (row == 0) return;
  pendingCells_ |= uint64_t{1} << ((row - 1) * 12 + (points - kFirstTablePoints));
}

void MainWindow::FlushScanDisplay() {
  if (dealNumberPending_) {
    lblDealCount_->setText(pendingDealNumber_);
    dealNumberPending_ = false;
  }
  uint64_t cells = pendingCells_;
  pendingCells_ = 0;
  if (lastTable_ == nullptr) return;
  lastTable_->SetCounts(run_->tally);
  while (cells != 0) {
    const int bit = __builtin_ctzll(cells);
    cells &= cells - 1;
    const int row = bit / 12 + 1, points = bit % 12 + kFirstTablePoints;
    lastTable_->SetCell(row, points,
                        QString::number(run_->tally.Hands(TableRowKind(row), TableRowTricks(row), points)));
  }
}

void MainWindow::ShowWholeTable() {
  if (lastTable_ == nullptr) return;
  lastTable_->SetCounts(run_->tally);
  for (int row = 1; row <= kTableRows; ++row)
    for (int points = kFirstTablePoints; points <= kLastTablePoints; ++points)
      lastTable_->SetCell(row, points,
                          QString::number(run_->tally.Hands(TableRowKind(row), TableRowTricks(row), points)));
}

void MainWindow::EnableReShowTable() {
  if (!run_->scanRunning) return;
  tableState_ = TableState::kReshowOffered;
  cmdTable_->setEnabled(true);
  SetBold(cmdTable_, true);
  SetButtonColour(cmdTable_, kHighlight);
}

void MainWindow::ShowTable() {
  QWidget* found = FindWindowByCaption(TableCaption());
  // A press handled at the very checkpoint at which the table was closed comes before
  // the re-show offer; it must not read the tally file into the counts of a running scan.
  // Whether a scan runs is asked of the scan itself: the caption can read "Working"
  // after a press that scanned nothing.
  if (tableState_ == TableState::kClosed && run_->scanRunning)
    tableState_ = TableState::kReshowOffered;
  switch (tableState_) {
    case TableState::kClosed: {
      if (found != nullptr) {
        RestoreWindow(found);
        return;
      }
      TrickTally tally = run_->tally;
      const Status status = Fin(run_->folder, run_->optionNames.ResultKey, tally);
      if (!status) {
        ShowMessage(FromUtf8(status.message()));
        EnableDisableButtons();
        return;
      }
      run_->tally = tally;
      LoadTab();
      ShowWholeTable();
      return;
    }
    case TableState::kShown:
      RestoreWindow(found != nullptr ? found : lastTable_.data());
      return;
    case TableState::kReshowOffered:
      tableState_ = TableState::kClosed;
      LoadTab();
      ShowWholeTable();
      tableState_ = TableState::kShown;
      return;
  }
}

void MainWindow::ShowDealNumber(const std::string& text) {
  pendingDealNumber_ = FromUtf8(text);
  dealNumberPending_ = true;
}

// The checkpoints come every few microseconds; repainting and polling the window system
// at each would cost more than the scan itself. The labels are written and the events
// processed at the first checkpoint of a scan and then once per interval, so what the
// user sees and the response to a click are the same as at every checkpoint.
void MainWindow::ProcessEvents() {
  if (sinceEvents_.isValid() && sinceEvents_.elapsed() < options_.eventIntervalMilliseconds) return;
  FlushScanDisplay();
  QCoreApplication::processEvents();
  sinceEvents_.start();
}

void MainWindow::SetStartCaption(const std::string& caption) { cmdStart_->setText(FromUtf8(caption)); }

void MainWindow::ReportScanFailure(const std::string& message) { ShowMessage(FromUtf8(message)); }

void MainWindow::ShowMessage(const QString& text) {
  messageLine_->setText(text);
  messageLine_->setToolTip(text);
  messageLine_->setVisible(!text.isEmpty());
}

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
  }
  // A press during a scan reaches here from the scan's checkpoint, inside the first press.
  const bool nested = startPressDepth_ > 0;
  ++startPressDepth_;
  const ScanOutcome outcome = kestro::PressStart(*run_, *this, tBox_->text().toStdString());
  --startPressDepth_;
  if (!nested && outcome == ScanOutcome::kNothingToScan)
    ShowMessage(NothingToScanMessage(run_->library.libraryPath, ui_.LanguageIndex));
  if (!nested && (outcome == ScanOutcome::kFinished || outcome == ScanOutcome::kStopped ||
                  outcome == ScanOutcome::kFailed)) {
    const QString notes = ScanNotesMessage(run_->notes, run_->library.dealCount, ui_.LanguageIndex);
    if (!notes.isEmpty())
      ShowMessage(messageLine_->text().isEmpty() ? notes : messageLine_->text() + QLatin1Char(' ') + notes);
  }
  if (outcome == ScanOutcome::kRefusedDealBox) {
    MarkDealBox(true);
    ShowMessage(ui_.LanguageIndex == 0 ? QStringLiteral("The number of deals to be scanned must be a whole number.")
                                       : QStringLiteral("調べるハンドの個数は整数で入力して下さい。"));
  }
  if (!nested) lastOutcome_ = outcome;
}

void MainWindow::HideAllButEnd() {
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child != cmdEnd_) child->hide();
}

bool MainWindow::ChkZip() {
  // The program's own folder, not the one it works in (for an installed program, the
  // user's data folder, whose name says nothing of how the program was unpacked).
  const QString programFolder = options_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : options_.programFolder;
  if (!IsArchiveOrTemporaryFolder(QDir(programFolder).absolutePath())) return false;
  HideAllButEnd();
  printer_.SetFont(font());
  printer_.SetY(1.5 * printer_.HeightOfA());
  const QStringList lines = ArchiveMessageLines(ui_.LanguageIndex);
  if (ui_.LanguageIndex == 0) {
    printer_.prnt(lines[0]);
    printer_.EndLine();
    printer_.prnt(lines[1]);
  } else {
    QFont japanese = font();
    japanese.setFamily(ui_.UiFonts[1]);
    printer_.SetFont(japanese);
    for (int line = 0; line < 3; ++line) {
      if (line > 0) printer_.SetY(printer_.y() + 0.5 * printer_.HeightOfA());
      printer_.Print(lines[line]);
      printer_.EndLine();
    }
  }
  update();
  return true;
}

void MainWindow::LibraryNotFound(const QString& fileName) {
  HideAllButEnd();
  printer_.SetFont(font());
  printer_.SetY(10 * printer_.HeightOfA());
  const QString address = WebPageAddress(WebPage::kLibrary, ui_.LanguageIndex);
  if (ui_.LanguageIndex == 0) {
    printer_.prnt(LibraryNotFoundMessage(fileName, 0));
  } else {
    QFont japanese = font();
    japanese.setFamily(ui_.UiFonts[1]);
    printer_.SetFont(japanese);
    printer_.Print(LibraryNotFoundMessage(fileName, 1));
    printer_.EndLine();
  }
  update();
  // The window stays usable during the pause: End then ends the program before the page opens.
  QEventLoop pause;
  QTimer::singleShot(options_.libraryWaitMilliseconds, &pause, &QEventLoop::quit);
  connect(this, &MainWindow::ending, &pause, &QEventLoop::quit);
  pause.exec();
  if (ended_) return;
  OpenPage(address);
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
  tableState_ = TableState::kClosed;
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
