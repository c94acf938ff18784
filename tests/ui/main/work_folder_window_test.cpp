// The main window of an installed program: it works in the user's data folder, puts
// the sample library there on the first start, says where a library goes, and opens the
// installed pages; a second start keeps the results of the first.
#include <QScopeGuard>
#include <QtTest>
#include <unistd.h>
#include <memory>

#include "tests/ui/main_window_steps.h"
#include "tests/ui/ui_test_support.h"
#include "ui/main/main_window.h"

using namespace kestro::test;

using kestro::test::ProgramFolder;
using kestro::ui::MainWindow;

namespace {

std::unique_ptr<MainWindow> MakeWindow(const QString& folder, QStringList* opened) {
  MainWindow::Options options;
  options.programFolder = folder;
  options.fontInstalled = [](const QString&) { return false; };
  options.openWebPage = [opened](const QString& address) {
    *opened << address;
    return true;
  };
  options.libraryWaitMilliseconds = 0;
  options.scanPollMilliseconds = 0;
  return std::make_unique<MainWindow>(options);
}

}  // namespace

class WorkFolderWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void installedProgramWorksInTheUsersFolder();
  void installedProgramWithoutSampleSaysWhereTheLibraryGoes();
  void installedProgramIgnoresTheNameOfTheUsersFolder_data();
  void installedProgramIgnoresTheNameOfTheUsersFolder();
  void installedProgramStartsReadOnlyWhenTheUsersFolderCannotBeMade();
};

namespace {

// <root>/prefix/bin and <root>/prefix/share/kestroplay with the sample and the pages.
struct InstalledLayout {
  explicit InstalledLayout(const ProgramFolder& root)
      : bin(root.file(QStringLiteral("prefix/bin"))), data(root.file(QStringLiteral("prefix/share/kestroplay"))) {
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(data + QStringLiteral("/pages")));
    QVERIFY(QFile::copy(kestro::test::TestDataPath("first40.bin"), data + QStringLiteral("/Library.bin")));
  }
  QString bin, data;
};

}  // namespace

void WorkFolderWindowTest::installedProgramWorksInTheUsersFolder() {
  ProgramFolder root;
  const QString bin = root.file(QStringLiteral("prefix/bin"));
  const QString data = root.file(QStringLiteral("prefix/share/kestroplay"));
  QVERIFY(QDir().mkpath(bin) && QDir().mkpath(data + QStringLiteral("/pages")));
  QVERIFY(QFile::copy(kestro::test::TestDataPath("first40.bin"), data + QStringLiteral("/Library.bin")));
  const QString user = root.file(QStringLiteral("xdg/KestroPlay"));
  qputenv("XDG_DATA_HOME", root.file(QStringLiteral("xdg")).toUtf8());

  for (int start = 1; start <= 2; ++start) {
    QStringList opened;
    auto window = MakeWindow(bin, &opened);
    QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
    QCOMPARE(QDir::currentPath(), user);
    QCOMPARE(QString::fromStdString(window->run().folder.string()), user);
    QVERIFY(QFile::exists(user + QStringLiteral("/Library.bin")));
    QVERIFY(QDir(user + QStringLiteral("/DataFiles")).exists());
    QVERIFY(!QDir(bin + QStringLiteral("/DataFiles")).exists());
    const QString message = MessageLineOf(*window)->text();
    QVERIFY2(MessageLineOf(*window)->isVisibleTo(window.get()), qPrintable(message));
    QVERIFY2(message.contains(user) && message.contains(QStringLiteral("put Library.bin or Library.asc there")), qPrintable(message));
    // Only the first start puts the sample there.
    QCOMPARE(message.contains(QStringLiteral("Sample library copied")), start == 1);
    if (start == 1) {
      kestro::test::Press(*window);
      QVERIFY(QFile::exists(user + QStringLiteral("/DataFiles/(none)Kestro.dat")));
    } else {
      QVERIFY(QFile::exists(user + QStringLiteral("/DataFiles/(none)Kestro.dat")));
    }
  }
  qunsetenv("XDG_DATA_HOME");
}

void WorkFolderWindowTest::installedProgramWithoutSampleSaysWhereTheLibraryGoes() {
  ProgramFolder root;
  const QString bin = root.file(QStringLiteral("prefix/bin"));
  const QString data = root.file(QStringLiteral("prefix/share/kestroplay"));
  QVERIFY(QDir().mkpath(bin) && QDir().mkpath(data + QStringLiteral("/pages")));
  qputenv("XDG_DATA_HOME", root.file(QStringLiteral("xdg")).toUtf8());
  QStringList opened;
  auto window = MakeWindow(bin, &opened);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kLibraryNotFound);
  const QString user = root.file(QStringLiteral("xdg/KestroPlay"));
  QVERIFY(MessageLineOf(*window)->text().contains(user));
  QVERIFY(MessageLineOf(*window)->isVisibleTo(window.get()));
  // The library page is the installed one.
  QCOMPARE(opened, QStringList{QDir(data).filePath(QStringLiteral("pages/GetLibrary.HTML"))});
  qunsetenv("XDG_DATA_HOME");
}

// The archive check looks at the installation, not at the user's folder: a user named
// zipporah, a data folder holding "tmp", a home inside a temporary folder.
void WorkFolderWindowTest::installedProgramIgnoresTheNameOfTheUsersFolder_data() {
  QTest::addColumn<QString>("home");
  QTest::addColumn<QString>("xdg");
  QTest::newRow("zipporah") << "home/zipporah" << "";
  QTest::newRow("XDG_DATA_HOME holds tmp") << "home/user" << "home/user/mytmpdata";
  QTest::newRow("home in a temporary folder") << "tmp/guest-x3f" << "";
}

void WorkFolderWindowTest::installedProgramIgnoresTheNameOfTheUsersFolder() {
  QFETCH(QString, home);
  QFETCH(QString, xdg);
  ProgramFolder root;
  const InstalledLayout installed(root);
  QVERIFY(QDir().mkpath(root.file(home)));
  // The next row's folders are made under the real home again (a test folder falls
  // back to it when the build's path holds "tmp" or "zip").
  const QByteArray savedHome = qgetenv("HOME");
  const auto restoreHome = qScopeGuard([&] { qputenv("HOME", savedHome); });
  qputenv("HOME", root.file(home).toUtf8());
  if (xdg.isEmpty()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", root.file(xdg).toUtf8());
  const QString user = xdg.isEmpty() ? root.file(home + QStringLiteral("/.local/share/KestroPlay"))
                                     : root.file(xdg + QStringLiteral("/KestroPlay"));
  QStringList opened;
  auto window = MakeWindow(installed.bin, &opened);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QCOMPARE(QDir::currentPath(), user);
  QVERIFY(window->printer().runs().isEmpty());
  QVERIFY(LibraryLabel(*window)->isVisible());
  qunsetenv("XDG_DATA_HOME");
}

// A home the user cannot write: the true reason, and a start on the installed sample
// that says its results cannot be kept. A scan still runs and shows its table.
void WorkFolderWindowTest::installedProgramStartsReadOnlyWhenTheUsersFolderCannotBeMade() {
  ProgramFolder root;
  const InstalledLayout installed(root);
  const QByteArray savedHome = qgetenv("HOME");
  QStringList reasons;
  // A plain file where the data folder would go binds root too; permissions bind the others.
  QFile blocker(root.file(QStringLiteral("file")));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QList<QPair<QByteArray, QString>> cases = {{root.file(QStringLiteral("file/data")).toUtf8(), QStringLiteral("Not a directory")}};
  const QString home = root.file(QStringLiteral("readonly-home"));
  QVERIFY(QDir().mkpath(home));
  if (::geteuid() != 0) {
    QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    cases.append({QByteArray(), QStringLiteral("Permission denied")});
  }
  qputenv("HOME", home.toUtf8());
  for (const auto& [xdg, reason] : cases) {
    if (xdg.isEmpty()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", xdg);
    QStringList opened;
    auto window = MakeWindow(installed.bin, &opened);
    QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
    // A scratch folder that reads the installed library.
    QVERIFY(QDir::currentPath() != installed.data);
    QCOMPARE(QFileInfo(QStringLiteral("Library.bin")).canonicalFilePath(),
             QFileInfo(installed.data + QStringLiteral("/Library.bin")).canonicalFilePath());
    QVERIFY(LibraryLabel(*window)->isVisible());
    QCOMPARE(DealBox(*window)->text(), QStringLiteral("40"));
    const QString message = MessageLineOf(*window)->text();
    QVERIFY2(MessageLineOf(*window)->isVisibleTo(window.get()), qPrintable(message));
    QVERIFY2(message.contains(reason) && message.contains(installed.data) && message.contains(QStringLiteral("results cannot be kept")) &&
                 message.contains(QStringLiteral("XDG_DATA_HOME")),
             qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("No such file")), qPrintable(message));
    QVERIFY(opened.isEmpty());
    // The scan runs and its table shows; nothing is written beside the installed library.
    kestro::test::Press(*window);
    QCOMPARE(window->lastOutcome(), kestro::ScanOutcome::kFinished);
    QVERIFY(TableButton(*window)->isEnabled());
    QCOMPARE(QDir(installed.data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("Library.bin"), QStringLiteral("pages")}));
  }
  QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("HOME", savedHome);
  qunsetenv("XDG_DATA_HOME");
}

QTEST_MAIN(WorkFolderWindowTest)
#include "work_folder_window_test.moc"
