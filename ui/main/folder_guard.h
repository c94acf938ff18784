// The main window's side of keeping what it shows true to the folder's library: the
// folder's lock for the window's whole run (a message box when another program holds
// it), the library counted again when its form or its file changes, and the word on a
// tally file that counts only part of the library. Texts in both languages.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "base/interface_language.h"
#include "files/folder_lock.h"
#include "scan/scan_driver.h"

class QWidget;

namespace kestro::ui {

class MainWindow;

// Asked when another program holds the folder: the text names it; true tries again.
using FolderInUseQuestion = std::function<bool(const QString& text)>;

// "kestro-scan (process 1234) is using the results in this folder." and what to do.
QString FolderInUseText(const std::string& holder, const std::string& folder, Language language);
// The window's start-up could not move another library's results aside.
QString ResultsNotMovedText(const std::string& failure, Language language);

// Takes the exclusive lock of the folder for the window, asking (ask, or a message box
// with Try again and Close) while another program holds it, and clears the temporary
// files that killed programs left there. False when the user gave up or
// the lock file cannot be made; message then says why.
bool TakeFolderForWindow(FolderLock& lock, const std::filesystem::path& folder, Language language, QWidget* parent,
                         const FolderInUseQuestion& ask, QString& message);

// Before a scan or a look at results: when the library file has changed since its deals
// were counted, counts them again and makes the start-up steps on files anew (results
// of another library go aside). When the count changed it goes into the deal box and
// the message line says so: true, and the scan or look asked for does not happen, so
// the user sees the new count first; so when results were moved. A file of as many
// deals whose results stay gives false: go on.
bool CatchLibraryChange(MainWindow& window);

// A click on the library label: the other form, counted, with the results that go
// with it.
void SwitchFormInWindow(MainWindow& window);

// "(DL)Kestro.dat counts deals 1 to 400000 of 717102 only." when the tally file of the
// window's options counts fewer deals than its library; empty otherwise.
QString PartialTallyMessage(const RunState& run, Language language);

}  // namespace kestro::ui
