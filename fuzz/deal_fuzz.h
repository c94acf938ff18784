// The body of the two library-record targets: the input is a run of records of one
// library form. Each record is decoded from memory; then the input becomes a library
// file that ReadDeal reads back record by record, and a whole library scan runs on it.
#pragma once

#include <cstring>

#include "evaluation/contract.h"
#include "fuzz/scan_fixture.h"
#include "library/library_file.h"

namespace kestro::fuzz {

inline bool SameDeal(const Deal& a, const Deal& b) {
  for (int seat = 0; seat < kSeats; ++seat) {
    if (a.hcp[seat] != b.hcp[seat] || a.aceSuits[seat] != b.aceSuits[seat]) return false;
    for (int suit = 0; suit < kSuits; ++suit)
      if (a.hands[seat][suit].Text() != b.hands[seat][suit].Text()) return false;
  }
  for (int d = 0; d < kDenominations; ++d)
    if (a.trickDigits[d] != b.trickDigits[d]) return false;
  return true;
}

// What every accepted record must give, whatever its bytes: what the tallies index by.
inline void CheckDecodedDeal(Deal& deal) {
  CountSuitLengths(deal);
  DecodeTricks(deal);
  for (int seat = 0; seat < kSeats; ++seat) {
    int cards = 0;
    for (int suit = 0; suit < kSuits; ++suit) cards += deal.lengths[seat][suit];
    if (cards != 13) Fail("an accepted hand does not hold 13 cards");
    for (int d = 0; d < kDenominations; ++d)
      if (deal.tricks[seat][d] < 0 || deal.tricks[seat][d] > 13) Fail("tricks outside 0..13");
  }
  for (int suit = 0; suit < kSuits; ++suit) {
    int held[256] = {};
    for (int seat = 0; seat < kSeats; ++seat)
      for (char c : deal.hands[seat][suit].Text())
        if (CardPoints(c) > 0 && ++held[static_cast<uint8_t>(c)] > 1) Fail("an accepted deal holds an honour twice");
  }
  for (int pair = 0; pair < 2; ++pair) {
    const int hcp = deal.Hcp(pair) + deal.Hcp(pair + 2);
    if (hcp < 0 || hcp > 40) Fail("a pair's HCP outside 0..40");
  }
}

inline int FuzzLibraryRecords(const uint8_t* data, size_t size, int recordLength, int libraryKind) {
  constexpr size_t kMaxRecords = 64;
  const size_t records = std::min(size / static_cast<size_t>(recordLength), kMaxRecords);
  // Bytes after the last whole record choose the options of the scan.
  const size_t tail = records * recordLength;
  const uint8_t optionBits = size > tail ? data[tail] : 0x7F;

  static Deal direct[kMaxRecords];
  static bool accepted[kMaxRecords];
  for (size_t n = 0; n < records; ++n) {
    const uint8_t* record = data + n * recordLength;
    const char* reason = libraryKind == kBinaryLibrary ? DecodeBinaryRecord(record, direct[n])
                                                       : DecodeTextRecord(record, direct[n]);
    // A text record read from a file also ends in its line feed.
    accepted[n] = reason == nullptr &&
                  (libraryKind == kBinaryLibrary || record[kTextRecordLength - 1] == static_cast<uint8_t>('\n'));
    if (accepted[n]) {
      CheckDecodedDeal(direct[n]);
      ContractTables tables{};
      EvaluateDeal(direct[n], tables);
    }
  }

  RunState& state = FuzzRunState();
  const char* name = libraryKind == kBinaryLibrary ? "Library.bin" : "Library.asc";
  const std::filesystem::path path = state.folder / name;
  // The records decoded above and at most a partial record after them.
  const size_t fileSize = tail + std::min(size - tail, static_cast<size_t>(recordLength - 1));
  WriteInputFile(path, data, fileSize);

  RecordFile library;
  if (!library.Open(path, recordLength)) Fail("cannot open the library file just written");
  Deal deal;
  for (int64_t n = 0; n <= static_cast<int64_t>(records) + 1; ++n) {
    const bool ok = static_cast<bool>(ReadDeal(library, libraryKind, n, deal));
    const bool inside = n >= 1 && n <= static_cast<int64_t>(records);
    if (!inside) {
      if (ok) Fail("ReadDeal accepted a record number outside the file");
      continue;
    }
    if (ok != accepted[n - 1]) Fail("ReadDeal and the decoder disagree on a record");
    if (ok && !SameDeal(deal, direct[n - 1])) Fail("ReadDeal decoded a record differently");
  }
  library.Close();

  state.library.libraryPath = name;
  state.library.recordLength = recordLength;
  state.library.libraryKind = libraryKind;
  state.library.dealCount = static_cast<int64_t>(records);
  state.library.found = true;
  state.cache = CacheStartup{};
  state.options = OptionsFromBits(optionBits);
  state.optionNames = MakeOptionNames(state.options);
  state.stopRequested = false;
  QuietHooks hooks;
  ScanDeals(state, hooks, 1, static_cast<int64_t>(records));
  state.cacheFile.Close();
  return 0;
}

}  // namespace kestro::fuzz
