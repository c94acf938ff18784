// The command line of kestro-convert: the input is the arguments, separated by NUL bytes.
#include "fuzz/arguments_fuzz.h"
#include "tools/convert/convert_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kestro::fuzz::CommandLine line("kestro-convert", data, size);
  // parsed has to stay alive to the end, since accepted points into it.
  const auto parsed = kestro::convert::Parse(line.argc(), line.argv.data());
  const auto* accepted = kestro::fuzz::Accepted(parsed);
  if (accepted == nullptr) return 0;
  const kestro::convert::Arguments& arguments = *accepted;
  // A checksum run may go without an output, but an input is needed either way.
  if (arguments.inputs.empty() || (!arguments.checksum && arguments.output.empty()))
    kestro::fuzz::Fail("accepted without an input and an output");
  // Both ends of the range are allowed: 1 and kMaxThreads pass.
  if (arguments.threads < 1 || arguments.threads > kestro::kMaxThreads) kestro::fuzz::Fail("threads out of range");
  return 0;
}
