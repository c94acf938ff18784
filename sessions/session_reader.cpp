/*
 * Turns PBN files into one Session: its boards with their deals, and the tables' results on each.
 * A GameCollector gathers a file's games as the parser reports them, ResolveTags fills in
 * inherited values, and SessionAssembly merges the games of all files into one BoardBuild per
 * board. Results wait as PendingResult until Finish, because a score can be checked only against
 * the board's vulnerability, which a later game or file may give. Every AddFile must therefore
 * come before the single Finish. The first error ends the reading and is returned with the place
 * it was found.
 */
#include "sessions/session_reader.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "sessions/result_values.h"
#include "library/pbn_file.h"
#include "library/pbn_tags.h"

namespace kestro {
namespace {

using pbn::TrimBlanks;

// One game as the parser saw it: its tags in order, each with the tokens of its section.
struct GameToken {
  std::string text;
  int64_t line = 0;
};
struct GameTag {
  // The value is kept as the parser passes it, and is unescaped where it is used; the tokens of a
  // section are unescaped when they are stored.
  std::string name, value;
  int64_t line = 0;
  // The tokens that follow this tag, up to the next tag, as one flat list. Rows are cut from it
  // later by the number of columns in the tag's value.
  std::vector<GameToken> section;
};
struct Game {
  int64_t line = 0;
  std::vector<GameTag> tags;
  PbnParser::Result result = PbnParser::Result::kNoDeal;
  PbnBoard board;
};

// Builds one game at a time in current_ and adds it to games_ only at GameEnds, so a game that
// never ends does not appear in games().
class GameCollector : public PbnGameObserver {
 public:
  void GameStarts(int64_t line) override {
    current_ = Game();
    current_.line = line;
  }
  // The views are copied into strings, so a stored game does not depend on the parser's text after
  // the call.
  void Tag(std::string_view name, std::string_view value, int64_t line) override {
    current_.tags.push_back(GameTag{std::string(name), std::string(value), line, {}});
  }
  void SectionToken(std::string_view token, bool, int64_t line) override {
    // A token belongs to the last tag seen. One that comes before any tag has no owner and is
    // dropped.
    if (!current_.tags.empty()) current_.tags.back().section.push_back(GameToken{pbn::Unescaped(token), line});
  }
  void GameEnds(PbnParser::Result result, const PbnBoard& board) override {
    current_.result = result;
    current_.board = board;
    games_.push_back(std::move(current_));
    // The move leaves current_ in an unspecified state, so it is replaced by an empty game.
    current_ = Game();
  }
  std::vector<Game>& games() { return games_; }

 private:
  Game current_;
  std::vector<Game> games_;
};

// A game's tags after inheritance: the value of each and the line it stands on.
struct ResolvedTag {
  std::string value;
  int64_t line = 0;
  const GameTag* tag = nullptr;  // nullptr for a value given by an earlier "##"
};
using ResolvedTags = std::map<std::string, ResolvedTag, std::less<>>;

// Tags that PBN forbids to inherit: a table's own result. (Dealer and Vulnerable, also
// forbidden, are taken as inherited, which is what a file that writes them so means.)
bool MayNotInherit(std::string_view name) { return name == "Contract" || name == "Declarer"; }

// What the earlier games of a file give the later ones.
struct Inheritance {
  // "last" holds the value each tag had most recently, for "#" to copy. "defaults" holds only the
  // values given with "##", for games that leave the tag out.
  std::map<std::string, std::string, std::less<>> last, defaults;
};

std::string Where(const std::filesystem::path& file, int64_t line) {
  return "line " + std::to_string(line) + " of " + file.string();
}

// "Board 7 (line 40) of F", or "The game at line 40 of F" without a number.
std::string BoardName(std::string_view number, const std::filesystem::path& file, int64_t line) {
  if (number.empty()) return "The game at " + Where(file, line);
  return "Board " + std::string(number) + " (" + Where(file, line) + ")";
}

// Returns nullptr, or the reason the game is malformed. For example, when game 1 has Event
// "##Club", game 2 without an Event gets "Club", and so does game 3 with "#". If game 4 says
// "Final", that replaces the last value but not the default, so game 5 without an Event gets
// "Club" again.
const char* ResolveTags(const Game& game, Inheritance& inheritance, ResolvedTags& resolved) {
  for (const GameTag& tag : game.tags) {
    std::string value = pbn::Unescaped(tag.value);
    const std::string_view trimmed = TrimBlanks(value);
    if (trimmed == "#") {
      if (MayNotInherit(tag.name)) return "a table's Contract or Declarer is '#', which PBN does not allow";
      const auto earlier = inheritance.last.find(tag.name);
      // With no earlier value the tag becomes empty, which ValueOf's callers treat like a tag that
      // is absent.
      value = earlier == inheritance.last.end() ? std::string() : earlier->second;
    } else if (trimmed.substr(0, 2) == "##") {
      if (MayNotInherit(tag.name)) return "a table's Contract or Declarer begins with '##', which PBN does not allow";
      value = std::string(trimmed.substr(2));
      inheritance.defaults[tag.name] = value;
    }
    // When a game gives the same tag twice, the later one replaces the earlier.
    resolved[tag.name] = ResolvedTag{std::move(value), tag.line, &tag};
  }
  // This runs after the game's own tags, so a default never replaces a value the game gives. Such
  // a value stands on no line of this game, and the game's first line is used in messages.
  for (const auto& [name, value] : inheritance.defaults)
    if (resolved.find(name) == resolved.end()) resolved[name] = ResolvedTag{value, game.line, nullptr};
  // The last values are updated only now, so a "#" refers to earlier games and not to a tag of its
  // own game, and a default taken here can be copied by the next game.
  for (const auto& [name, tag] : resolved) inheritance.last[name] = tag.value;
  return nullptr;
}

// An absent tag and an empty one look the same to the caller. The view points into the map, so the
// tags must outlive it.
std::string_view ValueOf(const ResolvedTags& tags, std::string_view name) {
  const auto found = tags.find(name);
  return found == tags.end() ? std::string_view() : TrimBlanks(found->second.value);
}

// A result as read, checked against the board's vulnerability once every file is read.
struct PendingResult {
  TableResult result;
  ContractValue contract;
  // The words of the file, trimmed for the contract, which FinishResult shows when the result
  // cannot be counted.
  std::string contractText, scoreText;
  ScoreValue givenScore;  // the score the file gives, North-South's
  std::filesystem::path file;
};

// The columns of a table section, from its tag's value: each name without its order
// mark ("+", "-") and width ("\2R").
std::vector<std::string> TableColumns(std::string_view header) {
  std::vector<std::string> columns;
  while (true) {
    const size_t semicolon = header.find(';');
    std::string_view column = header.substr(0, semicolon);
    // The width is cut off before the mark is removed, so "+Rank\2R" becomes "+Rank" and then
    // "Rank". Without a backslash the whole text is kept.
    column = TrimBlanks(column.substr(0, column.find('\\')));
    if (!column.empty() && (column.front() == '+' || column.front() == '-')) column.remove_prefix(1);
    // A column with no name is added too, so that positions match the cells of a row. The list
    // therefore has at least one entry, even for an empty header, and callers can take a remainder
    // by its size.
    columns.emplace_back(column);
    if (semicolon == std::string_view::npos) break;
    header.remove_prefix(semicolon + 1);
  }
  return columns;
}

// The match is exact, including upper and lower case. The first column of that name wins, and -1
// means there is none.
int ColumnIndex(const std::vector<std::string>& columns, std::string_view name) {
  for (size_t k = 0; k < columns.size(); ++k)
    if (columns[k] == name) return static_cast<int>(k);
  return -1;
}

// Names as a table gives them ("Ann;Bob", or a partnership's name) as one text.
std::string NamesText(std::string_view names) {
  names = TrimBlanks(names);
  // Both marks give an empty text, which Finish takes as a missing name and fills in from the
  // pairs' totals if it can.
  if (names == "-" || names == "?") return {};
  std::string out;
  for (const char c : names) {
    if (c == ';') out += " - ";
    else out += c;
  }
  return out;
}

// The North-South or East-West names from a game's player tags.
std::string PlayerNames(const ResolvedTags& tags, std::string_view first, std::string_view second) {
  // The separator is added only between two known names: North "-" and South "Bob" give "Bob", not
  // " - Bob".
  std::string out;
  for (const std::string_view seat : {first, second}) {
    const std::string_view name = ValueOf(tags, seat);
    if (name.empty() || name == "-" || name == "?") continue;
    if (!out.empty()) out += " - ";
    out += name;
  }
  return out;
}

// What the games read so far say of one board. The flags tell a value that was given from one that
// SessionBoard merely starts with, so that later games can be checked against it and Finish can
// see what is missing.
struct BoardBuild {
  SessionBoard board;
  bool hasDeal = false, hasDealer = false, hasVulnerability = false;
  // Results from a ScoreTable and from single games are gathered apart, because Finish uses only
  // one of the two lists.
  std::vector<PendingResult> fromScoreTable, fromGames;
  bool hasScoreTable = false;
  std::string scoreTableText;  // header and elements, to tell a repeated table from another
  int64_t scoreTableLine = 0;
  std::filesystem::path scoreTableFile;
};

// Merges games into boards across all files. Event, date, scoring and pairs go into the session as
// they are read, but its boards are added only in Finish. It keeps a reference to the session,
// which must outlive it.
class SessionAssembly {
 public:
  explicit SessionAssembly(Session& session) : session_(session) {}

  Status AddFile(const std::filesystem::path& file, std::vector<Game>& games);
  Status Finish();

 private:
  Status AddGame(const std::filesystem::path& file, const Game& game, const ResolvedTags& tags);
  Status ReadScoreTable(const std::filesystem::path& file, const GameTag& tag, std::string_view number,
                        std::vector<PendingResult>& rows);
  Status ReadTotalScoreTable(const std::filesystem::path& file, const GameTag& tag);
  Status GameResult(const std::filesystem::path& file, const ResolvedTags& tags, std::string_view number,
                    int64_t gameLine, PendingResult& pending);
  Status FinishResult(BoardBuild& build, PendingResult& pending);
  BoardBuild* FindBoard(std::string_view number, const Game& game);

  Session& session_;
  std::vector<BoardBuild> builds_;
  // Maps a board's number to its position in builds_, not to its address, because builds_ can move
  // its elements as it grows. Boards without a number are not in it.
  std::map<std::string, size_t, std::less<>> byNumber_;
};

// Finds the board a game belongs to, or adds one, and never returns nullptr. The pointer holds
// only until the next call, which may make builds_ grow. A game without a number must have a deal,
// since its cards are all it can be matched by; AddGame turns away the others before it calls.
BoardBuild* SessionAssembly::FindBoard(std::string_view number, const Game& game) {
  if (!number.empty()) {
    const auto found = byNumber_.find(number);
    if (found != byNumber_.end()) return &builds_[found->second];
    // The size before the new element is added is the position that element will have.
    byNumber_.emplace(std::string(number), builds_.size());
  } else {
    // A game without a Board tag is its deal's board.
    for (BoardBuild& build : builds_)
      if (build.board.number.empty() && build.hasDeal && build.board.cards == game.board.cards) return &build;
  }
  builds_.emplace_back();
  builds_.back().board.number = std::string(number);
  return &builds_.back();
}

Status SessionAssembly::AddFile(const std::filesystem::path& file, std::vector<Game>& games) {
  // A fresh Inheritance for each file, so "#" and "##" values do not pass from one file to the
  // next.
  Inheritance inheritance;
  for (const Game& game : games) {
    ResolvedTags tags;
    // When this fails the tags are only partly resolved, so the message takes the board's name
    // from the parser's own Board tag.
    if (const char* reason = ResolveTags(game, inheritance, tags))
      return Status::Error(BoardName(game.board.BoardTag(), file, game.line) + " is malformed: " + reason);
    if (Status added = AddGame(file, game, tags); !added) return added;
  }
  return Status::Ok();
}

// Accepts digits only, with no sign, and at most nine of them, so that std::stoll on the text can
// neither fail nor overflow.
bool IsWholeNumber(std::string_view text) {
  if (text.empty() || text.size() > 9) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A board's number as the session shows it: "07" is board 7.
std::string BoardNumber(std::string_view tag) {
  // Both spellings must give one key in byNumber_, or one file's "07" and another's "7" would
  // become two boards. A tag such as "12A" is kept as it stands.
  if (IsWholeNumber(tag)) return std::to_string(std::stoll(std::string(tag)));
  return std::string(tag);
}

// Adds one game to its board. A deal, dealer, vulnerability or ScoreTable that a board already has
// is compared with the new one, and a difference is an error rather than a replacement, so these
// facts do not depend on the order of the files.
Status SessionAssembly::AddGame(const std::filesystem::path& file, const Game& game, const ResolvedTags& tags) {
  const std::string number = BoardNumber(ValueOf(tags, "Board"));
  const std::string name = BoardName(number, file, game.line);
  // The first game that gives an event or a date decides it for the whole session.
  if (session_.event.empty()) session_.event = std::string(ValueOf(tags, "Event"));
  if (session_.date.empty()) session_.date = std::string(ValueOf(tags, "Date"));
  if (const std::string_view scoring = ValueOf(tags, "Scoring"); !scoring.empty() && !session_.scoringGiven)
    if (const std::optional<SessionScoring> parsed = ParseScoringValue(scoring)) {
      // The first scoring that can be parsed is kept. One that cannot is passed over without an
      // error and leaves the way open for a later game.
      session_.scoring = *parsed;
      session_.scoringGiven = true;
    }
  const GameTag* scoreTable = nullptr;
  // The game's own tags are searched, not the resolved ones, because a section belongs to the tag
  // it follows and is not inherited. This comes before the early return below, since a game may
  // hold nothing but the pairs' totals.
  for (const GameTag& tag : game.tags) {
    if (tag.name == "ScoreTable") scoreTable = &tag;
    if (tag.name == "TotalScoreTable")
      if (Status read = ReadTotalScoreTable(file, tag); !read) return read;
  }
  const std::string_view contract = ValueOf(tags, "Contract");
  const bool hasDeal = game.result == PbnParser::Result::kBoard;
  const bool hasResult = scoreTable != nullptr || !contract.empty();
  if (!hasDeal && !hasResult) return Status::Ok();  // a game of the event's tags, or the pairs' totals
  // With a number, a result may come before its deal, which another game or file can still give;
  // Finish checks that one did.
  if (!hasDeal && number.empty())
    return Status::Error(name + " gives a table's result but neither a Deal nor a Board tag, so it belongs to no board");

  // The reference stays good to the end of this method because nothing below adds to builds_.
  BoardBuild& build = *FindBoard(number, game);
  SessionBoard& board = build.board;
  if (build.board.file.empty()) {
    board.file = file;
    board.line = game.line;
  }
  if (hasDeal) {
    if (build.hasDeal && !(board.cards == game.board.cards))
      return Status::Error(name + " gives another deal than " + BoardName(number, board.file, board.line) +
                           ": one board number, two deals");
    // The first deal also moves the board's place to this game, so that a message about two deals
    // points to where the first one stands.
    if (!build.hasDeal) {
      board.cards = game.board.cards;
      build.hasDeal = true;
      board.file = file;
      board.line = game.line;
    }
    if (game.board.hasTricks) {
      if (board.hasTricks && !(board.tricks == game.board.tricks))
        return Status::Error(name + " gives other double-dummy tricks than an earlier game of the same board");
      board.tricks = game.board.tricks;
      board.hasTricks = true;
    }
  }
  // An empty Dealer counts as not given, and Finish then works it out from the board's number. The
  // Vulnerable tag below is treated the same way.
  if (const std::string_view dealer = ValueOf(tags, "Dealer"); !dealer.empty()) {
    const std::optional<int> seat = ParsePbnDealer(dealer);
    if (!seat) return Status::Error(name + " is malformed: the Dealer is not N, E, S or W");
    if (build.hasDealer && board.dealer != *seat)
      return Status::Error(name + " names another dealer than an earlier game of the same board");
    board.dealer = *seat;
    build.hasDealer = true;
  }
  if (const std::string_view vulnerable = ValueOf(tags, "Vulnerable"); !vulnerable.empty()) {
    const std::optional<Vulnerability> parsed = ParsePbnVulnerable(vulnerable);
    if (!parsed) return Status::Error(name + " is malformed: the Vulnerable tag is not None, NS, EW or All");
    if (build.hasVulnerability && board.vulnerability != *parsed)
      return Status::Error(name + " names another vulnerability than an earlier game of the same board");
    board.vulnerability = *parsed;
    build.hasVulnerability = true;
  }

  // A game with a ScoreTable returns from this block, so its own Contract tag is not read as one
  // more result.
  if (scoreTable != nullptr) {
    // The line break before each token keeps the elements "1" and "2" distinct from a single "12"
    // in the comparison.
    std::string text = scoreTable->value;
    for (const GameToken& token : scoreTable->section) text += '\n' + token.text;
    if (build.hasScoreTable) {
      if (text != build.scoreTableText)
        return Status::Error(name + " gives another ScoreTable than " + Where(build.scoreTableFile, build.scoreTableLine) +
                             " for the same board");
      // The same table repeated in another game or file is accepted, but its rows are not added a
      // second time.
      return Status::Ok();
    }
    std::vector<PendingResult> rows;
    if (Status read = ReadScoreTable(file, *scoreTable, number, rows); !read) return read;
    build.fromScoreTable = std::move(rows);
    build.hasScoreTable = true;
    build.scoreTableText = std::move(text);
    build.scoreTableLine = scoreTable->line;
    build.scoreTableFile = file;
    return Status::Ok();
  }
  if (contract.empty()) return Status::Ok();  // a hand record: the deal alone
  PendingResult pending;
  if (Status read = GameResult(file, tags, number, game.line, pending); !read) return read;
  // Without a ScoreTable each game of a board is one table, so the games of one number add up to
  // its results.
  build.fromGames.push_back(std::move(pending));
  return Status::Ok();
}

// Reads the parts of a result that do not need the board's vulnerability: contract,
// declarer, tricks and the score as given.
const char* ReadResultParts(std::string_view contractText, std::string_view declarerText, std::string_view resultText,
                            PendingResult& pending) {
  TableResult& result = pending.result;
  pending.contractText = std::string(TrimBlanks(contractText));
  if (const char* reason = ParseContractValue(contractText, pending.contract)) return reason;
  if (const char* reason = ParseDeclarerValue(declarerText, result.declarer)) return reason;
  // Tricks are read only for a real contract, and after the declarer, because the parser of the
  // result needs both. On a passed-out or adjusted board the Result text is not looked at.
  if (pending.contract.kind == ContractValue::Kind::kContract) {
    result.contract = pending.contract.contract;
    if (const char* reason = ParseResultValue(resultText, result.contract, result.declarer, result.tricks)) return reason;
  }
  return nullptr;
}

Status SessionAssembly::GameResult(const std::filesystem::path& file, const ResolvedTags& tags, std::string_view number,
                                   int64_t gameLine, PendingResult& pending) {
  // A message names the line of the tag at fault, or the game's first line when the tag is absent.
  const auto lineOf = [&](std::string_view tag) {
    const auto found = tags.find(tag);
    return found == tags.end() ? gameLine : found->second.line;
  };
  const std::string name = BoardName(number, file, lineOf("Contract"));
  TableResult& result = pending.result;
  result.line = lineOf("Contract");
  pending.file = file;
  if (const char* reason =
          ReadResultParts(ValueOf(tags, "Contract"), ValueOf(tags, "Declarer"), ValueOf(tags, "Result"), pending))
    return Status::Error(name + " is malformed: " + reason);
  pending.scoreText = std::string(ValueOf(tags, "Score"));
  // The declarer must have been read before this point, because the score's text is read with the
  // declarer's seat to give North-South's score.
  if (const char* reason = ParseScoreTag(pending.scoreText, result.declarer, pending.givenScore))
    return Status::Error(BoardName(number, file, lineOf("Score")) + " is malformed: " + reason);
  result.pairNorthSouth = std::string(ValueOf(tags, "PairNS"));
  result.pairEastWest = std::string(ValueOf(tags, "PairEW"));
  result.namesNorthSouth = PlayerNames(tags, "North", "South");
  result.namesEastWest = PlayerNames(tags, "East", "West");
  result.table = std::string(ValueOf(tags, "Table"));
  // The Room serves as the table's label when there is no Table tag.
  if (result.table.empty()) result.table = std::string(ValueOf(tags, "Room"));
  return Status::Ok();
}

// Reads each row of the section into a PendingResult. The cells are one flat list cut by the
// number of columns, so a single missing or extra element would shift every later row; that is why
// the total is checked first.
Status SessionAssembly::ReadScoreTable(const std::filesystem::path& file, const GameTag& tag, std::string_view number,
                                       std::vector<PendingResult>& rows) {
  const std::vector<std::string> columns = TableColumns(pbn::Unescaped(tag.value));
  const int count = static_cast<int>(columns.size());
  const auto column = [&](std::string_view name) { return ColumnIndex(columns, name); };
  const int contractColumn = column("Contract"), declarerColumn = column("Declarer"), resultColumn = column("Result");
  const int scoreNorthSouth = column("Score_NS"), scoreEastWest = column("Score_EW");
  // A table needs a contract or a score in some column, as without either its rows would give no
  // result.
  if (contractColumn < 0 && scoreNorthSouth < 0 && scoreEastWest < 0)
    return Status::Error(BoardName(number, file, tag.line) +
                         " is malformed: its ScoreTable has neither a Contract nor a Score_NS or Score_EW column");
  const std::vector<GameToken>& cells = tag.section;
  // With 4 columns, 10 elements leave 2 over and are refused.
  if (cells.size() % static_cast<size_t>(count) != 0)
    return Status::Error(BoardName(number, file, cells.empty() ? tag.line : cells.back().line) +
                         " is malformed: its ScoreTable ends in an incomplete row (" + std::to_string(count) +
                         " columns, " + std::to_string(cells.size()) + " elements)");
  for (size_t start = 0; start < cells.size(); start += static_cast<size_t>(count)) {
    const GameToken* row = &cells[start];
    // A column that the header lacks reads as an empty cell, so optional columns need no test of
    // their own below.
    const auto cell = [&](int index) { return index < 0 ? std::string_view() : std::string_view(row[index].text); };
    PendingResult pending;
    pending.file = file;
    TableResult& result = pending.result;
    result.line = row[0].line;
    const std::string name = BoardName(number, file, result.line);
    if (const char* reason = ReadResultParts(cell(contractColumn), cell(declarerColumn), cell(resultColumn), pending))
      return Status::Error(name + " is malformed: " + reason);
    ScoreValue northSouth, eastWest;
    if (const char* reason = ParseScoreColumn(cell(scoreNorthSouth), northSouth))
      return Status::Error(name + " is malformed: Score_NS: " + reason);
    if (const char* reason = ParseScoreColumn(cell(scoreEastWest), eastWest))
      return Status::Error(name + " is malformed: Score_EW: " + reason);
    // When both columns hold points one must be the other's negative: 420 and -420 pass, 420 and
    // 420 do not.
    if (northSouth.kind == ScoreValue::Kind::kPoints && eastWest.kind == ScoreValue::Kind::kPoints &&
        northSouth.points != -eastWest.points)
      return Status::Error(name + " is malformed: Score_NS and Score_EW are not one score seen from both sides");
    // Points in either column are enough, and East-West's are turned round: an empty Score_NS with
    // a Score_EW of 50 gives North-South -50. Points win over an adjusted score, and an adjusted
    // score over an unknown one.
    if (northSouth.kind == ScoreValue::Kind::kPoints || eastWest.kind == ScoreValue::Kind::kPoints) {
      pending.givenScore.kind = ScoreValue::Kind::kPoints;
      pending.givenScore.points = northSouth.kind == ScoreValue::Kind::kPoints ? northSouth.points : -eastWest.points;
    } else if (northSouth.kind == ScoreValue::Kind::kAdjusted || eastWest.kind == ScoreValue::Kind::kAdjusted) {
      pending.givenScore.kind = ScoreValue::Kind::kAdjusted;
    } else if (northSouth.kind == ScoreValue::Kind::kUnknown || eastWest.kind == ScoreValue::Kind::kUnknown) {
      pending.givenScore.kind = ScoreValue::Kind::kUnknown;
    }
    pending.scoreText = std::string(cell(scoreNorthSouth));
    if (pending.scoreText.empty() || pending.scoreText == "-") pending.scoreText = std::string(cell(scoreEastWest));
    result.pairNorthSouth = std::string(TrimBlanks(cell(column("PairId_NS"))));
    result.pairEastWest = std::string(TrimBlanks(cell(column("PairId_EW"))));
    // An unknown pair is stored as an empty id, so that Finish does not look for its names.
    for (std::string* id : {&result.pairNorthSouth, &result.pairEastWest})
      if (*id == "-" || *id == "?") id->clear();
    result.namesNorthSouth = NamesText(cell(column("Names_NS")));
    result.namesEastWest = NamesText(cell(column("Names_EW")));
    result.table = std::string(TrimBlanks(cell(column("Table"))));
    if (result.table == "-" || result.table == "?") result.table.clear();
    if (const std::string_view multiplicity = TrimBlanks(cell(column("Multiplicity")));
        !multiplicity.empty() && multiplicity != "-") {
      // Once a character is wrong the value is -1 and stays so, because a digit is added only to a
      // value of 0 or more: "12" gives 1 and then 12, "1x2" gives 1, -1, -1. The limit of 100000
      // before each step keeps the value below 1000000, so it cannot overflow. "0" is refused as
      // well.
      int value = 0;
      for (const char c : multiplicity) value = (c >= '0' && c <= '9' && value >= 0 && value < 100000) ? value * 10 + (c - '0') : -1;
      if (value < 1) return Status::Error(name + " is malformed: the Multiplicity is not a whole number of tables");
      result.multiplicity = value;
    }
    rows.push_back(std::move(pending));
  }
  return Status::Ok();
}

// Collects the names of the pairs by their ids, for tables that give an id without names.
Status SessionAssembly::ReadTotalScoreTable(const std::filesystem::path& file, const GameTag& tag) {
  const std::vector<std::string> columns = TableColumns(pbn::Unescaped(tag.value));
  const size_t count = columns.size();
  if (tag.section.size() % count != 0)
    return Status::Error("The TotalScoreTable at " + Where(file, tag.line) + " ends in an incomplete row");
  const int idColumn = ColumnIndex(columns, "PairId"), namesColumn = ColumnIndex(columns, "Names");
  if (idColumn < 0 || namesColumn < 0) return Status::Ok();  // nothing this program uses
  for (size_t start = 0; start < tag.section.size(); start += count) {
    SessionPair pair{std::string(TrimBlanks(tag.section[start + idColumn].text)),
                     NamesText(tag.section[start + namesColumn].text)};
    // A row without an id or without names cannot help any table and is skipped.
    if (pair.id.empty() || pair.names.empty()) continue;
    // The first names given for an id are kept, across all files.
    const bool known = std::any_of(session_.pairs.begin(), session_.pairs.end(),
                                   [&](const SessionPair& other) { return other.id == pair.id; });
    if (!known) session_.pairs.push_back(std::move(pair));
  }
  return Status::Ok();
}

// The words stand in the order of the seat numbers, with West first. A seat outside the range,
// such as an unknown declarer of -1, gives "?".
std::string SeatWord(int seat) {
  static constexpr const char* kWords[kSeats] = {"West", "North", "East", "South"};
  return seat >= 0 && seat < kSeats ? kWords[seat] : "?";
}

// Settles how a result counts and what it scores. The board's vulnerability must be final by now,
// since the score is computed from it. The kind of contract decides the case, and within it the
// kind of score the file gave; a result that cannot be counted also leaves a note in the session.
Status SessionAssembly::FinishResult(BoardBuild& build, PendingResult& pending) {
  SessionBoard& board = build.board;
  TableResult& result = pending.result;
  const std::string name = BoardName(board.number, pending.file, result.line);
  const ScoreValue& given = pending.givenScore;
  // The adjusted field holds the file's words for unknown results too, not only for adjusted ones.
  const auto sayNotCounted = [&](TableOutcome outcome, std::string words) {
    result.outcome = outcome;
    result.adjusted = std::move(words);
  };
  switch (pending.contract.kind) {
    case ContractValue::Kind::kContract: {
      // An adjusted score sets the contract aside, so the tricks are not scored even when they are
      // known.
      if (given.kind == ScoreValue::Kind::kAdjusted) {
        sayNotCounted(TableOutcome::kAdjusted, pending.scoreText);
        break;
      }
      // Without a declarer or tricks the score cannot be computed. Points from the file are then
      // taken as they are and the table counts with no contract; without points it is unknown.
      if (result.declarer < 0 || result.tricks < 0) {
        if (given.kind == ScoreValue::Kind::kPoints) {
          result.outcome = TableOutcome::kPlayed;
          result.hasContract = false;
          result.scoreNorthSouth = given.points;
        } else {
          sayNotCounted(TableOutcome::kUnknown, pending.contractText);
        }
        break;
      }
      // The computed score is the one stored, and the file's points only confirm it. Four spades
      // by South with ten tricks is 420 when not vulnerable, so a file that says 620 is refused;
      // by East the same result is -420.
      const int northSouth = NorthSouthScore(result.contract, result.declarer, result.tricks, board.vulnerability);
      if (given.kind == ScoreValue::Kind::kPoints && given.points != northSouth)
        return Status::Error(name + " is malformed: the score " + std::to_string(given.points) +
                             " (North-South's) is not what " + BidContractText(result.contract) + " by " +
                             SeatWord(result.declarer) + " taking " + std::to_string(result.tricks) + " tricks scores " +
                             (IsVulnerable(board.vulnerability, result.declarer) ? "vulnerable" : "not vulnerable") +
                             " (" + std::to_string(northSouth) + ")");
      result.outcome = TableOutcome::kPlayed;
      result.hasContract = true;
      result.scoreNorthSouth = northSouth;
      break;
    }
    case ContractValue::Kind::kPassedOut:
      // A passed-out board scores 0, so any other points contradict it. An adjusted score is
      // allowed and takes the board out of the count.
      if (given.kind == ScoreValue::Kind::kPoints && given.points != 0)
        return Status::Error(name + " is malformed: the board is passed out, but its score is " +
                             std::to_string(given.points));
      if (given.kind == ScoreValue::Kind::kAdjusted) {
        sayNotCounted(TableOutcome::kAdjusted, pending.scoreText);
        break;
      }
      result.outcome = TableOutcome::kPassedOut;
      result.scoreNorthSouth = 0;
      break;
    // Here the contract itself says the result was adjusted. The score's words are added after the
    // contract's when there are any.
    case ContractValue::Kind::kAdjusted:
      sayNotCounted(TableOutcome::kAdjusted,
                    pending.scoreText.empty() || pending.scoreText == "-" ? pending.contractText
                                                                          : pending.contractText + " " + pending.scoreText);
      break;
    // With no contract to score, the file's points are the only source, so nothing can be checked
    // against them.
    case ContractValue::Kind::kUnknown:
    case ContractValue::Kind::kNone:
      if (given.kind == ScoreValue::Kind::kPoints) {
        result.outcome = TableOutcome::kPlayed;
        result.hasContract = false;
        result.scoreNorthSouth = given.points;
      } else if (given.kind == ScoreValue::Kind::kAdjusted) {
        sayNotCounted(TableOutcome::kAdjusted, pending.scoreText);
      } else {
        sayNotCounted(TableOutcome::kUnknown, pending.contractText.empty() ? "-" : pending.contractText);
      }
      break;
  }
  if (result.outcome == TableOutcome::kAdjusted || result.outcome == TableOutcome::kUnknown)
    session_.notes.push_back(SessionNote{result.outcome == TableOutcome::kAdjusted ? SessionNote::Kind::kAdjusted
                                                                                   : SessionNote::Kind::kUnknown,
                                         board.number, result.adjusted, pending.file, result.line});
  return Status::Ok();
}

// Completes each board in a fixed order: its deal, its number, its dealer and vulnerability, its
// results, then missing names. Each step uses the ones before it. Call it once, after the last
// file, because it moves the boards out of builds_.
Status SessionAssembly::Finish() {
  for (size_t place = 0; place < builds_.size(); ++place) {
    BoardBuild& build = builds_[place];
    SessionBoard& board = build.board;
    // A ScoreTable replaces the results of single games on the same board, so a table present in
    // both is not counted twice.
    std::vector<PendingResult>& pending = build.hasScoreTable ? build.fromScoreTable : build.fromGames;
    if (!build.hasDeal) {
      // A board with neither a deal nor a result has nothing to show and is left out.
      if (pending.empty()) continue;
      return Status::Error(BoardName(board.number, board.file, board.line) +
                           " gives results, but no file given holds its deal");
    }
    // A board without a number takes its place among the boards as read, counted from 1, so the
    // third becomes "3". This must come before the dealer is worked out from the number.
    if (board.number.empty()) board.number = std::to_string(place + 1);
    if (!build.hasDealer || !build.hasVulnerability) {
      // Only a whole number from 1 upwards can stand in for the missing tags; a board called "A7"
      // must give both itself.
      if (!IsWholeNumber(board.number) || std::stoll(board.number) < 1)
        return Status::Error(BoardName(board.number, board.file, board.line) +
                             " gives no Dealer or Vulnerable tag, and its number does not say them");
      const int64_t number = std::stoll(board.number);
      // Only what is missing is filled in, so a Dealer tag that was given stays even if the
      // vulnerability comes from the number.
      if (!build.hasDealer) board.dealer = DealerOfBoard(number);
      if (!build.hasVulnerability) board.vulnerability = VulnerabilityOfBoard(number);
      board.conditionsFromNumber = true;
    }
    for (PendingResult& result : pending) {
      if (Status finished = FinishResult(build, result); !finished) return finished;
      board.tables.push_back(std::move(result.result));
    }
    // Names that only the TotalScoreTable gives.
    for (TableResult& table : board.tables) {
      // The pairs hold pointers, so the assignment below changes the table itself. Names already
      // given at the table are kept, and an empty id cannot be looked up.
      for (auto [id, names] : {std::pair{&table.pairNorthSouth, &table.namesNorthSouth},
                               std::pair{&table.pairEastWest, &table.namesEastWest}}) {
        if (!names->empty() || id->empty()) continue;
        for (const SessionPair& pair : session_.pairs)
          if (pair.id == *id) *names = pair.names;
      }
    }
    session_.boards.push_back(std::move(board));
  }
  // These notes are added after the loop, so they follow the notes on adjusted and unknown
  // results.
  for (const SessionBoard& board : session_.boards)
    if (board.conditionsFromNumber)
      session_.notes.push_back(
          SessionNote{SessionNote::Kind::kConditionsFromNumber, board.number, {}, board.file, board.line});
  // Boards in the order of their numbers where every number is a number; else as read.
  const bool numbered = std::all_of(session_.boards.begin(), session_.boards.end(),
                                    [](const SessionBoard& board) { return IsWholeNumber(board.number); });
  if (numbered)
    std::stable_sort(session_.boards.begin(), session_.boards.end(), [](const SessionBoard& a, const SessionBoard& b) {
      return std::stoll(a.number) < std::stoll(b.number);
    });
  return Status::Ok();
}

}  // namespace

// The session is emptied first. When an error is returned it may hold part of what was read, so
// use it only on success.
Status ReadSession(const std::vector<std::filesystem::path>& files, Session& session) {
  session = Session();
  SessionAssembly assembly(session);
  for (const std::filesystem::path& file : files) {
    // Each file has its own collector and reader. The collector is declared first, so it is
    // destroyed after the reader that points to it.
    GameCollector collector;
    PbnFile reader;
    reader.Observe(&collector);
    if (Status opened = reader.Open(file); !opened) return opened;
    PbnBoard board;
    Status status = Status::Ok();
    // The loop only drives the reader to the end of the file. The games reach the collector
    // through the observer, and the board filled here is not used. The status then tells a plain
    // end from a failure.
    while (reader.Next(board, status)) {
    }
    if (!status) return status;
    if (collector.games().empty())
      return Status::Error(file.string() + " holds no PBN game: no board and no result to read");
    if (Status added = assembly.AddFile(file, collector.games()); !added) return added;
  }
  if (Status finished = assembly.Finish(); !finished) return finished;
  // Files can hold games and still no deal, for example only the event's tags or the pairs'
  // totals.
  if (session.boards.empty()) return Status::Error("The files given hold no board with its deal");
  return Status::Ok();
}

}  // namespace kestro
