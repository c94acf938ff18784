// The library a player picks from the menu: File > Open library… reads one or more
// files of any of the four forms (binary, text, .zrd, PBN) as one library in the order
// chosen, as the tools' --library does; File > Recent libraries offers the last ones
// again and the folder's own Library.bin / Library.asc, which stay the default. The
// choice is kept between runs for the program folder it was made in; the results stay
// tied to the library as a scan ties them (those of another library are moved aside).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "base/interface_language.h"
#include "scan/run_files.h"
#include "scan/scan_driver.h"

class QMenu;
class QWidget;

namespace kestro::ui {

class MainWindow;

// Makes the files the run's library: counted, the results settled, the label, the deal
// box and the buttons updated, a word on the message line, and the choice remembered.
// False (with the reason on the message line) when a file cannot be read; the library
// before stays then.
bool UseLibraryFiles(MainWindow& window, const QStringList& files);
// Back to the folder's own library (Library.bin, else Library.asc).
bool UseFolderLibrary(MainWindow& window);

// The file dialog for several library files; empty when cancelled.
QStringList ChooseLibraryFiles(QWidget* parent, Language language);

// The libraries opened last, newest first (each a list of files).
QList<QStringList> RecentLibraries();
// The library chosen for the program folder in an earlier run, when all its files still exist.
QStringList RememberedLibrary(const QString& folder);

// The label's caption for files: the first file's name, "+ N" for the others.
QString LibraryFilesCaption(const QStringList& files);
// What the library label shows for the run's library: the caption of its files, or the
// name of the folder's own library with one blank before and one after it.
QString LibraryLabelText(const RunState& run);

// Fills the Recent libraries menu (the entries, then the folder's own library).
void FillRecentMenu(QMenu& menu, MainWindow& window);

}  // namespace kestro::ui
