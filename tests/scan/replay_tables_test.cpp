#include <gtest/gtest.h>

#include <cstring>

#include "scan/cache.h"
#include "stats/theory.h"

namespace kestro {
namespace {

// The replay through per-option tables must tally every record exactly as TallyCacheRecordByOptions
// does, under every combination of the seven options.
TEST(ReplayTables, AgreeWithTallyCacheRecordByOptionsForEveryOptionSetAndPartByte) {
  const HcpDistribution theory = TheoreticalHcpDistribution();
  const HcpWeights weights(theory);
  for (int mask = 0; mask < 128; ++mask) {
    OptionSet options;
    for (int option = 1; option <= 7; ++option) options.on[option] = (mask >> (option - 1)) & 1;
    const ReplayTables tables = MakeReplayTables(options);
    TrickTally byTables{}, byReference{};
    for (int byte = 0; byte < 256; ++byte)
      for (const uint8_t first : {uint8_t{25}, uint8_t{128 + 64 + 1}, uint8_t{64 + 39}, uint8_t{128 + 40}}) {
        // The byte as byte 2 (dummy and length points) and as byte 3 (the honour parts).
        for (const CacheRecord record : {CacheRecord{{first, 9, static_cast<uint8_t>(byte), 0x41}},
                                         CacheRecord{{first, 10, 0x32, static_cast<uint8_t>(byte)}}}) {
          ASSERT_EQ(TallyCacheRecord(record, tables, byTables, weights),
                    TallyCacheRecordByOptions(record, options, byReference, theory))
              << "options " << mask << " record " << int(record.bytes[0]) << " " << int(record.bytes[2]) << " "
              << int(record.bytes[3]);
        }
      }
    ASSERT_EQ(0, std::memcmp(byTables.handCount, byReference.handCount, sizeof byTables.handCount)) << mask;
    ASSERT_EQ(0, std::memcmp(byTables.weightedCount, byReference.weightedCount, sizeof byTables.weightedCount))
        << mask;
  }
}

}  // namespace
}  // namespace kestro
