#include "library/work_folder.h"

#include <unistd.h>

#include <system_error>

namespace kestro {
namespace fs = std::filesystem;
namespace {

constexpr const char* kLibraryNames[] = {"Library.bin", "Library.asc"};

bool HasLibrary(const fs::path& folder) {
  std::error_code error;
  for (const char* name : kLibraryNames)
    if (fs::is_regular_file(folder / name, error)) return true;
  return false;
}

bool Writable(const fs::path& path) { return ::access(path.c_str(), W_OK) == 0; }

// No folder the program may write holds a library: work on the first library it can
// read, keeping nothing. Without one, the program stays in the user's folder, where the
// library is then reported missing.
WorkFolder ReadOnlyOnALibrary(WorkFolder work, const fs::path& programFolder, const fs::path& dataFolder,
                              const std::string& reason) {
  work.status = Status::Error(reason);
  work.wanted = work.folder;
  for (const fs::path& source : {programFolder, dataFolder}) {
    if (source.empty() || !HasLibrary(source)) continue;
    work.folder = source;
    work.userFolder = false;
    work.copiedLibrary = false;
    work.readOnly = true;
    break;
  }
  return work;
}

}  // namespace

fs::path InstalledDataFolder(const fs::path& programFolder, const fs::path& relativeDataFolder) {
  std::error_code error;
  const fs::path folder = (programFolder / relativeDataFolder).lexically_normal();
  return fs::is_directory(folder, error) ? folder : fs::path();
}

bool CanHoldResults(const fs::path& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error) || ::access(folder.c_str(), W_OK | X_OK) != 0) return false;
  const fs::path data = folder / "DataFiles";
  if (fs::exists(fs::symlink_status(data, error)) && (!fs::is_directory(data, error) || ::access(data.c_str(), W_OK | X_OK) != 0))
    return false;
  const fs::path summary = folder / "KestroPlay.txt";
  return !fs::exists(fs::symlink_status(summary, error)) || Writable(summary);
}

fs::path UserDataFolder(const std::string& xdgDataHome, const std::string& home) {
  if (!xdgDataHome.empty() && fs::path(xdgDataHome).is_absolute()) return fs::path(xdgDataHome) / "KestroPlay";
  if (!home.empty()) return fs::path(home) / ".local" / "share" / "KestroPlay";
  return {};
}

WorkFolder ChooseWorkFolder(const fs::path& programFolder, const fs::path& dataFolder, const std::string& xdgDataHome,
                            const std::string& home) {
  WorkFolder work;
  work.folder = programFolder;
  work.pages = programFolder / "pages";
  std::error_code error;
  if (!dataFolder.empty() && !fs::is_directory(work.pages, error)) work.pages = dataFolder / "pages";
  if (dataFolder.empty() && CanHoldResults(programFolder)) return work;

  const fs::path user = UserDataFolder(xdgDataHome, home);
  if (user.empty())
    return ReadOnlyOnALibrary(work, programFolder, dataFolder,
                              "The program's folder " + programFolder.string() +
                                  " cannot hold DataFiles, and neither XDG_DATA_HOME nor HOME names a folder for them");
  work.folder = user;
  work.userFolder = true;
  // The reason of a failed creation is kept apart: the test that follows would
  // overwrite it with "no such file".
  std::error_code made;
  fs::create_directories(user, made);
  if (!fs::is_directory(user, error))
    return ReadOnlyOnALibrary(work, programFolder, dataFolder,
                              "Cannot create the folder " + user.string() + ": " +
                                  (made ? made.message() : std::string("something else is in its place")));
  if (!HasLibrary(user)) {
    // The library beside the program (a read-only folder that holds one), else the sample.
    for (const fs::path& source : {programFolder, dataFolder}) {
      if (source.empty() || !HasLibrary(source)) continue;
      for (const char* name : kLibraryNames) {
        if (!fs::is_regular_file(source / name, error)) continue;
        // Copied under a temporary name and renamed, so a cut-short copy is never taken
        // for a library.
        const fs::path part = user / (std::string(name) + ".part");
        std::error_code copied;
        fs::copy_file(source / name, part, fs::copy_options::overwrite_existing, copied);
        if (!copied) fs::rename(part, user / name, copied);
        if (copied) {
          fs::remove(part, error);
          return ReadOnlyOnALibrary(work, programFolder, dataFolder,
                                    "Cannot copy " + (source / name).string() + " to " + user.string() + ": " +
                                        copied.message());
        }
        work.copiedLibrary = true;
      }
      break;
    }
  }
  if (!CanHoldResults(user)) {
    work.status = Status::Error("Cannot write the results (DataFiles, KestroPlay.txt) in the folder " + user.string());
    work.readOnly = HasLibrary(user);
    work.wanted = user;
  }
  return work;
}

}  // namespace kestro
