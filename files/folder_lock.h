// One writer at a time in a program folder. Every program that writes DataFiles holds
// an exclusive lock on DataFiles/Kestro.lock for its whole run; a program that only
// reads the results holds a shared one, so readers run side by side but never beside
// a writer. The kernel releases the lock when the process ends, however it ends, so a
// killed run never leaves the folder locked.
//
// The lock file holds the process number and the name of the program that took the
// lock last, so that a program refused can name the one in its way.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

#include "base/status.h"

namespace kestro {

inline const char kFolderLockFile[] = "DataFiles/Kestro.lock";

enum class FolderLockKind { kExclusive, kShared };

class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock of the program folder (DataFiles must exist). Without wait, a lock
  // held by another program is refused at once: the message names that program, and
  // busy() says it was in the way rather than a file that cannot be opened. With wait,
  // onWait (when given) hears the same message once, and the call returns when the
  // other program has ended, or refused when stop (when given) is raised meanwhile
  // (Ctrl-C while waiting).
  Status Acquire(const std::filesystem::path& folder, FolderLockKind kind, const std::string& program, bool wait,
                 const std::function<void(const std::string&)>& onWait = nullptr,
                 const std::atomic<bool>* stop = nullptr);
  void Release();

  bool held() const { return fd_ >= 0; }
  bool busy() const { return busy_; }

  // While results are moved at start-up, readers of the folder take turns: a reader
  // holds this as well, so two readers starting together never move the same files.
  // Writers need not: their exclusive lock already keeps every other program out.
  void BeginChanges();
  void EndChanges();

 private:
  int fd_ = -1;
  bool busy_ = false;
};

// "kestro-scan (process 1234)", from the lock file; a plain description when the file
// names no program.
std::string FolderLockHolder(const std::filesystem::path& folder);

}  // namespace kestro
