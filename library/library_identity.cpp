#include "library/library_identity.h"

#include <sys/stat.h>
#include <xxhash.h>

#include <cstring>

#include "library/deal.h"
#include "library/library_file.h"
#include "library/record_writer.h"

namespace kestro {

DealHasher::DealHasher()
    : state_(XXH3_createState()), buffer_(static_cast<size_t>(kBufferRecords) * kBinaryRecordLength) {
  XXH3_64bits_reset(static_cast<XXH3_state_t*>(state_));
}

DealHasher::~DealHasher() { XXH3_freeState(static_cast<XXH3_state_t*>(state_)); }

void DealHasher::Add(const uint8_t* binaryRecord) {
  uint8_t* record = buffer_.data() + static_cast<size_t>(buffered_) * kBinaryRecordLength;
  std::memcpy(record, binaryRecord, kBinaryRecordLength);
  for (int suit = 0; suit < kSuits; ++suit) record[4 * suit] &= 3;
  ++count_;
  if (++buffered_ == kBufferRecords) FlushBuffer();
}

void DealHasher::ClearUnusedBits(uint8_t* binaryRecord) {
  for (int suit = 0; suit < kSuits; ++suit) binaryRecord[4 * suit] &= 3;
}

void DealHasher::AddCleared(const uint8_t* binaryRecords, int64_t count) {
  FlushBuffer();
  XXH3_64bits_update(static_cast<XXH3_state_t*>(state_), binaryRecords,
                     static_cast<size_t>(count) * kBinaryRecordLength);
  count_ += count;
}

void DealHasher::FlushBuffer() {
  XXH3_64bits_update(static_cast<XXH3_state_t*>(state_), buffer_.data(),
                     static_cast<size_t>(buffered_) * kBinaryRecordLength);
  buffered_ = 0;
}

LibraryIdentity DealHasher::Finish() {
  FlushBuffer();
  LibraryIdentity identity;
  identity.dealCount = count_;
  identity.hash = XXH3_64bits_digest(static_cast<XXH3_state_t*>(state_));
  return identity;
}

namespace {

// Rank of each character (0 the ace .. 12 the two), -1 for one that is no rank letter.
struct RankTable {
  int8_t rank[256];
  constexpr RankTable() : rank() {
    for (int c = 0; c < 256; ++c) rank[c] = -1;
    for (int r = 0; r < 13; ++r) rank[static_cast<uint8_t>(kRankLetters[r])] = static_cast<int8_t>(r);
  }
};
constexpr RankTable kRanks;

int RankOf(uint8_t letter) { return kRanks.rank[letter]; }

int HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The common case straight from the characters: four fields of 13 rank letters and
// three dots, every card once, trick digits of at most 13. Anything else is left to the
// decoder. The trick digits are North-South's tricks in the order of the binary record.
bool EncodeWholeTextRecord(const uint8_t* text, uint8_t* binary) {
  CardHolders cards;
  cards.fill(0xFF);
  for (int seat = 0; seat < kSeats; ++seat) {
    const uint8_t* field = text + 17 * seat;
    int suit = 0;
    for (int i = 0; i < 16; ++i) {
      if (field[i] == '.' && suit < 3) {
        ++suit;
        continue;
      }
      const int rank = RankOf(field[i]);
      if (rank < 0) return false;
      uint8_t& holder = cards[CardIndex(suit, rank)];
      if (holder != 0xFF) return false;
      holder = static_cast<uint8_t>(seat);
    }
    if (suit < 3) return false;
  }
  for (const uint8_t holder : cards)
    if (holder == 0xFF) return false;
  TrickTable unused;
  EncodeBinaryRecord(cards, unused, binary);
  for (int d = 0; d < kDenominations; ++d) {
    int digit[4];
    for (int j = 0; j < 4; ++j) {
      digit[j] = HexDigit(text[68 + 4 * d + j]);
      if (digit[j] < 0 || digit[j] > 13) return false;
    }
    binary[16 + 2 * d] = static_cast<uint8_t>(digit[0] << 4 | digit[1]);
    binary[17 + 2 * d] = static_cast<uint8_t>(digit[2] << 4 | digit[3]);
  }
  return true;
}

}  // namespace

void BinaryRecordOfText(const uint8_t* textRecord, uint8_t* binaryRecord) {
  if (EncodeWholeTextRecord(textRecord, binaryRecord)) return;
  Deal deal;
  CardHolders cards;
  if (DecodeTextRecord(textRecord, deal) == nullptr && CardHoldersFromDeal(deal, cards) == nullptr) {
    DecodeTricks(deal);
    EncodeBinaryRecord(cards, TrickTableFromDeal(deal), binaryRecord);
    return;
  }
  // Trick bytes of 0xFF say 15 tricks, which a binary record of a real deal never holds.
  std::memset(binaryRecord, 0xFF, kBinaryRecordLength);
  const XXH128_hash_t digest = XXH3_128bits(textRecord, kTextRecordLength);
  std::memcpy(binaryRecord, &digest.low64, 8);
  std::memcpy(binaryRecord + 8, &digest.high64, 8);
}

Status IdentifyLibrary(const std::filesystem::path& path, int libraryKind, LibraryIdentity& identity) {
  RecordFile library;
  const bool binary = libraryKind == kBinaryLibrary;
  Status status = library.Open(path, binary ? kBinaryRecordLength : kTextRecordLength);
  if (!status) return status;
  DealHasher hasher;
  uint8_t encoded[kBinaryRecordLength];
  for (int64_t n = 1; n <= library.RecordCount(); ++n) {
    const uint8_t* record = library.Record(n);
    if (record == nullptr) return Status::Error("Cannot read record " + std::to_string(n) + " of " + path.string());
    if (binary) {
      hasher.Add(record);
    } else {
      BinaryRecordOfText(record, encoded);
      hasher.Add(encoded);
    }
  }
  identity = hasher.Finish();
  return Status::Ok();
}

std::optional<FileStamp> StampOf(const std::filesystem::path& folder, const std::string& name) {
  struct stat info {};
  if (::stat((folder / name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  FileStamp stamp;
  stamp.name = name;
  stamp.size = static_cast<int64_t>(info.st_size);
  stamp.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  stamp.changed = static_cast<int64_t>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
  stamp.inode = static_cast<uint64_t>(info.st_ino);
  return stamp;
}

std::optional<LibraryStamp> StampOfLibrary(const std::filesystem::path& folder, const std::string& name) {
  std::optional<FileStamp> stamp = StampOf(folder, name);
  if (!stamp) return std::nullopt;
  return LibraryStamp{std::move(*stamp)};
}

}  // namespace kestro
