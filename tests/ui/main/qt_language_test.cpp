// Qt's own words and the default font follow the program's language: a Japanese start
// makes Qt's file dialog speak Japanese and gives windows without a font of their own an
// outline Japanese font; English brings both back.
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "tests/ui/main_window_steps.h"
#include "tests/ui/ui_test_support.h"
#include "ui/main/main_window.h"
#include "ui/main/qt_language.h"
#include "ui/shared/window_services.h"

using namespace kestro::test;

using kestro::test::ProgramFolder;
using kestro::ui::MainWindow;

namespace {

// The column headings of Qt's own (not the desktop's) file dialog.
QStringList FileDialogHeadings() {
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setViewMode(QFileDialog::Detail);
  QStringList headings;
  if (auto* model = dialog.findChild<QFileSystemModel*>())
    for (int column = 0; column < model->columnCount(); ++column)
      headings << model->headerData(column, Qt::Horizontal).toString();
  return headings;
}

}  // namespace

class QtLanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { kestro::ui::InstallFontSubstitutes(); }

  void qtDialogsFollowTheProgramsLanguage() {
    const QString english = QApplication::font().family();
    ProgramFolder folder;
    folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
    MainWindow::Options options;
    options.programFolder = folder.path();
    options.fontInstalled = [](const QString&) { return false; };
    options.openWebPage = [](const QString&) { return true; };
    options.environment = [](const char* name) {
      return QByteArray(name) == "LANG" ? QByteArray("ja_JP.UTF-8") : QByteArray();
    };
    MainWindow window(options);
    QCOMPARE(window.Startup(), MainWindow::StartupResult::kReady);
    QCOMPARE(window.ui().language, kestro::Language::kJapanese);
    if (QCoreApplication::translate("QFileSystemModel", "Name") == QStringLiteral("Name"))
      QSKIP("Qt's Japanese translations are not installed (Debian qt6-translations-l10n)");
    QCOMPARE(FileDialogHeadings().mid(0, 4),
             (QStringList{QStringLiteral("名前"), QStringLiteral("サイズ"), QStringLiteral("タイプ"), QStringLiteral("更新日")}));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    // A scalable Japanese outline font, not a bitmap one.
    const QString family = QApplication::font().family();
    QCOMPARE(family, kestro::ui::JapaneseDefaultFamily());
    QVERIFY(QFontDatabase::isSmoothlyScalable(family));
    QVERIFY(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese));

    QTest::mouseClick(LanguageLabel(window), Qt::LeftButton);
    QCOMPARE(window.ui().language, kestro::Language::kEnglish);
    QCOMPARE(FileDialogHeadings().value(0), QStringLiteral("Name"));
    QCOMPARE(QApplication::font().family(), english);
  }
};

QTEST_MAIN(QtLanguageTest)
#include "qt_language_test.moc"
