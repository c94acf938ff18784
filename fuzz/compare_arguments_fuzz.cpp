// The command line of kestro-compare: the input is the arguments, separated by NUL bytes.
#include "fuzz/arguments_fuzz.h"
#include "tools/compare/compare_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kestro::fuzz::CommandLine line("kestro-compare", data, size);
  const auto parsed = kestro::ParseCompareArguments(line.argc(), line.argv.data());
  const auto* accepted = kestro::fuzz::Accepted(parsed);
  if (accepted == nullptr) return 0;
  const kestro::CompareArguments& arguments = *accepted;
  if (arguments.threads < 1 || arguments.threads > kestro::kMaxThreads) kestro::fuzz::Fail("threads out of range");
  if (arguments.deals && *arguments.deals < 0) kestro::fuzz::Fail("negative deals");
  if (arguments.counts.Counts().empty()) kestro::fuzz::Fail("no count accepted");
  if (arguments.writeTallies && !arguments.counts.AnyCombination() && arguments.counts.user.empty())
    kestro::fuzz::Fail("tallies without combinations");
  return 0;
}
