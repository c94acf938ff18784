// The command line of kestro-scan: the input is the arguments, separated by NUL bytes.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/scan/scan_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kestro::fuzz::CommandLine line("kestro-scan", data, size);
  const kestro::ScanArguments parsed = kestro::ParseScanArguments(line.argc(), line.argv.data());
  if (parsed.help && !parsed.error.empty()) kestro::fuzz::Fail("help and an error at once");
  if (!parsed.help && parsed.error.empty() && parsed.deals && *parsed.deals < 0) kestro::fuzz::Fail("negative deals");
  return 0;
}
