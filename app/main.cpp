// The program: the main window and the event loop.
#include <QApplication>

#include "ui/main_window.h"
#include "ui/window_services.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  kestro::ui::InstallFontSubstitutes();
  kestro::ui::MainWindow window;
  window.Startup();
  if (window.Ended()) return 0;
  return application.exec();
}
