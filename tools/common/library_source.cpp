#include "tools/common/library_source.h"

#include <filesystem>
#include <system_error>

#include "library/library_choice.h"

namespace kestro::tools {

Status OpenLibrarySource(const Tool& tool, const std::string& folderText, const std::vector<std::string>& libraries,
                         const LibraryReading& reading, AnalysisSource& source) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::absolute(folderText, error);
  source.folder = folder;
  source.libraryReading = reading;
  std::vector<std::string> files = libraries;
  if (files.empty()) {
    if (error || !std::filesystem::is_directory(folder, error))
      return Status::Error("the folder " + folderText + " does not exist");
    source.library = ChooseLibraryAtStartup(folder);
    if (!source.library.found)
      return Status::Error(LibraryNotFoundText(folder, source.library));
    // Copies left out or skips refused: the folder's library is read as library files are.
    if (reading.distinct || reading.strict) files.push_back((folder / source.library.libraryPath).string());
  }
  if (files.empty()) return Status::Ok();
  for (const std::string& name : files) source.libraryFiles.push_back(std::filesystem::absolute(name, error));
  DealSource deals;
  Status status = deals.Open(source.libraryFiles, source.libraryReading);
  int64_t count = 0;
  if (status) status = deals.CountDeals(count);
  if (!status) return status;
  if (const std::string account = deals.AccountText(); !account.empty()) tool.Say(account);
  source.library.found = true;
  source.library.dealCount = count;
  source.library.libraryPath = files.front();
  if (files.size() > 1) source.library.libraryPath += " and " + std::to_string(files.size() - 1) + " more files";
  return Status::Ok();
}

}  // namespace kestro::tools
