/*
 * Switches the run between files the player picked and the folder's own library, and keeps that
 * choice in the program settings. UseLibraryFiles tries the files, hands them to
 * PrepareLibraryFiles, stores the choice and refreshes the window; UseFolderLibrary reaches the
 * same end through ChooseLibraryAtStartup and SettleRunFiles. Both refuse while a scan runs. The
 * settings hold a map from program folder to chosen files and one list of recent libraries shared
 * by the folders.
 */
#include "ui/main/library_menu.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include "library/deal_source.h"
#include "scan/run_files.h"
#include "ui/main/main_window.h"
#include "ui/main/message_line.h"
#include "ui/shared/program_settings.h"

namespace kestro::ui {
namespace {

constexpr int kRecentCount = 8;
const QString kRecentKey = QStringLiteral("library/recent");
const QString kChosenKey = QStringLiteral("library/chosen");

// The texts are UTF-8 bytes and pass through QString::fromUtf8 at each use. opened takes the
// caption and the deal count, notOpened the reason.
struct LibraryTexts {
  const char *openTitle, *filter, *allFiles, *opened, *folderOwn, *notOpened;
};
const InEachLanguage<LibraryTexts> kTexts = {
    {"Open a deal library", "Deal libraries (*.bin *.asc *.zrd *.pbn *.BIN *.ASC *.ZRD *.PBN)", "All files (*)",
     "The library is now %1 (%2 deals).", "The folder's own library", "The library was not changed: %1"},
    {"ディールライブラリを開く", "ディールライブラリ (*.bin *.asc *.zrd *.pbn *.BIN *.ASC *.ZRD *.PBN)",
     "すべてのファイル (*)", "ライブラリを %1 にしました (%2 ディール).", "フォルダのライブラリ",
     "ライブラリは変わりません: %1"},
};

const LibraryTexts& Texts(Language language) { return kTexts[language]; }

// With the absolute path as key, "." and the full path of the same folder find the same entry.
QString Key(const QString& folder) { return QDir(folder).absolutePath(); }

// Stored paths are read in later runs, where a relative one could point elsewhere.
QStringList AbsoluteFiles(const QStringList& files) {
  QStringList absolute;
  for (const QString& file : files) absolute << QFileInfo(file).absoluteFilePath();
  return absolute;
}

// An empty list stands for the folder's own library: the folder's entry is dropped and the recent
// list stays as it is.
void Remember(const QString& folder, const QStringList& files) {
  auto settings = ProgramSettings();
  QVariantMap chosen = settings->value(kChosenKey).toMap();
  if (files.isEmpty()) chosen.remove(Key(folder));
  else chosen.insert(Key(folder), files);
  settings->setValue(kChosenKey, chosen);
  if (files.isEmpty()) return;
  QVariantList recent = settings->value(kRecentKey).toList();
  // Removing an equal list first moves a library chosen again to the front instead of listing it
  // twice. The order of files counts: a, b and b, a are two entries.
  recent.removeAll(QVariant(files));
  // A whole list of files is one entry, so a library of three files takes one place. With eight
  // entries stored, a ninth pushes out the oldest.
  recent.prepend(QVariant(files));
  while (recent.size() > kRecentCount) recent.removeLast();
  settings->setValue(kRecentKey, recent);
}

// The label, the deal box, the buttons and the message line after the library changed.
void ShowLibrary(MainWindow& window, const StartupNotes& notes, const QString& caption) {
  RunState& run = window.run();
  const Language language = window.ui().language;
  window.ShowLibrary(caption, run.library.dealCount);
  // The buttons depend on the result files in the folder, which may just have been moved aside or
  // brought back.
  window.UpdateButtons();
  QStringList lines;
  // The caption has a blank on each side for the label; trimmed() keeps them out of the sentence.
  lines << QString::fromUtf8(Texts(language).opened).arg(caption.trimmed()).arg(run.library.dealCount);
  if (notes.setAside) lines << SetAsideMessage(*notes.setAside, language);
  if (notes.restored) lines << RestoredMessage(*notes.restored, language);
  if (!notes.failure.empty()) lines << QString::fromStdString(notes.failure);
  // Shown last, because UpdateButtons may put a message of its own on the line.
  window.ShowMessage(lines.join(QLatin1Char(' ')));
}

}  // namespace

// An empty libraryFiles means that the folder's own library is in use.
QString LibraryLabelText(const RunState& run) {
  if (run.libraryFiles.empty())
    return QStringLiteral(" ") + QString::fromStdString(run.library.libraryPath) + QStringLiteral(" ");
  QStringList files;
  for (const std::filesystem::path& file : run.libraryFiles) files << QFile::decodeName(file.string().c_str());
  return LibraryFilesCaption(files);
}

// Three files starting with x.bin give " x.bin + 2 "; an empty list gives an empty text without
// the blanks.
QString LibraryFilesCaption(const QStringList& files) {
  if (files.isEmpty()) return {};
  QString caption = QStringLiteral(" ") + QFileInfo(files.front()).fileName();
  if (files.size() > 1) caption += QStringLiteral(" + %1").arg(files.size() - 1);
  return caption + QStringLiteral(" ");
}

bool UseLibraryFiles(MainWindow& window, const QStringList& files) {
  RunState& run = window.run();
  // An empty list, such as a cancelled dialog returns, ends here without a message.
  if (files.isEmpty() || window.Scanning()) return false;
  const QStringList absolute = AbsoluteFiles(files);
  // Tried on a copy first, so that a file that cannot be read leaves the library as it was.
  std::vector<std::filesystem::path> paths;
  for (const QString& file : absolute) paths.emplace_back(QFile::encodeName(file).toStdString());
  DealSource source;
  Status status = source.Open(paths);
  int64_t count = 0;
  // The count only proves that the files can be read through; the number shown later comes from
  // run.library.
  if (status) status = source.CountDeals(count);
  if (!status) {
    window.ShowMessage(QString::fromUtf8(Texts(window.ui().language).notOpened)
                           .arg(QString::fromStdString(status.message())));
    return false;
  }
  std::vector<std::string> names;
  for (const QString& file : absolute) names.push_back(QFile::encodeName(file).toStdString());
  StartupNotes notes;
  status = PrepareLibraryFiles(run, names, notes);
  if (!status) {
    window.ShowMessage(QString::fromStdString(status.message()));
    return false;
  }
  const QString caption = LibraryFilesCaption(absolute);
  // Reached only after PrepareLibraryFiles succeeded, so a choice that failed is not offered
  // again.
  Remember(QString::fromStdString(run.folder.string()), absolute);
  ShowLibrary(window, notes, caption);
  return true;
}

bool UseFolderLibrary(MainWindow& window) {
  RunState& run = window.run();
  if (window.Scanning()) return false;
  // Held in a local until it is known to be found, so a failure leaves the run's library alone.
  const LibraryChoice choice = ChooseLibraryAtStartup(run.folder);
  if (!choice.found) {
    window.ShowMessage(QString::fromUtf8(Texts(window.ui().language).notOpened)
                           .arg(QString::fromStdString(choice.libraryPath)));
    return false;
  }
  // Cleared before the results are settled and the label is made, since LibraryLabelText would
  // otherwise still name the picked files.
  run.libraryFiles.clear();
  run.library = choice;
  const StartupNotes notes = SettleRunFiles(run);
  Remember(QString::fromStdString(run.folder.string()), {});
  ShowLibrary(window, notes, LibraryLabelText(run));
  return true;
}

QStringList ChooseLibraryFiles(QWidget* parent, Language language) {
  const LibraryTexts& texts = Texts(language);
  // The folder of the library opened last, else the program folder.
  const QList<QStringList> recent = RecentLibraries();
  // RecentLibraries leaves out empty lists, so the first entry has a first file.
  const QString start = recent.isEmpty() ? QDir::currentPath() : QFileInfo(recent.front().front()).absolutePath();
  QFileDialog dialog(parent, QString::fromUtf8(texts.openTitle), start,
                     QString::fromUtf8(texts.filter) + QStringLiteral(";;") + QString::fromUtf8(texts.allFiles));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

QList<QStringList> RecentLibraries() {
  QList<QStringList> recent;
  for (const QVariant& entry : ProgramSettings()->value(kRecentKey).toList())
    if (!entry.toStringList().isEmpty()) recent << entry.toStringList();
  return recent;
}

// One missing file gives up the whole choice, as the remaining files would make a different
// library. The stored entry stays and counts again once the file is back.
QStringList RememberedLibrary(const QString& folder) {
  const QStringList files = ProgramSettings()->value(kChosenKey).toMap().value(Key(folder)).toStringList();
  for (const QString& file : files)
    if (!QFileInfo(file).isFile()) return {};
  return files;
}

void FillRecentMenu(QMenu& menu, MainWindow& window) {
  menu.clear();
  const Language language = window.ui().language;
  int number = 0;
  for (const QStringList& files : RecentLibraries()) {
    QStringList names;
    for (const QString& file : files) names << QDir::toNativeSeparators(file);
    // The number after "&" is the entry's shortcut key. The names go in last, so a "%1" in a path
    // is not taken for a placeholder.
    QAction* action = menu.addAction(QStringLiteral("&%1 %2").arg(++number).arg(names.join(QStringLiteral(", "))));
    // The list is captured by value because it is gone when the loop moves on.
    QObject::connect(action, &QAction::triggered, &window, [&window, files] { UseLibraryFiles(window, files); });
  }
  if (number > 0) menu.addSeparator();
  QAction* own = menu.addAction(QString::fromUtf8(Texts(language).folderOwn));
  QObject::connect(own, &QAction::triggered, &window, [&window] { UseFolderLibrary(window); });
}

}  // namespace kestro::ui
