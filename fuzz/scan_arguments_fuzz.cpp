// The command line of kestro-scan: the input is the arguments, separated by NUL bytes.
#include "fuzz/arguments_fuzz.h"
#include "tools/scan/scan_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kestro::fuzz::CommandLine line("kestro-scan", data, size);
  const auto parsed = kestro::ParseScanArguments(line.argc(), line.argv.data());
  const auto* accepted = kestro::fuzz::Accepted(parsed);
  if (accepted == nullptr) return 0;
  const kestro::ScanArguments& arguments = *accepted;
  if (arguments.deals && *arguments.deals < 0) kestro::fuzz::Fail("negative deals");
  if (arguments.threads < 1 || arguments.threads > kestro::kMaxThreads) kestro::fuzz::Fail("threads out of range");
  if (arguments.textForm && !arguments.libraries.empty()) kestro::fuzz::Fail("--form asc with --library");
  return 0;
}
