#include "library/deal_source.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "library/zrd_form.h"

namespace kestro {
namespace {

// The holders and tricks of a binary record that DecodeBinaryRecord has accepted.
void BinaryRecordToBoard(const uint8_t* record, LibraryDeal& board) {
  for (int suit = 0; suit < kSuits; ++suit)
    for (int rank = 0; rank < 13; ++rank) {
      const uint8_t byte = record[4 * suit + 3 - rank / 4];
      board.cards[CardIndex(suit, rank)] = static_cast<uint8_t>((byte >> (2 * (rank % 4))) & 3);
    }
  for (int d = 0; d < kDenominations; ++d) {
    const uint8_t first = record[16 + 2 * d], second = record[17 + 2 * d];
    board.tricks.tricks[kEast][d] = static_cast<uint8_t>(13 - (first >> 4));
    board.tricks.tricks[kNorth][d] = static_cast<uint8_t>(first & 15);
    board.tricks.tricks[kWest][d] = static_cast<uint8_t>(13 - (second >> 4));
    board.tricks.tricks[kSouth][d] = static_cast<uint8_t>(second & 15);
  }
  board.hasTricks = true;
}

}  // namespace

std::optional<LibraryForm> LibraryFormOfPath(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (extension == ".bin") return LibraryForm::kBinary;
  if (extension == ".asc") return LibraryForm::kText;
  if (extension == ".zrd") return LibraryForm::kZrd;
  if (extension == ".pbn") return LibraryForm::kPbn;
  return std::nullopt;
}

const char* LibraryFormName(LibraryForm form) {
  switch (form) {
    case LibraryForm::kBinary: return "bin";
    case LibraryForm::kText: return "asc";
    case LibraryForm::kZrd: return "zrd";
    default: return "pbn";
  }
}

int RecordLengthOfForm(LibraryForm form) {
  switch (form) {
    case LibraryForm::kBinary: return kBinaryRecordLength;
    case LibraryForm::kText: return kTextRecordLength;
    case LibraryForm::kZrd: return kZrdRecordLength;
    default: return 0;
  }
}

void EncodeLibraryDeal(const LibraryDeal& deal, uint8_t* binaryRecord) {
  EncodeBinaryRecord(deal.cards, deal.tricks, binaryRecord);
}

DealSource::DealSource() = default;
DealSource::~DealSource() = default;

Status DealSource::Open(const std::vector<std::filesystem::path>& files) {
  records_.Close();
  pbn_.Close();
  paths_.clear();
  forms_.clear();
  sizes_.clear();
  totalBytes_ = 0;
  if (files.empty()) return Status::Error("No library file was given");
  for (const std::filesystem::path& path : files) {
    const std::optional<LibraryForm> form = LibraryFormOfPath(path);
    if (!form)
      return Status::Error("Cannot tell the form of " + path.string() +
                           ": a library file's name ends in .bin, .asc, .zrd or .pbn");
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
      return Status::Error("The library file " + path.string() + " does not exist or is not a regular file");
    const auto size = std::filesystem::file_size(path, error);
    if (error) return Status::Error("Cannot read the size of " + path.string() + ": " + error.message());
    paths_.push_back(path);
    forms_.push_back(*form);
    sizes_.push_back(size);
    totalBytes_ += size;
  }
  return Rewind();
}

Status DealSource::Rewind() {
  records_.Close();
  pbn_.Close();
  current_ = 0;
  opened_ = false;
  recordInFile_ = 0;
  dealsRead_ = 0;
  bytesBefore_ = 0;
  return Status::Ok();
}

bool DealSource::singleForm(LibraryForm form) const {
  for (const LibraryForm f : forms_)
    if (f != form) return false;
  return !forms_.empty();
}

uint64_t DealSource::bytesRead() const {
  if (!opened_) return bytesBefore_;
  const LibraryForm form = forms_[current_];
  const uint64_t inFile = form == LibraryForm::kPbn
                              ? pbn_.bytesRead()
                              : static_cast<uint64_t>(recordInFile_) * static_cast<uint64_t>(RecordLengthOfForm(form));
  return bytesBefore_ + inFile;
}

Status DealSource::CountDeals(int64_t& count) {
  count = 0;
  for (size_t k = 0; k < paths_.size(); ++k) {
    if (forms_[k] != LibraryForm::kPbn) {
      count += static_cast<int64_t>(sizes_[k] / static_cast<uint64_t>(RecordLengthOfForm(forms_[k])));
      continue;
    }
    PbnFile file;
    Status status = file.Open(paths_[k]);
    if (!status) return status;
    PbnBoard board;
    while (file.Next(board, status)) {}
    if (!status) return status;
    count += file.boardsRead();
  }
  return Status::Ok();
}

bool DealSource::OpenFile(size_t index, Status& status) {
  const LibraryForm form = forms_[index];
  status = form == LibraryForm::kPbn ? pbn_.Open(paths_[index]) : records_.Open(paths_[index], RecordLengthOfForm(form));
  if (!status) return false;
  opened_ = true;
  recordInFile_ = 0;
  return true;
}

Status DealSource::Refuse(const std::string& where, const std::string& reason) const {
  std::string message = where + " " + reason;
  if (paths_.size() > 1) message += " (deal " + std::to_string(dealsRead_) + " of the library)";
  return Status::Error(message);
}

bool DealSource::NextRecord(uint8_t* binaryRecord, Status& status) {
  // The common case of a library's identity first, as in NextDeal.
  if (opened_) {
    const LibraryForm form = forms_[current_];
    if (form == LibraryForm::kBinary || form == LibraryForm::kZrd) {
      if (const uint8_t* raw = records_.Record(recordInFile_ + 1)) {
        const char* reason = nullptr;
        if (form == LibraryForm::kZrd) {
          reason = ZrdToBinaryRecord(raw, binaryRecord);
        } else {
          reason = CheckBinaryRecord(raw);
          std::memcpy(binaryRecord, raw, kBinaryRecordLength);
        }
        if (reason == nullptr) {
          ++recordInFile_;
          ++dealsRead_;
          malformed_ = false;
          return true;
        }
      }
    }
  }
  return Next(Want::kRecord, binaryRecord, nullptr, nullptr, status);
}
bool DealSource::NextDeal(Deal& deal, Status& status) {
  // The common case of a scan first: the next record of an open .bin or .zrd file, well
  // formed. Anything else (the file's end, a malformed record) goes the general way,
  // which reads the same record again.
  if (opened_) {
    const LibraryForm form = forms_[current_];
    if (form == LibraryForm::kBinary || form == LibraryForm::kZrd) {
      if (const uint8_t* raw = records_.Record(recordInFile_ + 1)) {
        const char* reason = form == LibraryForm::kZrd ? DecodeZrdDeal(raw, deal) : DecodeBinaryRecord(raw, deal);
        if (reason == nullptr) {
          ++recordInFile_;
          ++dealsRead_;
          malformed_ = false;
          return true;
        }
      }
    }
  }
  return Next(Want::kDeal, nullptr, &deal, nullptr, status);
}
bool DealSource::NextBoard(LibraryDeal& deal, Status& status) {
  return Next(Want::kBoard, nullptr, nullptr, &deal, status);
}

bool DealSource::Next(Want want, uint8_t* record, Deal* deal, LibraryDeal* board, Status& status) {
  if (!status) status = Status::Ok();
  malformed_ = false;
  uint8_t binary[kBinaryRecordLength];
  while (true) {
    if (!opened_) {
      if (current_ >= paths_.size()) return false;
      if (!OpenFile(current_, status)) return false;
    }
    const LibraryForm form = forms_[current_];
    const std::filesystem::path& file = paths_[current_];
    const auto nextFile = [&] {
      records_.Close();
      pbn_.Close();
      bytesBefore_ += sizes_[current_];
      opened_ = false;
      ++current_;
    };

    if (form == LibraryForm::kPbn) {
      PbnBoard read;
      if (!pbn_.Next(read, status)) {
        if (!status) {
          ++dealsRead_;
          malformed_ = status.message().find(" is malformed: ") != std::string::npos;
          if (paths_.size() > 1) status = Status::Error(status.message() + " (deal " + std::to_string(dealsRead_) + " of the library)");
          return false;
        }
        nextFile();
        continue;
      }
      ++dealsRead_;
      const auto where = [&] {
        return "Board " + std::to_string(pbn_.boardsRead()) + " (line " + std::to_string(read.line) + ") of " +
               file.string();
      };
      if (want == Want::kBoard) {
        board->cards = read.cards;
        board->tricks = read.tricks;
        board->hasTricks = read.hasTricks;
        return true;
      }
      if (!read.hasTricks) {
        malformed_ = true;
        status = Refuse(where(), "has no double-dummy tricks (neither OptimumResultTable nor DoubleDummyTricks); "
                               "kestro-convert --solve adds them");
        return false;
      }
      uint8_t* target = record != nullptr ? record : binary;
      EncodeBinaryRecord(read.cards, read.tricks, target);
      if (deal != nullptr) DecodeBinaryRecord(target, *deal);
      return true;
    }

    const uint8_t* raw = records_.Record(recordInFile_ + 1);
    if (raw == nullptr) {
      if (recordInFile_ >= records_.RecordCount()) {
        nextFile();
        continue;
      }
      status = Status::Error("Cannot read record " + std::to_string(recordInFile_ + 1) + " of " + file.string());
      return false;
    }
    ++recordInFile_;
    ++dealsRead_;
    const char* reason = nullptr;
    switch (form) {
      case LibraryForm::kBinary:
        reason = deal != nullptr ? DecodeBinaryRecord(raw, *deal) : CheckBinaryRecord(raw);
        if (reason == nullptr && record != nullptr) std::memcpy(record, raw, kBinaryRecordLength);
        if (reason == nullptr && board != nullptr) BinaryRecordToBoard(raw, *board);
        break;
      case LibraryForm::kZrd:
        if (board != nullptr) {
          reason = DecodeZrdRecord(raw, board->cards, board->tricks);
          board->hasTricks = true;
          break;
        }
        if (deal != nullptr) {
          reason = DecodeZrdDeal(raw, *deal);
        } else {
          reason = ZrdToBinaryRecord(raw, record != nullptr ? record : binary);
        }
        break;
      default: {  // the text form
        Deal& decoded = deal != nullptr ? *deal : scratch_;
        reason = DecodeTextRecord(raw, decoded);
        if (reason != nullptr) break;
        CountSuitLengths(decoded);
        DecodeTricks(decoded);
        if (deal != nullptr) break;
        LibraryDeal converted;
        LibraryDeal& target = board != nullptr ? *board : converted;
        reason = CardHoldersFromDeal(decoded, target.cards);
        target.tricks = TrickTableFromDeal(decoded);
        target.hasTricks = true;
        if (reason == nullptr && record != nullptr) EncodeBinaryRecord(target.cards, target.tricks, record);
        break;
      }
    }
    if (reason != nullptr) {
      malformed_ = true;
      status = Refuse("Record " + std::to_string(recordInFile_) + " of " + file.string(), std::string("is malformed: ") + reason);
      return false;
    }
    return true;
  }
}

std::optional<LibraryStamp> StampOfFiles(const std::vector<std::filesystem::path>& files) {
  LibraryStamp stamp;
  for (const std::filesystem::path& file : files) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    std::optional<FileStamp> one = StampOf(absolute.parent_path(), absolute.filename().string());
    if (!one) return std::nullopt;
    one->name = absolute.string();
    stamp.push_back(std::move(*one));
  }
  return stamp;
}

Status IdentifyLibraryFiles(const std::vector<std::filesystem::path>& files, LibraryIdentity& identity) {
  DealSource source;
  Status status = source.Open(files);
  if (!status) return status;
  DealHasher hasher;
  uint8_t record[kBinaryRecordLength];
  while (source.NextRecord(record, status)) hasher.Add(record);
  if (!status) return status;
  identity = hasher.Finish();
  return Status::Ok();
}

}  // namespace kestro
