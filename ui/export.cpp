#include "ui/export.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <filesystem>
#include <string_view>

#include "files/atomic_file.h"

namespace kestro::ui {
namespace {

// [LanguageIndex]
const ExportTexts kTexts[2] = {
    {QStringLiteral("Copy"), QStringLiteral("Save as CSV…"), QStringLiteral("Save the picture…"),
     QStringLiteral("Copy the picture"), QStringLiteral("CSV file (*.csv)"), QStringLiteral("PNG image (*.png)"),
     QStringLiteral("SVG picture (*.svg)")},
    {QStringLiteral("コピー"), QStringLiteral("CSV で保存…"), QStringLiteral("図を保存…"),
     QStringLiteral("図をコピー"), QStringLiteral("CSV ファイル (*.csv)"), QStringLiteral("PNG 画像 (*.png)"),
     QStringLiteral("SVG 図 (*.svg)")},
};
const char* const kReplaceTitle[2] = {"Replace the file?", "ファイルを置き換えますか?"};
const char* const kReplaceQuestion[2] = {"%1 already exists.\nDo you want to replace it?",
                                         "%1 はすでにあります.\n置き換えますか?"};
// The words of Qt's file dialog and message boxes.
struct DialogWords {
  const char *lookIn, *fileName, *fileType, *save, *cancel, *yes, *no;
};
const DialogWords kDialogWords[2] = {
    {"Look in:", "File name:", "Files of type:", "Save", "Cancel", "Yes", "No"},
    {"場所:", "ファイル名:", "ファイルの種類:", "保存", "キャンセル", "はい", "いいえ"},
};
const char* const kFailureTitle[2] = {"The file was not written", "ファイルを書けませんでした"};

int Language(int languageIndex) { return languageIndex == 1 ? 1 : 0; }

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

const ExportTexts& ExportText(int languageIndex) { return kTexts[Language(languageIndex)]; }

QString TabSeparated(const TextTable& table) {
  // A tab or line end inside a cell would break the grid; the program's cells hold neither.
  return Joined(
      table, [](const QString& cell) { return QString(cell).replace(QRegularExpression(QStringLiteral("[\t\r\n]")), QStringLiteral(" ")); },
      QLatin1Char('\t'));
}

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

QString FilterSuffix(const QString& filter) {
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
  return match.hasMatch() ? match.captured(1) : QString();
}

ExportDialogs StandardExportDialogs() {
  ExportDialogs dialogs;
  dialogs.chooseSaveFile = [](QWidget* parent, const QString& title, const QString& suggested,
                              const QStringList& filters, int* chosenFilter, int languageIndex) {
    QFileDialog dialog(parent, title, suggested, filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The replace question is asked afterwards, in the program's language, once the
    // suffix is known.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Qt's own words are English unless its translations are loaded, which the
    // program's language toggle does not do: the dialog gets the program's words.
    const DialogWords& words = kDialogWords[Language(languageIndex)];
    dialog.setLabelText(QFileDialog::LookIn, QString::fromUtf8(words.lookIn));
    dialog.setLabelText(QFileDialog::FileName, QString::fromUtf8(words.fileName));
    dialog.setLabelText(QFileDialog::FileType, QString::fromUtf8(words.fileType));
    dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8(words.save));
    dialog.setLabelText(QFileDialog::Reject, QString::fromUtf8(words.cancel));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    if (chosenFilter != nullptr) *chosenFilter = std::max<int>(0, filters.indexOf(dialog.selectedNameFilter()));
    return dialog.selectedFiles().first();
  };
  dialogs.confirmReplace = [](QWidget* parent, const QString& path, int languageIndex) {
    const int language = Language(languageIndex);
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(kReplaceTitle[language]),
                    QString::fromUtf8(kReplaceQuestion[language]).arg(QDir::toNativeSeparators(path)),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QString::fromUtf8(kDialogWords[language].yes));
    box.button(QMessageBox::No)->setText(QString::fromUtf8(kDialogWords[language].no));
    return box.exec() == QMessageBox::Yes;
  };
  dialogs.reportFailure = [](QWidget* parent, const QString& message, int languageIndex) {
    QMessageBox::warning(parent, QString::fromUtf8(kFailureTitle[Language(languageIndex)]), message);
  };
  return dialogs;
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error) {
  const std::filesystem::path target(QFile::encodeName(path).toStdString());
  const Status status = WriteFileAtomically(target, std::string_view(bytes.constData(), bytes.size()));
  if (!status && error != nullptr) *error = QString::fromStdString(status.message());
  return status.ok();
}

QString SaveWithQuestion(QWidget* parent, const ExportDialogs& dialogs, int languageIndex,
                         const SaveRequest& request, const ContentsMaker& contents) {
  if (!dialogs.chooseSaveFile) return {};
  int filter = 0;
  // A window's title names the action without the menus' "…".
  QString title = request.title;
  if (title.endsWith(QChar(0x2026))) title.chop(1);
  QString path =
      dialogs.chooseSaveFile(parent, title.trimmed(), request.suggested, request.filters, &filter, languageIndex);
  if (path.isEmpty()) return {};
  filter = std::clamp<int>(filter, 0, std::max<int>(0, request.filters.size() - 1));
  // A name without a suffix takes the chosen kind's; a known suffix picks its kind.
  const QString suffix = QFileInfo(path).suffix().toLower();
  bool known = false;
  for (int i = 0; i < request.filters.size(); ++i)
    if (!suffix.isEmpty() && FilterSuffix(request.filters[i]) == suffix) {
      filter = i;
      known = true;
    }
  if (!known && !request.filters.isEmpty()) path += QStringLiteral(".") + FilterSuffix(request.filters[filter]);
  if (QFileInfo::exists(path) && !(dialogs.confirmReplace && dialogs.confirmReplace(parent, path, languageIndex)))
    return {};
  QString error;
  const std::optional<QByteArray> bytes = contents(path, filter, &error);
  if (bytes.has_value() && WriteWhole(path, *bytes, &error)) return path;
  if (dialogs.reportFailure) dialogs.reportFailure(parent, error, languageIndex);
  return {};
}

QByteArray PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QByteArray WithPixelSize(const QByteArray& svg, const QSize& size) {
  const int start = svg.indexOf("<svg");
  const int end = start < 0 ? -1 : svg.indexOf('>', start);
  if (end < 0) return svg;
  QString tag = QString::fromUtf8(svg.mid(start, end - start));
  tag.replace(QRegularExpression(QStringLiteral("\\swidth=\"[^\"]*\"")), QStringLiteral(" width=\"%1\"").arg(size.width()));
  tag.replace(QRegularExpression(QStringLiteral("\\sheight=\"[^\"]*\"")), QStringLiteral(" height=\"%1\"").arg(size.height()));
  return svg.left(start) + tag.toUtf8() + svg.mid(end);
}

}  // namespace kestro::ui
