// A library file of any form as the deal source reads it: the first byte picks the
// form (.bin, .asc, .zrd or .pbn), the rest is the file. Every deal handed out is a whole
// deal; a count gives as many deals as a pass, with the same account; --distinct hands
// out each deal once, the first of each in order, as many as the plain pass less its
// copies; --strict refuses exactly the files whose plain pass passed something over,
// else gives the same deals.
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "library/deal_copies.h"
#include "library/deal_source.h"

namespace {

struct Pass {
  std::vector<std::string> records;
  bool ok = true;
  bool malformed = false;
  kestro::ReadAccount account;
  std::string text;
};

Pass ReadAll(const std::filesystem::path& file, const kestro::LibraryReading& reading) {
  Pass pass;
  kestro::DealSource source;
  kestro::Status status = source.Open({file}, reading);
  if (!status) kestro::fuzz::Fail("the file just written cannot be opened");
  uint8_t record[kestro::kBinaryRecordLength];
  while (source.NextRecord(record, status)) {
    if (kestro::CheckBinaryRecord(record) != nullptr) kestro::fuzz::Fail("a deal handed out is not a whole deal");
    pass.records.emplace_back(reinterpret_cast<char*>(record), kestro::kBinaryRecordLength);
  }
  pass.ok = status.ok();
  pass.malformed = source.lastWasMalformed();
  pass.account = source.account();
  pass.text = source.AccountText();
  if (static_cast<size_t>(pass.account.deals) != pass.records.size()) kestro::fuzz::Fail("the account miscounts the deals");
  return pass;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestro;
  if (size == 0 || size > 20000) return 0;
  static const char* const kNames[4] = {"library.bin", "library.asc", "library.zrd", "library.pbn"};
  const std::filesystem::path file = fuzz::ScratchFolder() / kNames[data[0] % 4];
  fuzz::WriteInputFile(file, data + 1, size - 1);

  const Pass plain = ReadAll(file, {});
  // A count reads as a pass does (malformed fixed-length records are counted where they
  // stand, so only a pass that read every record whole compares).
  DealSource counter;
  if (!counter.Open({file})) fuzz::Fail("the file just written cannot be opened");
  int64_t count = 0;
  const Status counted = counter.CountDeals(count, true);
  if (plain.ok) {
    if (!counted) fuzz::Fail("a count refuses what a pass reads");
    if (count != static_cast<int64_t>(plain.records.size())) fuzz::Fail("a count gives another number of deals");
    if (counter.AccountText() != plain.text) fuzz::Fail("a count gives another account");
  }

  const Pass distinct = ReadAll(file, {.distinct = true, .strict = false});
  if (distinct.ok != plain.ok) fuzz::Fail("--distinct refuses otherwise");
  if (plain.ok) {
    std::vector<std::string> firsts;
    std::set<std::pair<uint64_t, uint64_t>> seen;
    for (const std::string& record : plain.records) {
      const DealKey key = KeyOfBinaryRecord(reinterpret_cast<const uint8_t*>(record.data()));
      if (seen.insert({key.low, key.high}).second) firsts.push_back(record);
    }
    if (distinct.records != firsts) fuzz::Fail("--distinct keeps other deals than the first of each");
    if (distinct.account.copies != static_cast<int64_t>(plain.records.size() - firsts.size()))
      fuzz::Fail("--distinct counts the copies otherwise");
  }

  const Pass strict = ReadAll(file, {.distinct = false, .strict = true});
  const bool skipped = plain.account.gamesWithoutDeal > 0 || !plain.account.tornRecords.empty();
  if (plain.ok && !skipped && (!strict.ok || strict.records != plain.records))
    fuzz::Fail("--strict reads a file without skips otherwise");
  if (plain.ok && skipped && strict.ok) fuzz::Fail("--strict reads a file with a skip");
  return 0;
}
