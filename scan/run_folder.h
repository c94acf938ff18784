// Taking a program folder for one run of a program: its data folder, the folder's lock
// for the whole run (one writer at a time, readers beside each other), and the removal
// of the temporary files a killed program left there.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "files/folder_lock.h"
#include "base/status.h"

namespace kestro {

// program names the caller in the lock file ("kestro-scan"), for the message of a
// program refused later. See FolderLock::Acquire for wait, onWait and stop.
Status TakeProgramFolder(const std::filesystem::path& folder, FolderLock& lock, FolderLockKind kind,
                         const std::string& program, bool wait,
                         const std::function<void(const std::string&)>& onWait = nullptr,
                         const std::atomic<bool>* stop = nullptr);

}  // namespace kestro
