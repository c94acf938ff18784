#include "ui/main/scratch_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kestro::ui {
namespace {

// Copies the folder's files and subfolders (results kept before the folder became
// read-only) into target.
bool CopyTree(const QString& source, const QString& target) {
  if (!QDir().mkpath(target)) return false;
  const QDir from(source);
  for (const QFileInfo& entry : from.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
    const QString to = QDir(target).filePath(entry.fileName());
    if (entry.isDir() ? !CopyTree(entry.filePath(), to) : !QFile::copy(entry.filePath(), to)) return false;
  }
  return true;
}

}  // namespace

QString ScratchFolder::Prepare(const WorkFolder& work) {
  const QString folder = QString::fromStdString(work.folder.string());
  dir_.reset();
  if (!work.readOnly) return folder;
  auto dir = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("kestroplay-XXXXXX")));
  if (!dir->isValid()) return folder;
  const QDir library(folder);
  // The library is linked, not copied: it can be large, and it is only read.
  for (const QString& name : {QStringLiteral("Library.bin"), QStringLiteral("Library.asc")}) {
    if (QFileInfo::exists(library.filePath(name)) && !QFile::link(library.filePath(name), dir->filePath(name))) return folder;
  }
  if (QFileInfo(library.filePath(QStringLiteral("DataFiles"))).isDir() &&
      !CopyTree(library.filePath(QStringLiteral("DataFiles")), dir->filePath(QStringLiteral("DataFiles"))))
    return folder;
  if (QFileInfo::exists(library.filePath(QStringLiteral("KestroPlay.txt"))) &&
      !QFile::copy(library.filePath(QStringLiteral("KestroPlay.txt")), dir->filePath(QStringLiteral("KestroPlay.txt"))))
    return folder;
  dir_ = std::move(dir);
  return dir_->path();
}

}  // namespace kestro::ui
