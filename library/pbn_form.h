// PBN hand records (Portable Bridge Notation 2.1) as a deal library: one board a game.
// The cards come from the Deal tag ("N:" or another first seat, then the four hands
// clockwise, each "spades.hearts.diamonds.clubs", a void an empty suit, "-" a hand the
// file does not know). The double-dummy tricks come from the OptimumResultTable section
// (rows of declarer, denomination and tricks, columns named by the tag's value; a table
// of some rows gives a board without tricks, the rows kept beside it) or from the
// DoubleDummyTricks tag (twenty hexadecimal digits: declarers North, South, East,
// West, each notrump, spades, hearts, diamonds, clubs). A Deal or DoubleDummyTricks of
// "#" takes the value of the last earlier game that gave one, as games of one board
// played at several tables do. Every other tag and section is skipped. Escape lines (a
// "%" in the first column), ";" and "{ }" comments, the backslash escapes of tag values
// and LF, CR LF or CR line ends are handled. A game ends at an empty line, or where a
// tag that a game gives once (Event, Board, Deal, the trick tags ...) comes again: the
// next game, its empty line missing. A game without a Deal tag is not a board; one that
// gives tricks without a Deal, or a tag "deal" in other letters, is refused.
//
// A reader that needs more of a game than its deal and tricks (the results of a club's
// session) watches every tag and section token go past through a PbnGameObserver.
//
// The values of the deal and trick tags are pbn_tags.h; a file read board by board,
// pbn_file.h.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "library/record_writer.h"
#include "library/trick_request.h"

namespace kestro {

struct PbnBoard {
  CardHolders cards{};
  TrickTable tricks{};
  bool hasTricks = false;    // all twenty counts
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

class PbnGameObserver;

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

  // Every tag and section token of the games read from now on also goes to observer
  // (nullptr: to nobody, the library's way).
  void Observe(PbnGameObserver* observer) { observer_ = observer; }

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
  PbnGameObserver* observer_ = nullptr;
};

// What a parser tells its observer while it reads a game. The texts are valid during
// the call only; a tag value is as written between its quotes (escapes and blanks kept),
// a token as written (a quoted one without its quotes). A game cut off by the end of
// the text given (kNeedMore) is read again from its start later: GameStarts then comes
// again, and what came since the last GameStarts is to be forgotten.
class PbnGameObserver {
 public:
  virtual ~PbnGameObserver() = default;
  virtual void GameStarts(int64_t line) = 0;
  virtual void Tag(std::string_view name, std::string_view value, int64_t line) = 0;
  // A token of the section of the last tag (a table's element, a call, a card).
  virtual void SectionToken(std::string_view token, bool quoted, int64_t line) = 0;
  // The game has ended as result says (a board, a refused game, a game without a deal);
  // board names it (its line and Board tag).
  virtual void GameEnds(PbnParser::Result result, const PbnBoard& board) = 0;
};

}  // namespace kestro
