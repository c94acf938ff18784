// The deal box value, checked against a plain reading of the rule: blanks around a
// whole number of at most 18 digits.
#include <string>

#include "fuzz/fuzz_support.h"
#include "scan/scan_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<int64_t> value = kestro::ParseDealBox(text);

  const size_t first = text.find_first_not_of(' ');
  std::optional<int64_t> expected;
  if (first != std::string::npos) {
    const std::string digits = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (digits.size() <= 18 && digits.find_first_not_of("0123456789") == std::string::npos)
      expected = std::stoll(digits);
  }
  if (value != expected) kestro::fuzz::Fail("ParseDealBox differs from the rule");
  return 0;
}
