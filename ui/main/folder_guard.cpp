/*
 * Handles two disturbances of the results folder: another program holding it, and the library file
 * changing while the window is open. TakeFolderForWindow tries for the lock until it has it, the
 * user gives up or another error occurs. CatchLibraryChange resettles the results after a change,
 * updates the window and tells the user; SwitchFormInWindow ends in the same path after changing
 * the library's form. The text functions only return wording and leave the showing to their
 * callers.
 */
#include "ui/main/folder_guard.h"

#include <QMessageBox>
#include <QPushButton>

#include "scan/library_watch.h"
#include "scan/run_files.h"
#include "scan/run_folder.h"
#include "tally/tally_coverage.h"
#include "ui/main/main_window.h"

namespace kestro::ui {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The question used when the caller supplies none. It blocks until answered, and Esc counts as
// Close, so it returns false.
bool AskWithMessageBox(QWidget* parent, const QString& text, Language language) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("KestroPlay"), text, QMessageBox::Retry | QMessageBox::Close,
                  parent);
  // Only the wording changes, to follow the program's language; the button keeps its identity, so
  // exec still returns Retry for it.
  box.button(QMessageBox::Retry)->setText(language == Language::kEnglish ? QStringLiteral("Try again") : QStringLiteral("再試行"));
  box.button(QMessageBox::Close)->setText(language == Language::kEnglish ? QStringLiteral("Close") : QStringLiteral("閉じる"));
  box.setDefaultButton(QMessageBox::Retry);
  return box.exec() == QMessageBox::Retry;
}

}  // namespace

// Both names go in through one arg call, so a percent sign with a digit in the holder's name is
// not replaced by the folder.
QString FolderInUseText(const std::string& holder, const std::string& folder, Language language) {
  return (language == Language::kEnglish ? QStringLiteral("%1 is using the results in %2. Only one program at a time may write "
                                         "them: wait until it ends (or close it), then try again.")
                        : QStringLiteral("%1 が %2 の結果を使っています。結果を書き込めるプログラムは一度に一つだけ"
                                         "です。それが終わるのを待って (または閉じて) から, もう一度試して下さい。"))
      .arg(FromUtf8(holder), FromUtf8(folder));
}

QString ResultsNotMovedText(const std::string& failure, Language language) {
  return (language == Language::kEnglish ? QStringLiteral("The results of another library could not be moved aside (%1): nothing "
                                         "can be scanned or shown until they are. End the program and start it "
                                         "again once the folder accepts them.")
                        : QStringLiteral("別のライブラリの結果を移せませんでした (%1)。移せるまでは, 調べることも"
                                         "表示することもできません。プログラムを終了し, フォルダーが使えるように"
                                         "なってから起動し直して下さい。"))
      .arg(FromUtf8(failure));
}

// Returns true with the folder taken, or false with the reason in message. After a retry that
// succeeds, message still holds the earlier question, so it means something only when the result
// is false.
bool TakeFolderForWindow(FolderLock& lock, const std::filesystem::path& folder, Language language, QWidget* parent,
                         const FolderInUseQuestion& ask, QString& message) {
  while (true) {
    const Status taken = TakeProgramFolder(folder, lock, FolderLockKind::kExclusive, "KestroPlay", false);
    if (taken) return true;
    // Any failure other than a busy folder is reported at once, without offering another try.
    if (!lock.busy()) {
      message = FromUtf8(taken.message());
      return false;
    }
    // Read anew on each round, as a different program may hold the folder by then.
    message = FolderInUseText(FolderLockHolder(folder), (folder / "DataFiles").string(), language);
    const bool again = ask ? ask(message) : AskWithMessageBox(parent, message, language);
    if (!again) return false;
  }
}

// Returns true when the caller should not go on with the scan or display that was asked for. If a
// library of 1000 deals now holds 1500 and its old results were set aside, the user gets two
// sentences and the result is true. If it changed but still holds 1000 and no results moved or
// failed to move, there is no message and the result is false.
bool CatchLibraryChange(MainWindow& window) {
  RunState& run = window.run();
  if (!LibraryChangedSinceCount(run)) return false;
  // Has to be read before ResettleLibrary, which works on run and may replace the count.
  const int64_t before = run.library.dealCount;
  const StartupNotes notes = ResettleLibrary(run);
  const Language language = window.ui().language;
  const bool recounted = run.library.dealCount != before;
  // With the count unchanged, the number in the deal box is left alone.
  if (recounted) window.SetDealBox(run.library.dealCount);
  window.UpdateButtons();
  QStringList lines;
  if (recounted)
    lines << (language == Language::kEnglish ? QStringLiteral("%1 has changed: it holds %2 deals now, and the deal box says so. "
                                             "Press Start to scan it.")
                            : QStringLiteral("%1 が変わりました。今は %2 ハンドあり, 調べるハンドの個数もそう直し"
                                             "ました。開始を押すと調べます。"))
                   .arg(FromUtf8(run.library.libraryPath), QString::number(run.library.dealCount));
  if (notes.setAside)
    lines << (language == Language::kEnglish ? QStringLiteral("The results of the other library went to %1.")
                            : QStringLiteral("別のライブラリの結果は %1 に移しました。"))
                 .arg(FromUtf8(notes.setAside->folder));
  if (notes.restored)
    lines << (language == Language::kEnglish ? QStringLiteral("This library's results came back from %1.")
                            : QStringLiteral("このライブラリの結果を %1 から戻しました。"))
                 .arg(FromUtf8(*notes.restored));
  // Besides telling the user, this blocks scans in the window, as the results still in the folder
  // belong to another library.
  if (!notes.failure.empty()) {
    lines << ResultsNotMovedText(notes.failure, language);
    window.RefuseScans();
  }
  // Everything goes into a single message, so that no sentence replaces an earlier one.
  if (!lines.isEmpty()) window.ShowMessage(lines.join(QLatin1Char(' ')));
  // A file of as many deals whose results stay as they were is scanned (or shown) as
  // asked; when results moved, the user reads of it first.
  return recounted || !notes.failure.empty() || notes.setAside || notes.restored;
}

void SwitchFormInWindow(MainWindow& window) {
  RunState& run = window.run();
  // Files opened from the menu have no other form to switch to.
  if (!run.libraryFiles.empty()) return;
  // If the form was not switched, the label and the count stay as they are.
  if (!SwitchLibraryForm(run.folder, run.library)) return;
  // The name with one blank before it (and, unlike at start-up, none after it).
  window.SetLibraryLabel(QStringLiteral(" ") + FromUtf8(run.library.libraryPath));
  // Another form is another file: its count, and perhaps other deals.
  run.countedStamp.reset();
  // The stamp has to be cleared before this, because the call begins by asking whether the library
  // changed since it was counted. Its result is not needed: no scan or display is waiting here.
  CatchLibraryChange(window);
}

// Gives an empty string when there is no coverage to read or when the tally is complete, so an
// empty result means there is nothing to say. With 500 of 1000 deals covered, it says that the
// file counts deals 1 to 500 of 1000 only.
QString PartialTallyMessage(const RunState& run, Language language) {
  const std::optional<TallyCoverage> coverage = TallyCoverageOf(run.folder, run.optionNames.resultKey);
  if (!coverage || !coverage->Partial()) return QString();
  return (language == Language::kEnglish ? QStringLiteral("DataFiles/%1.dat counts deals 1 to %2 of %3 only.")
                        : QStringLiteral("DataFiles/%1.dat はハンド 1 から %2 まで (全 %3 ハンド中) しか数えていません。"))
      .arg(FromUtf8(run.optionNames.resultKey), QString::number(coverage->coveredDeals),
           QString::number(coverage->libraryDeals));
}

}  // namespace kestro::ui
