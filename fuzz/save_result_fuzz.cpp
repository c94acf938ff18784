// The summary file: byte 0 chooses the options and the language, the rest is
// KestroPlay.txt as found (no file at all when the input is one byte). Afterwards the
// file must name the options.
#include <fstream>
#include <iterator>

#include "fuzz/scan_fixture.h"
#include "tally/result_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestro;
  if (size < 1) return 0;
  RunState& state = fuzz::FuzzRunState();
  const std::filesystem::path path = state.folder / kSummaryFile;
  std::error_code error;
  std::filesystem::remove(path, error);
  if (size > 1) fuzz::WriteInputFile(path, data + 1, size - 1);
  const OptionNames names = MakeOptionNames(fuzz::OptionsFromBits(data[0]));
  SuccessTable success{};
  for (int points = 24; points <= 27; ++points) {
    success.value[0][9][points] = static_cast<float>(points) / 40.0f;
    success.value[1][10][points] = static_cast<float>(points) / 50.0f;
  }
  if (!SaveResult(state.folder, names.optionCode, success, data[0] >> 7 != 0 ? Language::kJapanese : Language::kEnglish))
    fuzz::Fail("SaveResult failed on a writable folder");
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.find(names.optionCode) == std::string::npos) fuzz::Fail("the summary does not name the options");
  return 0;
}
