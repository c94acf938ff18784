// File > Open library… and Recent libraries: every form and several files read as one
// library, a file that cannot be read leaving the library as it was, the recent list,
// the choice remembered by the next run, and the folder's own library back again.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSettings>
#include <QtTest>
#include <memory>

#include "library/deal_source.h"
#include "library/pbn_tags.h"
#include "library/zrd_form.h"
#include "tests/ui/main_window_steps.h"
#include "tests/ui/ui_test_support.h"
#include "ui/main/library_menu.h"
#include "ui/main/main_window.h"
#include "ui/main/menu_bar.h"
#include "ui/shared/window_services.h"

using namespace kestro::test;

using kestro::test::ProgramFolder;
using kestro::ui::MainWindow;

namespace {

std::unique_ptr<MainWindow> StartedWindow(const ProgramFolder& folder) {
  MainWindow::Options options;
  options.programFolder = folder.path();
  options.fontInstalled = [](const QString&) { return false; };
  options.openWebPage = [](const QString&) { return true; };
  options.scanPollMilliseconds = 0;
  auto window = std::make_unique<MainWindow>(options);
  if (window->Startup() != MainWindow::StartupResult::kReady) return nullptr;
  return window;
}

// The first 40 deals of the fixture in Pavlicek's .zrd form.
void WriteZrd(const QString& path) {
  QFile in(kestro::test::TestDataPath("first40.bin"));
  QVERIFY(in.open(QIODevice::ReadOnly));
  const QByteArray binary = in.readAll();
  const int length = kestro::RecordLengthOfForm(kestro::LibraryForm::kZrd);
  QByteArray zrd(binary.size() / 26 * length, '\0');
  for (int i = 0; i < binary.size() / 26; ++i)
    kestro::BinaryToZrdRecord(reinterpret_cast<const uint8_t*>(binary.constData()) + 26 * i,
                              reinterpret_cast<uint8_t*>(zrd.data()) + length * i);
  QFile out(path);
  QVERIFY(out.open(QIODevice::WriteOnly));
  out.write(zrd);
}

// The same deals as PBN boards with their tricks.
void WritePbn(const QString& path) {
  kestro::DealSource source;
  QVERIFY(source.Open({std::filesystem::path(kestro::test::TestDataPath("first40.bin").toStdString())}));
  std::string text = "% PBN 2.1\n";
  kestro::LibraryDeal deal;
  kestro::Status status = kestro::Status::Ok();
  for (int64_t board = 1; source.NextBoard(deal, status); ++board)
    kestro::AppendPbnBoard(text, board, deal.cards, deal.tricks);
  QFile out(path);
  QVERIFY(out.open(QIODevice::WriteOnly));
  out.write(text.data(), static_cast<qint64>(text.size()));
}

int64_t DealsIn(const QStringList& files) {
  std::vector<std::filesystem::path> paths;
  for (const QString& file : files) paths.emplace_back(file.toStdString());
  kestro::DealSource source;
  int64_t count = -1;
  if (!source.Open(paths) || !source.CountDeals(count)) return -1;
  return count;
}

}  // namespace

class LibraryMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    kestro::ui::InstallFontSubstitutes();
    // Settings of this test only, fresh at every run.
    const QString settings = QCoreApplication::applicationDirPath() + QStringLiteral("/library-menu-settings");
    QDir(settings).removeRecursively();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
  }

  void everyFormAndSeveralFiles() {
    ProgramFolder folder;
    folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
    folder.CopyIn(kestro::test::TestDataPath("first200.asc"), "other.asc");
    WritePbn(folder.file("boards.pbn"));
    WriteZrd(folder.file("first40.zrd"));
    auto window = StartedWindow(folder);
    QVERIFY(window);
    QCOMPARE(DealBox(*window)->text(), QStringLiteral("40"));
    // The menu offers it while no scan runs.
    window->menu()->Refresh();
    QVERIFY(window->menu()->openLibrary()->isEnabled());

    const QList<QStringList> cases = {
        {folder.file("other.asc")},
        {folder.file("first40.zrd")},
        {folder.file("boards.pbn")},
        {folder.file("first40.zrd"), folder.file("other.asc")},
    };
    for (const QStringList& files : cases) {
      const int64_t deals = DealsIn(files);
      QVERIFY2(deals > 0, qPrintable(files.join(' ')));
      QVERIFY(kestro::ui::UseLibraryFiles(*window, files));
      QCOMPARE(DealBox(*window)->text(), QString::number(deals));
      QCOMPARE(window->run().libraryFiles.size(), static_cast<size_t>(files.size()));
      QCOMPARE(LibraryLabel(*window)->text(), kestro::ui::LibraryFilesCaption(files));
      QVERIFY(MessageLineOf(*window)->text().contains(QString::number(deals)));
    }
    // Two files in order: the scan reads both, 240 deals; the label cannot switch form.
    QCOMPARE(LibraryLabel(*window)->text(), QStringLiteral(" first40.zrd + 1 "));
    kestro::test::Press(*window);
    QCOMPARE(window->lastOutcome(), kestro::ScanOutcome::kFinished);
    QVERIFY(GraphButton(*window)->isEnabled());
    QTest::mouseClick(LibraryLabel(*window), Qt::LeftButton);
    QCOMPARE(LibraryLabel(*window)->text(), QStringLiteral(" first40.zrd + 1 "));

    // A file that is no library: refused with a word, the library stays.
    folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "notes.txt");
    QVERIFY(!kestro::ui::UseLibraryFiles(*window, {folder.file("notes.txt")}));
    QCOMPARE(DealBox(*window)->text(), QStringLiteral("240"));
    QVERIFY(MessageLineOf(*window)->text().contains(QStringLiteral("not changed")));
  }

  void recentAndRemembered() {
    ProgramFolder folder;
    folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
    folder.CopyIn(kestro::test::TestDataPath("first200.asc"), "big.asc");
    const QStringList chosen = {folder.file("big.asc")};
    {
      auto window = StartedWindow(folder);
      QVERIFY(window);
      QVERIFY(kestro::ui::UseLibraryFiles(*window, chosen));
      // The recent list names it first, with the folder's own library below.
      QCOMPARE(kestro::ui::RecentLibraries().front(), chosen);
      QMenu* recent = window->menu()->recentMenu();
      emit recent->aboutToShow();
      QVERIFY(recent->actions().front()->text().contains(QStringLiteral("big.asc")));
      QCOMPARE(recent->actions().back()->text(), QStringLiteral("The folder's own library"));
    }
    {
      // The next run starts with it.
      auto window = StartedWindow(folder);
      QVERIFY(window);
      QCOMPARE(DealBox(*window)->text(), QStringLiteral("200"));
      QCOMPARE(LibraryLabel(*window)->text(), QStringLiteral(" big.asc "));
      // Back to the folder's own library, from the recent menu.
      QMenu* recent = window->menu()->recentMenu();
      emit recent->aboutToShow();
      recent->actions().back()->trigger();
      QCOMPARE(DealBox(*window)->text(), QStringLiteral("40"));
      QVERIFY(window->run().libraryFiles.empty());
    }
    {
      auto window = StartedWindow(folder);
      QVERIFY(window);
      QCOMPARE(DealBox(*window)->text(), QStringLiteral("40"));
      // A recent entry opens again.
      QMenu* recent = window->menu()->recentMenu();
      emit recent->aboutToShow();
      recent->actions().front()->trigger();
      QCOMPARE(DealBox(*window)->text(), QStringLiteral("200"));
    }
    // A remembered library that has gone: the folder's own library again.
    QFile::remove(folder.file("big.asc"));
    auto window = StartedWindow(folder);
    QVERIFY(window);
    QCOMPARE(DealBox(*window)->text(), QStringLiteral("40"));
  }
};

QTEST_MAIN(LibraryMenuTest)
#include "library_menu_test.moc"
