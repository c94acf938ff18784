#include "files/folder_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace kestro {
namespace {

// Open-file-description locks: unlike classic record locks they belong to the open
// file, not to the process, so two locks taken in one process (two windows, a test
// running two programs' steps) exclude each other as two processes would, and closing
// some other descriptor of the file does not drop them. Byte 0 is the run lock, byte 1
// the turn of readers that move results at start-up.
constexpr off_t kRunByte = 0;
constexpr off_t kChangesByte = 1;
// How often a program waiting for the folder asks for it again.
constexpr std::chrono::milliseconds kWaitStep{50};

bool SetLock(int fd, short type, off_t byte, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  while (true) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

FolderLock::~FolderLock() { Release(); }

std::string FolderLockHolder(const std::filesystem::path& folder) {
  std::ifstream file(folder / kFolderLockFile);
  long long pid = 0;
  std::string program;
  if (file >> pid >> program && pid > 0) return program + " (process " + std::to_string(pid) + ")";
  return "another KestroPlay program";
}

Status FolderLock::Acquire(const std::filesystem::path& folder, FolderLockKind kind, const std::string& program,
                           bool wait, const std::function<void(const std::string&)>& onWait,
                           const std::atomic<bool>* stop) {
  Release();
  busy_ = false;
  const std::filesystem::path path = folder / kFolderLockFile;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return Status::Error("Cannot open " + path.string() + ": " + std::strerror(errno));
  const short type = kind == FolderLockKind::kExclusive ? F_WRLCK : F_RDLCK;
  if (!SetLock(fd, type, kRunByte, false)) {
    const int error = errno;
    // A file system that keeps no locks (some network shares): the run goes on as the
    // folder's only program, which is all such a folder can promise.
    if (error == ENOLCK || error == EINVAL || error == EOPNOTSUPP) {
      fd_ = fd;
      return Status::Ok();
    }
    if (error != EAGAIN && error != EACCES) {
      ::close(fd);
      return Status::Error("Cannot lock " + path.string() + ": " + std::strerror(error));
    }
    const std::string message = FolderLockHolder(folder) + " is using the results in " +
                                (folder / "DataFiles").string();
    if (!wait) {
      ::close(fd);
      busy_ = true;
      return Status::Error(message + "; wait until it ends, or add --wait to wait for it");
    }
    if (onWait) onWait("waiting: " + message);
    // Asked again and again rather than waited for in the kernel, so that a stop is
    // heard while waiting: a signal handler lets the kernel's wait go on.
    while (!SetLock(fd, type, kRunByte, false)) {
      const int waitError = errno;
      if (waitError != EAGAIN && waitError != EACCES) {
        ::close(fd);
        return Status::Error("Cannot lock " + path.string() + ": " + std::strerror(waitError));
      }
      if (stop != nullptr && stop->load()) {
        ::close(fd);
        return Status::Error("stopped while waiting: " + message);
      }
      std::this_thread::sleep_for(kWaitStep);
    }
  }
  fd_ = fd;
  // The holder's name for a program refused later. A reader overwrites another
  // reader's: either one names a program in the way.
  std::ostringstream text;
  text << ::getpid() << " " << (program.empty() ? std::string("KestroPlay") : program) << "\n";
  const std::string line = text.str();
  if (::ftruncate(fd_, 0) == 0) (void)!::pwrite(fd_, line.data(), line.size(), 0);
  return Status::Ok();
}

void FolderLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // drops both bytes' locks
  fd_ = -1;
}

void FolderLock::BeginChanges() {
  if (fd_ >= 0) SetLock(fd_, F_WRLCK, kChangesByte, true);
}

void FolderLock::EndChanges() {
  if (fd_ >= 0) SetLock(fd_, F_UNLCK, kChangesByte, false);
}

}  // namespace kestro
