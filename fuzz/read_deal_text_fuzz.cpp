// Library records in the text form (89 characters each).
#include "fuzz/deal_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kestro::fuzz::FuzzLibraryRecords(data, size, kestro::kTextRecordLength, kestro::kTextLibrary);
}
