// A deal library of one or more files, each in any of the four forms (the binary and
// text records of deal.h, Pavlicek's .zrd records, PBN hand records), read as one
// sequence of deals in the order the files are given. Every deal can be handed out as
// its 26-byte binary record (the common currency: what the library's identity hashes),
// as a fully decoded Deal, or as card holders and tricks. Only the current file is
// open, through a buffer of fixed size, so memory stays flat however many deals (the
// copies of a deal, when they are looked for, take 32 to 64 bytes per different deal,
// at most 8 MB without --distinct).
//
// Nothing is left out without a word: a game without a deal and the torn last record
// of a fixed-length file are passed over and counted for the account of the pass
// (AccountText), or refused under LibraryReading::strict. A text file's last record
// without its line end is a whole record; a text file with CR LF line ends is read as
// such (90 bytes a record).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "library/deal.h"
#include "library/deal_copies.h"
#include "library/library_file.h"
#include "library/library_identity.h"
#include "library/pbn_file.h"
#include "library/pbn_form.h"
#include "library/record_writer.h"
#include "base/status.h"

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

// How the files of a library are read beyond their plain deals.
struct LibraryReading {
  bool distinct = false;  // copies of an earlier deal (the same 52 cards in the same hands) are left out
  bool strict = false;    // a game without a deal or a torn last record is refused, not passed over
};

// What one pass over the library passed over or found twice.
struct ReadAccount {
  struct Place {
    size_t file = 0;     // index among the files
    int64_t number = 0;  // line (PBN) or record
  };
  static constexpr size_t kListed = 8;  // places kept of each kind

  int64_t deals = 0;  // handed out
  int64_t gamesWithoutDeal = 0;
  std::vector<Place> gamesWithoutDealPlaces;
  struct Torn {
    size_t file = 0;
    int bytes = 0;
  };
  std::vector<Torn> tornRecords;  // at most one a file
  int64_t copies = 0;             // deals that repeat an earlier one
  std::vector<Place> copyPlaces;
  // Not 0: without --distinct, copies were looked for among this many different deals
  // only, the first of the pass.
  int64_t copiesWatchedAmong = 0;
};

class DealSource {
 public:
  DealSource();
  ~DealSource();
  DealSource(const DealSource&) = delete;
  DealSource& operator=(const DealSource&) = delete;

  // Checks that every file exists and has a known form; reading starts at the first
  // deal of the first file. Copies are looked for with reading.distinct and whenever a
  // PBN file is among the files (a results file gives a board once per table), then
  // among the first kWatchedDeals different deals only, unless reading.distinct.
  static constexpr int64_t kWatchedDeals = int64_t{1} << 18;
  Status Open(const std::vector<std::filesystem::path>& files, const LibraryReading& reading = {});

  // Deals in all files, as a pass hands them out; the account of that pass stays until
  // the next one starts. Fixed-length forms count whole records (a malformed one too,
  // which is refused where it is read), decoding them only when copies are looked for;
  // a PBN file is read through, and a malformed board is refused here, as is one
  // without tricks when needTricks is set (as NextRecord and NextDeal refuse it).
  Status CountDeals(int64_t& count, bool needTricks = false);

  // The next deal; false at the end, or with status set when a file cannot be read or
  // the deal is malformed (its record or board number and file in the message). The
  // record and Deal forms refuse a PBN board without tricks; NextBoard hands it out.
  bool NextRecord(uint8_t* binaryRecord, Status& status);
  bool NextDeal(Deal& deal, Status& status);
  bool NextBoard(LibraryDeal& deal, Status& status);

  // Whether the last call refused a malformed deal (or board); the next call then goes
  // on with the deal after it.
  bool lastWasMalformed() const { return malformed_; }

  // Starts again at the first deal. Nothing can fail here: the files are opened again
  // as they are read.
  void Rewind();

  // The deal last handed out or refused, as messages name it: "Record 7 of FILE", or
  // "Board 19 (line 40) of FILE" by the board's Board tag where it has one.
  std::string LastDealName() const;

  // What the pass so far (or the last CountDeals) passed over or found twice, and in one
  // line for the user: empty when nothing was left out and no deal came twice, else
  // "read N boards; skipped K games without a deal (lines ...)" and so on.
  const ReadAccount& account() const { return account_; }
  std::string AccountText() const;

  int64_t dealsRead() const { return dealsRead_; }
  // Progress through the files, in bytes.
  uint64_t bytesRead() const;
  uint64_t totalBytes() const { return totalBytes_; }
  const std::vector<std::filesystem::path>& files() const { return paths_; }
  bool singleForm(LibraryForm form) const;

 private:
  enum class Want { kRecord, kDeal, kBoard };
  bool Next(Want want, uint8_t* record, Deal* deal, LibraryDeal* board, Status& status);
  bool NextOnce(Want want, uint8_t* record, Deal* deal, LibraryDeal* board, Status& status);
  bool OpenFile(size_t index, Status& status);
  // The end of the current file's whole records: its torn record noted (or refused),
  // then the next file. False with status set under strict.
  bool EndOfRecords(Status& status);
  void NextFile();
  void StartPass();
  Status Refuse(const std::string& where, const std::string& reason) const;

  std::vector<std::filesystem::path> paths_;
  std::vector<LibraryForm> forms_;
  std::vector<int> recordLengths_;  // 90 for a text file with CR LF line ends
  std::vector<uint64_t> sizes_;
  LibraryReading reading_;
  bool lookForCopies_ = false;
  bool counting_ = false;  // CountDeals: fixed-length records need not be decoded
  bool passStarted_ = false;
  bool tailRead_ = false;  // the current text file's last record, without its line end
  DealCopies copies_;
  ReadAccount account_;
  // The deal last handed out or refused.
  size_t lastFile_ = 0;
  int64_t lastRecord_ = 0, lastBoardPlace_ = 0;
  PbnBoard lastBoard_;
  uint64_t totalBytes_ = 0, bytesBefore_ = 0;  // bytes of the files before the current one
  size_t current_ = 0;
  bool opened_ = false;
  int64_t recordInFile_ = 0;
  int64_t dealsRead_ = 0;
  bool malformed_ = false;
  RecordFile records_;
  std::array<uint8_t, kTextRecordLength + 1> tail_{};
  PbnFile pbn_;
  Deal scratch_;
};

// The stamp of a library given as files: each file's stamp, named by its absolute path,
// in order. Absent when a file cannot be read. Read with reading.distinct, the stamp
// says so: those are other deals.
std::optional<LibraryStamp> StampOfFiles(const std::vector<std::filesystem::path>& files,
                                         const LibraryReading& reading = {});

// The identity of the deals in the files: every deal's binary record hashed in order.
Status IdentifyLibraryFiles(const std::vector<std::filesystem::path>& files, LibraryIdentity& identity,
                            const LibraryReading& reading = {});

}  // namespace kestro
