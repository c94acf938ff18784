// PBN hand records (Portable Bridge Notation 2.1) as a deal library: one board a game.
// The cards come from the Deal tag ("N:" or another first seat, then the four hands
// clockwise, each "spades.hearts.diamonds.clubs", a void an empty suit, "-" a hand the
// file does not know). The double-dummy tricks come from the OptimumResultTable section
// (rows of declarer, denomination and tricks, columns named by the tag's value; a table
// of some rows gives a board without tricks, the rows kept beside it) or from
// the DoubleDummyTricks tag (twenty hexadecimal digits: declarers North, South, East,
// West, each notrump, spades, hearts, diamonds, clubs). A Deal or DoubleDummyTricks of
// "#" takes the value of the last earlier game that gave one, as games of one board
// played at several tables do. Every other tag and section is skipped. Escape lines (a
// "%" in the first column), ";" and "{ }" comments, the backslash escapes of tag values
// and LF, CR LF or CR line ends are handled. A game ends at an empty line, or where a
// tag that a game gives once (Event, Board, Deal, the trick tags ...) comes again: the
// next game, its empty line missing. A game without a Deal tag is not a board; one that
// gives tricks without a Deal, or a tag "deal" in other letters, is refused.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "library/record_writer.h"
#include "library/trick_request.h"
#include "files/status.h"

namespace kestro {

struct PbnBoard {
  CardHolders cards{};
  TrickTable tricks{};
  bool hasTricks = false;  // all twenty counts
  TrickRequest knownTricks;  // the counts given: all twenty, or the rows of a table of some
  int64_t line = 0;  // line of the game's first tag, counted from 1
  // The game's Board tag, when it has one of at most 16 printable characters.
  std::array<char, 16> boardTag{};
  uint8_t boardTagLength = 0;

  std::string_view BoardTag() const { return {boardTag.data(), boardTagLength}; }
};

// How messages name a board: by its Board tag where it has one, else by its place among
// the file's boards, then its line: "Board 19 (line 40) of FILE".
std::string BoardName(const PbnBoard& board, int64_t place, const std::filesystem::path& file);

// Reads the games of a PBN text in order. The text may come in pieces: Next reads from
// the unread rest of the text and, when a game does not end within it, asks for more.
class PbnParser {
 public:
  enum class Result {
    kBoard,      // board holds the next board
    kMalformed,  // the next board is refused; reason says why (and consumed skips it)
    kNoDeal,     // a game without a Deal tag was skipped
    kNeedMore,   // call again with the text after consumed and more after it
    kEnd,        // the text (final) holds no further game
  };

  // text starts where the last call ended (consumed bytes later); final says whether
  // it runs to the end of the file. consumed is set for every result; for kNeedMore it
  // covers only what lies before the next game (blank lines, comments, escape lines),
  // so a caller never keeps more than one game's text, however long the stretch
  // between games.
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
  enum class Skip : uint8_t { kNone, kBraceComment, kRestOfLine };  // between games

  int64_t line_ = 1;
  bool lineStart_ = true;
  Skip skip_ = Skip::kNone;
  int64_t commentLine_ = 0;  // where the { comment being skipped began
  Memory memory_;
};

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
  int64_t boards_ = 0;
  int64_t noDealGames_ = 0;
  std::vector<int64_t> noDealLines_;
  bool refuseNoDeal_ = false;
  PbnParser parser_;
  std::string reason_;
};

// Parses a Deal tag's value into card holders. Returns nullptr or the reason it gives
// no whole deal.
const char* ParsePbnDeal(std::string_view value, CardHolders& cards);

// Appends one board, numbered boardNumber (dealer and vulnerability by the usual
// rotation), with its Deal, DoubleDummyTricks and OptimumResultTable, CR LF line ends
// and the empty line that ends the game. With only some counts known, the table holds
// their rows and DoubleDummyTricks is left out.
void AppendPbnBoard(std::string& out, int64_t boardNumber, const CardHolders& cards, const TrickTable& table,
                    const TrickRequest& known = TrickRequest::Every());

// The lines a written PBN file starts with.
inline constexpr std::string_view kPbnFileHeader = "% PBN 2.1\r\n% Double-dummy deal library\r\n\r\n";

}  // namespace kestro
