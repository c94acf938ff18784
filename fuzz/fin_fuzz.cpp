// The tally file reader: the input is a tally file. What it reads is then turned into
// success probabilities and a summary line, as the graph command does next.
#include "fuzz/scan_fixture.h"
#include "tally/result_files.h"
#include "stats/theory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestro;
  RunState& state = fuzz::FuzzRunState();
  fuzz::WriteInputFile(TallyFilePath(state.folder, "(none)Kestro"), data, size);
  if (!ReadTallyFile(state.folder, "(none)Kestro", state.tally)) fuzz::Fail("ReadTallyFile could not read a file that exists");
  SuccessTable success{};
  ComputeSuccessTable(state.tally, success);
  const std::string line = SummaryLine("(none)", success);
  if (line.size() < 20 || line.compare(line.size() - 2, 2, "\r\n") != 0) fuzz::Fail("a malformed summary line");
  return 0;
}
