// A results file of the test's own making on the hand records of Debian's deal, read
// exactly: every board's cards as deal's numeric form gives them, and every table's
// contract, declarer, tricks and score as written, in both forms a scoring program
// writes (a game per table, a ScoreTable per board), with every kind of line end.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "library/board_conditions.h"
#include "sessions/session_reader.h"
#include "tests/support/test_files.h"
#include "tests/tools/run_tool.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;
using kestro_test::RunCommandLine;
using kestro_test::ScratchDir;
using kestro_test::ShellQuote;
using kestro_test::WriteBytes;

// What the test writes for one table and later expects back. The zero defaults matter for a
// passed-out table: nothing but its pair numbers and the flag is filled in, so its score stays 0,
// the value the reader must give.
struct MadeTable {
  BidContract contract;
  bool passed = false;
  // The declarer counts 0 West, 1 North, 2 East, 3 South, the order of kSeats below.
  int declarer = 0, tricks = 0, scoreNorthSouth = 0;
  int pairNorthSouth = 0, pairEastWest = 0;
};

// The flag is tested first because a passed-out table's contract keeps its default and stands for
// no bid.
std::string ContractWord(const MadeTable& table) {
  if (table.passed) return "Pass";
  return BidContractText(table.contract);
}

TEST(SessionFromDeal, ResultsOnDebiansHandRecordsReadExactly) {
  std::string deal;
  for (const char* candidate : {"/usr/games/deal", "/usr/bin/deal"})
    if (fs::exists(candidate)) deal = candidate;
  // A machine without the program skips the test instead of failing it.
  if (deal.empty()) GTEST_SKIP() << "Debian's deal is not installed";
  constexpr int kBoards = 24;
  const std::string formats = "/usr/share/deal/format/";
  // Both runs take the same seed and number of boards and differ in the output format alone, so
  // board b of one is board b of the other. With another seed in either run the cards would no
  // longer match.
  const auto pbn = RunCommandLine(ShellQuote(deal) + " -s 37 -i " + formats + "pbn " + std::to_string(kBoards) +
                                  " 2>/dev/null");
  const auto numeric = RunCommandLine(ShellQuote(deal) + " -s 37 -i " + formats + "numeric " +
                                      std::to_string(kBoards) + " 2>/dev/null");
  ASSERT_EQ(pbn.status, 0);
  ASSERT_EQ(numeric.status, 0);
  // deal's numeric form: 52 digits, 0 North .. 3 West, for the spade ace down to the club two.
  std::vector<CardHolders> expected;
  // Steps from line to line. After the last newline fewer than 52 characters are left, which ends
  // the loop.
  for (size_t at = 0; at + 52 <= numeric.output.size(); at = numeric.output.find('\n', at) + 1) {
    CardHolders cards{};
    // Turns deal's seat numbers into the West-first order of CardHolders: North 0 becomes 1, East
    // 1 becomes 2, South 2 becomes 3, and West 3 wraps round to 0.
    for (int card = 0; card < 52; ++card) cards[card] = static_cast<uint8_t>((numeric.output[at + card] - '0' + 1) % 4);
    expected.push_back(cards);
  }
  // The checks below index expected by board, so a wrong count has to stop the test here.
  ASSERT_EQ(expected.size(), static_cast<size_t>(kBoards));
  std::vector<std::string> dealTags;
  // The space after Deal keeps the Dealer tags from matching. A tag is copied without its line
  // end, which the head of the board puts back.
  for (size_t at = 0; (at = pbn.output.find("[Deal ", at)) != std::string::npos; ++at)
    dealTags.push_back(pbn.output.substr(at, pbn.output.find('\n', at) - at));
  ASSERT_EQ(dealTags.size(), static_cast<size_t>(kBoards));

  // Results of the test's own making: three to seven tables a board, any contract,
  // doubled or not, any tricks, now and then a pass-out.
  std::mt19937 random(37);
  std::vector<std::vector<MadeTable>> made(kBoards);
  for (int b = 0; b < kBoards; ++b) {
    const Vulnerability vulnerability = VulnerabilityOfBoard(b + 1);
    const int tables = 3 + static_cast<int>(random() % 5);
    for (int t = 0; t < tables; ++t) {
      MadeTable table;
      // With seven tables at most, North-South pairs run from 1 to 7 and East-West pairs from 11
      // to 17, so a reader that swapped the two columns would be caught.
      table.pairNorthSouth = t + 1;
      table.pairEastWest = t + 11;
      table.passed = random() % 13 == 0;
      if (!table.passed) {
        // Values in braces are evaluated left to right, so the draws come in a fixed order: level
        // 1 to 7, strain -1 to 3 (0 is spades, 1 hearts), then one of three doublings.
        table.contract = {1 + static_cast<int>(random() % 7), static_cast<int>(random() % 5) - 1,
                          static_cast<Doubling>(random() % 3)};
        table.declarer = static_cast<int>(random() % 4);
        table.tricks = static_cast<int>(random() % 14);
        // The score has to fit the contract, tricks and vulnerability, since the reader refuses a
        // file whose score disagrees with them.
        table.scoreNorthSouth = NorthSouthScore(table.contract, table.declarer, table.tricks, vulnerability);
      }
      made[b].push_back(table);
    }
  }
  static constexpr const char* kSeats = "WNES";
  std::string perTable, perBoard;
  for (int b = 0; b < kBoards; ++b) {
    const std::string number = std::to_string(b + 1);
    // Repeated before each game in the first form, but written once a board in the second.
    const std::string head = "[Board \"" + number + "\"]\n[Dealer \"" + kSeats[DealerOfBoard(b + 1)] +
                             std::string("\"]\n[Vulnerable \"") + PbnVulnerabilityName(VulnerabilityOfBoard(b + 1)) +
                             "\"]\n" + dealTags[b] + "\n";
    // The columns stand in a deliberately mixed order, so they must be found by name. The rows
    // below have to follow it: score, declarer, East-West pair, result, contract, North-South
    // pair.
    perBoard += head + "[ScoreTable \"Score_NS\\5R;Declarer\\1R;PairId_EW\\2R;Result\\2R;Contract\\5L;PairId_NS\\2R\"]\n";
    for (const MadeTable& table : made[b]) {
      perTable += head + "[PairNS \"" + std::to_string(table.pairNorthSouth) + "\"]\n[PairEW \"" +
                  std::to_string(table.pairEastWest) + "\"]\n[Contract \"" + ContractWord(table) + "\"]\n";
      perBoard += std::to_string(table.scoreNorthSouth) + " ";
      if (table.passed) {
        // A passed-out table has no declarer or result, yet its row needs all six elements, so
        // dashes hold their places. The second table of a board would read "0 - 12 - Pass 2".
        perBoard += "- " + std::to_string(table.pairEastWest) + " - Pass ";
      } else {
        perTable += std::string("[Declarer \"") + kSeats[table.declarer] + "\"]\n[Result \"" +
                    std::to_string(table.tricks) + "\"]\n";
        perBoard += std::string(1, kSeats[table.declarer]) + " " + std::to_string(table.pairEastWest) + " " +
                    std::to_string(table.tricks) + " " + ContractWord(table) + " ";
      }
      // The NS prefix fixes whose score it is; a bare number would be taken as the declarer's. The
      // empty line ends the game.
      perTable += "[Score \"NS " + std::to_string(table.scoreNorthSouth) + "\"]\n\n";
      perBoard += std::to_string(table.pairNorthSouth) + "\n";
    }
    perBoard += "\n";
  }
  ScratchDir scratch;
  for (const auto& [form, lf] : {std::pair<const char*, const std::string&>{"a game per table", perTable},
                                 {"a ScoreTable per board", perBoard}}) {
    std::string crlf, cr;
    // The text is built with LF, so each one becomes CR LF in the first copy and a lone CR in the
    // second.
    for (const char c : lf) {
      crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
      cr += c == '\n' ? '\r' : c;
    }
    for (const auto& [ends, text] : {std::pair<const char*, const std::string&>{"LF", lf}, {"CR LF", crlf}, {"CR", cr}}) {
      SCOPED_TRACE(std::string(form) + ", " + ends);
      const fs::path file = scratch.path() / "session.pbn";
      WriteBytes(file, text);
      Session session;
      const Status status = ReadSession({file}, session);
      ASSERT_TRUE(status.ok()) << status.message();
      ASSERT_EQ(session.boards.size(), static_cast<size_t>(kBoards));
      // Dealer, vulnerability and score are all written out and no table is adjusted, so the
      // reader has nothing to remark on.
      EXPECT_TRUE(session.notes.empty());
      for (int b = 0; b < kBoards; ++b) {
        const SessionBoard& board = session.boards[b];
        EXPECT_EQ(board.number, std::to_string(b + 1));
        EXPECT_TRUE(board.cards == expected[b]) << "board " << b + 1;
        EXPECT_EQ(board.dealer, DealerOfBoard(b + 1));
        EXPECT_EQ(board.vulnerability, VulnerabilityOfBoard(b + 1));
        // Only the Deal lines were copied from deal's output, and the test writes no table of
        // tricks.
        EXPECT_FALSE(board.hasTricks);
        ASSERT_EQ(board.tables.size(), made[b].size());
        for (size_t t = 0; t < made[b].size(); ++t) {
          const TableResult& read = board.tables[t];
          const MadeTable& written = made[b][t];
          SCOPED_TRACE("board " + std::to_string(b + 1) + " table " + std::to_string(t + 1));
          EXPECT_EQ(read.outcome, written.passed ? TableOutcome::kPassedOut : TableOutcome::kPlayed);
          EXPECT_EQ(read.scoreNorthSouth, written.scoreNorthSouth);
          EXPECT_EQ(read.pairNorthSouth, std::to_string(written.pairNorthSouth));
          EXPECT_EQ(read.pairEastWest, std::to_string(written.pairEastWest));
          // Contract, declarer and tricks were not made for a passed-out table, so there is
          // nothing to compare.
          if (written.passed) continue;
          EXPECT_TRUE(read.hasContract);
          EXPECT_EQ(read.contract, written.contract);
          EXPECT_EQ(read.declarer, written.declarer);
          EXPECT_EQ(read.tricks, written.tricks);
        }
      }
    }
  }
}

}  // namespace
}  // namespace kestro
