// The command line of kestro-simulate: the input is the arguments, separated by NUL bytes.
#include "fuzz/arguments_fuzz.h"
#include "tools/simulate/simulate_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kestro::fuzz::CommandLine line("kestro-simulate", data, size);
  const auto parsed = kestro::simulate::Parse(line.argc(), line.argv.data());
  const auto* accepted = kestro::fuzz::Accepted(parsed);
  if (accepted == nullptr) return 0;
  const kestro::simulate::Arguments& a = *accepted;
  if (a.file.empty()) kestro::fuzz::Fail("accepted without an input file");
  if (a.threads < 1 || a.threads > kestro::kMaxThreads) kestro::fuzz::Fail("threads out of range");
  if (a.deals && (*a.deals < 1 || *a.deals > kestro::simulate::kMaxDeals)) kestro::fuzz::Fail("deals out of range");
  if ((a.append || a.force) && a.keep.empty()) kestro::fuzz::Fail("--append or --force without --keep");
  if (a.append && a.force) kestro::fuzz::Fail("--append with --force");
  return 0;
}
