// Small services around the windows: finding one of the program's open windows by its
// exact caption, bringing a window forward, the topmost band, opening a web page in
// the user's browser, and whether a font is installed.
#pragma once

#include <QString>
#include <QWidget>

namespace kestro::ui {

// The visible top-level window of this program whose caption equals the text exactly
// (case-sensitive), the one highest in the stacking order first; nullptr when none.
QWidget* FindWindowByCaption(const QString& caption);

void RestoreWindow(QWidget* window);  // un-minimise and show
void MakeTopmost(QWidget* window);    // stays on top, position and size kept
void ClearTopmost(QWidget* window);
// RestoreWindow, MakeTopmost, ClearTopmost: restored, raised, not topmost.
void BringToFront(QWidget* window);
// Shows a newly built window above every other window of the program, with the focus,
// also when an older window was brought forward just before.
void ShowInFront(QWidget* window);

// Opens the address (a URL or a local file path) in the user's browser. Returns false
// when no browser could be started.
bool OpenWebPage(const QString& address);

// Whether the font database offers a family of exactly this name.
bool FontInstalled(const QString& family);

// Maps the fonts the layouts name onto the ones installed here: Microsoft Sans Serif to
// Arial's metric twin, the Japanese MS Gothic fonts to IPA Gothic. Call once after the
// application object exists.
void InstallFontSubstitutes();

}  // namespace kestro::ui
