#include "library/deal_source.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include "files/file_kind.h"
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

namespace {

// Whether a text file's torn tail is its last record without the line end (as an
// editor saves a file whose last line has none).
bool TailIsRecordWithoutLineEnd(int tailBytes, int recordLength) {
  return tailBytes == kTextRecordLength - 1 || (recordLength == kTextRecordLength + 1 && tailBytes == kTextRecordLength);
}

// The record length of a text file: 90 when its first line ends in CR LF.
int TextRecordLength(const std::filesystem::path& path, uint64_t size) {
  if (size < kTextRecordLength) return kTextRecordLength;
  std::ifstream in(path, std::ios::binary);
  char line[kTextRecordLength];
  if (!in.read(line, kTextRecordLength)) return kTextRecordLength;
  return line[kTextRecordLength - 1] == '\r' ? kTextRecordLength + 1 : kTextRecordLength;
}

// "lines 31, 57 of a.pbn; record 4 of b.bin", the first few of many followed by "...".
std::string PlacesText(const std::vector<ReadAccount::Place>& places, int64_t total,
                       const std::vector<std::filesystem::path>& paths, const std::vector<LibraryForm>& forms) {
  std::string text;
  for (size_t k = 0; k < places.size();) {
    const size_t file = places[k].file;
    size_t n = k;
    while (n < places.size() && places[n].file == file) ++n;
    if (!text.empty()) text += "; ";
    text += forms[file] == LibraryForm::kPbn ? "line" : "record";
    if (n - k > 1) text += "s";
    for (size_t j = k; j < n; ++j) {
      text += j == k ? " " : ", ";
      text += std::to_string(places[j].number);
    }
    text += " of " + paths[file].string();
    k = n;
  }
  if (total > static_cast<int64_t>(places.size())) text += "; ...";
  return text;
}

std::string Counted(int64_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

Status DealSource::Open(const std::vector<std::filesystem::path>& files, const LibraryReading& reading) {
  records_.Close();
  pbn_.Close();
  paths_.clear();
  forms_.clear();
  recordLengths_.clear();
  sizes_.clear();
  totalBytes_ = 0;
  reading_ = reading;
  lookForCopies_ = reading.distinct;
  account_ = ReadAccount();
  if (files.empty()) return Status::Error("No library file was given");
  for (const std::filesystem::path& path : files) {
    const std::optional<LibraryForm> form = LibraryFormOfPath(path);
    if (!form)
      return Status::Error("Cannot tell the form of " + path.string() +
                           ": a library file's name ends in .bin, .asc, .zrd or .pbn");
    std::error_code error;
    if (std::string notAFile = NotARegularFileText(path); !notAFile.empty()) return Status::Error(notAFile);
    if (!std::filesystem::is_regular_file(path, error))
      return Status::Error("The library file " + path.string() + " does not exist");
    const auto size = std::filesystem::file_size(path, error);
    if (error) return Status::Error("Cannot read the size of " + path.string() + ": " + error.message());
    paths_.push_back(path);
    forms_.push_back(*form);
    recordLengths_.push_back(*form == LibraryForm::kText ? TextRecordLength(path, size) : RecordLengthOfForm(*form));
    sizes_.push_back(size);
    totalBytes_ += size;
    if (*form == LibraryForm::kPbn) lookForCopies_ = true;
  }
  Rewind();
  return Status::Ok();
}

void DealSource::Rewind() {
  records_.Close();
  pbn_.Close();
  current_ = 0;
  opened_ = false;
  recordInFile_ = 0;
  dealsRead_ = 0;
  bytesBefore_ = 0;
  tailRead_ = false;
  passStarted_ = false;
}

void DealSource::StartPass() {
  account_ = ReadAccount();
  copies_.Clear();
  lookForCopies_ = reading_.distinct || std::find(forms_.begin(), forms_.end(), LibraryForm::kPbn) != forms_.end();
  passStarted_ = true;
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
                              : static_cast<uint64_t>(recordInFile_) * static_cast<uint64_t>(recordLengths_[current_]);
  return bytesBefore_ + inFile;
}

Status DealSource::CountDeals(int64_t& count, bool needTricks) {
  count = 0;
  Rewind();
  counting_ = true;
  Status status = Status::Ok();
  uint8_t record[kBinaryRecordLength];
  LibraryDeal board;
  while (true) {
    if (needTricks ? NextRecord(record, status) : NextBoard(board, status)) continue;
    // A malformed record still fills its place in a fixed-length file: it is counted,
    // and refused where it is read.
    if (status || !malformed_ || forms_[lastFile_] == LibraryForm::kPbn) break;
    ++account_.deals;
    status = Status::Ok();
  }
  counting_ = false;
  count = account_.deals;
  Rewind();
  return status;
}

std::string DealSource::LastDealName() const {
  if (paths_.empty()) return std::string();
  const std::filesystem::path& file = paths_[lastFile_];
  if (forms_[lastFile_] == LibraryForm::kPbn) return BoardName(lastBoard_, lastBoardPlace_, file);
  return "Record " + std::to_string(lastRecord_) + " of " + file.string();
}

std::string DealSource::AccountText() const {
  const ReadAccount& a = account_;
  if (a.gamesWithoutDeal == 0 && a.tornRecords.empty() && a.copies == 0 && a.copiesWatchedAmong == 0)
    return std::string();
  const bool boards = singleForm(LibraryForm::kPbn);
  std::string text = "read " + Counted(a.deals, boards ? "board" : "deal", boards ? "boards" : "deals");
  if (a.gamesWithoutDeal > 0)
    text += "; skipped " + Counted(a.gamesWithoutDeal, "game", "games") + " without a deal (" +
            PlacesText(a.gamesWithoutDealPlaces, a.gamesWithoutDeal, paths_, forms_) + ")";
  for (const ReadAccount::Torn& torn : a.tornRecords)
    text += "; skipped the torn last record of " + paths_[torn.file].string() + " (" + std::to_string(torn.bytes) +
            " of " + std::to_string(recordLengths_[torn.file]) + " bytes)";
  if (a.copies > 0) {
    const std::string places = " (" + PlacesText(a.copyPlaces, a.copies, paths_, forms_) + ")";
    if (reading_.distinct) text += "; left out " + Counted(a.copies, "copy", "copies") + " of an earlier deal" + places;
    else
      text += "; " + Counted(a.copies, boards ? "board is a copy" : "deal is a copy",
                             boards ? "boards are copies" : "deals are copies") +
              " of an earlier deal" + places + ", kept: --distinct keeps the first of each";
  }
  if (a.copiesWatchedAmong > 0)
    text += "; copies were looked for among the first " + std::to_string(a.copiesWatchedAmong) +
            " different deals only (--distinct looks among all)";
  return text;
}

bool DealSource::OpenFile(size_t index, Status& status) {
  const LibraryForm form = forms_[index];
  status = form == LibraryForm::kPbn ? pbn_.Open(paths_[index]) : records_.Open(paths_[index], recordLengths_[index]);
  if (!status) return false;
  pbn_.RefuseGamesWithoutDeal(reading_.strict);
  opened_ = true;
  recordInFile_ = 0;
  tailRead_ = false;
  return true;
}

void DealSource::NextFile() {
  if (forms_[current_] == LibraryForm::kPbn) {
    account_.gamesWithoutDeal += pbn_.gamesWithoutDeal();
    for (const int64_t line : pbn_.gamesWithoutDealLines())
      if (account_.gamesWithoutDealPlaces.size() < ReadAccount::kListed)
        account_.gamesWithoutDealPlaces.push_back({current_, line});
  }
  records_.Close();
  pbn_.Close();
  bytesBefore_ += sizes_[current_];
  opened_ = false;
  tailRead_ = false;
  ++current_;
}

bool DealSource::EndOfRecords(Status& status) {
  const int torn = tailRead_ ? 0 : records_.TailBytes();
  if (torn > 0) {
    if (reading_.strict) {
      status = Status::Error("The last " + std::to_string(torn) + " bytes of " + paths_[current_].string() +
                             " are a torn record (a record has " + std::to_string(recordLengths_[current_]) +
                             " bytes); --strict refuses a file with a torn record");
      return false;
    }
    account_.tornRecords.push_back({current_, torn});
  }
  NextFile();
  return true;
}

Status DealSource::Refuse(const std::string& where, const std::string& reason) const {
  std::string message = where + " " + reason;
  if (paths_.size() > 1) message += " (deal " + std::to_string(dealsRead_) + " of the library)";
  return Status::Error(message);
}

bool DealSource::NextRecord(uint8_t* binaryRecord, Status& status) {
  // The common case of a library's identity first, as in NextDeal.
  if (opened_ && !lookForCopies_ && !counting_) {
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
          lastRecord_ = ++recordInFile_;
          lastFile_ = current_;
          ++dealsRead_;
          ++account_.deals;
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
  if (opened_ && !lookForCopies_ && !counting_) {
    const LibraryForm form = forms_[current_];
    if (form == LibraryForm::kBinary || form == LibraryForm::kZrd) {
      if (const uint8_t* raw = records_.Record(recordInFile_ + 1)) {
        const char* reason = form == LibraryForm::kZrd ? DecodeZrdDeal(raw, deal) : DecodeBinaryRecord(raw, deal);
        if (reason == nullptr) {
          lastRecord_ = ++recordInFile_;
          lastFile_ = current_;
          ++dealsRead_;
          ++account_.deals;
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
  if (!passStarted_) StartPass();
  uint8_t binary[kBinaryRecordLength];
  while (true) {
    // A deal is looked up among the earlier ones by its cards in whatever shape it was
    // asked for; the record form needs a record to look at.
    uint8_t* target = want == Want::kRecord && record == nullptr ? binary : record;
    if (!NextOnce(want, target, deal, board, status)) return false;
    if (lookForCopies_ && copies_.distinctDeals() >= kWatchedDeals && !reading_.distinct) {
      // Beyond this many different deals only --distinct goes on looking, so memory
      // stays within a fixed amount.
      lookForCopies_ = false;
      account_.copiesWatchedAmong = copies_.distinctDeals();
    }
    if (lookForCopies_) {
      const DealKey key = want == Want::kBoard ? KeyOfCards(board->cards)
                          : want == Want::kDeal ? KeyOfDeal(*deal)
                                                : KeyOfBinaryRecord(target);
      if (copies_.Add(key)) {
        ++account_.copies;
        if (account_.copyPlaces.size() < ReadAccount::kListed)
          account_.copyPlaces.push_back(
              {lastFile_, forms_[lastFile_] == LibraryForm::kPbn ? lastBoard_.line : lastRecord_});
        if (reading_.distinct) {
          --dealsRead_;
          continue;
        }
      }
    }
    ++account_.deals;
    return true;
  }
}

bool DealSource::NextOnce(Want want, uint8_t* record, Deal* deal, LibraryDeal* board, Status& status) {
  malformed_ = false;
  uint8_t binary[kBinaryRecordLength];
  while (true) {
    if (!opened_) {
      if (current_ >= paths_.size()) return false;
      if (!OpenFile(current_, status)) return false;
    }
    const LibraryForm form = forms_[current_];
    const std::filesystem::path& file = paths_[current_];

    if (form == LibraryForm::kPbn) {
      PbnBoard read;
      const bool got = pbn_.Next(read, status);
      if (!got && status) {
        NextFile();
        continue;
      }
      ++dealsRead_;
      lastFile_ = current_;
      lastBoard_ = read;
      lastBoardPlace_ = pbn_.boardsRead();
      if (!got) {
        malformed_ = status.message().find(" is malformed: ") != std::string::npos;
        if (paths_.size() > 1) status = Status::Error(status.message() + " (deal " + std::to_string(dealsRead_) + " of the library)");
        return false;
      }
      if (want == Want::kBoard) {
        board->cards = read.cards;
        board->tricks = read.tricks;
        board->hasTricks = read.hasTricks;
        return true;
      }
      if (!read.hasTricks) {
        malformed_ = true;
        const int known = read.knownTricks.Count();
        status = Refuse(LastDealName(), known > 0 ? "has " + std::to_string(known) + " of the 20 double-dummy trick counts "
                                                    "(an OptimumResultTable of some rows); kestro-convert --solve adds them all"
                                                  : std::string("has no double-dummy tricks (neither OptimumResultTable nor "
                                                                "DoubleDummyTricks); kestro-convert --solve adds them"));
        return false;
      }
      uint8_t* target = record != nullptr ? record : binary;
      EncodeBinaryRecord(read.cards, read.tricks, target);
      if (deal != nullptr) DecodeBinaryRecord(target, *deal);
      return true;
    }

    // A count need not decode the records when copies are not looked for.
    if (counting_ && !lookForCopies_ && recordInFile_ < records_.RecordCount()) {
      const int64_t rest = records_.RecordCount() - recordInFile_;
      recordInFile_ += rest;
      dealsRead_ += rest;
      account_.deals += rest;
    }
    const int recordLength = recordLengths_[current_];
    const uint8_t* raw = records_.Record(recordInFile_ + 1);
    bool lastLine = false;  // the text file's last record, its line end missing
    if (raw == nullptr) {
      if (recordInFile_ < records_.RecordCount()) {
        status = Status::Error("Cannot read record " + std::to_string(recordInFile_ + 1) + " of " + file.string());
        return false;
      }
      if (form != LibraryForm::kText || tailRead_ || !TailIsRecordWithoutLineEnd(records_.TailBytes(), recordLength)) {
        if (!EndOfRecords(status)) return false;
        continue;
      }
      tailRead_ = true;
      if (!records_.ReadTail(tail_.data())) {
        status = Status::Error("Cannot read the last record of " + file.string());
        return false;
      }
      raw = tail_.data();
      lastLine = true;
    }
    lastRecord_ = ++recordInFile_;
    lastFile_ = current_;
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
        // The line end shows a record out of step with the file's lines before the
        // decoder sees shifted fields.
        if (!lastLine) {
          const bool windows = recordLength > kTextRecordLength;
          const bool endsRight = windows ? raw[kTextRecordLength - 1] == '\r' && raw[kTextRecordLength] == '\n'
                                         : raw[kTextRecordLength - 1] == '\n';
          if (!endsRight) {
            reason = windows ? "does not end in CR LF as the file's first line does: its lines are not all 90 bytes"
                     : recordInFile_ == 1 && raw[kTextRecordLength - 1] != '\n'
                         ? "does not end in a line feed at its 89th byte: the file holds no text records of 89 bytes"
                         : "does not end in a line feed at its 89th byte: the line is longer or shorter than a record, "
                           "or one before it is";
            break;
          }
        }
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

std::optional<LibraryStamp> StampOfFiles(const std::vector<std::filesystem::path>& files,
                                         const LibraryReading& reading) {
  LibraryStamp stamp;
  for (const std::filesystem::path& file : files) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    std::optional<FileStamp> one = StampOf(absolute.parent_path(), absolute.filename().string());
    if (!one) return std::nullopt;
    one->name = absolute.string();
    stamp.push_back(std::move(*one));
  }
  if (reading.distinct && !stamp.empty()) stamp.front().name += " --distinct";
  return stamp;
}

Status IdentifyLibraryFiles(const std::vector<std::filesystem::path>& files, LibraryIdentity& identity,
                            const LibraryReading& reading) {
  DealSource source;
  Status status = source.Open(files, reading);
  if (!status) return status;
  DealHasher hasher;
  uint8_t record[kBinaryRecordLength];
  while (source.NextRecord(record, status)) hasher.Add(record);
  if (!status) return status;
  identity = hasher.Finish();
  return Status::Ok();
}

}  // namespace kestro
