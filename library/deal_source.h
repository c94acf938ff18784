// A deal library of one or more files, each in any of the four forms (the binary and
// text records of deal.h, Pavlicek's .zrd records, PBN hand records), read as one
// sequence of deals in the order the files are given. Every deal can be handed out as
// its 26-byte binary record (the common currency: what the library's identity hashes),
// as a fully decoded Deal, or as card holders and tricks. Only the current file is
// open, through a buffer of fixed size, so memory stays flat however many deals.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "library/deal.h"
#include "library/library_file.h"
#include "library/library_identity.h"
#include "library/pbn_form.h"
#include "library/record_writer.h"
#include "files/status.h"

namespace kestro {

enum class LibraryForm { kBinary, kText, kZrd, kPbn };

// The form a file name says, by its extension (.bin, .asc, .zrd, .pbn, any case).
std::optional<LibraryForm> LibraryFormOfPath(const std::filesystem::path& path);
// "bin", "asc", "zrd" or "pbn".
const char* LibraryFormName(LibraryForm form);
// Record length of a fixed-length form; 0 for PBN.
int RecordLengthOfForm(LibraryForm form);

// One deal as the converter sees it. hasTricks is false only for a PBN board that
// carries no double-dummy tricks.
struct LibraryDeal {
  CardHolders cards{};
  TrickTable tricks{};
  bool hasTricks = true;
};

// The binary record of a well-formed deal with tricks.
void EncodeLibraryDeal(const LibraryDeal& deal, uint8_t* binaryRecord);

class DealSource {
 public:
  DealSource();
  ~DealSource();
  DealSource(const DealSource&) = delete;
  DealSource& operator=(const DealSource&) = delete;

  // Checks that every file exists and has a known form; reading starts at the first
  // deal of the first file.
  Status Open(const std::vector<std::filesystem::path>& files);

  // Deals in all files. Fixed-length forms count whole records; a PBN file is read
  // through once to count its boards, and a malformed board is reported here.
  Status CountDeals(int64_t& count);

  // The next deal; false at the end, or with status set when a file cannot be read or
  // the deal is malformed (its record or board number and file in the message). The
  // record and Deal forms refuse a PBN board without tricks; NextBoard hands it out.
  bool NextRecord(uint8_t* binaryRecord, Status& status);
  bool NextDeal(Deal& deal, Status& status);
  bool NextBoard(LibraryDeal& deal, Status& status);

  // Whether the last call refused a malformed deal (or board); the next call then goes
  // on with the deal after it.
  bool lastWasMalformed() const { return malformed_; }

  // Starts again at the first deal.
  Status Rewind();

  int64_t dealsRead() const { return dealsRead_; }
  // Progress through the files, in bytes.
  uint64_t bytesRead() const;
  uint64_t totalBytes() const { return totalBytes_; }
  const std::vector<std::filesystem::path>& files() const { return paths_; }
  bool singleForm(LibraryForm form) const;

 private:
  enum class Want { kRecord, kDeal, kBoard };
  bool Next(Want want, uint8_t* record, Deal* deal, LibraryDeal* board, Status& status);
  bool OpenFile(size_t index, Status& status);
  Status Refuse(const std::string& where, const std::string& reason) const;

  std::vector<std::filesystem::path> paths_;
  std::vector<LibraryForm> forms_;
  std::vector<uint64_t> sizes_;
  uint64_t totalBytes_ = 0, bytesBefore_ = 0;  // bytes of the files before the current one
  size_t current_ = 0;
  bool opened_ = false;
  int64_t recordInFile_ = 0;
  int64_t dealsRead_ = 0;
  bool malformed_ = false;
  RecordFile records_;
  PbnFile pbn_;
  Deal scratch_;
};

// The stamp of a library given as files: each file's stamp, named by its absolute path,
// in order. Absent when a file cannot be read.
std::optional<LibraryStamp> StampOfFiles(const std::vector<std::filesystem::path>& files);

// The identity of the deals in the files: every deal's binary record hashed in order.
Status IdentifyLibraryFiles(const std::vector<std::filesystem::path>& files, LibraryIdentity& identity);

}  // namespace kestro
