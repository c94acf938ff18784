// A deal library of fixed-length records read by deal number, so that several readers,
// each with its own NumberedDeals, can take stretches of it side by side. It stands
// for the folder's library file (binary or text form) or for library files named on
// the command line in the fixed-length forms (.bin, .asc, .zrd), read as one library in
// the order given. A deal is decoded exactly as a scan reading it in order would decode
// it, with the same messages for a record that cannot be read or is malformed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "library/deal.h"
#include "library/deal_source.h"
#include "library/library_file.h"
#include "base/status.h"

namespace kestro {

class NumberedDeals {
 public:
  NumberedDeals();
  ~NumberedDeals();
  NumberedDeals(const NumberedDeals&) = delete;
  NumberedDeals& operator=(const NumberedDeals&) = delete;

  // Whether every file is of a fixed-length form and holds whole records only, text
  // records ending in a line feed alone (a PBN file is read only in order).
  static bool CanRead(const std::vector<std::filesystem::path>& files);

  // The folder's library file, libraryKind kBinaryLibrary or kTextLibrary.
  Status OpenFolderLibrary(const std::filesystem::path& path, int libraryKind);
  // Library files of the fixed-length forms, one library in the order given.
  Status OpenFiles(const std::vector<std::filesystem::path>& files);

  // Whole records in all files when they were opened.
  int64_t dealCount() const { return total_; }

  // Deal n (the first is 1) decoded with its lengths and tricks, as ReadAndEvaluateDeal (the
  // folder's library) or DealSource::NextDeal (files) decodes it.
  Status ReadDeal(int64_t n, Deal& deal);

  // The 26-byte binary record that the library's identity hashes for deal n, as
  // IdentifyLibrary (the folder's library: every record, malformed or not) or
  // IdentifyLibraryFiles (files: a malformed record is refused) takes it.
  Status IdentityRecord(int64_t n, uint8_t* binaryRecord);

  // ReadDeal and IdentityRecord of deal n at once, reading the record once.
  Status ReadDealAndRecord(int64_t n, Deal& deal, uint8_t* binaryRecord);

 private:
  struct Part {
    std::filesystem::path path;
    LibraryForm form = LibraryForm::kBinary;
    int64_t firstDeal = 1;  // deal number of its first record
  };

  // The part holding deal n, its file open in file_, and the record's number within it;
  // part is nullptr past the end. Fails when the file cannot be opened again.
  Status Locate(int64_t n, Part*& part, int64_t& recordInFile);
  // Deal n's raw record in its part, refused when the library ends before it or the record
  // cannot be read.
  Status LocateRecord(int64_t n, Part*& part, int64_t& recordInFile, const uint8_t*& raw);
  Status Malformed(const Part& part, int64_t recordInFile, int64_t n, const char* reason) const;

  bool folderLibrary_ = false;
  std::vector<Part> parts_;
  // One file open at a time, so a reader's memory does not grow with the files.
  RecordFile file_;
  size_t openPart_ = 0;
  int64_t total_ = 0;
};

}  // namespace kestro
