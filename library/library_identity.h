// Which library a set of results came from. A library is known by its deals, not by
// its file's bytes: the hash runs over one 26-byte binary record per deal, and a text
// record is encoded to its binary record first, so the two forms of the same deals are
// the same library. A file's stamp (name, size, modification and change time, inode)
// lets an unchanged library be recognised without reading it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/status.h"

namespace kestro {

struct LibraryIdentity {
  int64_t dealCount = 0;
  uint64_t hash = 0;  // XXH3, 64 bits, over the binary records in order
  bool operator==(const LibraryIdentity&) const = default;
};

// Hashes a stream of 26-byte binary records, one per deal, in deal order. Any library
// form feeds it the binary record of each of its deals.
class DealHasher {
 public:
  DealHasher();
  ~DealHasher();
  DealHasher(const DealHasher&) = delete;
  DealHasher& operator=(const DealHasher&) = delete;

  // One binary record. The six bits of each suit's lowest byte that hold no card are
  // cleared first: a decoder never reads them, so they do not make another deal.
  void Add(const uint8_t* binaryRecord);
  // Records in a row whose unused bits ClearUnusedBits has cleared already, so readers
  // on other threads can prepare them and the hash takes them in one stretch.
  void AddCleared(const uint8_t* binaryRecords, int64_t count);
  static void ClearUnusedBits(uint8_t* binaryRecord);
  LibraryIdentity Finish();

 private:
  static constexpr int kBufferRecords = 4096;

  void FlushBuffer();

  void* state_;  // XXH3_state_t
  std::vector<uint8_t> buffer_;
  int buffered_ = 0;
  int64_t count_ = 0;
};

// The binary record that a text record stands for, for the hasher. A text record that
// holds no whole deal (a character that is not a rank letter, a card held twice) has no
// binary record; it is stood for by a record whose trick bytes no deal can have,
// carrying a hash of its own characters, so it still tells libraries apart.
void BinaryRecordOfText(const uint8_t* textRecord, uint8_t* binaryRecord);

// Reads the whole library file in the given form (libraryKind 1 binary, 0 text) and
// hashes its deals; a partial record at the end is not a deal.
Status IdentifyLibrary(const std::filesystem::path& path, int libraryKind, LibraryIdentity& identity);

// A library file's name (within the program folder, or its absolute path), size,
// modification and change times (in nanoseconds) and inode: when all are as recorded,
// the file is taken as unchanged. The change time cannot be set back by a program, and
// the inode tells a file put in place of another, so a file rewritten with the same
// size and modification time, or replaced by a copy that kept them, is seen as changed.
struct FileStamp {
  std::string name;
  int64_t size = -1;
  int64_t modified = 0;
  int64_t changed = -1;  // -1 in a stamp recorded before change times were kept
  uint64_t inode = 0;
  bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> StampOf(const std::filesystem::path& folder, const std::string& name);

// The stamp of a library: one file's stamp per file it is read from, in order.
using LibraryStamp = std::vector<FileStamp>;
// The stamp of a library of one file.
std::optional<LibraryStamp> StampOfLibrary(const std::filesystem::path& folder, const std::string& name);

}  // namespace kestro
