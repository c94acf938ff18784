// A read-only run: the library lies in a folder that cannot hold the results (the
// installation, or a user's folder that cannot be written). The program then works in
// a private scratch folder that links the library and copies the results already kept
// beside it, so scans, tables and graphs work as usual and nothing is written next to
// the library; what the run writes goes when the program ends.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "library/work_folder.h"

namespace kestro::ui {

class ScratchFolder {
 public:
  // The folder to work in: work.folder, or for a read-only run a scratch folder made
  // for it (work.folder itself when no scratch folder can be made).
  QString Prepare(const WorkFolder& work);
  // Whether the run works in a scratch folder.
  bool active() const { return dir_ != nullptr; }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace kestro::ui
