// The command line of kestro-query: the input is the arguments, separated by NUL bytes.
#include "fuzz/arguments_fuzz.h"
#include "tools/query/query_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kestro::fuzz::CommandLine line("kestro-query", data, size);
  const auto parsed = kestro::query::Parse(line.argc(), line.argv.data());
  const auto* accepted = kestro::fuzz::Accepted(parsed);
  if (accepted == nullptr) return 0;
  const kestro::query::Arguments& a = *accepted;
  if (a.file.empty()) kestro::fuzz::Fail("accepted without an input file");
  if (a.threads < 1 || a.threads > kestro::kMaxThreads) kestro::fuzz::Fail("threads out of range");
  return 0;
}
