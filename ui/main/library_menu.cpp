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

struct LibraryTexts {
  const char *openTitle, *filter, *allFiles, *opened, *folderOwn, *notOpened;
};
const LibraryTexts kTexts[2] = {
    {"Open a deal library", "Deal libraries (*.bin *.asc *.zrd *.pbn *.BIN *.ASC *.ZRD *.PBN)", "All files (*)",
     "The library is now %1 (%2 deals).", "The folder's own library", "The library was not changed: %1"},
    {"ディールライブラリを開く", "ディールライブラリ (*.bin *.asc *.zrd *.pbn *.BIN *.ASC *.ZRD *.PBN)",
     "すべてのファイル (*)", "ライブラリを %1 にしました (%2 ディール).", "フォルダのライブラリ",
     "ライブラリは変わりません: %1"},
};

const LibraryTexts& Texts(int language) { return kTexts[language == 1 ? 1 : 0]; }

QString Key(const QString& folder) { return QDir(folder).absolutePath(); }

QStringList AbsoluteFiles(const QStringList& files) {
  QStringList absolute;
  for (const QString& file : files) absolute << QFileInfo(file).absoluteFilePath();
  return absolute;
}

void Remember(const QString& folder, const QStringList& files) {
  auto settings = ProgramSettings();
  QVariantMap chosen = settings->value(kChosenKey).toMap();
  if (files.isEmpty()) chosen.remove(Key(folder));
  else chosen.insert(Key(folder), files);
  settings->setValue(kChosenKey, chosen);
  if (files.isEmpty()) return;
  QVariantList recent = settings->value(kRecentKey).toList();
  recent.removeAll(QVariant(files));
  recent.prepend(QVariant(files));
  while (recent.size() > kRecentCount) recent.removeLast();
  settings->setValue(kRecentKey, recent);
}

// The label, the deal box, the buttons and the message line after the library changed.
void ShowLibrary(MainWindow& window, const StartupNotes& notes, const QString& caption) {
  RunState& run = window.run();
  const int language = window.ui().LanguageIndex;
  window.LibraryName()->setText(caption);
  window.LibraryName()->show();
  window.tBox()->setText(QString::number(run.library.dealCount));
  window.EnableDisableButtons();
  QStringList lines;
  lines << QString::fromUtf8(Texts(language).opened).arg(caption.trimmed()).arg(run.library.dealCount);
  if (notes.setAside) lines << SetAsideMessage(*notes.setAside, language);
  if (notes.restored) lines << RestoredMessage(*notes.restored, language);
  if (!notes.failure.empty()) lines << QString::fromStdString(notes.failure);
  window.ShowMessage(lines.join(QLatin1Char(' ')));
}

}  // namespace

QString LibraryFilesCaption(const QStringList& files) {
  if (files.isEmpty()) return {};
  QString caption = QStringLiteral(" ") + QFileInfo(files.front()).fileName();
  if (files.size() > 1) caption += QStringLiteral(" + %1").arg(files.size() - 1);
  return caption + QStringLiteral(" ");
}

bool UseLibraryFiles(MainWindow& window, const QStringList& files) {
  RunState& run = window.run();
  if (files.isEmpty() || run.scanRunning) return false;
  const QStringList absolute = AbsoluteFiles(files);
  // Tried on a copy first, so that a file that cannot be read leaves the library as it was.
  std::vector<std::filesystem::path> paths;
  for (const QString& file : absolute) paths.emplace_back(QFile::encodeName(file).toStdString());
  DealSource source;
  Status status = source.Open(paths);
  int64_t count = 0;
  if (status) status = source.CountDeals(count);
  if (!status) {
    window.ShowMessage(QString::fromUtf8(Texts(window.ui().LanguageIndex).notOpened)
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
  run.library.labelCaption = caption.toStdString();
  Remember(QString::fromStdString(run.folder.string()), absolute);
  ShowLibrary(window, notes, caption);
  return true;
}

bool UseFolderLibrary(MainWindow& window) {
  RunState& run = window.run();
  if (run.scanRunning) return false;
  const LibraryChoice choice = ChooseLibraryAtStartup(run.folder);
  if (!choice.found) {
    window.ShowMessage(QString::fromUtf8(Texts(window.ui().LanguageIndex).notOpened)
                           .arg(QString::fromStdString(choice.libraryPath)));
    return false;
  }
  run.libraryFiles.clear();
  run.library = choice;
  const StartupNotes notes = SettleRunFiles(run);
  Remember(QString::fromStdString(run.folder.string()), {});
  ShowLibrary(window, notes, QString::fromStdString(run.library.labelCaption));
  return true;
}

QStringList ChooseLibraryFiles(QWidget* parent, int languageIndex) {
  const LibraryTexts& texts = Texts(languageIndex);
  // The folder of the library opened last, else the program folder.
  const QList<QStringList> recent = RecentLibraries();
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

QStringList RememberedLibrary(const QString& folder) {
  const QStringList files = ProgramSettings()->value(kChosenKey).toMap().value(Key(folder)).toStringList();
  for (const QString& file : files)
    if (!QFileInfo(file).isFile()) return {};
  return files;
}

void FillRecentMenu(QMenu& menu, MainWindow& window) {
  menu.clear();
  const int language = window.ui().LanguageIndex;
  int number = 0;
  for (const QStringList& files : RecentLibraries()) {
    QStringList names;
    for (const QString& file : files) names << QDir::toNativeSeparators(file);
    QAction* action = menu.addAction(QStringLiteral("&%1 %2").arg(++number).arg(names.join(QStringLiteral(", "))));
    QObject::connect(action, &QAction::triggered, &window, [&window, files] { UseLibraryFiles(window, files); });
  }
  if (number > 0) menu.addSeparator();
  QAction* own = menu.addAction(QString::fromUtf8(Texts(language).folderOwn));
  QObject::connect(own, &QAction::triggered, &window, [&window] { UseFolderLibrary(window); });
}

}  // namespace kestro::ui
