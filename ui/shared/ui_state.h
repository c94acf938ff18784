// What every window of the program reads from the main window: the interface
// language and its caption fonts, the help and comment topics, the main window's
// background colour, and the flags shared by the graph drawings. The main window owns
// the one instance and passes it by reference.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "base/interface_language.h"
#include "ui/shared/comment_topic.h"
#include "ui/shared/export.h"

namespace kestro::ui {

// Flags shared by all graph windows of a program run.
struct DrawingFlags {
  bool fastDrawing = false;  // F1: 0.2 s pauses until a drawing completes
  bool noPauses = false;     // F11: no pauses for the rest of the run
  bool stopDrawing = false;  // Close: the running drawing ends at its next pause
};

struct UiState {
  Language language = Language::kEnglish;
  // The caption font of each language.
  InEachLanguage<QString> fonts = {QStringLiteral("Arial"), QStringLiteral("ＭＳ Ｐゴシック")};
  int helpTopic = 1;  // the option 1..7 whose page the help window shows
  CommentTopic commentTopic = CommentTopic::kTable;
  QColor background;  // the main window's background colour
  QPointer<QWidget> mainWindow;
  DrawingFlags drawing;
  // The file dialog and the questions of every export (tests answer them themselves).
  ExportDialogs exportDialogs = StandardExportDialogs();
  // Opens a web page in the user's browser; false when none could be started. Empty
  // means the platform's browser (OpenWebPage).
  std::function<bool(const QString&)> openWebPage;
};

}  // namespace kestro::ui
