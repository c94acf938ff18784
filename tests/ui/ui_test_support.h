// Program folders for the window tests. The program refuses to start from a folder
// whose path holds "tmp" or "zip", so they are made beside the test program (or in the
// home folder when the build itself lies under such a path), never in /tmp.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtTest>
#include <filesystem>

#include "base/interface_language.h"
#include "scan/scan_driver.h"
#include "ui/shared/comment_topic.h"
#include "ui/main/startup_checks.h"

namespace kestro::test {

inline QString TestDataPath(const QString& name) { return QStringLiteral(KESTRO_TEST_DATA "/") + name; }
inline QString SampleLibraryPath() { return QStringLiteral(KESTRO_TEST_DATA "/../../sample/Library.bin"); }

// A fresh empty folder, removed when the object goes.
class ProgramFolder {
 public:
  explicit ProgramFolder(const QString& subfolder = QString()) {
    QString base = QCoreApplication::applicationDirPath();
    if (ui::IsArchiveOrTemporaryFolder(base)) base = QDir::homePath();
    static int counter = 0;
    root_ = QDir(base).filePath(QStringLiteral("kestro-ui-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter));
    QDir(root_).removeRecursively();
    path_ = subfolder.isEmpty() ? root_ : QDir(root_).filePath(subfolder);
    QDir().mkpath(path_);
  }
  ~ProgramFolder() { QDir(root_).removeRecursively(); }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  const QString& path() const { return path_; }
  std::filesystem::path fsPath() const { return std::filesystem::path(path_.toStdString()); }
  QString file(const QString& name) const { return QDir(path_).filePath(name); }
  bool exists(const QString& name) const { return QFile::exists(file(name)); }

  void CopyIn(const QString& source, const QString& name) const {
    QFile::remove(file(name));
    QVERIFY2(QFile::copy(source, file(name)), qPrintable(source));
  }
  // The first deals of the sample library as Library.bin.
  void WriteSampleDeals(int deals) const {
    QFile in(SampleLibraryPath());
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.read(qint64{26} * deals);
    QCOMPARE(bytes.size(), 26 * deals);
    QFile out(file(QStringLiteral("Library.bin")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }

 private:
  QString root_, path_;
};

// The language and the comment topic of a number in a table of cases: 0 English, 1
// Japanese; topic 1 the table, 2 the probability graph, 3 the HCP graph.
inline Language LanguageNumbered(int number) { return number == 1 ? Language::kJapanese : Language::kEnglish; }
inline ui::CommentTopic TopicNumbered(int number) { return static_cast<ui::CommentTopic>(number - 1); }
constexpr Language kBothLanguages[] = {Language::kEnglish, Language::kJapanese};
constexpr ui::CommentTopic kEveryCommentTopic[] = {ui::CommentTopic::kTable, ui::CommentTopic::kProbabilityGraph,
                                                   ui::CommentTopic::kHcpGraph};

// Scan hooks that do nothing: the reference scans run without windows.
using NullHooks = SilentScanHooks;

}  // namespace kestro::test
