// The HCP frequency file reader: the input is HCPfreq.dat.
#include "fuzz/scan_fixture.h"
#include "tally/result_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestro;
  RunState& state = fuzz::FuzzRunState();
  fuzz::WriteInputFile(state.folder / kHcpFrequencyFile, data, size);
  if (!ReadHcpFrequency(state.folder, state.hcpFrequency)) fuzz::Fail("ReadHcpFrequency could not read a file that exists");
  FormatHcpFrequencyFile(state.hcpFrequency, size % 2 != 0 ? Language::kJapanese : Language::kEnglish);
  return 0;
}
