// What every window of the program reads from the main window: the interface
// language and its caption fonts, the help and comment topics, the main window's
// background colour, and the flags shared by the graph drawings. The main window owns
// the one instance and passes it by reference.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

#include "ui/shared/export.h"

namespace kestro::ui {

// Flags shared by all graph windows of a program run.
struct DrawingFlags {
  bool FastDrawing = false;  // F1: 0.2 s pauses until a drawing completes
  bool NoPauses = false;     // F11: no pauses for the rest of the run
  bool StopDrawing = false;  // Close: the running drawing ends at its next pause
};

struct UiState {
  int LanguageIndex = 0;  // 0 English, 1 Japanese
  std::array<QString, 2> UiFonts = {QStringLiteral("Arial"), QStringLiteral("ＭＳ Ｐゴシック")};
  int HelpTopic = 1;     // 1..7
  int CommentTopic = 1;  // 1 table, 2 probability graph, 3 HCP graph
  QColor background;     // the main window's background colour
  QPointer<QWidget> mainWindow;
  DrawingFlags drawing;
  // The file dialog and the questions of every export (tests answer them themselves).
  ExportDialogs exportDialogs = StandardExportDialogs();

  // Set by the main window: show the comment window of CommentTopic (or bring it
  // forward), and close it.
  std::function<void()> ShowComment;
  std::function<void()> CloseComment;
  // Opens a web page in the user's browser; false when none could be started. Empty
  // means the platform's browser (OpenWebPage).
  std::function<bool(const QString&)> OpenWebPage;
  // Set by the main window: a word on its message line (a file saved, a page printed).
  std::function<void(const QString&)> Tell;
};

}  // namespace kestro::ui
