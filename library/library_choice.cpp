#include "library/library_choice.h"

#include <system_error>

#include "files/file_kind.h"
#include "library/deal.h"

namespace kestro {
namespace {

constexpr char kBinaryName[] = "Library.bin";
constexpr char kTextName[] = "Library.asc";

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

void SetForm(LibraryChoice& choice, bool binary) {
  choice.libraryPath = binary ? kBinaryName : kTextName;
  choice.recordLength = binary ? kBinaryRecordLength : kTextRecordLength;
  choice.libraryKind = binary ? 1 : 0;
}

}  // namespace

LibraryChoice ChooseLibraryAtStartup(const std::filesystem::path& folder) {
  LibraryChoice choice;
  bool binary = true;
  if (!IsFile(folder / kBinaryName)) binary = false;
  if (!binary && !IsFile(folder / kTextName)) binary = true;
  SetForm(choice, binary);
  const std::filesystem::path path = folder / choice.libraryPath;
  if (!IsFile(path)) return choice;
  choice.found = true;
  RecountLibrary(folder, choice);
  return choice;
}

std::string LibraryNotFoundText(const std::filesystem::path& folder, const LibraryChoice& choice) {
  for (const char* name : {kBinaryName, kTextName})
    if (std::string notAFile = NotARegularFileText(folder / name); !notAFile.empty()) return notAFile;
  return "Library File \"" + choice.libraryPath + "\" is not found in " + folder.string();
}

void RecountLibrary(const std::filesystem::path& folder, LibraryChoice& choice) {
  std::error_code error;
  const auto size = std::filesystem::file_size(folder / choice.libraryPath, error);
  choice.dealCount = error ? 0 : static_cast<int64_t>(size / static_cast<uintmax_t>(choice.recordLength));
}

bool SwitchLibraryForm(const std::filesystem::path& folder, LibraryChoice& choice) {
  bool toBinary;
  if (choice.libraryPath == kBinaryName) {
    toBinary = false;
  } else if (choice.libraryPath == kTextName) {
    toBinary = true;
  } else {
    return false;
  }
  if (!IsFile(folder / (toBinary ? kBinaryName : kTextName))) return false;
  SetForm(choice, toBinary);
  return true;
}

}  // namespace kestro
