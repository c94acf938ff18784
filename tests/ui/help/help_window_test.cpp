// The help windows: the page each title button shows in each language, its size and
// place beside the main window, a second click while open, and the closings.
#include <QLabel>
#include <QScreen>
#include <QtTest>
#include <cmath>

#include "tests/ui/ui_test_support.h"
#include "ui/help/comment_texts.h"
#include "ui/help/comments.h"
#include "ui/help/help_window.h"
#include "ui/shared/twips.h"
#include "ui/shared/window_services.h"

using kestro::Language;

using namespace kestro::ui;

namespace {

// The expected frame of one help page; the tests derive the window's outer size from it by adding
// 210 twips to the width and 600 to the height.
struct FrameSize {
  int width, height;  // twips
};
// Indexed by page - 1: English page 4 is {3225, 1665}, which gives the outer size of 3435 by 2265
// that dubiousDoubletonPageInEnglish spells out.
constexpr FrameSize kEnglishFrames[7] = {{3450, 3825}, {4245, 3150}, {3375, 1725}, {3225, 1665},
                                         {3300, 930},  {3735, 900},  {5100, 2085}};
// The last entry, page 7, is written out again in anotherTitleButtonWhileOpenShowsItsPageAtOnce,
// so a change here has to be made there too.
constexpr FrameSize kJapaneseFrames[7] = {{3450, 3720}, {4305, 3150}, {3375, 1635}, {3720, 1695},
                                          {3300, 1380}, {4545, 990},  {4425, 2565}};

}  // namespace

class HelpWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this once before the tests. The font substitutes have to be in place before a
  // help window is built, since the tests measure captions and wrapped labels.
  void initTestCase() {
    InstallFontSubstitutes();
    mainWindow_.setWindowTitle(QStringLiteral("main"));
    mainWindow_.setGeometry(QRect(QPoint(40, 30), QSize(Twips(7290), Twips(5610))));
  }

  void titleButtonShowsOnlyItsPage_data();
  void titleButtonShowsOnlyItsPage();
  void dubiousDoubletonPageInEnglish();
  void anotherTitleButtonWhileOpenShowsItsPageAtOnce();
  void withoutMainWindowPlacedNearScreenTopLeft();
  void closeHelpClosesOnlyThatLanguage();

 private:
  // Shared by the tests, which only read its geometry, so they do not depend on their order. This
  // class never shows it; it serves as the place the help windows are measured from.
  QWidget mainWindow_;
};

// One row for each language and page. The frame tables need an entry for each page up to
// kHelpPageCount, because the test indexes them with page - 1.
void HelpWindowTest::titleButtonShowsOnlyItsPage_data() {
  QTest::addColumn<int>("languageNumber");
  QTest::addColumn<int>("page");
  for (int languageNumber = 0; languageNumber <= 1; ++languageNumber)
    for (int page = 1; page <= kHelpPageCount; ++page)
      QTest::addRow("%s page %d", languageNumber == 0 ? "English" : "Japanese", page) << languageNumber << page;
}

void HelpWindowTest::titleButtonShowsOnlyItsPage() {
  QFETCH(int, languageNumber);
  QFETCH(int, page);
  const Language language = kestro::test::LanguageNumbered(languageNumber);
  UiState ui;
  ui.language = language;
  ui.helpTopic = page;
  ui.background = QColor(224, 224, 224);
  ui.mainWindow = &mainWindow_;
  // The window set goes on reading ui after construction: later tests change the topic or language
  // and simply call ShowHelp again. So ui is declared first and outlives it.
  CommentWindows windows(ui);
  windows.ShowHelp();

  HelpWindow* window = windows.helpWindow(language);
  QVERIFY(window != nullptr);
  QVERIFY(windows.helpWindow(kestro::OtherLanguage(language)) == nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(window));
  QCOMPARE(window->objectName(), language == Language::kEnglish ? QStringLiteral("helpWindowEnglish") : QStringLiteral("helpWindowJapanese"));
  QCOMPARE(window->windowTitle(), QStringLiteral(" KestroPlay Help"));
  QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
  QCOMPARE(bool(window->windowFlags() & Qt::WindowMinimizeButtonHint), language == Language::kEnglish);
  QCOMPARE(window->palette().color(QPalette::Window), ui.background);

  // Every page has its frame in the window at all times; choosing a page only changes which one is
  // visible.
  for (int other = 1; other <= kHelpPageCount; ++other) QCOMPARE(window->pageFrame(other)->isVisible(), other == page);
  const HelpPage text = HelpPageText(page, language);
  HelpFrame* frame = window->pageFrame(page);
  QCOMPARE(frame->caption(), text.caption);
  QCOMPARE(frame->captionFont().family(), language == Language::kEnglish ? QStringLiteral("Arial") : QStringLiteral("ＭＳ Ｐゴシック"));
  // Page 3 in Japanese is the one caption set smaller than 12 points.
  QCOMPARE(frame->captionFont().pointSizeF(), language == Language::kJapanese && page == 3 ? 11.25 : 12.0);
  QCOMPARE(frame->pos(), QPoint(0, Twips(90)));
  // The caption ends inside the frame, condensed where the stand-in font is too wide.
  QVERIFY2(HelpFrame::kCaptionLeft + QFontMetrics(frame->DrawnCaptionFont()).horizontalAdvance(text.caption) <
               frame->width(),
           qPrintable(text.caption));
  const FrameSize size = (language == Language::kEnglish ? kEnglishFrames : kJapaneseFrames)[page - 1];
  QCOMPARE(frame->size(), QSize(Twips(size.width), Twips(size.height)));

  // Gathered in the order of the window's labels, so the comparison below checks order as well as
  // wording.
  QStringList labelTexts;
  for (QLabel* label : window->labels(page)) {
    labelTexts << label->text();
    QCOMPARE(label->font().family(), language == Language::kEnglish ? QStringLiteral("Times New Roman") : QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(label->font().pointSizeF(), language == Language::kEnglish ? 14.25 : 12.0);
    // Nothing cut off: every label has the height its wrapped text needs, inside the frame.
    QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
    // bottom() is the last row inside the label, so in a frame 100 pixels high it may be 97 at
    // most, leaving the two lowest rows free.
    QVERIFY2(label->geometry().bottom() < frame->height() - 2, qPrintable(label->text()));
    QVERIFY(label->geometry().top() >= frame->CaptionHeight());
  }
  // An empty entry in the page's label list stands for a separator line, not a label. These are
  // taken out before the texts are compared and counted against the separator widgets after.
  QStringList expectedLabels = text.labels;
  expectedLabels.removeAll(QString());
  QCOMPARE(labelTexts, expectedLabels);
  QCOMPARE(frame->findChildren<QWidget*>(QStringLiteral("separatorLine")).size(), text.labels.count(QString()));

  // Sized to the page, bottoms level, left at 0.65 of the main window's width.
  const QRect main = mainWindow_.frameGeometry();
  // English page 1 is expected at 3660 by 4425 twips. The sum is converted in one call, as
  // converting the parts apart could round differently.
  QCOMPARE(window->OuterSize(), QSize(Twips(size.width + 210), Twips(size.height + 600)));
  QCOMPARE(window->frameGeometry().bottom(), main.bottom());
  // With a main window 486 pixels wide the offset is 316, since 0.65 * 486 is 315.9 and lround
  // goes to the nearest pixel.
  QCOMPARE(window->frameGeometry().left(), main.left() + static_cast<int>(std::lround(0.65 * main.width())));
}

// The language is left at its default, and finding the window under kEnglish shows that the
// default is English.
void HelpWindowTest::dubiousDoubletonPageInEnglish() {
  UiState ui;
  ui.helpTopic = 4;
  ui.mainWindow = &mainWindow_;
  CommentWindows windows(ui);
  windows.ShowHelp();
  HelpWindow* window = windows.helpWindow(Language::kEnglish);
  QVERIFY(window != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(window));
  // Collecting the caption of each visible frame makes a second visible page fail the test too.
  QStringList shownCaptions;
  for (int page = 1; page <= kHelpPageCount; ++page)
    if (window->pageFrame(page)->isVisible()) shownCaptions << window->pageFrame(page)->caption();
  QCOMPARE(shownCaptions, QStringList{QStringLiteral("Dubious Doubleton Honors")});
  QCOMPARE(window->OuterSize(), QSize(Twips(3435), Twips(2265)));
  QCOMPARE(window->frameGeometry().bottom(), mainWindow_.frameGeometry().bottom());
}

void HelpWindowTest::anotherTitleButtonWhileOpenShowsItsPageAtOnce() {
  UiState ui;
  ui.language = kestro::Language::kJapanese;
  ui.helpTopic = 4;
  ui.mainWindow = &mainWindow_;
  CommentWindows windows(ui);
  windows.ShowHelp();
  HelpWindow* first = windows.helpWindow(Language::kJapanese);

  QVERIFY(QTest::qWaitForWindowExposed(first));
  ui.helpTopic = 7;
  windows.ShowHelp();
  // The same pointer: the open window is reused and turned to the new page, not replaced.
  QCOMPARE(windows.helpWindow(Language::kJapanese), first);
  QCOMPARE(first->page(), 7);
  QVERIFY(first->pageFrame(7)->isVisible());
  QVERIFY(!first->pageFrame(4)->isVisible());
  // The outer size follows the new page, and the bottom edge is levelled again after the resize.
  QCOMPARE(first->OuterSize(), QSize(Twips(4425 + 210), Twips(2565 + 600)));
  QCOMPARE(first->frameGeometry().bottom(), mainWindow_.frameGeometry().bottom());
}

void HelpWindowTest::withoutMainWindowPlacedNearScreenTopLeft() {
  UiState ui;
  ui.helpTopic = 1;
  CommentWindows windows(ui);
  windows.ShowHelp();
  HelpWindow* window = windows.helpWindow(Language::kEnglish);
  QVERIFY(window != nullptr);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // With the corner inside the screen, the two differences below cannot be negative, so being
  // under 50 really means near the corner.
  QVERIFY(screen.contains(window->frameGeometry().topLeft()));
  QVERIFY(window->frameGeometry().left() - screen.left() < 50);
  QVERIFY(window->frameGeometry().top() - screen.top() < 50);
}

void HelpWindowTest::closeHelpClosesOnlyThatLanguage() {
  UiState ui;
  ui.helpTopic = 2;
  ui.mainWindow = &mainWindow_;
  CommentWindows windows(ui);
  windows.CloseHelp(Language::kEnglish);  // nothing open: nothing happens
  windows.ShowHelp();
  ui.language = kestro::Language::kJapanese;
  windows.ShowHelp();
  // A QPointer turns null when its object is destroyed, so the deletion can be seen without
  // touching a dangling pointer.
  QPointer<HelpWindow> english = windows.helpWindow(Language::kEnglish);
  QVERIFY(english != nullptr);
  QVERIFY(windows.helpWindow(Language::kJapanese) != nullptr);

  windows.CloseHelp(Language::kEnglish);  // the language toggle leaving English
  QVERIFY(windows.helpWindow(Language::kEnglish) == nullptr);
  QVERIFY(windows.helpWindow(Language::kJapanese) != nullptr);
  // helpWindow() gives null as soon as CloseHelp returns, but the object itself may go later, so
  // this waits while events are processed.
  QTRY_VERIFY(english.isNull());

  // Opened again after closing: a fresh window on the page now asked for.
  ui.language = kestro::Language::kEnglish;
  ui.helpTopic = 5;
  windows.ShowHelp();
  // Page 5 and not the 2 of the closed window: nothing of the earlier page is carried over.
  QCOMPARE(windows.helpWindow(Language::kEnglish)->page(), 5);
  windows.CloseHelp(Language::kJapanese);
  QVERIFY(windows.helpWindow(Language::kJapanese) == nullptr);
  QVERIFY(windows.helpWindow(Language::kEnglish) != nullptr);
}

QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
