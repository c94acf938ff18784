// The comment window: which text and button each topic and language show, its geometry,
// the resize rule, the "already open" cases and the further-comments page.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringDecoder>
#include <QTextEdit>
#include <QTextLayout>
#include <QPushButton>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QtTest>
#include <cmath>

#include "tests/ui/ui_test_support.h"
#include "ui/help/comment_texts.h"
#include "ui/help/comment_window.h"
#include "ui/help/comments.h"
#include "ui/shared/twips.h"
#include "ui/shared/web_pages.h"
#include "ui/shared/window_services.h"

using kestro::Language;

using namespace kestro::ui;

namespace {

// Catches the addresses the program hands to the browser.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  // Kept in the order of the clicks, so that a test can match each address to its language.
  QList<QUrl> urls;
 public slots:
  // Must stay a slot with this name and a QUrl parameter: QDesktopServices finds it by the name
  // "open" given to setUrlHandler.
  void open(const QUrl& url) { urls << url; }
};

// Every line of text in the text box, as the rectangle its characters cover, in the
// window's pixels.
QList<QRect> TextLines(const QTextEdit* txt, const QWidget* window) {
  QList<QRect> lines;
  QTextDocument* document = txt->document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    // A line's position is relative to its own block, so the top of the block has to be added to
    // get a place in the document.
    const QPointF blockTop = document->documentLayout()->blockBoundingRect(block).topLeft();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      // The natural width covers the characters alone. The full line width would run to the edge
      // of the box and report overlaps with the button where there is no text.
      const QRectF box(blockTop + QPointF(line.x(), line.y()), QSizeF(line.naturalTextWidth(), line.ascent() + line.descent()));
      // Document positions serve as viewport positions here because the text is not scrolled;
      // mapTo then carries them into the window, where the button's geometry is measured too.
      const QPoint topLeft = txt->viewport()->mapTo(window, box.topLeft().toPoint());
      // Sizes are rounded up, so a line that reaches partly into a pixel counts as covering it.
      lines << QRect(topLeft, QSize(std::ceil(box.width()), std::ceil(box.height())));
    }
  }
  return lines;
}

}  // namespace

// Checks CommentWindows from outside: a test sets language and topic in a UiState, calls
// ShowComment and examines the window that commentWindow() returns. Topic and language are read
// when the window is created, so a test that wants another topic must close the window first or
// build a new CommentWindows.
class CommentWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before any window exists, because the line breaks that the fitting test measures depend
  // on the fonts in use.
  void initTestCase() { InstallFontSubstitutes(); }

  void showsTextButtonAndGeometryOfTopic_data();
  void showsTextButtonAndGeometryOfTopic();
  // Borrows the rows of the geometry test. Only the topic and language columns are fetched; the
  // measurements are left unused.
  void textFitsItsBoxAndClearsTheButton_data() { showsTextButtonAndGeometryOfTopic_data(); }
  void textFitsItsBoxAndClearsTheButton();
  void paragraphsEndInLineBreaksExceptTheLast();
  void showingWhileOpenKeepsTopicTextAndGeometry();
  void closedByCloseCommentAndByItsCloseBox();
  void resizeByHandMakesTextNineTenthsOfOuterHeight();
  void furtherCommentsOpensThePageOfTheLanguage();
  void furtherCommentsWithoutABrowserSaysSo();
  void shippedPagesCarryTheNamesTheProgramOpens();
};

// One row for each pair of topic and language, with all lengths in twips. A button top below the
// window's edge is no slip: the probability graph in English is 4650 high with its button at 5880,
// but the button is hidden for that topic.
void CommentWindowTest::showsTextButtonAndGeometryOfTopic_data() {
  QTest::addColumn<int>("topicNumber");
  QTest::addColumn<int>("languageNumber");
  QTest::addColumn<int>("windowWidth");  // twips, outer
  QTest::addColumn<int>("windowHeight");
  QTest::addColumn<int>("txtWidth");
  QTest::addColumn<int>("txtHeight");  // 0: nine tenths of the window height
  QTest::addColumn<int>("buttonTop");
  QTest::newRow("table, English") << 1 << 0 << 7095 << 6000 << 7020 << 0 << 5880;
  QTest::newRow("table, Japanese") << 1 << 1 << 6340 << 6750 << 6210 << 0 << 5880;
  QTest::newRow("probability graph, English") << 2 << 0 << 7095 << 4650 << 7020 << 0 << 5880;
  QTest::newRow("probability graph, Japanese") << 2 << 1 << 6210 << 7110 << 6000 << 0 << 5880;
  // The only row with a text height of its own: nine tenths of 8700 would be 7830, not 8100. The
  // box reaches down to 60 + 8100 = 8160, past the button's top at 7500, so box and button overlap
  // and only the lines of text can be required to keep clear.
  QTest::newRow("HCP graph, English") << 3 << 0 << 7850 << 8700 << 7500 << 8100 << 7500;
  QTest::newRow("HCP graph, Japanese") << 3 << 1 << 6660 << 7380 << 6450 << 0 << 6180;
}

void CommentWindowTest::showsTextButtonAndGeometryOfTopic() {
  QFETCH(int, topicNumber);
  QFETCH(int, languageNumber);
  const CommentTopic topic = kestro::test::TopicNumbered(topicNumber);
  const Language language = kestro::test::LanguageNumbered(languageNumber);
  QFETCH(int, windowWidth);
  QFETCH(int, windowHeight);
  QFETCH(int, txtWidth);
  QFETCH(int, txtHeight);
  QFETCH(int, buttonTop);

  UiState ui;
  ui.language = language;
  ui.commentTopic = topic;
  CommentWindows windows(ui);
  windows.ShowComment();
  CommentWindow* window = windows.commentWindow();
  QVERIFY(window != nullptr);
  QVERIFY(window->isVisible());
  QCOMPARE(window->windowTitle(), QStringLiteral("Comment"));
  QCOMPARE(window->topic(), topic);
  QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));

  // The comment text separates paragraphs with CR LF, while QTextEdit gives back plain line feeds,
  // so the expected text is converted first.
  QCOMPARE(window->txt()->toPlainText(), CommentText(topic, language).replace("\r\n", "\n"));
  QVERIFY(window->txt()->isReadOnly());
  QCOMPARE(window->txt()->frameShape(), QFrame::NoFrame);
  // With both scroll bars off, text that does not fit would simply be cut off, which is why the
  // fitting test measures every line.
  QCOMPARE(window->txt()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(window->txt()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  // Visible for the HCP graph alone. The caption, font and place of the button are still checked
  // for every topic, hidden or not.
  QCOMPARE(window->furtherCommentsButton()->isVisible(), topic == CommentTopic::kHcpGraph);
  QCOMPARE(window->furtherCommentsButton()->text(), language == Language::kEnglish ? QStringLiteral("Further Comments") : QStringLiteral("さらに説明"));
  QCOMPARE(window->furtherCommentsButton()->font().family(),
           language == Language::kEnglish ? QStringLiteral("Arial Narrow") : QStringLiteral("ＭＳ Ｐゴシック"));
  QCOMPARE(window->furtherCommentsButton()->font().pointSizeF(), 12.0);
  QCOMPARE(window->txt()->font().family(),
           language == Language::kEnglish ? QStringLiteral("Times New Roman") : QStringLiteral("ＭＳ ゴシック"));
  QCOMPARE(window->txt()->font().pointSizeF(), language == Language::kEnglish ? 14.25 : 13.0);
  QCOMPARE(window->font().family(), QStringLiteral("Times New Roman"));
  // Read from the application's palette rather than written as a fixed colour, so the check holds
  // under any desktop theme.
  const QColor light = QApplication::palette().color(QPalette::Light);
  QCOMPARE(window->palette().color(QPalette::Window), light);
  QCOMPARE(window->furtherCommentsButton()->palette().color(QPalette::Button), light);

  QCOMPARE(window->OuterSize(), QSize(Twips(windowWidth), Twips(windowHeight)));
  QCOMPARE(window->txt()->pos(), QPoint(Twips(30), Twips(60)));
  QCOMPARE(window->txt()->width(), Twips(txtWidth));
  // The window height is turned into pixels first and nine tenths taken afterwards. Doing it the
  // other way round could round to a different pixel.
  const int expectedTxtHeight =
      txtHeight > 0 ? Twips(txtHeight) : static_cast<int>(std::lround(0.9 * Twips(windowHeight)));
  QCOMPARE(window->txt()->height(), expectedTxtHeight);
  QCOMPARE(window->furtherCommentsButton()->geometry(), QRect(Twips(4020), Twips(buttonTop), Twips(1965), Twips(435)));
}

// Measures the lines as they are laid out, since a box of the right size can still hold too much
// text for the fonts in use.
void CommentWindowTest::textFitsItsBoxAndClearsTheButton() {
  QFETCH(int, topicNumber);
  QFETCH(int, languageNumber);
  const CommentTopic topic = kestro::test::TopicNumbered(topicNumber);
  const Language language = kestro::test::LanguageNumbered(languageNumber);
  UiState ui;
  ui.language = language;
  ui.commentTopic = topic;
  CommentWindows windows(ui);
  windows.ShowComment();
  CommentWindow* window = windows.commentWindow();
  QVERIFY(QTest::qWaitForWindowExposed(window));
  // The part of the text box that can be seen: the box may reach past the window's inner area, and
  // a line there would be lost just as if the box had cut it off.
  const QRect box = window->txt()->geometry().intersected(window->rect());
  const QList<QRect> lines = TextLines(window->txt(), window);
  // Without this, a window with no text would pass, as the loop below would have nothing to check.
  QVERIFY(!lines.isEmpty());
  for (const QRect& line : lines) {
    // No line cut off by the text box or the window, none under the button.
    QVERIFY2(box.contains(line), qPrintable(QStringLiteral("line at %1..%2, box to %3")
                                                .arg(line.top()).arg(line.bottom()).arg(box.bottom())));
    if (window->furtherCommentsButton()->isVisible())
      QVERIFY2(!line.intersects(window->furtherCommentsButton()->geometry()), qPrintable(QStringLiteral("line at %1").arg(line.top())));
  }
}

void CommentWindowTest::paragraphsEndInLineBreaksExceptTheLast() {
  struct Case {
    int topic, language, paragraphs;
  };
  // Each case gives topic, language and number of paragraphs. Topic 2 in Japanese has 9
  // paragraphs, for example, so its text must hold 8 line breaks.
  for (const Case& c : {Case{1, 0, 6}, Case{1, 1, 6}, Case{2, 0, 5}, Case{2, 1, 9}, Case{3, 0, 7}, Case{3, 1, 9}}) {
    const QString text =
        CommentText(kestro::test::TopicNumbered(c.topic), kestro::test::LanguageNumbered(c.language));
    QCOMPARE(text.count(QStringLiteral("\r\n")), c.paragraphs - 1);
    QVERIFY(!text.endsWith('\n'));
    // Together with the count of CR LF pairs, these two counts show that no carriage return or
    // line feed stands alone: each one belongs to a pair.
    QCOMPARE(text.count('\r'), c.paragraphs - 1);
    QCOMPARE(text.count('\n'), c.paragraphs - 1);
  }
  // Pieces of a paragraph join with nothing between them, keeping their own blanks.
  QCOMPARE(CommentParagraphs(CommentTopic::kTable, Language::kEnglish).at(3),
           QStringLiteral("   For example, the top row shows the number of hands  which will take just 11 tricks "
                          "(never more nor less) on a suit."));
  // The Japanese HCP comment has an empty eighth paragraph.
  QVERIFY(CommentText(CommentTopic::kHcpGraph, Language::kJapanese)
              .contains(QStringLiteral("考えられます。\r\n\r\n  [注]")));
}

// ShowComment on an open window must not reload it. Text and size are copied beforehand, and
// afterwards the same window object has to show them unchanged, although the UiState now asks for
// another topic and language.
void CommentWindowTest::showingWhileOpenKeepsTopicTextAndGeometry() {
  UiState ui;
  ui.commentTopic = kestro::ui::CommentTopic::kProbabilityGraph;
  CommentWindows windows(ui);
  windows.ShowComment();
  CommentWindow* first = windows.commentWindow();
  const QString text = first->txt()->toPlainText();
  const QSize outer = first->OuterSize();

  // "Comments on Table" while the graph's comment is open, even in the other language.
  ui.commentTopic = kestro::ui::CommentTopic::kTable;
  ui.language = kestro::Language::kJapanese;
  windows.ShowComment();
  QCOMPARE(windows.commentWindow(), first);
  QCOMPARE(first->topic(), CommentTopic::kProbabilityGraph);
  QCOMPARE(first->language(), Language::kEnglish);
  QCOMPARE(first->txt()->toPlainText(), text);
  QCOMPARE(first->OuterSize(), outer);
  QVERIFY(!first->furtherCommentsButton()->isVisible());

  // After closing, the same press loads the topic now asked for.
  windows.CloseComment();
  ui.language = kestro::Language::kEnglish;
  windows.ShowComment();
  QVERIFY(windows.commentWindow() != nullptr);
  QCOMPARE(windows.commentWindow()->topic(), CommentTopic::kTable);
  QCOMPARE(windows.commentWindow()->txt()->toPlainText(),
           CommentText(CommentTopic::kTable, Language::kEnglish).replace("\r\n", "\n"));
}

// Both ways of closing must end alike: commentWindow() is null at once, the window object is
// destroyed, and the next ShowComment builds a new one.
void CommentWindowTest::closedByCloseCommentAndByItsCloseBox() {
  UiState ui;
  ui.commentTopic = kestro::ui::CommentTopic::kHcpGraph;
  CommentWindows windows(ui);
  windows.CloseComment();  // nothing open: nothing happens
  QVERIFY(windows.commentWindow() == nullptr);

  windows.ShowComment();
  // A QPointer turns null when the window is destroyed. That may happen only once the event loop
  // runs, after commentWindow() has already been cleared, hence the QTRY_VERIFY below.
  QPointer<CommentWindow> window = windows.commentWindow();
  windows.CloseComment();
  QVERIFY(windows.commentWindow() == nullptr);
  QTRY_VERIFY(window.isNull());  // unloaded, not only hidden

  windows.ShowComment();
  window = windows.commentWindow();
  window->close();  // its own close box
  QVERIFY(windows.commentWindow() == nullptr);
  QTRY_VERIFY(window.isNull());
  // A different topic than before, so the check would notice if the closed window were brought
  // back.
  ui.commentTopic = kestro::ui::CommentTopic::kProbabilityGraph;
  windows.ShowComment();
  QCOMPARE(windows.commentWindow()->topic(), CommentTopic::kProbabilityGraph);
}

void CommentWindowTest::resizeByHandMakesTextNineTenthsOfOuterHeight() {
  UiState ui;
  // The HCP graph in English is the topic whose text height starts out different from nine tenths,
  // so a resize that left the height alone would be noticed.
  ui.commentTopic = kestro::ui::CommentTopic::kHcpGraph;
  CommentWindows windows(ui);
  windows.ShowComment();
  CommentWindow* window = windows.commentWindow();
  QVERIFY(QTest::qWaitForWindowExposed(window));
  // Taken once before the loop: resizing changes the height of the text box but must leave its
  // width as it was.
  const int txtWidth = window->txt()->width();
  for (const QSize size : {QSize(300, 200), QSize(640, 700), QSize(420, 333)}) {
    window->resize(size);
    // The outer height counts, frame included, not the height passed to resize. At an outer height
    // of 333, nine tenths is 299.7 and the text box becomes 300 pixels high.
    QCOMPARE(window->txt()->height(), static_cast<int>(std::lround(0.9 * window->OuterSize().height())));
    QCOMPARE(window->txt()->width(), txtWidth);
  }
}

void CommentWindowTest::furtherCommentsOpensThePageOfTheLanguage() {
  UrlRecorder recorder;
  // The handler takes over every file address the process opens through QDesktopServices, so the
  // click starts no browser. It must be removed again before the recorder goes out of scope.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
  for (const Language language : kestro::test::kBothLanguages) {
    UiState ui;
    ui.language = language;
    ui.commentTopic = kestro::ui::CommentTopic::kHcpGraph;
    CommentWindows windows(ui);
    windows.ShowComment();
    // The language switched while the window is open does not change its page.
    ui.language = kestro::OtherLanguage(language);
    QTest::mouseClick(windows.commentWindow()->furtherCommentsButton(), Qt::LeftButton);
  }
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  // One click in each language gives two addresses, English first. The names differ in their
  // endings as well, .HTML against .htm, and the comparison is case-sensitive.
  QCOMPARE(recorder.urls.size(), 2);
  QVERIFY2(recorder.urls[0].path().endsWith(QStringLiteral("/pages/KestroPlayprob.HTML")),
           qPrintable(recorder.urls[0].toString()));
  QVERIFY2(recorder.urls[1].path().endsWith(QStringLiteral("/pages/KestroPlayprob.htm")),
           qPrintable(recorder.urls[1].toString()));
}

void CommentWindowTest::furtherCommentsWithoutABrowserSaysSo() {
  for (const Language language : kestro::test::kBothLanguages) {
    UiState ui;
    ui.language = language;
    ui.commentTopic = kestro::ui::CommentTopic::kHcpGraph;
    QStringList tried;
    // Returning false plays the part of a system where no browser can be started; the address is
    // kept to compare with the message.
    ui.openWebPage = [&tried](const QString& address) {
      tried << address;
      return false;
    };
    CommentWindows windows(ui);
    windows.ShowComment();
    CommentWindow* window = windows.commentWindow();
    QTest::mouseClick(window->furtherCommentsButton(), Qt::LeftButton);
    QCOMPARE(tried.size(), 1);
    QMessageBox* message = window->noBrowserMessage();
    QVERIFY(message != nullptr && message->isVisible());
    // The message is built from the very address that was tried, so the user can still open the
    // page by hand.
    QCOMPARE(message->text(), NoBrowserMessage(tried[0], language));
    QVERIFY(message->text().startsWith(language == Language::kEnglish ? QStringLiteral("No web browser could be started.")
                                                     : QStringLiteral("ブラウザを起動できませんでした。")));
    QVERIFY(message->text().endsWith(language == Language::kEnglish ? QStringLiteral("KestroPlayprob.HTML")
                                                   : QStringLiteral("KestroPlayprob.htm")));
    // The window stays usable: a second press tries again and says it once more.
    QTest::mouseClick(window->furtherCommentsButton(), Qt::LeftButton);
    QCOMPARE(tried.size(), 2);
    QVERIFY(window->noBrowserMessage() != nullptr && window->noBrowserMessage()->isVisible());
  }
}

// Ties the page names in the code to the files on disk: renaming either side alone makes the test
// fail.
void CommentWindowTest::shippedPagesCarryTheNamesTheProgramOpens() {
  // The pages folder of the source tree is what the program folder receives.
  const QDir pages(QStringLiteral(KESTRO_TEST_DATA "/../../pages"));
  for (const WebPage page : {WebPage::kFurtherComments, WebPage::kLibrary})
    for (const Language language : kestro::test::kBothLanguages) {
      // The name comes from the function the program itself uses, not from a list kept here, so a
      // changed name is picked up without touching the test.
      const QString name = QFileInfo(WebPageAddress(page, language)).fileName();
      QFile file(pages.filePath(name));
      QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));  // exact name, case included
      const QByteArray html = file.readAll();
      QVERIFY2(html.contains("<meta charset=\"utf-8\">"), qPrintable(name));
      QStringDecoder utf8(QStringDecoder::Utf8);
      const QString text = utf8(html);
      // Has to follow the conversion to QString, because the decoder notes invalid bytes only
      // while it decodes. It confirms that the file really is in the encoding its meta tag
      // declares.
      QVERIFY2(!utf8.hasError(), qPrintable(name));
      // The page must also declare its language, which would reveal English and Japanese files
      // that had been swapped.
      QVERIFY(text.contains(language == Language::kEnglish ? QStringLiteral("lang=\"en\"") : QStringLiteral("lang=\"ja\"")));
    }
}

QTEST_MAIN(CommentWindowTest)
#include "comment_window_test.moc"
