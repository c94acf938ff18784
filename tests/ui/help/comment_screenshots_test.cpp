// Pictures of every comment topic and help page in both languages, for looking at the
// windows as a user sees them. Runs only when KESTRO_SCREENSHOT_DIR names a folder, on a
// real display (QT_QPA_PLATFORM=xcb), for example under Xvfb with a window manager.
#include <QDir>
#include <QScreen>
#include <QtTest>

#include "tests/ui/ui_test_support.h"
#include "ui/help/comment_window.h"
#include "ui/help/comments.h"
#include "ui/help/help_window.h"
#include "ui/shared/twips.h"
#include "ui/shared/window_services.h"

using kestro::Language;

using namespace kestro::ui;

// Opens comment and help windows beside a plain widget that plays the main window, and saves what
// the screen then shows as PNG files. The setup creates the folder and that widget, which the
// tests share; each picture otherwise gets a fresh UiState and CommentWindows. The pictures
// themselves are not compared with anything: a test fails only if a window does not appear or a
// file cannot be saved.
class CommentScreenshotsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    folder_ = qEnvironmentVariable("KESTRO_SCREENSHOT_DIR");
    // A skip in initTestCase skips every test of the class, so an ordinary test run opens no
    // windows here.
    if (folder_.isEmpty()) QSKIP("set KESTRO_SCREENSHOT_DIR to take the pictures");
    QDir().mkpath(folder_);
    InstallFontSubstitutes();
    // A stand-in for the main window: the help windows line up with its bottom.
    mainWindow_.setWindowTitle(QStringLiteral(" Kestro based on Ginsberg's Double-Dummy Library Ver 1.2"));
    mainWindow_.resize(Twips(7290), Twips(5610));
    mainWindow_.move(20, 20);
    QPalette palette = mainWindow_.palette();
    palette.setColor(QPalette::Window, background_);
    mainWindow_.setPalette(palette);
    mainWindow_.setAutoFillBackground(true);
    mainWindow_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow_));
    // Exposure can come before the window manager has finished placing and framing the window, and
    // the help windows take their position from it.
    QTest::qWait(300);
  }

  void commentTopics() {
    for (const Language language : kestro::test::kBothLanguages)
      for (int topic = 1; topic <= 3; ++topic) {
        UiState ui;
        ui.language = language;
        ui.commentTopic = kestro::test::TopicNumbered(topic);
        ui.mainWindow = &mainWindow_;
        // A new CommentWindows for each picture, because a comment window that is already open
        // keeps its topic and language when ShowComment is called again.
        CommentWindows windows(ui);
        windows.ShowComment();
        QWidget* window = windows.commentWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        Save(window->frameGeometry(), QStringLiteral("comment_%1_%2").arg(topic).arg(language == Language::kEnglish ? "en" : "ja"));
      }
  }

  void helpPages() {
    for (const Language language : kestro::test::kBothLanguages)
      for (int page = 1; page <= 7; ++page) {
        UiState ui;
        ui.language = language;
        ui.helpTopic = page;
        ui.background = background_;
        ui.mainWindow = &mainWindow_;
        CommentWindows windows(ui);
        windows.ShowHelp();
        QWidget* window = windows.helpWindow(language);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The united rectangle takes in both windows, so the picture shows how the help window
        // lines up with the main one.
        Save(mainWindow_.frameGeometry().united(window->frameGeometry()),
             QStringLiteral("help_%1_%2").arg(page).arg(language == Language::kEnglish ? "en" : "ja"));
      }
  }

  // A second title button while the window is open, and a second comment press.
  void whileOpen() {
    UiState ui;
    ui.helpTopic = 1;
    ui.commentTopic = kestro::ui::CommentTopic::kHcpGraph;
    ui.background = background_;
    ui.mainWindow = &mainWindow_;
    CommentWindows windows(ui);
    windows.ShowHelp();
    QVERIFY(QTest::qWaitForWindowExposed(windows.helpWindow(Language::kEnglish)));
    QTest::qWait(300);
    // Only the topic changes; the window from the first ShowHelp is still open, so the picture
    // shows what a second press does to it.
    ui.helpTopic = 7;
    windows.ShowHelp();
    QWidget* help = windows.helpWindow(Language::kEnglish);
    Save(mainWindow_.frameGeometry().united(help->frameGeometry()), QStringLiteral("help_1_then_7_en"));
    qInfo() << "main" << mainWindow_.frameGeometry() << "help" << help->frameGeometry() << help->geometry();

    windows.ShowComment();
    QWidget* comment = windows.commentWindow();
    QVERIFY(QTest::qWaitForWindowExposed(comment));
    // Taken before the second press, so that the log line below shows whether the window moved or
    // changed size.
    const QRect before = comment->frameGeometry();
    ui.commentTopic = kestro::ui::CommentTopic::kTable;
    windows.ShowComment();
    Save(comment->frameGeometry(), QStringLiteral("comment_3_then_table_en"));
    qInfo() << "comment before" << before << "after" << comment->frameGeometry();
  }

 private:
  // Grabs the screen rather than the widget, so that the title bar and frame are in the picture.
  // The area is in screen coordinates and gets a margin of 4 pixels on each side, hence 8 more in
  // width and height. A failed save marks the test as failed but returns only from here, so the
  // caller goes on to its next picture.
  void Save(const QRect& area, const QString& name) {
    QTest::qWait(400);  // let the window manager draw the frame
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x() - 4, area.y() - 4,
                                                                      area.width() + 8, area.height() + 8);
    QVERIFY(shot.save(QDir(folder_).filePath(name + QStringLiteral(".png"))));
  }

  QString folder_;
  QColor background_{227, 227, 227};
  QWidget mainWindow_;
};

QTEST_MAIN(CommentScreenshotsTest)
#include "comment_screenshots_test.moc"
