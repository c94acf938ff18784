// A whole scan pressed from the main window, as a user would run it: the library scan
// (writing the evaluation cache) and the cache replay, each with the table window shown
// and with the table closed right after the scan opened it. Run it on a real display
// (for example Xvfb) to include painting. Prints medians.
//
//   window_scan_bench [LIBRARY.bin] [runs]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "ui/main/main_window.h"
#include "ui/shared/window_services.h"

namespace {

namespace fs = std::filesystem;

// One program run: start-up in the folder, one press of Start, the time of the press.
double TimedScan(const QString& folder, bool hideTable, bool& cacheMode) {
  kestro::ui::MainWindow::Options options;
  options.programFolder = folder;
  options.openWebPage = [](const QString&) { return true; };
  kestro::ui::MainWindow window(options);
  if (window.Startup() != kestro::ui::MainWindow::StartupResult::kReady) {
    std::fprintf(stderr, "start-up did not reach the ready state in %s\n", qPrintable(folder));
    std::exit(1);
  }
  cacheMode = window.run().cache.cacheMode;
  QApplication::processEvents();
  if (hideTable) {
    // Handled as soon as the scan has begun, as a click on Hide Table would be.
    QTimer::singleShot(0, &window, [&window] {
      if (window.tableWindow() != nullptr) window.tableWindow()->hideButton()->click();
    });
  }
  QElapsedTimer timer;
  timer.start();
  window.PressStart();
  // The scan runs on its own thread; the window takes its reports as the event loop
  // runs, and its end.
  while (window.Scanning()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  const double seconds = timer.nsecsElapsed() / 1e9;
  if (window.lastOutcome() != kestro::ScanOutcome::kFinished) {
    std::fprintf(stderr, "the scan did not finish: %s\n", qPrintable(window.Message()));
    std::exit(1);
  }
  return seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  kestro::ui::InstallFontSubstitutes();
  fs::path library = argc > 1 ? fs::path(argv[1]) : fs::path(KESTRO_SOURCE_DIR) / "../shared/data/full/Library.bin";
  if (!fs::exists(library)) library = fs::path(KESTRO_SOURCE_DIR) / "sample/Library.bin";
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  // The program refuses folders whose path holds "tmp" or "zip": work beside the build.
  const fs::path folder = fs::path(KESTRO_BENCH_DIR) / "window-bench-program";
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(library, folder / "Library.bin");
  const QString programFolder = QString::fromStdString(folder.string());
  std::printf("library: %s, %d runs, platform %s\n", library.c_str(), runs, qPrintable(QApplication::platformName()));

  for (const bool hideTable : {false, true}) {
    std::vector<double> times;
    bool cacheMode = false;
    for (int run = 0; run < runs; ++run) {
      fs::remove_all(folder / "DataFiles");
      times.push_back(TimedScan(programFolder, hideTable, cacheMode));
    }
    std::printf("library scan, table %-6s  %7.3f s (median)\n", hideTable ? "closed" : "shown", Median(times));
  }
  // The last library scan left a whole cache: every later start-up is in cache mode.
  for (const bool hideTable : {false, true}) {
    std::vector<double> times;
    bool cacheMode = false;
    for (int run = 0; run < runs; ++run) times.push_back(TimedScan(programFolder, hideTable, cacheMode));
    std::printf("cache scan%s, table %-6s  %7.3f s (median)\n", cacheMode ? "" : " (NOT in cache mode)",
                hideTable ? "closed" : "shown", Median(times));
  }
  fs::remove_all(folder);
  return 0;
}
