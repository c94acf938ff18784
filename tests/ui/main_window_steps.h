// Main windows for the window tests: their controls found by name, as a user finds them
// on the screen, presses of Start that wait for the scan they start, a scan held at its
// checkpoints so that a test acts at known deals, and a sequence of presses that more
// than one test drives a window through.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "tests/ui/ui_test_support.h"
#include "ui/main/main_window.h"

namespace kestro::test {

// A control of the main window by its object name.
template <typename Widget>
Widget* Control(const ui::MainWindow& window, const QString& name) {
  auto* widget = window.findChild<Widget*>(name);
  if (widget == nullptr) qFatal("the main window has no control %s", qPrintable(name));
  return widget;
}
inline QPushButton* StartButton(const ui::MainWindow& w) { return Control<QPushButton>(w, "startButton"); }
inline QPushButton* EndButton(const ui::MainWindow& w) { return Control<QPushButton>(w, "endButton"); }
inline QPushButton* TableButton(const ui::MainWindow& w) { return Control<QPushButton>(w, "tableButton"); }
inline QPushButton* GraphButton(const ui::MainWindow& w) { return Control<QPushButton>(w, "graphButton"); }
inline QPushButton* HcpGraphButton(const ui::MainWindow& w) { return Control<QPushButton>(w, "hcpGraphButton"); }
inline QPushButton* DownloadButton(const ui::MainWindow& w) { return Control<QPushButton>(w, "downloadButton"); }
inline QLabel* LibraryLabel(const ui::MainWindow& w) { return Control<QLabel>(w, "libraryLabel"); }
inline QLabel* LanguageLabel(const ui::MainWindow& w) { return Control<QLabel>(w, "languageLabel"); }
// The deal the scan has reached.
inline QLabel* ProgressLabel(const ui::MainWindow& w) { return Control<QLabel>(w, "progressLabel"); }
inline QLineEdit* DealBox(const ui::MainWindow& w) { return Control<QLineEdit>(w, "dealBox"); }
inline QGroupBox* DealBoxFrame(const ui::MainWindow& w) { return Control<QGroupBox>(w, "dealBoxFrame"); }
inline QListWidget* FileList(const ui::MainWindow& w) { return Control<QListWidget>(w, "fileList"); }
inline QLabel* MessageLineOf(const ui::MainWindow& w) { return Control<QLabel>(w, "messageLine"); }
// The frame, the title button and the two choices of option 1..7.
inline QGroupBox* OptionFrame(const ui::MainWindow& w, int option) {
  return Control<QGroupBox>(w, QStringLiteral("optionFrame%1").arg(option));
}
inline QPushButton* OptionTitle(const ui::MainWindow& w, int option) {
  return Control<QPushButton>(w, QStringLiteral("optionTitle%1").arg(option));
}
inline QRadioButton* OptionOn(const ui::MainWindow& w, int option) {
  return Control<QRadioButton>(w, QStringLiteral("optionOn%1").arg(option));
}
inline QRadioButton* OptionOff(const ui::MainWindow& w, int option) {
  return Control<QRadioButton>(w, QStringLiteral("optionOff%1").arg(option));
}

// Runs the event loop until the window's scan has ended; false when it has not after
// the timeout.
inline bool ScanEnds(ui::MainWindow& window, int timeoutMilliseconds = 300'000) {
  QElapsedTimer timer;
  timer.start();
  while (window.Scanning()) {
    if (timer.elapsed() > timeoutMilliseconds) return false;
    QTest::qWait(1);
  }
  return true;
}

// A click on Start, and the end of the scan it starts, if it starts one.
inline void Press(ui::MainWindow& window) {
  QTest::mouseClick(StartButton(window), Qt::LeftButton);
  QVERIFY2(ScanEnds(window), "the scan did not end");
}

// Holds a window's scan at its checkpoints so that a test acts at known deals: the
// steps run one per checkpoint (or at the first checkpoint of at least the step's deal),
// each while the scan waits there and once the window shows that checkpoint's deal;
// after the last step the scan runs on by itself.
class ScanSteps {
 public:
  // Put into the options the window is made with.
  explicit ScanSteps(ui::MainWindow::Options& options) {
    options.scanCheckpointGate = [this](int64_t deal, const std::atomic<bool>& stop) { Hold(deal, stop); };
  }
  ScanSteps(const ScanSteps&) = delete;
  ScanSteps& operator=(const ScanSteps&) = delete;

  void Add(std::function<void()> step) { AddAt(0, std::move(step)); }
  void AddAt(int64_t deal, std::function<void()> step) {
    std::lock_guard<std::mutex> lock(mutex_);
    steps_.push_back({deal, std::move(step)});
  }
  size_t done() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return taken_;
  }

  // Presses Start and runs the steps as the scan reaches its checkpoints, until the
  // scan has ended; false when it has not after the timeout.
  bool Scan(ui::MainWindow& window, int timeoutMilliseconds = 300'000) {
    QTest::mouseClick(StartButton(window), Qt::LeftButton);
    QElapsedTimer timer;
    timer.start();
    while (window.Scanning()) {
      if (timer.elapsed() > timeoutMilliseconds) return false;
      int64_t held = -1;
      std::function<void()> step;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        held = heldAt_;
        if (held >= 0) step = steps_[taken_].run;
      }
      if (held >= 0 && ProgressLabel(window)->text() == QString::number(held)) {
        step();
        std::lock_guard<std::mutex> lock(mutex_);
        ++taken_;
        heldAt_ = -1;
        released_.notify_all();
        continue;
      }
      QTest::qWait(1);
    }
    return true;
  }

 private:
  // On the scan's thread.
  void Hold(int64_t deal, const std::atomic<bool>& stop) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (taken_ >= steps_.size() || deal < steps_[taken_].deal) return;
    heldAt_ = deal;
    // End stops the scan while it waits here.
    while (heldAt_ >= 0 && !stop.load()) released_.wait_for(lock, std::chrono::milliseconds(2));
    heldAt_ = -1;
  }

  mutable std::mutex mutex_;
  std::condition_variable released_;
  struct Step {
    int64_t deal;
    std::function<void()> run;
  };
  std::vector<Step> steps_;
  size_t taken_ = 0;
  int64_t heldAt_ = -1;  // the checkpoint the scan waits at; -1 none
};

// The options of a window started on the folder: no Japanese font, no locale of the
// machine, a browser that always starts, a running scan looked at as often as it can be.
inline ui::MainWindow::Options TestOptions(const ProgramFolder& folder) {
  ui::MainWindow::Options options;
  options.programFolder = folder.path();
  options.fontInstalled = [](const QString&) { return false; };
  options.environment = [](const char*) { return QByteArray(); };
  options.openWebPage = [](const QString&) { return true; };
  options.scanPollMilliseconds = 0;
  return options;
}

// A main window started on the folder with those options; null when the start-up did
// not end ready.
inline std::unique_ptr<ui::MainWindow> ReadyWindow(const ui::MainWindow::Options& options) {
  auto window = std::make_unique<ui::MainWindow>(options);
  if (window->Startup() != ui::MainWindow::StartupResult::kReady) return nullptr;
  return window;
}
inline std::unique_ptr<ui::MainWindow> ReadyWindow(const ProgramFolder& folder) {
  return ReadyWindow(TestOptions(folder));
}

// A finished scan; Show Table builds a table from the file; a scan that reuses that
// table is stopped at its first checkpoint; then a whole scan. The reused table comes
// back in `reused`; the caller looks at QTest::currentTestFailed(). steps are the
// window's.
inline void StopAScanThatReusesTheTableThenScanAll(ui::MainWindow& window, ScanSteps& steps,
                                                   QPointer<ui::TableWindow>& reused) {
  Press(window);
  QCOMPARE(window.lastOutcome(), ScanOutcome::kFinished);
  window.tableWindow()->close();
  QTest::mouseClick(TableButton(window), Qt::LeftButton);
  reused = window.tableWindow();
  QCOMPARE(window.tableState(), ui::TableState::kShown);

  Press(window);  // Finished -> Start
  steps.Add([&window] { QTest::mouseClick(StartButton(window), Qt::LeftButton); });
  QVERIFY(steps.Scan(window));
  QCOMPARE(window.lastOutcome(), ScanOutcome::kStopped);
  QCOMPARE(window.tableWindow(), reused.data());
  Press(window);  // Stopped -> Start
  Press(window);
  QCOMPARE(window.lastOutcome(), ScanOutcome::kFinished);
}

}  // namespace kestro::test
