// The two start-up checks that stop the program with a message printed on the main
// window (run from inside an archive or a temporary folder; no deal library), and the
// character printer those messages use.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <QVector>

#include "base/interface_language.h"
#include "library/work_folder.h"

class QPainter;

namespace kestro::ui {

// The folder the program works in (the executable's folder, or the user's data folder
// when that one cannot hold the results or the program is installed), made ready; the
// web pages are then read from the installed ones when the folder has none.
WorkFolder PrepareWorkFolder(const QString& programFolder);
// The start-up message of a run in the user's folder: where it is and that a library
// goes there (empty when the program works in its own folder and all is well); of a
// read-only run: why, and that its results cannot be kept.
QString WorkFolderMessage(const WorkFolder& work, Language language);

// Whether the program folder looks like an unpacked-in-place archive or a temporary
// folder: its path, in lower case, contains "tmp" or "zip" anywhere. It is the folder
// of the program (for an installed one, the installation), never the user's data folder.
bool IsArchiveOrTemporaryFolder(const QString& folder);

// The lines of the archive message and of the missing-library message.
QStringList ArchiveMessageLines(Language language);
QString LibraryNotFoundMessage(const QString& fileName, Language language);

// Text printed on a window: a print position, a current font and a bold switch.
// Printing records runs of text that the window draws in its paint event.
class WindowPrinter {
 public:
  struct Run {
    QPointF position;  // top-left of the text
    QString text;
    QFont font;
  };

  void SetFont(const QFont& font) { font_ = font; }
  const QFont& font() const { return font_; }
  void SetBold(bool bold) { bold_ = bold; }
  void SetY(double y) { y_ = y; }
  double y() const { return y_; }
  double x() const { return x_; }

  // Draws the text at the position and advances x.
  void Print(const QString& text);
  // Every "." and "," in bold, the rest in the current face; no line end.
  void prnt(const QString& text);
  // Left edge of the next text line.
  void EndLine();
  // Height of "A" in the current font.
  double HeightOfA() const;
  // Forgets everything printed; the position goes back to the top left.
  void Clear();

  const QVector<Run>& runs() const { return runs_; }
  void Paint(QPainter& painter, const QColor& color) const;

 private:
  QFont CurrentFont() const;

  QFont font_;
  bool bold_ = false;
  double x_ = 0, y_ = 0;
  QVector<Run> runs_;
};

}  // namespace kestro::ui
