#include "library/pbn_form.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace kestro {
namespace {

// Seats by letter (either case), -1 for anything else.
int SeatOfLetter(char c) {
  switch (c) {
    case 'W': case 'w': return kWest;
    case 'N': case 'n': return kNorth;
    case 'E': case 'e': return kEast;
    case 'S': case 's': return kSouth;
    default: return -1;
  }
}

struct RankTable {
  int8_t rank[256];
  constexpr RankTable() : rank() {
    for (int c = 0; c < 256; ++c) rank[c] = -1;
    for (int r = 0; r < 13; ++r) {
      const char letter = kRankLetters[r];
      rank[static_cast<uint8_t>(letter)] = static_cast<int8_t>(r);
      if (letter >= 'A' && letter <= 'Z') rank[static_cast<uint8_t>(letter - 'A' + 'a')] = static_cast<int8_t>(r);
    }
  }
};
constexpr RankTable kRanks;

constexpr char kSeatLetters[kSeats + 1] = "WNES";
constexpr const char* kDenominationLetters[kDenominations] = {"NT", "S", "H", "D", "C"};

// Blanks within a line. A line ends at LF, CR LF or a CR alone (all three are PBN).
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
inline bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The first line end at or after p, or end.
inline const char* FindLineEnd(const char* p, const char* end) {
  while (p < end && !IsLineEnd(*p)) ++p;
  return p;
}

// Line ends in [from, to), CR LF counted once.
int64_t CountLines(const char* from, const char* to) {
  int64_t lines = 0;
  for (const char* q = from; q < to; ++q)
    lines += *q == '\n' || (*q == '\r' && (q + 1 == to || q[1] != '\n'));
  return lines;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// DoubleDummyTricks: declarers North, South, East, West, each notrump, spades, hearts,
// diamonds, clubs, a hexadecimal digit each.
const char* ParseDoubleDummyTricks(std::string_view value, TrickTable& table) {
  while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
  while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
  if (value.size() != 20) return "DoubleDummyTricks does not hold 20 digits";
  constexpr int kSeatOrder[kSeats] = {kNorth, kSouth, kEast, kWest};
  for (int i = 0; i < 20; ++i) {
    const int tricks = HexValue(value[i]);
    if (tricks < 0) return "DoubleDummyTricks holds a character that is not a hexadecimal digit";
    if (tricks > 13) return "DoubleDummyTricks holds a trick count above 13";
    table.tricks[kSeatOrder[i / 5]][i % 5] = static_cast<uint8_t>(tricks);
  }
  return nullptr;
}

// Where the three columns that matter stand among the table's columns, from a value such
// as "Declarer;Denomination\2R;Result\2R" (each column a name, then an optional width and
// alignment after a backslash).
struct TableColumns {
  int count = 0, declarer = -1, denomination = -1, result = -1;
};

TableColumns ParseColumns(std::string_view value) {
  TableColumns columns;
  while (true) {
    const size_t semicolon = value.find(';');
    std::string_view column = value.substr(0, semicolon);
    column = column.substr(0, column.find('\\'));
    while (!column.empty() && IsBlank(column.front())) column.remove_prefix(1);
    while (!column.empty() && IsBlank(column.back())) column.remove_suffix(1);
    if (column == "Declarer") columns.declarer = columns.count;
    else if (column == "Denomination") columns.denomination = columns.count;
    else if (column == "Result") columns.result = columns.count;
    ++columns.count;
    if (semicolon == std::string_view::npos) break;
    value.remove_prefix(semicolon + 1);
  }
  return columns;
}

int DenominationOfText(std::string_view text) {
  if (text == "NT" || text == "nt" || text == "N" || text == "n") return 0;
  if (text.size() != 1) return -1;
  switch (text[0]) {
    case 'S': case 's': return 1;
    case 'H': case 'h': return 2;
    case 'D': case 'd': return 3;
    case 'C': case 'c': return 4;
    default: return -1;
  }
}

// Rows of the OptimumResultTable section, at most this many tokens.
constexpr int kMaxTableTokens = 128;

// Tags that a game gives at most once: the standard's roster and the trick tags. One of
// them given again means a new game whose empty line before it is missing. (Others,
// Note among them, may stand several times in one game.)
constexpr std::string_view kOnceTags[] = {"Event",    "Site",     "Date",       "Round",  "Board",
                                          "West",     "North",    "East",       "South",  "Dealer",
                                          "Vulnerable", "Deal",   "Scoring",    "Declarer", "Contract",
                                          "Result",   "DoubleDummyTricks", "OptimumResultTable"};

int OnceTagIndex(std::string_view name) {
  // Most tag names are told apart by their length and first letter alone.
  for (size_t k = 0; k < std::size(kOnceTags); ++k)
    if (kOnceTags[k].size() == name.size() && kOnceTags[k][0] == name[0] && kOnceTags[k] == name)
      return static_cast<int>(k);
  return -1;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k]))) return false;
  return true;
}

struct GameState {
  bool started = false;
  bool hasDeal = false, hasDoubleDummy = false, hasTable = false;
  bool miscasedDeal = false;  // a tag "deal", "DEAL" ... but no "Deal"
  uint32_t onceTagsSeen = 0;  // bit k: kOnceTags[k]
  int64_t line = 0;
  std::string_view deal, doubleDummy, tableColumns, boardTag;
  std::string_view tableTokens[kMaxTableTokens];
  int tableTokenCount = 0;
  bool tableOverflow = false;
  bool inTable = false;  // the tokens that follow belong to the OptimumResultTable
};

// The rows given go into table and known; a table of some rows is not an error: such a
// board carries some counts, and is a board without tricks to the library.
const char* ParseOptimumResultTable(const GameState& game, TrickTable& table, TrickRequest& known) {
  const TableColumns columns = ParseColumns(game.tableColumns);
  if (columns.declarer < 0 || columns.denomination < 0 || columns.result < 0)
    return "OptimumResultTable lacks the Declarer, Denomination or Result column";
  if (game.tableOverflow) return "OptimumResultTable has too many rows";
  if (game.tableTokenCount % columns.count != 0) return "OptimumResultTable ends in an incomplete row";
  bool seen[kSeats][kDenominations] = {};
  for (int row = 0; row < game.tableTokenCount / columns.count; ++row) {
    const std::string_view* cells = game.tableTokens + row * columns.count;
    const std::string_view declarer = cells[columns.declarer];
    const int seat = declarer.size() == 1 ? SeatOfLetter(declarer[0]) : -1;
    const int d = DenominationOfText(cells[columns.denomination]);
    const std::string_view result = cells[columns.result];
    int tricks = result.empty() || result.size() > 2 ? -1 : 0;
    for (const char c : result) tricks = (c >= '0' && c <= '9' && tricks >= 0) ? tricks * 10 + (c - '0') : -1;
    if (seat < 0) return "OptimumResultTable names a declarer that is not N, E, S or W";
    if (d < 0) return "OptimumResultTable names a denomination that is not NT, S, H, D or C";
    if (tricks < 0 || tricks > 13) return "OptimumResultTable holds a result that is not a trick count 0 to 13";
    if (seen[seat][d]) return "OptimumResultTable gives one declarer and denomination twice";
    seen[seat][d] = true;
    table.tricks[seat][d] = static_cast<uint8_t>(tricks);
    known.declarers[d] |= static_cast<uint8_t>(1u << seat);
  }
  return nullptr;
}

// Whether a tag value is "#": the value of the same tag in an earlier game.
bool Inherits(std::string_view value) {
  while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
  while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
  return value == "#";
}

// The game's line and Board tag (when it has a short one) on the board, for messages.
void NameBoard(const GameState& game, PbnBoard& board) {
  board.line = game.line;
  std::string_view tag = game.boardTag;
  while (!tag.empty() && IsBlank(tag.front())) tag.remove_prefix(1);
  while (!tag.empty() && IsBlank(tag.back())) tag.remove_suffix(1);
  board.boardTagLength = 0;
  if (tag.size() > board.boardTag.size()) return;
  for (const char c : tag)
    if (c < 0x21 || c > 0x7E) return;
  tag.copy(board.boardTag.data(), tag.size());
  board.boardTagLength = static_cast<uint8_t>(tag.size());
}

// The board of a finished game. memory holds the last Deal and DoubleDummyTricks of
// earlier games, for the values given as "#", and takes this game's.
const char* BuildBoard(const GameState& game, PbnBoard& board, PbnParser::Memory& memory) {
  board.hasTricks = false;
  board.knownTricks = TrickRequest{};
  if (Inherits(game.deal)) {
    if (!memory.hasDeal) return "the Deal tag is '#' (the deal of an earlier game), but no earlier game has a Deal";
    board.cards = memory.deal;
  } else {
    if (const char* reason = ParsePbnDeal(game.deal, board.cards)) return reason;
    memory.deal = board.cards;
    memory.hasDeal = true;
  }
  TrickTable fromTable, fromDigits;
  TrickRequest tableRows;
  if (game.hasTable) {
    if (const char* reason = ParseOptimumResultTable(game, fromTable, tableRows)) return reason;
  }
  if (game.hasDoubleDummy) {
    if (Inherits(game.doubleDummy)) {
      if (!memory.hasDoubleDummy)
        return "the DoubleDummyTricks tag is '#' (the tricks of an earlier game), but no earlier game has them";
      fromDigits = memory.doubleDummy;
    } else {
      if (const char* reason = ParseDoubleDummyTricks(game.doubleDummy, fromDigits)) return reason;
      memory.doubleDummy = fromDigits;
      memory.hasDoubleDummy = true;
    }
  }
  if (game.hasTable && game.hasDoubleDummy)
    for (int seat = 0; seat < kSeats; ++seat)
      for (int d = 0; d < kDenominations; ++d)
        if (tableRows.Has(seat, d - 1) && fromTable.tricks[seat][d] != fromDigits.tricks[seat][d])
          return "OptimumResultTable and DoubleDummyTricks give different tricks";
  if (game.hasDoubleDummy || (game.hasTable && tableRows.Full())) {
    board.tricks = game.hasDoubleDummy ? fromDigits : fromTable;
    board.hasTricks = true;
    board.knownTricks = TrickRequest::Every();
  } else if (game.hasTable) {
    // Some counts only (a simulation's, say): the library takes it as a board without
    // tricks, which kestro-convert --solve completes.
    board.tricks = fromTable;
    board.knownTricks = tableRows;
  }
  return nullptr;
}

// End of a quoted string that starts after the opening quote at p: the closing quote,
// or nullptr when the text ends first. A backslash escapes a quote or a backslash.
const char* StringEnd(const char* p, const char* end) {
  for (; p < end; ++p) {
    if (*p == '"') return p;
    if (*p == '\\' && p + 1 < end && (p[1] == '"' || p[1] == '\\')) ++p;
    if (IsLineEnd(*p)) return nullptr;  // a tag value never spans lines
  }
  return nullptr;
}

}  // namespace

const char* ParsePbnDeal(std::string_view value, CardHolders& cards) {
  while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
  if (value.size() < 2 || value[1] != ':' || SeatOfLetter(value[0]) < 0)
    return "the Deal tag does not start with a seat letter and ':'";
  int seat = SeatOfLetter(value[0]);
  cards.fill(0xFF);
  size_t at = 2;
  for (int hand = 0; hand < kSeats; ++hand, seat = (seat + 1) % kSeats) {
    while (at < value.size() && IsBlank(value[at])) ++at;
    if (at >= value.size()) return "the Deal tag holds fewer than four hands";
    if (value[at] == '-' && (at + 1 == value.size() || IsBlank(value[at + 1]))) {
      return "the Deal tag gives a hand as '-' (unknown), so the board is no whole deal";
    }
    int suit = 0, held = 0;
    for (; at < value.size() && !IsBlank(value[at]); ++at) {
      const char c = value[at];
      if (c == '.') {
        if (++suit > 3) return "a hand of the Deal tag has more than four suits";
        continue;
      }
      const int rank = kRanks.rank[static_cast<uint8_t>(c)];
      if (rank < 0) return "the Deal tag holds a character that is not a rank letter";
      uint8_t& holder = cards[CardIndex(suit, rank)];
      if (holder != 0xFF) return "the Deal tag gives a card twice";
      holder = static_cast<uint8_t>(seat);
      ++held;
    }
    if (suit != 3) return "a hand of the Deal tag does not have four suits";
    if (held != 13) return "a hand of the Deal tag does not hold 13 cards";
  }
  while (at < value.size() && IsBlank(value[at])) ++at;
  if (at != value.size()) return "the Deal tag holds more than four hands";
  return nullptr;
}

PbnParser::Result PbnParser::Next(std::string_view text, bool final, PbnBoard& board, size_t& consumed,
                                  std::string& reason) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  int64_t line = line_;
  bool lineStart = lineStart_;
  Skip skip = skip_;
  GameState game;
  // The last point outside any game at which the parser's whole state is known: what
  // lies before it (blank lines, comments and escape lines between games) is consumed
  // even when the text runs out, so the caller need keep no more than one game.
  const char* mark = begin;
  int64_t markLine = line;
  bool markLineStart = lineStart;
  Skip markSkip = skip;
  const auto checkpoint = [&] {
    mark = p;
    markLine = line;
    markLineStart = lineStart;
    markSkip = skip;
  };
  const auto needMore = [&] {
    consumed = static_cast<size_t>(mark - begin);
    line_ = markLine;
    lineStart_ = markLineStart;
    skip_ = markSkip;
    return Result::kNeedMore;
  };
  const auto commit = [&](Result result) {
    consumed = static_cast<size_t>(p - begin);
    line_ = line;
    lineStart_ = lineStart;
    skip_ = Skip::kNone;
    return result;
  };
  // The byte after the line end at q, or nullptr when q is a CR at the end of text that
  // is not final (an LF may follow, and CR LF is one line end).
  const auto afterLineEnd = [&](const char* q) -> const char* {
    if (*q == '\r') {
      if (q + 1 == end) return final ? end : nullptr;
      if (q[1] == '\n') return q + 2;
    }
    return q + 1;
  };
  // Refuses the game and skips the rest of it: the rest of the line at resume, then
  // lines up to and with the next empty one.
  const auto refuse = [&](const char* why, const char* resume) {
    const char* q = resume;
    bool first = true;
    while (true) {
      const char* lineBegin = q;
      const char* eol = FindLineEnd(q, end);
      if (eol == end) {
        if (!final) return needMore();
        q = end;
        break;
      }
      q = afterLineEnd(eol);
      if (q == nullptr) return needMore();
      ++line;
      while (!first && lineBegin < eol && IsBlank(*lineBegin)) ++lineBegin;
      if (!first && lineBegin == eol) break;
      first = false;
    }
    reason = why;
    p = q;
    lineStart = true;
    NameBoard(game, board);
    return commit(Result::kMalformed);
  };
  const auto finish = [&]() {
    NameBoard(game, board);
    if (!game.hasDeal) {
      if (game.miscasedDeal) {
        reason = "the game has a tag 'deal' in other letters than 'Deal' (PBN tag names are case-sensitive)";
        return commit(Result::kMalformed);
      }
      if (game.hasDoubleDummy || game.hasTable) {
        reason = "the game gives double-dummy tricks but no Deal tag (is the Deal tag misspelt or damaged?)";
        return commit(Result::kMalformed);
      }
      return commit(Result::kNoDeal);
    }
    if (const char* why = BuildBoard(game, board, memory_)) {
      reason = why;
      return commit(Result::kMalformed);
    }
    return commit(Result::kBoard);
  };
  const auto startGame = [&] {
    if (!game.started) {
      game.started = true;
      game.line = line;
    }
  };

  while (true) {
    // Comments between games are skipped as they stream past.
    if (skip != Skip::kNone) {
      if (skip == Skip::kRestOfLine) {
        p = FindLineEnd(p, end);
        if (p == end && !final) {
          checkpoint();
          return needMore();
        }
        skip = Skip::kNone;
        continue;  // the line end is taken below
      }
      const char* close = static_cast<const char*>(std::memchr(p, '}', static_cast<size_t>(end - p)));
      if (close == nullptr) {
        const char* stop = end;
        if (!final && stop > p && stop[-1] == '\r') --stop;  // its LF may follow
        line += CountLines(p, stop);
        p = stop;
        if (!final) {
          checkpoint();
          return needMore();
        }
        reason = "a { comment is not closed";
        board = PbnBoard();
        board.line = commentLine_;
        return commit(Result::kMalformed);
      }
      line += CountLines(p, close);
      p = close + 1;
      skip = Skip::kNone;
      continue;
    }
    if (p == end) {
      if (!final) {
        if (!game.started) checkpoint();
        return needMore();
      }
      if (game.started) return finish();
      return commit(Result::kEnd);
    }
    if (lineStart) {
      if (!game.started) checkpoint();
      lineStart = false;
      if (*p == '%') {
        // An escape line: skipped whole.
        if (!game.started) {
          skip = Skip::kRestOfLine;
          continue;
        }
        p = FindLineEnd(p, end);
        if (p == end && !final) return needMore();
        continue;
      }
      const char* q = p;
      while (q < end && IsBlank(*q)) ++q;
      if (q == end && !final) return needMore();
      if (q == end || IsLineEnd(*q)) {
        // An empty line ends the game.
        p = q;
        if (p < end) {
          p = afterLineEnd(q);
          if (p == nullptr) return needMore();
          ++line;
          lineStart = true;
        }
        if (game.started) return finish();
        continue;
      }
      p = q;
    }
    const char c = *p;
    if (IsLineEnd(c)) {
      const char* after = afterLineEnd(p);
      if (after == nullptr) return needMore();
      p = after;
      ++line;
      lineStart = true;
      continue;
    }
    if (IsBlank(c)) {
      ++p;
      continue;
    }
    if (c == ';') {
      if (!game.started) {
        skip = Skip::kRestOfLine;
        continue;
      }
      p = FindLineEnd(p, end);
      if (p == end && !final) return needMore();
      continue;
    }
    if (c == '{') {
      if (!game.started) {
        commentLine_ = line;
        skip = Skip::kBraceComment;
        ++p;
        continue;
      }
      const char* close = static_cast<const char*>(std::memchr(p, '}', static_cast<size_t>(end - p)));
      if (close == nullptr) {
        if (!final) return needMore();
        return refuse("a { comment is not closed", end);
      }
      line += CountLines(p, close);
      p = close + 1;
      continue;
    }
    if (c == '[') {
      const char* q = p + 1;
      while (q < end && IsBlank(*q)) ++q;
      const char* nameStart = q;
      while (q < end && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
      const std::string_view name(nameStart, static_cast<size_t>(q - nameStart));
      while (q < end && IsBlank(*q)) ++q;
      if (q == end && !final) return needMore();
      const int once = OnceTagIndex(name);
      if (once >= 0 && game.started && (game.onceTagsSeen & (1u << once)) != 0) return finish();
      startGame();
      if (once >= 0) game.onceTagsSeen |= 1u << once;
      if (name.empty() || q == end || *q != '"') return refuse("a tag is not a name and a quoted value", q);
      const char* close = StringEnd(q + 1, end);
      if (close == nullptr) {
        if (!final && FindLineEnd(q + 1, end) == end) return needMore();
        return refuse("a tag value is not closed on its line", q + 1);
      }
      const std::string_view value(q + 1, static_cast<size_t>(close - q - 1));
      q = close + 1;
      while (q < end && IsBlank(*q)) ++q;
      if (q == end && !final) return needMore();
      if (q == end || *q != ']') return refuse("a tag is not closed by ']'", q);
      p = q + 1;
      game.inTable = false;
      if (name == "Deal") {
        game.hasDeal = true;
        game.deal = value;
      } else if (name == "DoubleDummyTricks") {
        game.hasDoubleDummy = true;
        game.doubleDummy = value;
      } else if (name == "OptimumResultTable") {
        game.hasTable = true;
        game.tableColumns = value;
        game.inTable = true;
      } else if (name == "Board") {
        game.boardTag = value;
      } else if (EqualsIgnoringCase(name, "Deal")) {
        game.miscasedDeal = true;
      }
      continue;
    }
    // A token of a section: a quoted string or a run of other characters.
    startGame();
    const char* tokenStart = p;
    const char* tokenEnd;
    if (c == '"') {
      const char* close = StringEnd(p + 1, end);
      if (close == nullptr) {
        if (!final && FindLineEnd(p + 1, end) == end) return needMore();
        return refuse("a quoted text is not closed on its line", p + 1);
      }
      tokenStart = p + 1;
      tokenEnd = close;
      p = close + 1;
    } else {
      while (p < end && !IsBlank(*p) && !IsLineEnd(*p) && *p != '[' && *p != '{' && *p != ';' && *p != '"') ++p;
      if (p == end && !final) return needMore();
      tokenEnd = p;
    }
    if (game.inTable) {
      if (game.tableTokenCount == kMaxTableTokens) game.tableOverflow = true;
      else game.tableTokens[game.tableTokenCount++] = std::string_view(tokenStart, static_cast<size_t>(tokenEnd - tokenStart));
    }
  }
}

void AppendPbnBoard(std::string& out, int64_t boardNumber, const CardHolders& cards, const TrickTable& table,
                    const TrickRequest& known) {
  // Dealer and vulnerability follow the 16-board cycle of duplicate bridge.
  static constexpr const char* kDealer[4] = {"N", "E", "S", "W"};
  static constexpr const char* kVulnerable[16] = {"None", "NS", "EW", "All", "NS", "EW", "All", "None",
                                                  "EW",   "All", "None", "NS", "All", "None", "NS", "EW"};
  const int64_t cycle = (boardNumber - 1) % 16;
  char text[600];
  char* w = text;
  const auto put = [&w](std::string_view s) {
    std::memcpy(w, s.data(), s.size());
    w += s.size();
  };
  put("[Board \"");
  put(std::to_string(boardNumber));
  put("\"]\r\n[Dealer \"");
  put(kDealer[cycle % 4]);
  put("\"]\r\n[Vulnerable \"");
  put(kVulnerable[cycle]);
  put("\"]\r\n[Deal \"N:");
  for (int hand = 0; hand < kSeats; ++hand) {
    const int seat = (kNorth + hand) % kSeats;
    if (hand > 0) *w++ = ' ';
    for (int suit = 0; suit < kSuits; ++suit) {
      if (suit > 0) *w++ = '.';
      for (int rank = 0; rank < 13; ++rank)
        if (cards[CardIndex(suit, rank)] == seat) *w++ = kRankLetters[rank];
    }
  }
  put("\"]\r\n");
  // DoubleDummyTricks gives all twenty counts or none; the table, the rows known.
  if (known.Full()) {
    put("[DoubleDummyTricks \"");
    constexpr int kDigitSeats[kSeats] = {kNorth, kSouth, kEast, kWest};
    for (const int seat : kDigitSeats)
      for (int d = 0; d < kDenominations; ++d) *w++ = "0123456789ABCDEF"[table.tricks[seat][d] & 15];
    put("\"]\r\n");
  }
  if (!known.Empty()) put("[OptimumResultTable \"Declarer;Denomination\\2R;Result\\2R\"]\r\n");
  constexpr int kRowSeats[kSeats] = {kNorth, kEast, kSouth, kWest};
  for (const int seat : kRowSeats)
    for (int d = 0; d < kDenominations; ++d) {
      if (((known.declarers[d] >> seat) & 1u) == 0) continue;
      *w++ = kSeatLetters[seat];
      *w++ = ' ';
      put(kDenominationLetters[d]);
      *w++ = ' ';
      const int tricks = table.tricks[seat][d];
      if (tricks >= 10) *w++ = static_cast<char>('0' + tricks / 10);
      *w++ = static_cast<char>('0' + tricks % 10);
      put("\r\n");
    }
  put("\r\n");
  out.append(text, static_cast<size_t>(w - text));
}

std::string BoardName(const PbnBoard& board, int64_t place, const std::filesystem::path& file) {
  const std::string number = board.boardTagLength > 0 ? std::string(board.BoardTag()) : std::to_string(place);
  return "Board " + number + " (line " + std::to_string(board.line) + ") of " + file.string();
}

PbnFile::~PbnFile() { Close(); }

Status PbnFile::Open(const std::filesystem::path& path) {
  Close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Status::Error("Cannot open " + path.string() + ": " + std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Status::Error("Cannot read " + path.string() + ": not a regular file");
  }
  fd_ = fd;
  path_ = path;
  size_ = static_cast<uint64_t>(info.st_size);
  buffer_.resize(size_t{1} << 20);
  start_ = filled_ = 0;
  offset_ = 0;
  atEnd_ = false;
  boards_ = 0;
  noDealGames_ = 0;
  noDealLines_.clear();
  parser_ = PbnParser();
  return Status::Ok();
}

void PbnFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Moves the unread bytes to the front (growing the buffer when they fill it, up to one
// game's limit) and reads what fits after them.
bool PbnFile::Fill(Status& status) {
  if (start_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + start_, filled_ - start_);
    filled_ -= start_;
    start_ = 0;
  }
  if (filled_ == buffer_.size()) {
    if (buffer_.size() >= kMaxGameBytes) {
      status = Status::Error("Board " + std::to_string(boards_ + 1) + " (line " + std::to_string(parser_.line()) +
                             ") of " + path_.string() + " runs on for more than " +
                             std::to_string(kMaxGameBytes >> 20) +
                             " MiB without ending (no empty line after it): a game this long is not read");
      return false;
    }
    buffer_.resize(std::min(buffer_.size() * 2, kMaxGameBytes));
  }
  while (true) {
    const ssize_t got = ::read(fd_, buffer_.data() + filled_, buffer_.size() - filled_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      status = Status::Error("Cannot read " + path_.string() + ": " + std::strerror(errno));
      return false;
    }
    if (got == 0) atEnd_ = true;
    filled_ += static_cast<size_t>(got);
    offset_ += static_cast<uint64_t>(got);
    return true;
  }
}

bool PbnFile::Next(PbnBoard& board, Status& status) {
  if (fd_ < 0) return false;
  while (true) {
    size_t consumed = 0;
    const std::string_view unread(buffer_.data() + start_, filled_ - start_);
    const PbnParser::Result result = parser_.Next(unread, atEnd_, board, consumed, reason_);
    start_ += consumed;
    if (result == PbnParser::Result::kNeedMore) {
      if (!Fill(status)) return false;
      continue;
    }
    switch (result) {
      case PbnParser::Result::kBoard:
        ++boards_;
        return true;
      case PbnParser::Result::kMalformed:
        ++boards_;
        status = Status::Error(BoardName(board, boards_, path_) + " is malformed: " + reason_);
        return false;
      case PbnParser::Result::kNoDeal:
        ++noDealGames_;
        if (noDealLines_.size() < kListedLines) noDealLines_.push_back(board.line);
        if (refuseNoDeal_) {
          const std::string game = board.boardTagLength > 0 ? "Board " + std::string(board.BoardTag()) + " (line " +
                                                                   std::to_string(board.line) + ") of " + path_.string()
                                                             : "The game at line " + std::to_string(board.line) + " of " +
                                                                   path_.string();
          status = Status::Error(game + " has no Deal tag, so it is no board; --strict refuses a file with such a game");
          return false;
        }
        continue;
      default:
        return false;
    }
  }
}

}  // namespace kestro
