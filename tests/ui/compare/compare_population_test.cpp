// The comparison window's boxes: an error of the condition or of a count is marked at
// its place as it is typed and Compare is withheld; a count of one's own, a condition
// and a contract rule run the pass again, the count a row of the table beside the
// program's, the hands those the comparison itself gives for that population; the
// boxes' texts in both languages.
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtTest>
#include <memory>

#include "analysis/comparison/comparison.h"
#include "analysis/comparison/measures.h"
#include "tests/ui/ui_test_support.h"
#include "ui/compare/compare_population.h"
#include "ui/compare/compare_window.h"

using kestro::test::ProgramFolder;
using kestro::ui::CompareWindow;
using kestro::ui::PopulationBox;

namespace {

kestro::AnalysisSource LibrarySource(const ProgramFolder& folder) {
  kestro::AnalysisSource source;
  if (!kestro::ChooseAnalysisSource(folder.fsPath(), false, source).ok()) qFatal("no library");
  return source;
}

int RowOf(const CompareWindow& window, const QString& count) {
  for (int row = 0; row < window.model()->rowCount(); ++row)
    if (window.model()->item(row, 0)->text() == count) return row;
  return -1;
}

}  // namespace

class ComparePopulationTest : public QObject {
  Q_OBJECT

 private slots:
  void errorsAreMarkedAtTheirPlace();
  void aCountAndAConditionRunThePassAgain();
  void bothLanguages();
};

void ComparePopulationTest::errorsAreMarkedAtTheirPlace() {
  PopulationBox box;
  QVERIFY(box.Valid());
  QVERIFY(box.applyButton()->isEnabled());
  box.conditionEdit()->setPlainText(QStringLiteral("hcp(north) >= 10 &&\n  spades(nort) >= 4"));
  QVERIFY(!box.Valid());
  QVERIFY(!box.applyButton()->isEnabled());
  QCOMPARE(PopulationBox::MarkedPlace(*box.conditionEdit()), qMakePair(2, 10));
  QCOMPARE(box.conditionEdit()->extraSelections().size(), 1);
  QVERIFY(box.conditionMessage()->text().contains(QStringLiteral("line 2, column 10")));
  // Mended as the user types: the mark goes.
  box.conditionEdit()->setPlainText(QStringLiteral("hcp(north) >= 10 &&\n  spades(north) >= 4"));
  QVERIFY(box.Valid());
  QCOMPARE(PopulationBox::MarkedPlace(*box.conditionEdit()), qMakePair(0, 0));
  QVERIFY(box.conditionEdit()->extraSelections().isEmpty());
  // A count's error, on the line of the box where it stands.
  box.countsEdit()->setPlainText(QStringLiteral("Mine = hcp(north)\nZar = 1"));
  QVERIFY(!box.Valid());
  QCOMPARE(PopulationBox::MarkedPlace(*box.countsEdit()), qMakePair(2, 1));
  QVERIFY(box.countsMessage()->isVisibleTo(&box));
  box.countsEdit()->setPlainText(QStringLiteral("Mine = hcp(north)\nTwo = 2 *"));
  QCOMPARE(PopulationBox::MarkedPlace(*box.countsEdit()).first, 2);
  box.countsEdit()->setPlainText(QStringLiteral("Mine = hcp(north) + hcp(south)"));
  QVERIFY(box.Valid());
  QCOMPARE(box.Counts().size(), size_t{1});
  QVERIFY(box.Own());
}

void ComparePopulationTest::aCountAndAConditionRunThePassAgain() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first200.bin"), QStringLiteral("Library.bin"));
  kestro::ui::UiState ui;
  CompareWindow window(ui, LibrarySource(folder), 2);
  window.show();
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 60000);
  QCOMPARE(RowOf(window, QStringLiteral("Mine")), -1);
  const int plainRows = window.model()->rowCount();

  PopulationBox& box = *window.populationBox();
  const QString condition = QStringLiteral("hcp(north) + hcp(south) >= 20");
  box.conditionEdit()->setPlainText(condition);
  box.countsEdit()->setPlainText(QStringLiteral("Mine = hcp(north) + hcp(south) + 0.25"));
  box.ruleBox()->setCurrentIndex(2);  // the longest fit
  QVERIFY(box.Valid());
  QTest::mouseClick(box.applyButton(), Qt::LeftButton);
  QVERIFY(!window.Finished());
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 60000);
  QCOMPARE(window.model()->rowCount(), plainRows + 1);
  const int row = RowOf(window, QStringLiteral("Mine"));
  QVERIFY(row >= 0);
  QVERIFY(window.status()->text().contains(QStringLiteral("Population: ") + condition + QStringLiteral("; contract rule fit")));

  // The same population through the comparison itself.
  auto made = kestro::MakePopulation(condition.toStdString(), "condition", "fit");
  std::string error;
  kestro::CountSelection selection = *kestro::ParseCountSelection("HCP", error);
  kestro::ComparisonControl control;
  kestro::ComparisonResult reference;
  QVERIFY(kestro::RunComparison(LibrarySource(folder), std::get<kestro::Population>(made), selection, control,
                                reference)
              .ok());
  const int64_t suitHands = reference.counts[0].Kind(kestro::kSuitContract).TotalHands();
  QVERIFY(suitHands > 0);
  const int handsColumn = CompareWindow::Column(kestro::kSuitContract, 0);
  QCOMPARE(window.model()->item(row, handsColumn)->data(Qt::UserRole).toDouble(), static_cast<double>(suitHands));
  QCOMPARE(window.model()->item(RowOf(window, QStringLiteral("HCP")), handsColumn)->data(Qt::UserRole).toDouble(),
           static_cast<double>(suitHands));
  // The new count can be plotted beside HCP.
  window.SetTicked(QStringLiteral("Mine"), true);
  QVERIFY(window.TickedCounts().contains(QStringLiteral("Mine")));
}

void ComparePopulationTest::bothLanguages() {
  PopulationBox box;
  box.Retranslate(kestro::Language::kEnglish);
  const QString english = box.applyButton()->text(), englishRule = box.ruleBox()->itemText(2);
  box.Retranslate(kestro::Language::kJapanese);
  QVERIFY(box.applyButton()->text() != english);
  QVERIFY(box.ruleBox()->itemText(2) != englishRule);
  box.conditionEdit()->setPlainText(QStringLiteral("hcp(north) >="));
  QVERIFY(box.conditionMessage()->text().contains(QStringLiteral("行")));
}

QTEST_MAIN(ComparePopulationTest)
#include "compare_population_test.moc"
