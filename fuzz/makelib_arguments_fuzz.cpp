// The command line of kestro-makelib: the input is the arguments, separated by NUL bytes.
#include "fuzz/arguments_fuzz.h"
#include "tools/makelib/makelib_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestro::makelib;
  const kestro::fuzz::CommandLine line("kestro-makelib", data, size);
  const auto parsed = Parse(line.argc(), line.argv.data());
  const auto* accepted = kestro::fuzz::Accepted(parsed);
  if (accepted == nullptr) return 0;
  const Arguments& a = *accepted;
  // What the run relies on once the arguments are accepted.
  if (a.verify) {
    if (a.deals || a.append || a.force || a.form == "both") kestro::fuzz::Fail("a bad --verify");
    if (a.sample && (*a.sample < 1 || *a.sample > kMaxDeals)) kestro::fuzz::Fail("a bad --sample");
  } else {
    if (!a.deals || *a.deals < 1 || a.first < 1) kestro::fuzz::Fail("a bad --deals or --first");
    if (a.first - 1 > kMaxDeals - *a.deals) kestro::fuzz::Fail("deal numbers beyond the last");
    if (a.form != "bin" && a.form != "asc" && a.form != "zrd" && a.form != "pbn" && a.form != "both")
      kestro::fuzz::Fail("a bad --form");
    if (a.append && a.form == "pbn") kestro::fuzz::Fail("--append with --form pbn");
    if (!a.libraries.empty()) kestro::fuzz::Fail("--library without --verify");
    if (a.force && a.append) kestro::fuzz::Fail("--force with --append");
  }
  if (a.threadsGiven && (a.threads < 1 || a.threads > kestro::kMaxThreads)) kestro::fuzz::Fail("threads out of range");
  if (a.folder.empty()) kestro::fuzz::Fail("an empty folder");
  return 0;
}
