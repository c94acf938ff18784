// The program: the main window and the event loop.
#include <QApplication>
#include <QLabel>

#include "ui/window_services.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  kestro::ui::InstallFontSubstitutes();
  QLabel placeholder("KestroPlay");
  placeholder.show();
  return application.exec();
}
