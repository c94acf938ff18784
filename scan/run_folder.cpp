#include "scan/run_folder.h"

#include "files/temporary_file.h"
#include "scan/run_files.h"
#include "scan/scan_driver.h"
#include "tally/result_files.h"

namespace kestro {

Status TakeProgramFolder(const std::filesystem::path& folder, FolderLock& lock, FolderLockKind kind,
                         const std::string& program, bool wait,
                         const std::function<void(const std::string&)>& onWait,
                         const std::atomic<bool>* stop) {
  Status status = CreateDataFolder(folder);
  if (!status) return status;
  status = lock.Acquire(folder, kind, program, wait, onWait, stop);
  if (!status) return status;
  // Whoever wrote them has ended: a temporary file still being written is locked.
  RemoveAbandonedTemporaries(folder);
  RemoveAbandonedTemporaries(folder / kDataFolder);
  return Status::Ok();
}

}  // namespace kestro
