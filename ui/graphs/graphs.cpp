/*
 * Opens the two result graphs from files in the run's folder and looks after their windows. An
 * opening checks that its file is there, reads it, then builds a window and draws; a missing or
 * unreadable file ends it with a message and a signal instead. The probability graph's drawing
 * lets events run in its pauses, so windows may close meanwhile, and alive_ tells a paused drawing
 * that this object has gone.
 */
#include "ui/graphs/graphs.h"

#include <QMessageBox>
#include <filesystem>

#include "tally/result_files.h"
#include "ui/graphs/graph_window.h"
#include "ui/graphs/hcp_graph.h"
#include "ui/shared/window_services.h"

namespace kestro::ui {

namespace {

// Also the key by which an open window is found again, so it is the same in both languages.
const QString kHcpCaption = QStringLiteral("[Frequency vs HCP]");

const InEachLanguage<const char*> kMessageTitle = {"KestroPlay", "KestroPlay"};
const InEachLanguage<const char*> kFileGone = {
    "The file %1 cannot be read any more; it may have been removed. "
    "Press Start to scan again: the scan writes it anew.",
    "ファイル %1 が読めません (削除された可能性があります). 「開 始」を押してもう一度調べると, 改めて作られます."};
const InEachLanguage<const char*> kSummaryFailed = {"The summary file could not be updated: %1",
                                       "まとめのファイルを更新できませんでした: %1"};

}  // namespace

GraphWindows::GraphWindows(UiState& ui, RunState& run) : ui_(ui), run_(run) {}

GraphWindow* GraphWindows::NewWindow(const QString& caption) {
  auto* window = new GraphWindow(ui_, caption);
  connect(window, &GraphWindow::commentRequested, this, &GraphWindows::commentRequested);
  connect(window, &GraphWindow::closing, this, &GraphWindows::graphClosed);
  connect(window, &GraphWindow::told, this, &GraphWindows::told);
  return window;
}

// The flag is cleared before the windows go: deleting one ends the event loop of a drawing paused
// in it, and that drawing must then find the flag already false. Deleting a null pointer does
// nothing.
GraphWindows::~GraphWindows() {
  *alive_ = false;
  for (const QPointer<GraphWindow>& window : probabilityWindows_) delete window.data();
  delete hcpWindow_.data();
  delete lastMessage_.data();
}

QList<GraphWindow*> GraphWindows::ProbabilityWindows() const {
  QList<GraphWindow*> open;
  for (const QPointer<GraphWindow>& window : probabilityWindows_)
    if (!window.isNull() && !window->Closed()) open.push_back(window.data());
  return open;
}

// The box deletes itself when closed and lastMessage_ then turns null. Only the newest box is
// tracked; an older one still on screen stays open.
void GraphWindows::ShowMessage(const QString& text) {
  const Language language = ui_.language;
  auto* box = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(kMessageTitle[language]), text,
                              QMessageBox::Ok, ui_.mainWindow.data());
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
  lastMessage_ = box;
}

void GraphWindows::ReportMissingFile(const QString& file, const std::string& detail) {
  const Language language = ui_.language;
  QString text = QString::fromUtf8(kFileGone[language]).arg(file);
  // Appended after arg has filled the template, so a percent sign in the detail is not taken for a
  // placeholder.
  if (!detail.empty()) text += QStringLiteral("\n\n") + QString::fromStdString(detail);
  ShowMessage(text);
  emit resultFileMissing();
}

void GraphWindows::OpenProbabilityGraph() {
  const bool anyPointOption = run_.options.AnyPointOption();
  const QString optionCode = QString::fromStdString(run_.optionNames.optionCode);
  const QString caption = QStringLiteral("Graph") + optionCode;
  // The open one comes forward, and a new one is drawn over it all the same.
  if (QWidget* open = FindWindowByCaption(caption)) BringToFront(open);
  ui_.commentTopic = CommentTopic::kProbabilityGraph;

  const std::string& key = run_.optionNames.resultKey;
  const QString file = QStringLiteral("DataFiles/%1.dat").arg(QString::fromStdString(key));
  std::error_code error;
  // With the error code given, a failed check does not throw and counts as a missing file.
  if (!std::filesystem::is_regular_file(TallyFilePath(run_.folder, key), error)) {
    ReportMissingFile(file, {});
    return;
  }
  if (const Status read = ReadTallyFile(run_.folder, key, run_.tally); !read) {
    ReportMissingFile(file, read.message());
    return;
  }
  ComputeSuccessTable(run_.tally, run_.success);
  // A failed save is reported but does not stop the graph, which needs only the table in memory.
  if (const Status saved = SaveResult(run_.folder, run_.optionNames.optionCode, run_.success, ui_.language);
      !saved) {
    const Language language = ui_.language;
    ShowMessage(QString::fromUtf8(kSummaryFailed[language]).arg(QString::fromStdString(saved.message())));
  }

  QPointer<GraphWindow> window = NewWindow(caption);
  // Entries whose windows have been deleted are null by now and are dropped, so the list does not
  // grow with each opening.
  probabilityWindows_.removeAll(QPointer<GraphWindow>());
  probabilityWindows_.push_back(window);
  // The new drawing must not stay hidden behind the older window just brought forward.
  ShowInFront(window);
  ProbabilityDrawing drawing(window, ui_, run_.success, optionCode, anyPointOption, probe, alive_);
  drawing.SetCounts(run_.tally);
  // B draws the picture again from copies of what this drawing shows.
  auto instant = std::make_shared<ProbabilityDrawing>(window, ui_, run_.success, optionCode, anyPointOption,
                                                      DrawingProbe{}, alive_);
  instant->SetCounts(run_.tally);
  // The lambda shares ownership of the second drawing, which so outlives this call for as long as
  // the window keeps the drawer.
  window->SetBandDrawer([instant](bool shown) { instant->DrawInstantly(shown); });
  // Run returns only when the animation has ended, handling events in between, so the window must
  // know beforehand to hold back a toggle.
  window->SetAnimating(true);
  drawing.Run();
  if (!*alive_) return;
  if (!window.isNull()) window->SetAnimating(false);
}

void GraphWindows::OpenHcpFrequencyGraph() {
  if (QWidget* open = FindWindowByCaption(kHcpCaption)) {
    BringToFront(open);
    return;
  }
  std::error_code error;
  const QString file = QString::fromLatin1(kHcpFrequencyFile);
  if (!std::filesystem::is_regular_file(run_.folder / kHcpFrequencyFile, error)) {
    ReportMissingFile(file, {});
    return;
  }
  // While a scan counts into the run's frequencies the graph reads into a copy of its own.
  HcpFrequency copy{};
  // Bars and tooltip texts are finished before the drawing call below returns, so a reference to
  // the local copy is enough.
  HcpFrequency& frequency = runBusy_ ? copy : run_.hcpFrequency;
  if (const Status read = ReadHcpFrequency(run_.folder, frequency); !read) {
    ReportMissingFile(file, read.message());
    return;
  }
  ui_.commentTopic = CommentTopic::kHcpGraph;

  delete hcpWindow_.data();
  hcpWindow_ = NewWindow(kHcpCaption);
  hcpWindow_->show();
  DrawHcpFrequencyGraph(*hcpWindow_->canvas(), frequency, run_.theory, ui_.language, ui_.fonts);
}

void GraphWindows::CloseHcpFrequencyGraph() {
  if (!hcpWindow_.isNull()) hcpWindow_->close();
}

}  // namespace kestro::ui
