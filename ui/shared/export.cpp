/*
 * Carries a table or picture from the program to a file: text and image encoding, the save
 * dialogs, the choice of name and kind, and the writing. A save starts in SaveWithQuestionThen,
 * which takes one of two routes: a blocking chooser asked in a loop, or a dialog that answers
 * later through callbacks. Both settle the path with Resolved and end in Written, which asks the
 * caller's ContentsMaker for the bytes only then. The dialogs are replaceable functions, so the
 * same flow runs with other ones. The folder of the last successful save is kept in the program
 * settings and used for the next suggestion.
 */
#include "ui/shared/export.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <filesystem>
#include <string_view>

#include "files/atomic_file.h"
#include "ui/shared/program_settings.h"

namespace kestro::ui {
namespace {

// Filled by position, so both languages must list the texts in the field order of ExportTexts. The
// filter texts are also data: FilterSuffix reads the suffix out of the "(*.csv)" part, which a
// translation must therefore keep. The two CSV filters share a suffix and differ only in their
// text and index.
const InEachLanguage<ExportTexts> kTexts = {
    {QStringLiteral("Copy"), QStringLiteral("Save as CSV…"), QStringLiteral("Save the picture…"),
     QStringLiteral("Copy the picture"), QStringLiteral("CSV file (*.csv)"), QStringLiteral("PNG image (*.png)"),
     QStringLiteral("SVG picture (*.svg)"), QStringLiteral("PDF document (*.pdf)"), QStringLiteral("Si&ze:"),
     QStringLiteral("&Print…"), QStringLiteral("CSV file, UTF-8 with BOM (*.csv)")},
    {QStringLiteral("コピー"), QStringLiteral("CSV で保存…"), QStringLiteral("図を保存…"),
     QStringLiteral("図をコピー"), QStringLiteral("CSV ファイル (*.csv)"), QStringLiteral("PNG 画像 (*.png)"),
     QStringLiteral("SVG 図 (*.svg)"), QStringLiteral("PDF 文書 (*.pdf)"), QStringLiteral("大きさ(&Z):"),
     QStringLiteral("印刷(&P)…"), QStringLiteral("CSV ファイル, BOM 付き UTF-8 (*.csv)")},
};
const InEachLanguage<const char*> kReplaceTitle = {"Replace the file?", "ファイルを置き換えますか?"};
const InEachLanguage<const char*> kReplaceQuestion = {"%1 already exists.\nDo you want to replace it?",
                                         "%1 はすでにあります.\n置き換えますか?"};
// The words of Qt's file dialog and message boxes.
struct DialogWords {
  const char *lookIn, *fileName, *fileType, *save, *cancel, *yes, *no;
};
const InEachLanguage<DialogWords> kDialogWords = {
    {"Look in:", "File name:", "Files of type:", "Save", "Cancel", "Yes", "No"},
    {"場所:", "ファイル名:", "ファイルの種類:", "保存", "キャンセル", "はい", "いいえ"},
};
const InEachLanguage<const char*> kFailureTitle = {"The file was not written", "ファイルを書けませんでした"};

// "Replace the file?", "No" the default.
QMessageBox* ReplaceQuestion(QWidget* parent, const QString& path, Language language) {
  auto* box = new QMessageBox(QMessageBox::Question, QString::fromUtf8(kReplaceTitle[language]),
                              QString::fromUtf8(kReplaceQuestion[language]).arg(QDir::toNativeSeparators(path)),
                              QMessageBox::Yes | QMessageBox::No, parent);
  // Enter on the open question must not overwrite a file, so the default is the harmless answer.
  box->setDefaultButton(QMessageBox::No);
  box->button(QMessageBox::Yes)->setText(QString::fromUtf8(kDialogWords[language].yes));
  box->button(QMessageBox::No)->setText(QString::fromUtf8(kDialogWords[language].no));
  return box;
}

// Ends every row with CR LF, the last one included, so an empty table gives an empty text.
// Separators stand only between cells; quoting or cleaning a cell is left to the function passed
// in.
QString Joined(const TextTable& table, const std::function<QString(const QString&)>& cell, QChar separator) {
  QString text;
  for (const QStringList& row : table) {
    for (int i = 0; i < row.size(); ++i) {
      if (i > 0) text += separator;
      text += cell(row[i]);
    }
    text += QStringLiteral("\r\n");
  }
  return text;
}

}  // namespace

const ExportTexts& ExportText(Language language) { return kTexts[language]; }

QString TabSeparated(const TextTable& table) {
  // A tab or line end inside a cell would break the grid; the program's cells hold neither.
  return Joined(
      table, [](const QString& cell) { return QString(cell).replace(QRegularExpression(QStringLiteral("[\t\r\n]")), QStringLiteral(" ")); },
      QLatin1Char('\t'));
}

// Quotes only the cells that need it, those with a comma, a quote or a line end, and doubles the
// quotes inside. The cell a"b,c becomes "a""b,c", while abc stays as it is.
QString CommaSeparated(const TextTable& table) {
  return Joined(
      table,
      [](const QString& cell) {
        if (!cell.contains(QRegularExpression(QStringLiteral("[,\"\r\n]")))) return cell;
        return QStringLiteral("\"") + QString(cell).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
               QStringLiteral("\"");
      },
      QLatin1Char(','));
}

// Takes the first pattern of a filter: "PNG image (*.png)" gives png. A filter such as "(*.*)" has
// no word after the dot and gives an empty string.
QString FilterSuffix(const QString& filter) {
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
  return match.hasMatch() ? match.captured(1) : QString();
}

// Sets openSaveFile but not chooseSaveFile, so saves made with these dialogs take the route
// through AskLater and return before the user has answered.
ExportDialogs StandardExportDialogs() {
  ExportDialogs dialogs;
  dialogs.openSaveFile = [](QWidget* parent, const QString& title, const QString& suggested, const QStringList& filters,
                            const QStringList& sizes, int size, Language language,
                            std::function<void(const QString&, int, int)> done) {
    // Opened without a nested event loop: whatever runs beneath (a scan) goes on.
    auto* dialog = new QFileDialog(parent, title, InLastSaveFolder(suggested), filters.join(QStringLiteral(";;")));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own question about replacing a file would hold everything beneath; the
    // program asks its own below, without a nested event loop.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    // The kind picked gives a name without suffix its suffix before the dialog asks
    // about replacing a file, so the question names the file that will be written.
    if (!filters.isEmpty()) dialog->setDefaultSuffix(FilterSuffix(filters.first()));
    // The default suffix has to follow the filter: after a switch from PNG to SVG, the name
    // "chart" must become chart.svg, not chart.png.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                     [dialog](const QString& filter) { dialog->setDefaultSuffix(FilterSuffix(filter)); });
    const DialogWords& words = kDialogWords[language];
    dialog->setLabelText(QFileDialog::LookIn, QString::fromUtf8(words.lookIn));
    dialog->setLabelText(QFileDialog::FileName, QString::fromUtf8(words.fileName));
    dialog->setLabelText(QFileDialog::FileType, QString::fromUtf8(words.fileType));
    dialog->setLabelText(QFileDialog::Accept, QString::fromUtf8(words.save));
    dialog->setLabelText(QFileDialog::Reject, QString::fromUtf8(words.cancel));
    QComboBox* sizeBox = nullptr;
    if (!sizes.isEmpty()) {
      // Qt's own dialog takes a row more; a desktop's dialog would not.
      dialog->setOption(QFileDialog::DontUseNativeDialog);
      // If the dialog's layout is not a grid, the box stays null and the size passed in is handed
      // back unchanged.
      if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        sizeBox = new QComboBox(dialog);
        sizeBox->setObjectName(QStringLiteral("pictureSize"));
        sizeBox->addItems(sizes);
        sizeBox->setCurrentIndex(std::clamp<int>(size, 0, sizes.size() - 1));
        auto* label = new QLabel(ExportText(language).size, dialog);
        label->setBuddy(sizeBox);
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(sizeBox, row, 1);
      }
    }
    QObject::connect(dialog, &QFileDialog::finished, dialog,
                     [dialog, filters, done, sizeBox, size, language](int result) {
      // Captures by copy because the replace question calls it after the finished handler has
      // returned. It is the one place that reports to the caller and disposes of the dialog, so
      // the dialog lives on while the question is open and can be shown again after "No".
      const auto answer = [=](const QString& path) {
        // An empty path means cancelled, and the filter is then 0. A selected filter that is not
        // in the list gives -1 from indexOf, which is raised to 0.
        const int filter = path.isEmpty() ? 0 : std::max<int>(0, filters.indexOf(dialog->selectedNameFilter()));
        done(path, filter, sizeBox != nullptr ? sizeBox->currentIndex() : size);
        dialog->deleteLater();
      };
      if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        answer(QString());
        return;
      }
      const QString path = dialog->selectedFiles().first();
      if (!QFileInfo::exists(path)) {
        answer(path);
        return;
      }
      // "No" opens the file dialog again, as it was.
      QMessageBox* box = ReplaceQuestion(dialog->parentWidget(), path, language);
      box->setAttribute(Qt::WA_DeleteOnClose);
      // The dialog is the context object, so the handler is dropped if the dialog is destroyed
      // first. The button clicked decides, not the result code; closing the box without "Yes"
      // reopens the file dialog.
      QObject::connect(box, &QMessageBox::finished, dialog, [dialog, box, answer, path](int) {
        if (box->clickedButton() == box->button(QMessageBox::Yes)) answer(path);
        else dialog->open();
      });
      box->open();
    });
    dialog->open();
  };
  dialogs.confirmReplace = [](QWidget* parent, const QString& path, Language language) {
    QMessageBox* box = ReplaceQuestion(parent, path, language);
    // Blocks in a nested event loop until answered. This box is not set to delete itself on
    // closing, so it is deleted by hand after its result is read.
    const bool replace = box->exec() == QMessageBox::Yes;
    delete box;
    return replace;
  };
  dialogs.askReplace = [](QWidget* parent, const QString& path, Language language, std::function<void(bool)> done) {
    // Opened without a nested event loop, as the file dialog is.
    QMessageBox* box = ReplaceQuestion(parent, path, language);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, done](int) {
      const bool replace = box->clickedButton() == box->button(QMessageBox::Yes);
      if (done) done(replace);
    });
    box->open();
  };
  dialogs.reportFailure = [](QWidget* parent, const QString& message, Language language) {
    QMessageBox::warning(parent, QString::fromUtf8(kFailureTitle[language]), message);
  };
  return dialogs;
}

// Hands the bytes to the atomic writer and returns whether that succeeded. The message is stored
// only on failure, and error may be null when the caller doesn't need it.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error) {
  const std::filesystem::path target(QFile::encodeName(path).toStdString());
  const Status status = WriteFileAtomically(target, std::string_view(bytes.constData(), bytes.size()));
  if (!status && error != nullptr) *error = QString::fromStdString(status.message());
  return status.ok();
}

namespace {

// The path a save writes to and its kind: a name without a suffix takes the chosen
// kind's; a known suffix picks its kind. (Two kinds may share a suffix: the one picked
// stays when it matches.) renamed when a suffix was added.
struct SaveTarget {
  QString path;
  int filter = 0;
  bool renamed = false;
};

// With PNG, SVG and PDF offered and PNG picked, "chart" becomes chart.png and counts as renamed,
// "chart.pdf" switches the kind to PDF, and "chart.v2" becomes chart.v2.png because v2 is no known
// suffix. The path's suffix is lowered before comparing, so "chart.PNG" matches too, but the
// suffixes in the filters must themselves be lower case.
SaveTarget Resolved(const SaveRequest& request, QString path, int filter) {
  filter = std::clamp<int>(filter, 0, std::max<int>(0, request.filters.size() - 1));
  const QString suffix = QFileInfo(path).suffix().toLower();
  // The picked filter is tested before the search below. Otherwise a .csv name saved as CSV with
  // BOM would fall back to the first CSV filter and lose the user's choice.
  bool known = !suffix.isEmpty() && !request.filters.isEmpty() && FilterSuffix(request.filters[filter]) == suffix;
  for (int i = 0; i < request.filters.size() && !known; ++i)
    if (!suffix.isEmpty() && FilterSuffix(request.filters[i]) == suffix) {
      filter = i;
      known = true;
    }
  bool renamed = false;
  if (!known && !request.filters.isEmpty()) {
    path += QStringLiteral(".") + FilterSuffix(request.filters[filter]);
    renamed = true;
  }
  return {path, filter, renamed};
}

// Writes the file; the path written, or empty after telling of a failure.
QString Written(QWidget* parent, const ExportDialogs& dialogs, Language language, const ContentsMaker& contents,
                const SaveTarget& target) {
  QString error;
  // No contents and a failed write end the same way, with the error text reported and an empty
  // path returned. The folder is remembered and the saved hook called only once the file is
  // written.
  const std::optional<QByteArray> bytes = contents(target.path, target.filter, &error);
  if (bytes.has_value() && WriteWhole(target.path, *bytes, &error)) {
    RememberSaveFolder(target.path);
    if (dialogs.saved) dialogs.saved(target.path, language);
    return target.path;
  }
  if (dialogs.reportFailure) dialogs.reportFailure(parent, error, language);
  return QString();
}

// One save after the dialog has answered; nullopt when the user is to be asked again.
std::optional<QString> FinishSave(QWidget* parent, const ExportDialogs& dialogs, Language language,
                                  const SaveRequest& request, const ContentsMaker& contents, const QString& path,
                                  int filter) {
  // An empty string inside the optional means the user cancelled, which ends the save; nullopt
  // means ask again. Callers must keep the two apart.
  if (path.isEmpty()) return QString();
  const SaveTarget target = Resolved(request, path, filter);
  // "No" goes back to the file dialog.
  if (QFileInfo::exists(target.path) &&
      !(dialogs.confirmReplace && dialogs.confirmReplace(parent, target.path, language)))
    return std::nullopt;
  return Written(parent, dialogs, language, contents, target);
}

QString DialogTitle(const SaveRequest& request) {
  // A window's title names the action without the menus' "…".
  QString title = request.title;
  if (title.endsWith(QChar(0x2026))) title.chop(1);
  return title.trimmed();
}

// The non-blocking route. It returns as soon as the dialog is open, so the callbacks hold copies
// of the request, the dialogs and the contents maker, and the parent is held by a guarded pointer
// that turns null when the window is destroyed.
void AskLater(QPointer<QWidget> parent, ExportDialogs dialogs, Language language, SaveRequest request,
              ContentsMaker contents, std::function<void(const QString&)> done) {
  dialogs.openSaveFile(
      parent, DialogTitle(request), request.suggested, request.filters, request.sizes, request.size, language,
      [=](const QString& path, int filter, int size) {
        // The window that asked may have closed meanwhile.
        if (!path.isEmpty() && parent.isNull()) return;
        // Must be set before anything is written, because the contents maker reads the picked size
        // through this shared integer.
        if (request.chosenSize) *request.chosenSize = size;
        if (path.isEmpty()) {
          if (done) done(QString());
          return;
        }
        const SaveTarget target = Resolved(request, path, filter);
        const auto askAgain = [=] {
          // The next dialog starts from the resolved name and the size just picked, not from the
          // first suggestion, so the user loses nothing by answering "No".
          SaveRequest again = request;
          again.suggested = target.path;
          again.size = size;
          AskLater(parent, dialogs, language, again, contents, done);
        };
        const auto write = [=] {
          const QString written = Written(parent, dialogs, language, contents, target);
          if (done) done(written);
        };
        // The dialog has asked already unless the name changed.
        const bool ask = QFileInfo::exists(target.path) && target.renamed;
        if (!ask) {
          write();
        } else if (dialogs.askReplace) {
          // "No" goes back to the file dialog.
          dialogs.askReplace(parent, target.path, language, [=](bool replace) {
            // The window can also close while the replace question is open, so the pointer is
            // tested again; in that case nothing is written and done is not called.
            if (parent.isNull()) return;
            if (replace) write();
            else askAgain();
          });
        } else if (dialogs.confirmReplace && dialogs.confirmReplace(parent, target.path, language)) {
          write();
        } else {
          askAgain();
        }
      });
}

}  // namespace

// Calls done with the path written, or with an empty string after a cancel or a failure. A
// blocking chooser, when set, takes precedence over openSaveFile; with neither, done gets the
// empty string at once.
void SaveWithQuestionThen(QWidget* parent, const ExportDialogs& dialogs, Language language,
                          const SaveRequest& request, const ContentsMaker& contents,
                          std::function<void(const QString& written)> done) {
  if (!dialogs.chooseSaveFile) {
    if (dialogs.openSaveFile) AskLater(parent, dialogs, language, request, contents, std::move(done));
    else if (done) done(QString());
    return;
  }
  QString suggested = request.suggested;
  // The blocking chooser offers no sizes, so the request's preferred size is stored for the
  // contents maker.
  if (request.chosenSize) *request.chosenSize = request.size;
  for (;;) {
    int filter = 0;
    const QString path =
        dialogs.chooseSaveFile(parent, DialogTitle(request), suggested, request.filters, &filter, language);
    const std::optional<QString> written =
        FinishSave(parent, dialogs, language, request, contents, path, filter);
    if (written.has_value()) {
      if (done) done(*written);
      return;
    }
    // Reached only when a replacement was declined; the chooser opens again with the name the user
    // gave.
    suggested = path;
  }
}

// Returns the path only if the dialogs answer before the call returns. With a dialog that answers
// later the result is empty although the file may still be written, so a caller that needs the
// outcome should use SaveWithQuestionThen.
QString SaveWithQuestion(QWidget* parent, const ExportDialogs& dialogs, Language language,
                         const SaveRequest& request, const ContentsMaker& contents) {
  // The answer may come after this returns (a dialog that does not block): it must not
  // reach into this frame then.
  const auto written = std::make_shared<QString>();
  SaveWithQuestionThen(parent, dialogs, language, request, contents,
                       [written](const QString& path) { *written = path; });
  return *written;
}

QString SavedMessage(const QString& path, Language language) {
  const QString shown = QDir::toNativeSeparators(path);
  return language == Language::kJapanese ? QStringLiteral("%1 に保存しました.").arg(shown) : QStringLiteral("Saved %1.").arg(shown);
}

QString LastSaveFolder() { return ProgramSettings()->value(QStringLiteral("files/lastSaveFolder")).toString(); }

void RememberSaveFolder(const QString& path) {
  ProgramSettings()->setValue(QStringLiteral("files/lastSaveFolder"), QFileInfo(path).absolutePath());
}

// Leaves the suggestion alone when no folder is remembered, when that folder no longer exists, or
// when the suggestion contains a slash and so brings its own folder.
QString InLastSaveFolder(const QString& suggested) {
  const QString folder = LastSaveFolder();
  if (folder.isEmpty() || !QDir(folder).exists() || suggested.contains(QLatin1Char('/'))) return suggested;
  return QDir(folder).filePath(suggested);
}

QByteArray PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Rewrites the width and height of the opening svg tag as plain pixel numbers, whatever unit they
// had; for 640 by 480 the tag says width="640" height="480". Only the text from "<svg" up to its
// ">" is touched, so sizes of shapes inside the picture stay. Bytes without such a tag come back
// unchanged.
QByteArray WithPixelSize(const QByteArray& svg, const QSize& size) {
  const int start = svg.indexOf("<svg");
  const int end = start < 0 ? -1 : svg.indexOf('>', start);
  if (end < 0) return svg;
  QString tag = QString::fromUtf8(svg.mid(start, end - start));
  // The leading white space in the pattern keeps it from matching the end of a longer attribute
  // name such as stroke-width. An attribute that is absent is not added.
  tag.replace(QRegularExpression(QStringLiteral("\\swidth=\"[^\"]*\"")), QStringLiteral(" width=\"%1\"").arg(size.width()));
  tag.replace(QRegularExpression(QStringLiteral("\\sheight=\"[^\"]*\"")), QStringLiteral(" height=\"%1\"").arg(size.height()));
  return svg.left(start) + tag.toUtf8() + svg.mid(end);
}

}  // namespace kestro::ui
