// The main window's start-up and its choice of library: the work folder, the language
// the program starts in, the two checks that stop it with a message printed on the
// window (run from an archive or a temporary folder; no deal library), the results of
// another library moved aside (the click on the library label is in folder_guard.h).
#pragma once

#include <QLabel>
#include <QString>

#include "scan/run_state.h"
#include "ui/main/main_window.h"

namespace kestro::ui {

// The whole start-up sequence; it shows the window.
MainWindow::StartupResult RunStartup(MainWindow& window);

// The platform's colour of 3-D surfaces as the window's background.
void ApplyBackground(MainWindow& window);

// When the program runs from an archive or a temporary folder: every control but End
// hidden and the archive message printed; true then.
bool StopIfArchiveFolder(MainWindow& window);
// Every control but End hidden, the missing-library message printed, and after the
// pause the library page opened (unless End was pressed meanwhile).
void StopForMissingLibrary(MainWindow& window, const QString& fileName);

}  // namespace kestro::ui
