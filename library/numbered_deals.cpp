#include "library/numbered_deals.h"

#include <cstring>
#include <fstream>
#include <string>

#include "base/number_text.h"
#include "library/library_identity.h"
#include "library/record_writer.h"
#include "library/zrd_form.h"

namespace kestro {

NumberedDeals::NumberedDeals() = default;
NumberedDeals::~NumberedDeals() = default;

bool NumberedDeals::CanRead(const std::vector<std::filesystem::path>& files) {
  if (files.empty()) return false;
  for (const std::filesystem::path& file : files) {
    const std::optional<LibraryForm> form = LibraryFormOfPath(file);
    if (!form || *form == LibraryForm::kPbn) return false;
    // Only whole records of the form are numbered: a torn last record, a text file
    // whose last line lacks its line feed or whose lines end in CR LF is read (and said)
    // by the deal source, the long way.
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(file, error);
    const int length = RecordLengthOfForm(*form);
    if (error || length <= 0 || size % static_cast<uintmax_t>(length) != 0) return false;
    if (*form == LibraryForm::kText && size > 0) {
      std::ifstream in(file, std::ios::binary);
      char last = 0;
      if (!in.seekg(length - 1) || !in.get(last) || last != '\n') return false;
      char beforeLast = 0;
      if (!in.seekg(length - 2) || !in.get(beforeLast) || beforeLast == '\r') return false;
    }
  }
  return true;
}

Status NumberedDeals::OpenFolderLibrary(const std::filesystem::path& path, int libraryKind) {
  parts_.clear();
  folderLibrary_ = true;
  Part part;
  part.path = path;
  part.form = libraryKind == kBinaryLibrary ? LibraryForm::kBinary : LibraryForm::kText;
  Status status = file_.Open(path, RecordLengthOfForm(part.form));
  if (!status) return status;
  total_ = file_.RecordCount();
  parts_.push_back(std::move(part));
  openPart_ = 0;
  return status;
}

Status NumberedDeals::OpenFiles(const std::vector<std::filesystem::path>& files) {
  parts_.clear();
  folderLibrary_ = false;
  total_ = 0;
  for (const std::filesystem::path& path : files) {
    const std::optional<LibraryForm> form = LibraryFormOfPath(path);
    if (!form || *form == LibraryForm::kPbn) return Status::Error("Cannot read " + path.string() + " by deal number");
    Part part;
    part.path = path;
    part.form = *form;
    part.firstDeal = total_ + 1;
    Status status = file_.Open(path, RecordLengthOfForm(*form));
    if (!status) return status;
    total_ += file_.RecordCount();
    parts_.push_back(std::move(part));
    openPart_ = parts_.size() - 1;
  }
  return Status::Ok();
}

Status NumberedDeals::Locate(int64_t n, Part*& part, int64_t& recordInFile) {
  part = nullptr;
  if (n < 1 || n > total_ || parts_.empty()) return Status::Ok();
  // Readers go through the deals in order: the part of the last deal first.
  size_t index = openPart_;
  if (n < parts_[index].firstDeal) index = 0;
  while (index + 1 < parts_.size() && n >= parts_[index + 1].firstDeal) ++index;
  if (index != openPart_ || !file_.IsOpen()) {
    Status status = file_.Open(parts_[index].path, RecordLengthOfForm(parts_[index].form));
    if (!status) return status;
    openPart_ = index;
  }
  part = &parts_[index];
  recordInFile = n - part->firstDeal + 1;
  return Status::Ok();
}

Status NumberedDeals::Malformed(const Part& part, int64_t recordInFile, int64_t n, const char* reason) const {
  std::string message = "Record " + std::to_string(recordInFile) + " of " + part.path.string() + " is malformed: " + reason;
  if (parts_.size() > 1) message += " (deal " + std::to_string(n) + " of the library)";
  return Status::Error(message);
}

Status NumberedDeals::ReadDeal(int64_t n, Deal& deal) {
  if (folderLibrary_) {
    const int kind = parts_.front().form == LibraryForm::kBinary ? kBinaryLibrary : kTextLibrary;
    Status status = kestro::ReadDeal(file_, kind, n, deal);
    if (status && kind != kBinaryLibrary) {
      CountSuitLengths(deal);
      DecodeTricks(deal);
    }
    return status;
  }
  int64_t record = 0;
  Part* part = nullptr;
  const uint8_t* raw = nullptr;
  Status located = LocateRecord(n, part, record, raw);
  if (!located) return located;
  const char* reason = nullptr;
  switch (part->form) {
    case LibraryForm::kBinary: reason = DecodeBinaryRecord(raw, deal); break;
    case LibraryForm::kZrd: reason = DecodeZrdDeal(raw, deal); break;
    default:
      reason = DecodeTextRecord(raw, deal);
      if (reason == nullptr) {
        CountSuitLengths(deal);
        DecodeTricks(deal);
      }
      break;
  }
  if (reason != nullptr) return Malformed(*part, record, n, reason);
  return Status::Ok();
}

Status NumberedDeals::LocateRecord(int64_t n, Part*& part, int64_t& record, const uint8_t*& raw) {
  Status located = Locate(n, part, record);
  if (!located) return located;
  if (part == nullptr) return Status::Error("The library ended before deal " + IntToText(n));
  raw = file_.Record(record);
  if (raw == nullptr)
    return Status::Error("Cannot read record " + std::to_string(record) + " of " + part->path.string());
  return Status::Ok();
}

Status NumberedDeals::ReadDealAndRecord(int64_t n, Deal& deal, uint8_t* binaryRecord) {
  int64_t record = 0;
  Part* part = nullptr;
  Status located = Locate(n, part, record);
  if (!located) return located;
  // The forms whose identity record is at hand once the deal is decoded.
  const uint8_t* raw = part != nullptr && part->form != LibraryForm::kText ? file_.Record(record) : nullptr;
  if (raw != nullptr) {
    const char* reason = nullptr;
    if (part->form == LibraryForm::kBinary) {
      reason = DecodeBinaryRecord(raw, deal);
      std::memcpy(binaryRecord, raw, kBinaryRecordLength);
    } else {
      ShuffleZrdToBinaryRecord(raw, binaryRecord);
      reason = DecodeBinaryRecord(binaryRecord, deal);
    }
    if (reason == nullptr) return Status::Ok();
  }
  // Anything else, a refusal with its message included, the long way.
  Status status = ReadDeal(n, deal);
  if (status) status = IdentityRecord(n, binaryRecord);
  return status;
}

Status NumberedDeals::IdentityRecord(int64_t n, uint8_t* binaryRecord) {
  int64_t record = 0;
  Part* part = nullptr;
  const uint8_t* raw = nullptr;
  Status located = LocateRecord(n, part, record, raw);
  if (!located) return located;
  if (folderLibrary_) {
    if (part->form == LibraryForm::kBinary) std::memcpy(binaryRecord, raw, kBinaryRecordLength);
    else BinaryRecordOfText(raw, binaryRecord);
    return Status::Ok();
  }
  const char* reason = nullptr;
  switch (part->form) {
    case LibraryForm::kBinary:
      reason = CheckBinaryRecord(raw);
      std::memcpy(binaryRecord, raw, kBinaryRecordLength);
      break;
    case LibraryForm::kZrd: reason = ZrdToBinaryRecord(raw, binaryRecord); break;
    default: {
      // The text record's deal, encoded as DealSource::NextRecord encodes it.
      Deal deal;
      reason = DecodeTextRecord(raw, deal);
      if (reason != nullptr) break;
      CountSuitLengths(deal);
      DecodeTricks(deal);
      CardHolders cards;
      reason = CardHoldersFromDeal(deal, cards);
      if (reason == nullptr) EncodeBinaryRecord(cards, TrickTableFromDeal(deal), binaryRecord);
      break;
    }
  }
  if (reason != nullptr) return Malformed(*part, record, n, reason);
  return Status::Ok();
}

}  // namespace kestro
