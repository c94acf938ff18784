// What the fuzz targets of the tools' command lines check of every outcome: a refusal
// always says why. Accepted gives the arguments of a command line that runs.
#pragma once

#include "fuzz/fuzz_support.h"
#include "tools/common/tool_main.h"

namespace kestro::fuzz {

template <typename Arguments>
const Arguments* Accepted(const tools::ParsedArguments<Arguments>& parsed) {
  if (parsed.outcome.kind == tools::ParseOutcome::Kind::kRefused && parsed.outcome.message.empty())
    Fail("refused without a message");
  return parsed.outcome.Run() ? &parsed.arguments : nullptr;
}
// The arguments must outlive the pointer.
template <typename Arguments>
const Arguments* Accepted(tools::ParsedArguments<Arguments>&&) = delete;

}  // namespace kestro::fuzz
