// The command line of kestro-decide: the input is the arguments, separated by NUL bytes.
#include "fuzz/arguments_fuzz.h"
#include "tools/decide/decide_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kestro::fuzz::CommandLine line("kestro-decide", data, size);
  const auto parsed = kestro::ParseDecideArguments(line.argc(), line.argv.data());
  const auto* accepted = kestro::fuzz::Accepted(parsed);
  if (accepted == nullptr) return 0;
  const kestro::DecideArguments& a = *accepted;
  if (a.threads < 1 || a.threads > kestro::kMaxThreads) kestro::fuzz::Fail("threads out of range");
  if (a.replicates < 0 || a.replicates > kestro::kMaxReplicates) kestro::fuzz::Fail("replicates out of range");
  if (a.scorings.empty() || a.vulnerabilities.empty()) kestro::fuzz::Fail("nothing to weigh");
  if (a.counts.Counts().empty() && a.userCounts.empty()) kestro::fuzz::Fail("no count accepted");
  return 0;
}
