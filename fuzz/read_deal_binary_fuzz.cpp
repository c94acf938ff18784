// Library records in the binary form (26 bytes each).
#include "fuzz/deal_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kestro::fuzz::FuzzLibraryRecords(data, size, kestro::kBinaryRecordLength, kestro::kBinaryLibrary);
}
