// Pictures fit to print: the size chosen in the save dialog is the size written, the
// notes of the canvas ("Finished.") stay out of the file, the SVG draws the same in
// librsvg and ImageMagick as the PNG, the PDF's page has the picture's size, printing
// goes to a PDF file; the charts of the comparison and When-to-bid windows save at the
// same sizes and kinds; and a save dialog or the replace question opened during a scan
// leaves the scan counting.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "analysis/pass/source.h"
#include "tests/ui/main_window_steps.h"
#include "tests/ui/graph_fixture.h"
#include "tests/ui/ui_test_support.h"
#include "ui/compare/compare_window.h"
#include "ui/decision/decision_chart.h"
#include "ui/decision/decision_window.h"
#include "ui/graphs/graph_window.h"
#include "ui/graphs/graphs.h"
#include "ui/help/info_window.h"
#include "ui/main/main_window.h"
#include "ui/shared/picture_export.h"
#include "ui/shared/window_services.h"

using namespace kestro::test;

using kestro::test::ProgramFolder;
using kestro::ui::GraphCanvas;
using kestro::ui::GraphWindow;
using kestro::ui::MainWindow;

namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A graph window drawn from the standard curves, with a dialog that answers at once.
struct PictureFolder {
  explicit PictureFolder(const QString& name) {
    run.folder = graph_test::FreshFolder(name);
    graph_test::WriteTally(run.folder, {}, graph_test::TallyWith(graph_test::StandardPercent));
    ui.drawing.noPauses = true;
    ui.exportDialogs.openSaveFile = [this](QWidget*, const QString&, const QString&, const QStringList&,
                                           const QStringList& sizes, int, kestro::Language,
                                           std::function<void(const QString&, int, int)> done) {
      offeredSizes = sizes;
      done(path, filter, size);
    };
    ui.exportDialogs.saved = [this](const QString& written, kestro::Language language) {
      told << kestro::ui::SavedMessage(written, language);
    };
    graphs.OpenProbabilityGraph();
    window = graphs.ProbabilityWindows().back();
  }
  QString File(const char* name) const { return QString::fromStdString((run.folder / name).string()); }

  kestro::RunState run;
  kestro::ui::UiState ui;
  kestro::ui::GraphWindows graphs{ui, run};
  GraphWindow* window = nullptr;
  QString path;
  int filter = 0, size = 0;
  QStringList offeredSizes, told;
};

// Share of pixels whose colour differs by more than `channel` in some channel.
double DifferentShare(const QImage& a, const QImage& b, int channel) {
  if (a.size() != b.size()) return 1.0;
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  qint64 different = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int column = 0; column < x.width(); ++column) {
      const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
      if (std::abs(qRed(p) - qRed(q)) > channel || std::abs(qGreen(p) - qGreen(q)) > channel ||
          std::abs(qBlue(p) - qBlue(q)) > channel)
        ++different;
    }
  return static_cast<double>(different) / (x.width() * x.height());
}

// The picture of another program, made from the SVG; null when that program is absent.
QImage Rendered(const QString& program, const QStringList& arguments, const QString& output) {
  if (QStandardPaths::findExecutable(program).isEmpty()) return {};
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return QImage(output);
}

}  // namespace

class PictureTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    kestro::ui::InstallFontSubstitutes();
    const QString settings = QCoreApplication::applicationDirPath() + QStringLiteral("/picture-test-settings");
    QDir(settings).removeRecursively();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
  }

  void sizeChosenIsTheSizeWritten() {
    PictureFolder folder(QStringLiteral("picture-size"));
    const QSize canvas = folder.window->canvas()->size();
    struct Case {
      int size;
      double scale;
    } cases[] = {{0, 1.0}, {2, 2.0}, {4, 4.0}};
    for (const Case& c : cases) {
      folder.path = folder.File("sized.png");
      folder.filter = 0;
      folder.size = c.size;
      QCOMPARE(folder.window->SavePicture(), folder.path);
      QCOMPARE(QImage(folder.path).size(), canvas * c.scale);
      // The SVG states the size and keeps the canvas's view box.
      folder.path = folder.File("sized.svg");
      QCOMPARE(folder.window->SavePicture(), folder.path);
      const QString svg = QString::fromUtf8(ReadAll(folder.path));
      QVERIFY(svg.contains(QStringLiteral("width=\"%1\"").arg(qRound(canvas.width() * c.scale))));
      QVERIFY(svg.contains(QStringLiteral("viewBox=\"0 0 %1 %2\"").arg(canvas.width()).arg(canvas.height())));
      // The PDF's page is the picture, at the canvas's resolution (points = pixels * 72 / dpi).
      folder.path = folder.File("sized.pdf");
      QCOMPARE(folder.window->SavePicture(), folder.path);
      const QByteArray pdf = ReadAll(folder.path);
      QVERIFY(pdf.startsWith("%PDF"));
      const QRegularExpressionMatch box =
          QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(QString::fromLatin1(pdf));
      QVERIFY(box.hasMatch());
      const double dpi = folder.window->canvas()->Image().dotsPerMeterX() * 0.0254;
      QVERIFY(std::abs(box.captured(1).toDouble() - canvas.width() * c.scale * 72 / dpi) < 1.5);
    }
    // The sizes are offered with their pixels; the screen's ratio (1 here) comes first.
    QCOMPARE(folder.offeredSizes.size(), 5);
    QVERIFY(folder.offeredSizes[2].startsWith(QStringLiteral("%1 × %2").arg(canvas.width() * 2).arg(canvas.height() * 2)));
    QCOMPARE(kestro::ui::PictureSizesFor(canvas, 1.5).preferred, 1);
    QCOMPARE(kestro::ui::PictureSizesFor(canvas, 2.0).preferred, 2);
    // Every save leaves its word.
    QCOMPARE(folder.told.size(), 9);
    QVERIFY(folder.told.back().startsWith(QStringLiteral("Saved ")));
    QCOMPARE(kestro::ui::SavedMessage(QStringLiteral("/a/b.png"), kestro::Language::kJapanese), QStringLiteral("/a/b.png に保存しました."));
    // The next dialog opens in the folder saved to last (a later run's too).
    QCOMPARE(kestro::ui::InLastSaveFolder(QStringLiteral("x.png")), folder.File("x.png"));
  }

  void smallWindowsCloseOnEscapeAndEnter() {
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
      QPointer<kestro::ui::InfoWindow> window =
          new kestro::ui::InfoWindow(QStringLiteral("About"), QStringLiteral("text"), kestro::Language::kEnglish, nullptr);
      window->show();
      QApplication::setActiveWindow(window);
      QVERIFY(QTest::qWaitForWindowActive(window));
      QTest::keyClick(window->closeButton(), key);
      QTRY_VERIFY(window.isNull());
    }
  }

  void theNoteStaysOffThePicture() {
    PictureFolder folder(QStringLiteral("picture-note"));
    const GraphCanvas& canvas = *folder.window->canvas();
    bool noteOnCanvas = false;
    for (const auto& text : canvas.DrawnTexts()) noteOnCanvas |= text.text == QStringLiteral("Finished.");
    QVERIFY(noteOnCanvas);
    // Where "Finished." stands on the canvas, the picture shows the background only.
    const QPoint corner = canvas.ToPixel(36, 9.5);
    const QImage picture = canvas.PictureImage(1.0);
    const QColor background = picture.pixelColor(corner + QPoint(-3, 2));
    bool canvasHasText = false, pictureHasText = false;
    for (int dy = 2; dy < 14; ++dy)
      for (int dx = 0; dx < 50; ++dx) {
        canvasHasText |= canvas.Image().pixelColor(corner + QPoint(dx, dy)) != background;
        pictureHasText |= picture.pixelColor(corner + QPoint(dx, dy)) != background;
      }
    QVERIFY(canvasHasText);
    QVERIFY(!pictureHasText);
    // Away from the note the picture is the canvas.
    QVERIFY(DifferentShare(picture.copy(0, 0, picture.width(), corner.y()), canvas.Image().copy(0, 0, picture.width(), corner.y()), 0) < 0.002);
    const QString svg = QString::fromUtf8(kestro::ui::PictureSvg(canvas, 1.0, QStringLiteral("t")));
    QVERIFY(!svg.contains(QStringLiteral("Finished.")));
    QVERIFY(svg.contains(QStringLiteral("Suit 10 Tricks.")));
  }

  void svgDrawsTheSameInOtherViewers() {
    PictureFolder folder(QStringLiteral("picture-svg"));
    const GraphCanvas& canvas = *folder.window->canvas();
    const QString svgPath = folder.File("graph.svg");
    QVERIFY(kestro::ui::WriteWhole(svgPath, kestro::ui::PictureSvg(canvas, 2.0, QStringLiteral("t")), nullptr));
    const QString svg = QString::fromUtf8(ReadAll(svgPath));
    // No group scaled unevenly, nothing that only a browser honours.
    QVERIFY(!svg.contains(QStringLiteral("non-scaling-stroke")));
    const QRegularExpression matrix(QStringLiteral("matrix\\(([-0-9.e]+),([-0-9.e]+),([-0-9.e]+),([-0-9.e]+),"));
    for (auto it = matrix.globalMatch(svg); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      QVERIFY2(std::abs(m.captured(1).toDouble() - m.captured(4).toDouble()) < 1e-6, qPrintable(m.captured(0)));
    }
    const QImage png = canvas.PictureImage(2.0);
    const QImage librsvg = Rendered(QStringLiteral("rsvg-convert"), {svgPath, QStringLiteral("-o"), folder.File("rsvg.png")},
                                    folder.File("rsvg.png"));
    if (librsvg.isNull()) QSKIP("rsvg-convert is not installed (librsvg2-bin)");
    // Letters are shaped by each renderer in its own way; lines, marks and fills agree.
    QVERIFY2(DifferentShare(librsvg, png, 48) < 0.03, qPrintable(QString::number(DifferentShare(librsvg, png, 48))));
    const QImage magick = Rendered(QStringLiteral("convert"), {svgPath, folder.File("magick.png")}, folder.File("magick.png"));
    if (!magick.isNull())
      QVERIFY2(DifferentShare(magick, png, 48) < 0.03, qPrintable(QString::number(DifferentShare(magick, png, 48))));
  }

  void chartsSaveAtTheSizesOfTheGraphs() {
    ProgramFolder library;
    library.WriteSampleDeals(600);
    kestro::AnalysisSource source;
    QVERIFY(kestro::ChooseAnalysisSource(library.fsPath(), false, source).ok());
    kestro::ui::UiState ui;
    QString path;
    int filter = 0, size = 0;
    QStringList offered;
    ui.exportDialogs.openSaveFile = [&](QWidget*, const QString&, const QString&, const QStringList& filters,
                                        const QStringList& sizes, int, kestro::Language,
                                        std::function<void(const QString&, int, int)> done) {
      offered = filters;
      QCOMPARE(sizes.size(), 5);
      done(path, filter, size);
    };
    kestro::ui::CompareWindow compare(ui, source, 1);
    kestro::ui::DecisionWindow decision(ui, source, 1);
    compare.show();
    decision.show();
    QTRY_VERIFY_WITH_TIMEOUT(compare.Finished() && decision.Finished(), 120000);
    compare.SetTicked(QStringLiteral("HCP"), true);
    struct Chart {
      const char* name;
      QChartView* view;
      std::function<void()> save;
    } charts[] = {{"compare", compare.chartView(), [&] { compare.SaveChart(); }},
                  {"decision", decision.chart(), [&] { decision.SaveChart(); }}};
    for (const Chart& chart : charts) {
      const QString stem = QString::fromStdString((library.fsPath() / chart.name).string());
      // PNG, SVG and PDF at twice the chart's size.
      size = 2;
      filter = 0;
      path = stem + QStringLiteral(".png");
      chart.save();
      QCOMPARE(offered.size(), 3);
      const QImage png(path);
      QCOMPARE(png.size(), chart.view->size() * 2);
      filter = 1;
      path = stem + QStringLiteral(".svg");
      chart.save();
      QVERIFY(QString::fromUtf8(ReadAll(path)).contains(QStringLiteral("width=\"%1\"").arg(chart.view->width() * 2)));
      filter = 2;
      path = stem + QStringLiteral(".pdf");
      chart.save();
      QVERIFY(ReadAll(path).startsWith("%PDF"));
      // The SVG draws in librsvg as the PNG does.
      const QString rendered = stem + QStringLiteral("-rsvg.png");
      const QImage librsvg =
          Rendered(QStringLiteral("rsvg-convert"), {stem + QStringLiteral(".svg"), QStringLiteral("-o"), rendered}, rendered);
      if (librsvg.isNull()) continue;
      const double share = DifferentShare(librsvg, png, 48);
      QVERIFY2(share < 0.03, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(chart.name)).arg(share)));
    }
    if (QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty())
      QSKIP("rsvg-convert is not installed (librsvg2-bin)");
  }

  void printsToAPdfFile() {
    PictureFolder folder(QStringLiteral("picture-print"));
    QStringList told;
    QObject::connect(&folder.graphs, &kestro::ui::GraphWindows::told, [&told](const QString& text) { told << text; });
    // The print dialog opens without holding the caller.
    folder.window->Print();
    QApplication::processEvents();
    const QList<QPrintDialog*> dialogs = folder.window->findChildren<QPrintDialog*>();
    QCOMPARE(dialogs.size(), 1);
    QVERIFY(dialogs.front()->isVisible());
    dialogs.front()->reject();
    // What an accepted dialog prints, here to a PDF file: the picture fitted to the page.
    const QString pdf = folder.File("printed.pdf");
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const GraphCanvas& canvas = *folder.window->canvas();
    QVERIFY(kestro::ui::PrintFitted(printer, canvas.size(), [&canvas](QPainter& painter) {
      canvas.Replay(painter, GraphCanvas::ReplayMode::kPicture);
    }));
    const QByteArray bytes = ReadAll(pdf);
    QVERIFY(bytes.startsWith("%PDF"));
    QVERIFY(bytes.size() > 1000);
    QVERIFY(told.isEmpty());
  }

  void scanGoesOnWhileASaveDialogIsOpen() {
    // Left open during the scan: the file dialog, then the question whether to replace
    // the file chosen in it.
    for (const bool replaceQuestion : {false, true}) {
      ProgramFolder folder;
      folder.CopyIn(kestro::test::TestDataPath("first200.bin"), "Library.bin");
      MainWindow::Options options;
      options.programFolder = folder.path();
      options.fontInstalled = [](const QString&) { return false; };
      options.openWebPage = [](const QString&) { return true; };
      options.scanPollMilliseconds = 0;
      ScanSteps steps(options);
      MainWindow window(options);
      QCOMPARE(window.Startup(), MainWindow::StartupResult::kReady);
      // The program's own dialogs. At the first checkpoint of the scan, Ctrl+S in the
      // table window it opened.
      QPointer<QFileDialog> dialog;
      QPointer<QMessageBox> question;
      QString csv;
      qint64 dealAtOpen = -1;
      steps.Add([&] {
        kestro::ui::TableWindow* table = window.tableWindow();
        if (table == nullptr) return;
        QApplication::setActiveWindow(table);
        QTest::keyClick(table, Qt::Key_S, Qt::ControlModifier);
        const QList<QFileDialog*> open = table->findChildren<QFileDialog*>();
        if (!open.isEmpty()) dialog = open.front();
        if (replaceQuestion && !dialog.isNull()) {
          csv = dialog->selectedFiles().value(0);
          QFile old(csv);
          if (old.open(QIODevice::WriteOnly)) old.write("old");
          old.close();
          static_cast<QDialog*>(dialog.data())->accept();
          for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) question = box;
        }
        dealAtOpen = window.run().currentDeal;
      });
      // Should a dialog hold the scan, it is closed after a while and the test fails.
      QTimer::singleShot(10000, &window, [&] {
        if (!dialog.isNull()) dialog->reject();
        if (!question.isNull()) question->reject();
      });
      QVERIFY(steps.Scan(window));
      QVERIFY(dealAtOpen > 0 && dealAtOpen < 200);
      QCOMPARE(window.lastOutcome(), kestro::ScanOutcome::kFinished);
      if (replaceQuestion) {
        QVERIFY(!question.isNull());
        QVERIFY(question->isVisible());
        QVERIFY(question->text().contains(QDir::toNativeSeparators(csv)));
        QCOMPARE(ReadAll(csv), QByteArray("old"));
        question->button(QMessageBox::Yes)->click();
      } else {
        QVERIFY(!dialog.isNull());
        QVERIFY(dialog->isVisible());
        csv = dialog->selectedFiles().value(0);
        static_cast<QDialog*>(dialog.data())->accept();
      }
      // Answered now, it writes the file and says so.
      QVERIFY(csv.endsWith(QStringLiteral(".csv")));
      QApplication::processEvents();
      QVERIFY(ReadAll(csv).startsWith("Points,20,"));
      QVERIFY(MessageLineOf(window)->text().contains(QStringLiteral("Saved ")));
    }
  }
};

QTEST_MAIN(PictureTest)
#include "picture_test.moc"
