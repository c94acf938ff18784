#include "library/pbn_form.h"

#include <cctype>
#include <cstring>
#include <iterator>

#include "library/pbn_tags.h"

namespace kestro {

using namespace pbn;

namespace {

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
    if (const char* reason = ParseOptimumResultTable(game.tableColumns, game.tableTokens, game.tableTokenCount, game.tableOverflow,
                                                      fromTable, tableRows)) return reason;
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

PbnParser::Result PbnParser::Next(std::string_view text, bool final, PbnBoard& board, size_t& consumed,
                                  std::string& reason) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  int64_t line = line_;
  bool lineStart = lineStart_;
  Skip skip = skip_;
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
  GameState game;
  const auto commit = [&](Result result) {
    if (observer_ != nullptr && game.started) observer_->GameEnds(result, board);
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
      if (observer_ != nullptr) observer_->GameStarts(line);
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
      if (observer_ != nullptr) observer_->Tag(name, value, line);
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
    if (observer_ != nullptr)
      observer_->SectionToken(std::string_view(tokenStart, static_cast<size_t>(tokenEnd - tokenStart)), c == '"', line);
    if (game.inTable) {
      if (game.tableTokenCount == kMaxTableTokens) game.tableOverflow = true;
      else game.tableTokens[game.tableTokenCount++] = std::string_view(tokenStart, static_cast<size_t>(tokenEnd - tokenStart));
    }
  }
}

std::string BoardName(const PbnBoard& board, int64_t place, const std::filesystem::path& file) {
  const std::string number = board.boardTagLength > 0 ? std::string(board.BoardTag()) : std::to_string(place);
  return "Board " + number + " (line " + std::to_string(board.line) + ") of " + file.string();
}

}  // namespace kestro
