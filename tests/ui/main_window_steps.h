// Main windows for the window tests, and a sequence of presses that more than one test
// drives them through.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "tests/ui/ui_test_support.h"
#include "ui/main/main_window.h"

namespace kestro::test {

// A main window started on the folder: no Japanese font, no locale of the machine, a
// browser that always starts, events handled at every checkpoint. Null when the start-up
// did not end ready.
inline std::unique_ptr<ui::MainWindow> ReadyWindow(const ProgramFolder& folder) {
  ui::MainWindow::Options options;
  options.programFolder = folder.path();
  options.fontInstalled = [](const QString&) { return false; };
  options.environment = [](const char*) { return QByteArray(); };
  options.openWebPage = [](const QString&) { return true; };
  options.eventIntervalMilliseconds = 0;
  auto window = std::make_unique<ui::MainWindow>(options);
  if (window->Startup() != ui::MainWindow::StartupResult::kReady) return nullptr;
  return window;
}

// A finished scan; Show Table builds a table from the file; a scan that reuses that
// table is stopped at its first checkpoint; then a whole scan. The reused table comes
// back in `reused`; the caller looks at QTest::currentTestFailed().
inline void StopAScanThatReusesTheTableThenScanAll(ui::MainWindow& window, QPointer<ui::TableWindow>& reused) {
  QTest::mouseClick(window.cmdStart(), Qt::LeftButton);
  QCOMPARE(window.lastOutcome(), ScanOutcome::kFinished);
  window.tableWindow()->close();
  QTest::mouseClick(window.cmdTable(), Qt::LeftButton);
  reused = window.tableWindow();
  QCOMPARE(window.tableState(), ui::TableState::kShown);

  QTest::mouseClick(window.cmdStart(), Qt::LeftButton);  // Finished -> Start
  QTimer::singleShot(0, &window, [&window] { QTest::mouseClick(window.cmdStart(), Qt::LeftButton); });
  QTest::mouseClick(window.cmdStart(), Qt::LeftButton);
  QCOMPARE(window.lastOutcome(), ScanOutcome::kStopped);
  QCOMPARE(window.tableWindow(), reused.data());
  QTest::mouseClick(window.cmdStart(), Qt::LeftButton);  // Stopped -> Start
  QTest::mouseClick(window.cmdStart(), Qt::LeftButton);
  QCOMPARE(window.lastOutcome(), ScanOutcome::kFinished);
}

}  // namespace kestro::test
