// A PBN file (pbn_form.h) read board by board through a buffer of a few megabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/status.h"
#include "library/pbn_form.h"

namespace kestro {

// A PBN file read board by board through a buffer of a few megabytes, so memory stays
// flat whatever the file's size: a game longer than kMaxGameBytes is refused, and what
// lies between games streams past. Boards are numbered from 1 in file order (games
// without a Deal tag are not counted).
class PbnFile {
 public:
  PbnFile() = default;
  PbnFile(const PbnFile&) = delete;
  PbnFile& operator=(const PbnFile&) = delete;
  ~PbnFile();

  Status Open(const std::filesystem::path& path);
  void Close();

  static constexpr size_t kMaxGameBytes = size_t{8} << 20;
  // Lines of games without a deal kept for messages.
  static constexpr size_t kListedLines = 8;

  // The next board. Returns false at the end of the file, or with status set when the
  // file cannot be read, the board is malformed ("Board N (line L) of FILE is malformed:
  // ..."), or a game runs past kMaxGameBytes. A game without a Deal tag is passed over
  // and counted, or refused when RefuseGamesWithoutDeal is set.
  bool Next(PbnBoard& board, Status& status);
  void RefuseGamesWithoutDeal(bool refuse) { refuseNoDeal_ = refuse; }
  // Every tag and section token read goes to observer too (pbn_form.h), from the next
  // Open on.
  void Observe(PbnGameObserver* observer) { observer_ = observer; }

  int64_t boardsRead() const { return boards_; }
  int64_t gamesWithoutDeal() const { return noDealGames_; }
  // Lines of the first kListedLines of them.
  const std::vector<int64_t>& gamesWithoutDealLines() const { return noDealLines_; }
  uint64_t bytesRead() const { return offset_ - (filled_ - start_); }
  uint64_t fileSize() const { return size_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  bool Fill(Status& status);

  int fd_ = -1;
  std::filesystem::path path_;
  std::vector<char> buffer_;
  size_t start_ = 0, filled_ = 0;  // unread bytes are buffer_[start_, filled_)
  uint64_t offset_ = 0, size_ = 0;
  bool atEnd_ = false;
  bool startSeen_ = false;  // the file's first bytes looked at (a UTF-8 byte-order mark passed over)
  int64_t boards_ = 0;
  int64_t noDealGames_ = 0;
  std::vector<int64_t> noDealLines_;
  bool refuseNoDeal_ = false;
  PbnParser parser_;
  PbnGameObserver* observer_ = nullptr;
  std::string reason_;
};

}  // namespace kestro
