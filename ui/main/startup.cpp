#include "ui/main/startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include "scan/folder_startup.h"
#include "scan/run_files.h"
#include "tally/result_files.h"
#include "ui/main/folder_guard.h"
#include "ui/main/language_choice.h"
#include "ui/main/library_menu.h"
#include "ui/main/main_window.h"
#include "ui/main/message_line.h"
#include "ui/shared/web_pages.h"
#include "kestro_version.h"

namespace kestro::ui {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

MainWindow::StartupResult RunStartup(MainWindow& window) {
  RunState& run = window.run();
  UiState& ui = window.ui();
  const MainWindow::Options& options = window.options();
  run.theory = TheoreticalHcpDistribution();
  // " Ver 1.2": the program's version, from the one the build declares.
  window.setWindowTitle(window.windowTitle() + QStringLiteral(" Ver " KESTRO_VERSION));

  // Every file name of the program is relative to its own folder, or to the user's data
  // folder when its own cannot hold the results.
  const WorkFolder work = PrepareWorkFolder(
      QDir(options.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : options.programFolder)
          .absolutePath());
  const QString folder = window.scratchFolder().Prepare(work);
  QDir::setCurrent(folder);
  run.folder = folder.toStdString();

  const Status dataFolder = CreateDataFolder(run.folder);
  ApplyBackground(window);
  run.names = MakeNameTables();
  // A Japanese system: the font the Japanese layouts were drawn for, or a Japanese locale
  // (a Japanese user of IPA fonts has no font of that name).
  if (options.fontInstalled(QStringLiteral("ＭＳ ゴシック")) || LocaleIsJapanese(options.environment))
    window.ToggleLanguage();
  window.show();

  if (StopIfArchiveFolder(window)) return MainWindow::StartupResult::kArchiveFolder;
  if (QString refused; !TakeFolderForWindow(window.folderLock(), run.folder, ui.language, &window,
                                            options.folderInUse, refused)) {
    window.ShowOnlyEnd();
    window.ShowMessage(refused);
    return MainWindow::StartupResult::kFolderInUse;
  }
  // A library opened from the menu in an earlier run comes first; else the folder's own.
  const QStringList remembered = RememberedLibrary(QString::fromStdString(run.folder.string()));
  LibraryRequest request;
  for (const QString& file : remembered) request.files.push_back(QFile::encodeName(file).toStdString());
  request.folderIfFilesFail = true;
  const FolderStartup started = StartRunInFolder(run, window.folderLock(), request);
  if (started.outcome == StartupOutcome::kLibraryNotFound) {
    StopForMissingLibrary(window, FromUtf8(run.library.libraryPath));
    if (const QString where = WorkFolderMessage(work, ui.language); !where.isEmpty()) window.ShowMessage(where);
    return window.Ended() ? MainWindow::StartupResult::kEnded : MainWindow::StartupResult::kLibraryNotFound;
  }
  // Results of another library are moved aside before the cache rule decides the mode.
  if (started.outcome == StartupOutcome::kFailed) {
    window.ShowOnlyEnd();
    window.ShowMessage(ResultsNotMovedText(started.failure, ui.language));
    return MainWindow::StartupResult::kResultsNotMoved;
  }
  const StartupNotes& settled = started.notes;
  window.ShowLibrary(LibraryLabelText(run), run.library.dealCount);

  window.printer().Clear();
  window.update();
  window.UpdateButtons();
  // The data folder is created silently; only a failure to create it is worth a word.
  QStringList startupLines;
  // A read-only run has no DataFiles by design; its own message says so.
  if (!dataFolder && !work.readOnly) startupLines << FromUtf8(dataFolder.message());
  if (settled.setAside && settled.restored)
    startupLines << SwappedBackMessage(*settled.setAside, ui.language);
  else if (settled.setAside)
    startupLines << SetAsideMessage(*settled.setAside, ui.language);
  else if (settled.restored)
    startupLines << RestoredMessage(*settled.restored, ui.language);
  if (settled.cutOffCacheRemoved) startupLines << CutOffCacheMessage(ui.language);
  if (!settled.failure.empty()) startupLines << FromUtf8(settled.failure);
  if (dataFolder || work.readOnly)
    if (const QString where = WorkFolderMessage(work, ui.language); !where.isEmpty()) startupLines << where;
  if (!startupLines.isEmpty()) window.ShowMessage(startupLines.join(QLatin1Char(' ')));
  return MainWindow::StartupResult::kReady;
}

void ApplyBackground(MainWindow& window) {
  UiState& ui = window.ui();
  // The platform's colour of 3-D surfaces (its button face); text boxes keep their own base.
  ui.background = QApplication::palette().color(QPalette::Button);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, ui.background);
  palette.setColor(QPalette::Button, ui.background);
  window.setPalette(palette);
  window.setAutoFillBackground(true);
}

bool StopIfArchiveFolder(MainWindow& window) {
  WindowPrinter& printer = window.printer();
  const UiState& ui = window.ui();
  // The program's own folder, not the one it works in (for an installed program, the
  // user's data folder, whose name says nothing of how the program was unpacked).
  const QString programFolder = window.options().programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                          : window.options().programFolder;
  if (!IsArchiveOrTemporaryFolder(QDir(programFolder).absolutePath())) return false;
  window.ShowOnlyEnd();
  printer.SetFont(window.font());
  printer.SetY(1.5 * printer.HeightOfA());
  const QStringList lines = ArchiveMessageLines(ui.language);
  if (ui.language == Language::kEnglish) {
    printer.prnt(lines[0]);
    printer.EndLine();
    printer.prnt(lines[1]);
  } else {
    QFont japanese = window.font();
    japanese.setFamily(ui.fonts.japanese);
    printer.SetFont(japanese);
    for (int line = 0; line < 3; ++line) {
      if (line > 0) printer.SetY(printer.y() + 0.5 * printer.HeightOfA());
      printer.Print(lines[line]);
      printer.EndLine();
    }
  }
  window.update();
  return true;
}

void StopForMissingLibrary(MainWindow& window, const QString& fileName) {
  WindowPrinter& printer = window.printer();
  const UiState& ui = window.ui();
  window.ShowOnlyEnd();
  printer.SetFont(window.font());
  printer.SetY(10 * printer.HeightOfA());
  const QString address = WebPageAddress(WebPage::kLibrary, ui.language);
  if (ui.language == Language::kEnglish) {
    printer.prnt(LibraryNotFoundMessage(fileName, Language::kEnglish));
  } else {
    QFont japanese = window.font();
    japanese.setFamily(ui.fonts.japanese);
    printer.SetFont(japanese);
    printer.Print(LibraryNotFoundMessage(fileName, Language::kJapanese));
    printer.EndLine();
  }
  window.update();
  // The window stays usable during the pause: End then ends the program before the page opens.
  QEventLoop pause;
  QTimer::singleShot(window.options().libraryWaitMilliseconds, &pause, &QEventLoop::quit);
  QObject::connect(&window, &MainWindow::ending, &pause, &QEventLoop::quit);
  pause.exec();
  if (window.Ended()) return;
  window.OpenPage(address);
}

}  // namespace kestro::ui
