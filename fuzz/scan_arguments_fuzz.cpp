// The command line of kestro-scan: the input is the arguments, separated by NUL bytes.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/scan_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments{"kestro-scan"};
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
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  const kestro::ScanArguments parsed = kestro::ParseScanArguments(static_cast<int>(arguments.size()), argv.data());
  if (parsed.help && !parsed.error.empty()) kestro::fuzz::Fail("help and an error at once");
  if (!parsed.help && parsed.error.empty() && parsed.deals && *parsed.deals < 0) kestro::fuzz::Fail("negative deals");
  return 0;
}
