// Small helpers for tests that work on files: a scratch folder per test, whole-file
// reads and writes, and a program folder holding a copy of a fixture library.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kestro_test {

namespace fs = std::filesystem;

inline fs::path TestData(const std::string& name) { return fs::path(KESTRO_TEST_DATA) / name; }

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

inline std::set<std::string> FileNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The files of a data folder a program ran in, without its lock file: every program
// that writes the folder leaves that file, which holds no result.
inline std::set<std::string> ResultFileNames(const fs::path& folder) {
  std::set<std::string> names = FileNames(folder);
  names.erase("Kestro.lock");
  return names;
}

// A fresh, empty folder named after the running test, removed again at the end.
class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = fs::temp_directory_path() / ("kestro-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const fs::path& path() const { return path_; }
  // A subfolder made on demand, for tests that need several program folders.
  fs::path Sub(const std::string& name) const {
    fs::create_directories(path_ / name);
    return path_ / name;
  }

 private:
  fs::path path_;
};

// Copies a fixture into a program folder as Library.bin or Library.asc.
inline void InstallLibrary(const fs::path& folder, const std::string& fixture) {
  const std::string extension = fs::path(fixture).extension().string();
  fs::copy_file(TestData(fixture), folder / ("Library" + extension), fs::copy_options::overwrite_existing);
}

// A library of the fixture's records repeated until it holds at least `deals` deals.
inline void InstallRepeatedLibrary(const fs::path& folder, const std::string& fixture, int deals,
                                   int recordLength) {
  const std::string records = ReadBytes(TestData(fixture));
  const int perCopy = static_cast<int>(records.size()) / recordLength;
  std::string library;
  for (int done = 0; done < deals; done += perCopy) library += records;
  WriteBytes(folder / ("Library" + fs::path(fixture).extension().string()), library);
}

}  // namespace kestro_test
