// Taking numbers and pictures out of the windows: tables as tab-separated text for the
// clipboard or as CSV files, pictures as PNG or SVG. Every file is written whole through
// the atomic write, and a name that exists is asked about before it is replaced.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "base/interface_language.h"

class QWidget;

namespace kestro::ui {

// Rows of cells; the first row is the header.
using TextTable = QList<QStringList>;

// Cells separated by tabs, one row a line, for pasting into a spreadsheet.
QString TabSeparated(const TextTable& table);
// Cells separated by commas; a cell holding a comma, a quote or a line end is quoted.
QString CommaSeparated(const TextTable& table);

// The questions an export asks. The program uses the file dialog and message boxes;
// tests put answers of their own in.
struct ExportDialogs {
  // The path the user chose, empty when cancelled. filters are "PNG image (*.png)" and
  // the like; *chosenFilter receives the one picked. The dialog's own words are in the
  // language given.
  std::function<QString(QWidget* parent, const QString& title, const QString& suggested,
                        const QStringList& filters, int* chosenFilter, Language language)>
      chooseSaveFile;
  // Whether an existing file may be replaced.
  std::function<bool(QWidget* parent, const QString& path, Language language)> confirmReplace;
  // The same question asked without holding the caller: it returns at once and done
  // gets the answer later. Used after openSaveFile when set, in place of confirmReplace.
  std::function<void(QWidget* parent, const QString& path, Language language, std::function<void(bool replace)> done)>
      askReplace;
  // Tells the user that a file could not be written.
  std::function<void(QWidget* parent, const QString& message, Language language)> reportFailure;
  // The file dialog that returns at once and answers later, so that a scan running
  // meanwhile goes on counting. done gets the path (empty when cancelled) and the
  // filter. Used when chooseSaveFile is not set. The dialog asks itself before a file
  // is replaced; "No" leaves it open.
  // sizes (may be empty) and size are SaveRequest's; done gets the size chosen.
  std::function<void(QWidget* parent, const QString& title, const QString& suggested, const QStringList& filters,
                     const QStringList& sizes, int size, Language language,
                     std::function<void(const QString& path, int filter, int size)> done)>
      openSaveFile;
  // Told of every file written (the main window puts a word on its message line).
  std::function<void(const QString& path, Language language)> saved;
};

// "Saved <path>." in the language given.
QString SavedMessage(const QString& path, Language language);

// The dialogs of the program (file dialog, message boxes).
ExportDialogs StandardExportDialogs();

// What a save offers: a title, a suggested file name and the kinds of file.
struct SaveRequest {
  QString title;
  QString suggested;      // file name or path offered first
  QStringList filters;    // e.g. "CSV (*.csv)"; the first is the default
  // Sizes a picture can be saved at, shown beside the file types; size is the one
  // offered first, and the one chosen is written to *chosenSize before the contents
  // are made.
  QStringList sizes;
  int size = 0;
  std::shared_ptr<int> chosenSize;
};

// The contents to write for the chosen path and filter index; nullopt when they cannot
// be made (the message goes to *error).
using ContentsMaker = std::function<std::optional<QByteArray>(const QString& path, int filter, QString* error)>;

// Asks for a file, adds the filter's suffix when the name has none, asks before
// replacing an existing file, and writes the contents atomically. Returns the path
// written, or an empty string when the user cancelled or the write failed (the failure
// is reported to the user).
QString SaveWithQuestion(QWidget* parent, const ExportDialogs& dialogs, Language language,
                         const SaveRequest& request, const ContentsMaker& contents);
// The same, finished when the dialog is answered: at once with chooseSaveFile, later
// with openSaveFile. done (optional) gets the path written or an empty string. A "No"
// to the replace question returns to the file dialog.
void SaveWithQuestionThen(QWidget* parent, const ExportDialogs& dialogs, Language language,
                          const SaveRequest& request, const ContentsMaker& contents,
                          std::function<void(const QString& written)> done);

// The folder the last file was saved to (kept between runs), and a suggested file
// name placed in it; a suggestion that names a folder is kept as it is.
QString LastSaveFolder();
void RememberSaveFolder(const QString& path);
QString InLastSaveFolder(const QString& suggested);

// Writes the bytes through the atomic write; false with the message on failure.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error);

// The suffix of a filter such as "PNG image (*.png)": "png".
QString FilterSuffix(const QString& filter);

// The texts of the exports in a language.
struct ExportTexts {
  QString copy, saveCsv, savePicture, copyPicture, csvFilter, pngFilter, svgFilter, pdfFilter, size, print;
  // CSV that starts with the UTF-8 byte order mark, for spreadsheets that need it to
  // read Japanese headings.
  QString csvBomFilter;
};
const ExportTexts& ExportText(Language language);

// The UTF-8 byte order mark.
inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// The picture as PNG bytes.
QByteArray PngBytes(const QImage& image);

// An SVG of QSvgGenerator states its size in millimetres at the generator's resolution,
// which viewers read at their own; this states it in pixels, so the picture opens at
// the size it has on the screen.
QByteArray WithPixelSize(const QByteArray& svg, const QSize& size);

}  // namespace kestro::ui
