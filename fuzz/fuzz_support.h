// Helpers shared by the fuzz targets: a scratch folder of the process for the files
// that the readers under test open, and a way to write an input there as a file.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kestro::fuzz {

// A folder of this process, made on first use and removed at exit. It lies in the
// system's temporary folder (TMPDIR), so a fast RAM-backed one keeps fuzzing fast.
inline const std::filesystem::path& ScratchFolder() {
  // Never destroyed, so the clean-up at exit can still use it.
  static const std::filesystem::path* folder = [] {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "kestro-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    std::filesystem::create_directories(std::filesystem::path(pattern) / "DataFiles", error);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return new std::filesystem::path(pattern);
  }();
  return *folder;
}

inline void WriteInputFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::perror(path.c_str());
    std::abort();
  }
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

// A command line made of an input: the program's name, then the input's NUL-separated
// parts (at most 31), with argv pointing into arguments.
struct CommandLine {
  std::vector<std::string> arguments;
  std::vector<const char*> argv;

  CommandLine(const char* program, const uint8_t* data, size_t size) : arguments{program} {
    std::string current;
    for (size_t i = 0; i < size && arguments.size() < 32; ++i) {
      if (data[i] == 0) {
        arguments.push_back(std::move(current));
        current.clear();
      } else {
        current += static_cast<char>(data[i]);
      }
    }
    if (!current.empty()) arguments.push_back(std::move(current));
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
  }
  CommandLine(const CommandLine&) = delete;  // argv points into arguments
  CommandLine& operator=(const CommandLine&) = delete;
  int argc() const { return static_cast<int>(arguments.size()); }
};

// Stops the run with a message: a property of the reader under test does not hold.
[[noreturn]] inline void Fail(std::string_view what) {
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace kestro::fuzz
