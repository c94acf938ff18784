// A program run for the fuzz targets that drive whole scans: one RunState for the
// process, in the scratch folder, and hooks that do nothing.
#pragma once

#include "fuzz/fuzz_support.h"
#include "scan/run_state.h"
#include "scan/scan_driver.h"

namespace kestro::fuzz {

using QuietHooks = SilentScanHooks;

// Built once: the theoretical distribution and the name tables are the same for every input.
inline RunState& FuzzRunState() {
  static RunState* state = [] {
    auto* made = new RunState();
    made->folder = ScratchFolder();
    return made;
  }();
  return *state;
}

// Options 1..7 from the low seven bits of a byte.
inline OptionSet OptionsFromBits(uint8_t bits) {
  OptionSet options;
  for (int option = 1; option <= 7; ++option) options.on[option] = (bits >> (option - 1)) & 1;
  return options;
}

}  // namespace kestro::fuzz
