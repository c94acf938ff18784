// A whole session run: boards without double-dummy tricks are solved with DDS to the
// tricks a scoring program gave for them, and every board's par follows.

#include "sessions/session_run.h"

#include <gtest/gtest.h>

#include <string>

#include "solver/dds_library.h"
#include "tests/support/test_files.h"

namespace kestro {
namespace {

using kestro_test::ReadBytes;
using kestro_test::ScratchDir;
using kestro_test::TestData;
using kestro_test::WriteBytes;

// Two runs of one session are compared board by board. The first takes the tricks the file gives
// and so solves nothing; the second reads a copy without them and must solve every board.
TEST(SessionRun, SolvesBoardsWithoutTricksToTheFilesTricksAndTheSamePar) {
  if (!dds::Available()) GTEST_SKIP() << dds::MissingText();
  SessionRunOptions given;
  given.files = {TestData("sessions/club_pairs.pbn")};
  SessionRun withTricks;
  ASSERT_TRUE(RunSession(given, withTricks));
  EXPECT_EQ(withTricks.boardsSolved, 0);

  // The same file with its DoubleDummyTricks lines left out.
  ScratchDir scratch;
  std::string text = ReadBytes(TestData("sessions/club_pairs.pbn")), stripped;
  for (size_t at = 0; at < text.size();) {
    // The last line may lack a newline: find then gives npos, which the clamp turns into the
    // text's size. With "ab\ncd" and at = 3, min(npos, 4) + 1 = 5, so end lies past at and the
    // loop finishes.
    const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
    const std::string line = text.substr(at, end - at);
    if (line.rfind("[DoubleDummyTricks", 0) != 0 && line.rfind("[OptimumResultTable", 0) != 0) stripped += line;
    at = end;
  }
  // If nothing had been taken out, the second run would only repeat the first.
  ASSERT_LT(stripped.size(), text.size());
  WriteBytes(scratch.path() / "no_tricks.pbn", stripped);
  SessionRunOptions bare;
  bare.files = {scratch.path() / "no_tricks.pbn"};
  int reports = 0, lastSolved = -1;
  bare.progress = [&](int solved, int total) {
    ++reports;
    lastSolved = solved;
    EXPECT_LE(solved, total);
  };
  SessionRun solved;
  ASSERT_TRUE(RunSession(bare, solved));
  ASSERT_EQ(solved.session.boards.size(), withTricks.session.boards.size());
  // Every board must have gone through the solver; one that kept its tricks would make this count
  // fall short.
  EXPECT_EQ(solved.boardsSolved, static_cast<int>(solved.session.boards.size()));
  EXPECT_GE(reports, 2);
  EXPECT_EQ(lastSolved, solved.boardsSolved);
  for (size_t b = 0; b < solved.session.boards.size(); ++b) {
    SCOPED_TRACE("board " + solved.session.boards[b].number);
    const SessionBoard& board = solved.session.boards[b];
    EXPECT_TRUE(board.solved);
    // hasTricks stays false after solving: it tells of tricks the file gave, while solved tells of
    // those worked out here.
    EXPECT_FALSE(board.hasTricks);
    EXPECT_EQ(board.tricks, withTricks.session.boards[b].tricks);
    // The par is dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(solved.pars[b].has_value());
    EXPECT_EQ(solved.pars[b]->scoreNorthSouth, withTricks.pars[b]->scoreNorthSouth);
    EXPECT_EQ(ParContractsText(*solved.pars[b]), ParContractsText(*withTricks.pars[b]));
    // The tables' standing against double dummy and par comes out the same.
    for (size_t t = 0; t < board.tables.size(); ++t) {
      EXPECT_EQ(solved.analysis.boards[b].tables[t].againstPar, withTricks.analysis.boards[b].tables[t].againstPar);
      EXPECT_EQ(solved.analysis.boards[b].tables[t].tricksGained,
                withTricks.analysis.boards[b].tables[t].tricksGained);
    }
  }
}

}  // namespace
}  // namespace kestro
