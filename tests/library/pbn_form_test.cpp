#include "library/pbn_file.h"
#include "library/pbn_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/pbn_tags.h"
#include "library/random_deal.h"
#include "tests/support/test_files.h"

namespace kestro {
namespace {

using kestro_test::ReadBytes;
using kestro_test::TestData;

// What one game of a PBN text gave: a board (maybe without tricks) or a refusal.
struct Outcome {
  PbnParser::Result result;
  PbnBoard board;
  std::string reason;
};

// Every board and refusal of a text, fed to the parser in pieces of at most piece bytes
// (the whole text at once when piece is 0), as a file is read through its buffer.
std::vector<Outcome> ParseAll(const std::string& text, size_t piece = 0) {
  std::vector<Outcome> outcomes;
  PbnParser parser;
  size_t at = 0, available = piece == 0 ? text.size() : std::min(piece, text.size());
  while (true) {
    Outcome outcome;
    size_t consumed = 0;
    const bool final = available == text.size();
    outcome.result = parser.Next(std::string_view(text).substr(at, available - at), final, outcome.board, consumed,
                                 outcome.reason);
    at += consumed;
    if (outcome.result == PbnParser::Result::kNeedMore) {
      EXPECT_FALSE(final);
      available = std::min(text.size(), available + piece);
      continue;
    }
    if (outcome.result == PbnParser::Result::kEnd) break;
    if (outcome.result != PbnParser::Result::kNoDeal) outcomes.push_back(outcome);
  }
  return outcomes;
}

// Deal number n of the real solved deals in tests/data/first40.bin, as holders and tricks.
void RealDeal(int n, CardHolders& cards, TrickTable& table) {
  const std::string binary = ReadBytes(TestData("first40.bin"));
  Deal deal;
  ASSERT_EQ(DecodeBinaryRecord(reinterpret_cast<const uint8_t*>(binary.data()) + (n - 1) * kBinaryRecordLength, deal),
            nullptr);
  ASSERT_EQ(CardHoldersFromDeal(deal, cards), nullptr);
  table = TrickTableFromDeal(deal);
}

// boards.pbn holds deals 1, 2, 4, 3 and 5 of first40 written by hand: DoubleDummyTricks
// with CR LF line ends; a first seat of East, a comment over lines and an
// OptimumResultTable over ragged lines; a void, a first seat of West and both tag
// styles; a hand given as "-"; a board without tricks. A game without a Deal lies between.
TEST(PbnForm, ReadsTheHandWrittenFixture) {
  const std::string text = ReadBytes(TestData("boards.pbn"));
  ASSERT_FALSE(text.empty());
  for (const size_t piece : {size_t{0}, size_t{1}, size_t{7}, size_t{64}}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    const std::vector<Outcome> outcomes = ParseAll(text, piece);
    ASSERT_EQ(outcomes.size(), 5u);
    struct Expected {
      int realDeal;
      int64_t line;
      bool hasTricks;
    };
    const Expected expected[] = {{1, 3, true}, {2, 10, true}, {4, 34, true}, {3, 43, false}, {5, 47, false}};
    for (size_t k = 0; k < 5; ++k) {
      SCOPED_TRACE("board " + std::to_string(k + 1));
      const Outcome& outcome = outcomes[k];
      EXPECT_EQ(outcome.board.line, expected[k].line);
      if (k == 3) {
        EXPECT_EQ(outcome.result, PbnParser::Result::kMalformed);
        EXPECT_NE(outcome.reason.find("'-'"), std::string::npos) << outcome.reason;
        continue;
      }
      ASSERT_EQ(outcome.result, PbnParser::Result::kBoard) << outcome.reason;
      CardHolders cards;
      TrickTable table;
      RealDeal(expected[k].realDeal, cards, table);
      EXPECT_EQ(outcome.board.cards, cards);
      EXPECT_EQ(outcome.board.hasTricks, expected[k].hasTricks);
      if (expected[k].hasTricks) {
        EXPECT_EQ(outcome.board.tricks, table);
      }
    }
  }
}

// PBN lets a line end in LF, CR LF or a CR alone: the hand-written fixture gives the
// same boards and lines in each, whole or in pieces (a CR at the end of a piece may be
// the first half of a CR LF).
TEST(PbnForm, EveryKindOfLineEndReadsAlike) {
  std::string lf;
  const std::string text = ReadBytes(TestData("boards.pbn"));
  for (size_t k = 0; k < text.size(); ++k)
    if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) lf += text[k];
  const std::vector<Outcome> expected = ParseAll(lf);
  ASSERT_EQ(expected.size(), 5u);
  for (const char* ending : {"\r\n", "\r"}) {
    std::string converted;
    for (const char c : lf) converted += c == '\n' ? std::string(ending) : std::string(1, c);
    for (const size_t piece : {size_t{0}, size_t{1}, size_t{2}, size_t{9}}) {
      SCOPED_TRACE(std::string(ending == std::string("\r") ? "CR" : "CR LF") + ", pieces of " + std::to_string(piece));
      const std::vector<Outcome> outcomes = ParseAll(converted, piece);
      ASSERT_EQ(outcomes.size(), expected.size());
      for (size_t k = 0; k < outcomes.size(); ++k) {
        EXPECT_EQ(outcomes[k].result, expected[k].result);
        EXPECT_EQ(outcomes[k].board.line, expected[k].board.line);
        EXPECT_EQ(outcomes[k].board.cards, expected[k].board.cards);
        EXPECT_EQ(outcomes[k].reason, expected[k].reason);
      }
    }
  }
}

// A tag that a game gives once, given again, starts the next game whose empty line is
// missing; a Note may stand many times in one game.
TEST(PbnForm, ARepeatedTagStartsTheNextGame) {
  const std::string deal1 = "[Deal \"N:QT3.KQ.Q875.J942 K764.962.AJ4.AQ8 9.J543.KT92.KT76 AJ852.AT87.63.53\"]\n";
  const std::string deal2 = "[Deal \"E:K5.T874.K94.Q875 86432.AQ652.7.A9 QT9.K9.AQJ6.KJT6 AJ7.J3.T8532.432\"]\n";
  const std::string tricks = "[DoubleDummyTricks \"65687656877875578755\"]\n";
  const std::vector<Outcome> outcomes = ParseAll("[Board \"1\"]\n" + deal1 + "[Note \"1:a\"]\n[Note \"2:b\"]\n" +
                                                 "[Board \"2\"]\n" + deal2 + tricks + deal1 + tricks);
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_EQ(outcomes[0].board.line, 1);
  EXPECT_FALSE(outcomes[0].board.hasTricks);  // the tricks after it are the next board's
  EXPECT_EQ(outcomes[0].board.BoardTag(), "1");
  EXPECT_EQ(outcomes[1].board.line, 5);
  EXPECT_TRUE(outcomes[1].board.hasTricks);
  EXPECT_EQ(outcomes[1].board.BoardTag(), "2");
  EXPECT_EQ(outcomes[2].board.line, 8);
  EXPECT_EQ(outcomes[2].board.cards, outcomes[0].board.cards);
  EXPECT_EQ(outcomes[2].board.BoardTag(), "");
}

TEST(PbnForm, FileReaderNumbersBoardsAndStopsAtTheRefusedOne) {
  PbnFile file;
  ASSERT_TRUE(file.Open(TestData("boards.pbn")));
  PbnBoard board;
  Status status = Status::Ok();
  int boards = 0;
  while (file.Next(board, status)) ++boards;
  EXPECT_EQ(boards, 3);
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.message().find("Board 4 (line 43) of "), std::string::npos) << status.message();
  EXPECT_NE(status.message().find("boards.pbn is malformed: the Deal tag gives a hand as '-'"), std::string::npos)
      << status.message();
}

TEST(PbnForm, RefusesMalformedGamesWithTheReason) {
  const std::string deal = "[Deal \"N:QT3.KQ.Q875.J942 K764.962.AJ4.AQ8 9.J543.KT92.KT76 AJ852.AT87.63.53\"]\n";
  const std::string table = "[OptimumResultTable \"Declarer;Denomination\\2R;Result\\2R\"]\n";
  std::string allRows;
  for (const char* seat : {"N", "E", "S", "W"})
    for (const char* d : {"NT", "S", "H", "D", "C"}) allRows += std::string(seat) + " " + d + " 7\n";
  struct Case {
    std::string game;
    const char* reason;
  };
  const Case cases[] = {
      {"[Deal \"X:QT3.KQ.Q875.J942 K764.962.AJ4.AQ8 9.J543.KT92.KT76 AJ852.AT87.63.53\"]\n", "does not start with a seat"},
      {"[Deal \"N:QT3.KQ.Q875.J942 K764.962.AJ4.AQ8 9.J543.KT92.KT76\"]\n", "fewer than four hands"},
      {"[Deal \"N:QT3.KQ.Q875.J942 K764.962.AJ4.AQ8 9.J543.KT92.KT76 AJ852.AT87.63.53 A\"]\n", "more than four hands"},
      {"[Deal \"N:QT3.KQ.Q875.J942 K764.962.AJ4.AQ8 9.J543.KT92.KT76 AJ852.AT87.63.5X\"]\n", "not a rank letter"},
      {"[Deal \"N:QT3.KQ.Q875.J942 K764.962.AJ4.AQ8 9.J543.KT92.KT76 AJ852.AT87.63.54\"]\n", "a card twice"},
      {"[Deal \"N:QT3.KQ.Q875.J942 K764.962.AJ4.AQ8 9.J543.KT92.KT76 AJ852.AT87.63\"]\n", "four suits"},
      {"[Deal \"N:QT3.KQ.Q875.J942 K764.962.AJ4.AQ8 9.J543.KT92.KT76 AJ852.AT87.63.5\"]\n", "13 cards"},
      {deal + "[DoubleDummyTricks \"6568765687787557875\"]\n", "20 digits"},
      {deal + "[DoubleDummyTricks \"6568765687787557875G\"]\n", "not a hexadecimal digit"},
      {deal + "[DoubleDummyTricks \"6568765687787557875E\"]\n", "above 13"},
      {deal + table + allRows.substr(0, allRows.size() - 5), "incomplete row"},
      {deal + table + allRows + "N NT 7\n", "twice"},
      {deal + table + "X" + allRows.substr(1), "declarer that is not"},
      {deal + table + "N NX" + allRows.substr(4), "denomination that is not"},
      {deal + table + "N NT 14" + allRows.substr(6), "result that is not"},
      {deal + "[OptimumResultTable \"Declarer;Result\"]\n", "lacks the Declarer"},
      {deal + table + allRows + "[DoubleDummyTricks \"77777777777777777776\"]\n", "give different tricks"},
      {"[Deal \"N:QT3.KQ.Q875.J942\n", "not closed on its line"},
      {"[Deal N:QT3]\n", "a name and a quoted value"},
      {"[Deal \"N:QT3\" junk]\n", "not closed by ']'"},
      {"{ a comment that never ends\n" + deal, "not closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    // The refused game is followed by a good one, which must still be read.
    const std::vector<Outcome> outcomes = ParseAll("% PBN 2.1\n" + c.game + "\n\n" + deal + "\n", 0);
    ASSERT_GE(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].result, PbnParser::Result::kMalformed);
    EXPECT_NE(outcomes[0].reason.find(c.reason), std::string::npos) << outcomes[0].reason;
    EXPECT_EQ(outcomes[0].board.line, 2);
    if (std::string(c.reason) != "not closed") {
      ASSERT_EQ(outcomes.size(), 2u);
      EXPECT_EQ(outcomes[1].result, PbnParser::Result::kBoard) << outcomes[1].reason;
    }
  }
}

// A board played at several tables: the later games give the Deal and the tricks as
// "#", the values of the last earlier game that had them.
TEST(PbnForm, ValuesGivenAsHashComeFromAnEarlierGame) {
  CardHolders first, second;
  TrickTable firstTricks, secondTricks;
  RealDeal(1, first, firstTricks);
  RealDeal(2, second, secondTricks);
  const std::string text =
      "[Deal \"#\"]\n\n"  // nothing to inherit yet
      "[Board \"1\"]\n[Deal \"N:QT3.KQ.Q875.J942 K764.962.AJ4.AQ8 9.J543.KT92.KT76 AJ852.AT87.63.53\"]\n"
      "[DoubleDummyTricks \"65687656877875578755\"]\n\n"
      "[Board \"1\"]\n[Deal \"#\"]\n[DoubleDummyTricks \" # \"]\n\n"
      "[Event \"no deal here\"]\n\n"
      "[Board \"1\"]\n[Deal \"#\"]\n\n"
      "[Board \"2\"]\n[Deal \"E:K5.T874.K94.Q875 86432.AQ652.7.A9 QT9.K9.AQJ6.KJT6 AJ7.J3.T8532.432\"]\n"
      "[DoubleDummyTricks \"#\"]\n\n";
  for (const size_t piece : {size_t{0}, size_t{5}}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    const std::vector<Outcome> outcomes = ParseAll(text, piece);
    ASSERT_EQ(outcomes.size(), 5u);
    EXPECT_EQ(outcomes[0].result, PbnParser::Result::kMalformed);
    EXPECT_NE(outcomes[0].reason.find("no earlier game has a Deal"), std::string::npos) << outcomes[0].reason;
    for (size_t k = 1; k < 5; ++k) ASSERT_EQ(outcomes[k].result, PbnParser::Result::kBoard) << k << outcomes[k].reason;
    EXPECT_EQ(outcomes[2].board.cards, first);
    EXPECT_TRUE(outcomes[2].board.hasTricks);
    EXPECT_EQ(outcomes[2].board.tricks, firstTricks);
    EXPECT_EQ(outcomes[3].board.cards, first);
    EXPECT_FALSE(outcomes[3].board.hasTricks);  // no tricks given, none inherited
    // The tricks of board 1 stand for board 2 when it says so: the file's own word.
    EXPECT_EQ(outcomes[4].board.cards, second);
    EXPECT_EQ(outcomes[4].board.tricks, firstTricks);
  }
  const std::vector<Outcome> noTricks = ParseAll(
      "[Deal \"N:QT3.KQ.Q875.J942 K764.962.AJ4.AQ8 9.J543.KT92.KT76 AJ852.AT87.63.53\"]\n[DoubleDummyTricks \"#\"]\n");
  ASSERT_EQ(noTricks.size(), 1u);
  EXPECT_NE(noTricks[0].reason.find("no earlier game has them"), std::string::npos) << noTricks[0].reason;
}

TEST(PbnForm, WrittenBoardsReadBackAsTheSameDeals) {
  std::string text(kPbnFileHeader);
  std::vector<CardHolders> deals;
  std::vector<TrickTable> tables;
  for (int n = 1; n <= 40; ++n) {
    deals.push_back(RandomDeal(3, static_cast<uint64_t>(n)));
    TrickTable table;
    for (int seat = 0; seat < kSeats; ++seat)
      for (int d = 0; d < kDenominations; ++d) table.tricks[seat][d] = static_cast<uint8_t>((n + 3 * seat + d) % 14);
    tables.push_back(table);
    AppendPbnBoard(text, n, deals.back(), table);
  }
  const std::vector<Outcome> outcomes = ParseAll(text, 100);
  ASSERT_EQ(outcomes.size(), 40u);
  for (size_t k = 0; k < 40; ++k) {
    ASSERT_EQ(outcomes[k].result, PbnParser::Result::kBoard) << outcomes[k].reason;
    EXPECT_EQ(outcomes[k].board.cards, deals[k]);
    EXPECT_TRUE(outcomes[k].board.hasTricks);
    EXPECT_EQ(outcomes[k].board.tricks, tables[k]);
  }
  EXPECT_NE(text.find("[Board \"5\"]\r\n[Dealer \"N\"]\r\n[Vulnerable \"NS\"]\r\n"), std::string::npos);
}

// A board with some counts (a simulation's) holds the rows of those in its table and no
// DoubleDummyTricks; read back, it is a board without tricks that keeps the rows known.
TEST(PbnForm, ABoardOfSomeCountsReadsBackAsOneWithoutTricks) {
  const CardHolders cards = RandomDeal(4, 1);
  TrickTable table;
  table.tricks[kSouth][DenominationIndex(0)] = 10;
  table.tricks[kSouth][DenominationIndex(kNotrump)] = 9;
  TrickRequest known;
  known.Add(kSouth, 0);
  known.Add(kSouth, kNotrump);
  std::string text(kPbnFileHeader);
  AppendPbnBoard(text, 1, cards, table, known);
  AppendPbnBoard(text, 2, cards, table, TrickRequest{});
  EXPECT_EQ(text.find("DoubleDummyTricks"), std::string::npos);
  EXPECT_NE(text.find("\r\nS NT 9\r\nS S 10\r\n\r\n"), std::string::npos) << text;
  const std::vector<Outcome> outcomes = ParseAll(text, 0);
  ASSERT_EQ(outcomes.size(), 2u);
  ASSERT_EQ(outcomes[0].result, PbnParser::Result::kBoard) << outcomes[0].reason;
  EXPECT_FALSE(outcomes[0].board.hasTricks);
  EXPECT_EQ(outcomes[0].board.knownTricks, known);
  EXPECT_EQ(outcomes[0].board.tricks, table);
  EXPECT_FALSE(outcomes[1].board.hasTricks);
  EXPECT_TRUE(outcomes[1].board.knownTricks.Empty());
  EXPECT_EQ(text.find("OptimumResultTable", text.find("[Board \"2\"]")), std::string::npos);
}

}  // namespace
}  // namespace kestro
