// The program: the main window and the event loop; --help and --version answered
// without a window.
#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "kestro_version.h"
#include "ui/main/main_window.h"
#include "ui/shared/window_services.h"

namespace {

constexpr char kUsage[] =
    "Usage: kestroplay [--help] [--version] [Qt options such as -platform NAME]\n"
    "\n"
    "Tallies the tricks of a double-dummy deal library against the points of the hands,\n"
    "with seven point-count options, and shows the tables and graphs of the results.\n"
    "\n"
    "The program works in its own folder when that folder can hold the results (the\n"
    "folder DataFiles and the file KestroPlay.txt); an installed program, or one whose\n"
    "folder cannot hold them, works in $XDG_DATA_HOME/KestroPlay (by default\n"
    "~/.local/share/KestroPlay), which it creates on its first start and where it puts\n"
    "the sample library when there is none. A deal library, Library.bin or Library.asc,\n"
    "goes into that folder; kestro-makelib makes one. When that folder can neither be\n"
    "made nor written, the program says why and works read-only on the installed sample\n"
    "library: its results are then not kept.\n"
    "\n"
    "  --help       this text\n"
    "  --version    the program's version\n"
    "\n"
    "Environment: KESTRO_LIBRARY_SITE, KESTRO_DOWNLOAD_SITE and KESTRO_COMMENTS_SITE replace\n"
    "the folder or web address of the pages the program opens; XDG_DATA_HOME as above.\n";

}  // namespace

int main(int argc, char** argv) {
  if (kestro::AnswerVersion(argc, argv, "kestroplay")) return 0;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  QApplication application(argc, argv);
  kestro::ui::InstallFontSubstitutes();
  kestro::ui::MainWindow window;
  const kestro::ui::MainWindow::StartupResult started = window.Startup();
  // Started from a terminal, the program says there too why it stopped, or what its
  // message line said at start-up (where the library and results are, read-only runs).
  QStringList said;
  if (started == kestro::ui::MainWindow::StartupResult::kArchiveFolder)
    said << kestro::ui::ArchiveMessageLines(window.ui().language).join(QLatin1Char(' ')).simplified();
  if (!window.Message().isEmpty()) said << window.Message();
  for (const QString& line : said) std::fprintf(stderr, "kestroplay: %s\n", line.toUtf8().constData());
  if (window.Ended()) return 0;
  return application.exec();
}
