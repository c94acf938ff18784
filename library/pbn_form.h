// PBN hand records (Portable Bridge Notation 2.1) as a deal library: one board a game.
// The cards come from the Deal tag ("N:" or another first seat, then the four hands
// clockwise, each "spades.hearts.diamonds.clubs", a void an empty suit, "-" a hand the
// file does not know). The double-dummy tricks come from the OptimumResultTable section
// (rows of declarer, denomination and tricks, columns named by the tag's value) or from
// the DoubleDummyTricks tag (twenty hexadecimal digits: declarers North, South, East,
// West, each notrump, spades, hearts, diamonds, clubs). A Deal or DoubleDummyTricks of
// "#" takes the value of the last earlier game that gave one, as games of one board
// played at several tables do. Every other tag and section is skipped. Escape lines (a
// "%" in the first column), ";" and "{ }" comments, the backslash escapes of tag values
// and LF or CR LF line ends are handled. A game ends at an empty line; a game without a
// Deal tag is not a board.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "library/record_writer.h"
#include "files/status.h"

namespace kestro {

struct PbnBoard {
  CardHolders cards{};
  TrickTable tricks{};
  bool hasTricks = false;
  int64_t line = 0;  // line of the game's first tag, counted from 1
};

// Reads the games of a PBN text in order. The text may come in pieces: Next reads from
// the unread rest of the text and, when a game does not end within it, asks for more.
class PbnParser {
 public:
  enum class Result {
    kBoard,      // board holds the next board
    kMalformed,  // the next board is refused; reason says why (and consumed skips it)
    kNoDeal,     // a game without a Deal tag was skipped
    kNeedMore,   // nothing consumed: call again with the same text and more after it
    kEnd,        // the text (final) holds no further game
  };

  // text starts where the last call ended (consumed bytes later); final says whether
  // it runs to the end of the file. consumed is set for every result but kNeedMore.
  Result Next(std::string_view text, bool final, PbnBoard& board, size_t& consumed, std::string& reason);

  // Line number of the next unread byte.
  int64_t line() const { return line_; }

  // The last Deal and DoubleDummyTricks values read, for a later game that gives
  // either as "#" (the value of an earlier game).
  struct Memory {
    CardHolders deal{};
    TrickTable doubleDummy{};
    bool hasDeal = false, hasDoubleDummy = false;
  };

 private:
  int64_t line_ = 1;
  bool lineStart_ = true;
  Memory memory_;
};

// A PBN file read board by board through a buffer of a few megabytes, so memory stays
// flat whatever the file's size. Boards are numbered from 1 in file order (games
// without a Deal tag are not counted).
class PbnFile {
 public:
  PbnFile() = default;
  PbnFile(const PbnFile&) = delete;
  PbnFile& operator=(const PbnFile&) = delete;
  ~PbnFile();

  Status Open(const std::filesystem::path& path);
  void Close();

  // The next board. Returns false at the end of the file, or with status set when the
  // file cannot be read or the board is malformed ("Board N (line L) of FILE ...").
  bool Next(PbnBoard& board, Status& status);

  int64_t boardsRead() const { return boards_; }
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
  int64_t boards_ = 0;
  PbnParser parser_;
  std::string reason_;
};

// Parses a Deal tag's value into card holders. Returns nullptr or the reason it gives
// no whole deal.
const char* ParsePbnDeal(std::string_view value, CardHolders& cards);

// Appends one board, numbered boardNumber (dealer and vulnerability by the usual
// rotation), with its Deal, DoubleDummyTricks and OptimumResultTable, CR LF line ends
// and the empty line that ends the game.
void AppendPbnBoard(std::string& out, int64_t boardNumber, const CardHolders& cards, const TrickTable& table);

// The lines a written PBN file starts with.
inline constexpr std::string_view kPbnFileHeader = "% PBN 2.1\r\n% Double-dummy deal library\r\n\r\n";

}  // namespace kestro
