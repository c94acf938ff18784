// Library files as tournaments and downloads give them (tests/data/reading), through
// the built programs: kestro-convert and kestro-scan read every fixture as the same
// deals or refuse it alike, say what they passed over, keep the first of each deal with
// --distinct and refuse any skip with --strict; kestro-convert --checksum; Debian's
// deal as an independent source of PBN deals.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "library/deal_source.h"
#include "tests/support/test_files.h"
#include "tests/tools/run_tool.h"

namespace {

namespace fs = std::filesystem;
using kestro_test::FileNames;
using kestro_test::ReadBytes;
using kestro_test::RunCommandLine;
using kestro_test::RunWords;
using kestro_test::ScratchDir;
using kestro_test::TestData;
using kestro_test::ToolRun;
using kestro_test::WriteBytes;

// The build defines KESTRO_BIN_DIR as a string, so the tests run the programs of their own build
// and not others found through PATH.
const std::string kBin = KESTRO_BIN_DIR;

// Takes the arguments by value because the program's path is put in front of them as the first
// word. The tests read two things from the result: the exit status and the output text.
ToolRun Tool(const std::string& name, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), kBin + "/" + name);
  return RunWords(arguments);
}

// Given as text, not as a path, because it serves both as a program argument and as part of the
// messages the tests expect.
std::string Fixture(const std::string& name) { return TestData("reading/" + name).string(); }

// Builds the expected contents of a .bin library from 26-byte records. The numbers count from 1,
// so 3 takes bytes 52 to 77. Order and repeats are kept: {1, 1, 2} gives 78 bytes, with the first
// record twice. An empty list would give an empty string, which the case table below uses to mean
// a refusal.
std::string First40(std::initializer_list<int> numbers) {
  const std::string all = ReadBytes(TestData("first40.bin"));
  std::string records;
  for (const int n : numbers) records += all.substr((n - 1) * 26, 26);
  return records;
}

// The tally file a scan without options writes.
std::string Tally(const fs::path& folder) { return ReadBytes(folder / "DataFiles" / "(none)Kestro.dat"); }

// Each fixture goes through both programs, and the case's fields choose the checks. Empty deals
// mean a refusal: status 1, no converted file and no tally. Otherwise the converted bytes must
// equal deals, and a scan of them must give the same tally as a scan of the fixture. A null
// message means that the reading had nothing to report.
TEST(LibraryFiles, ConvertAndScanReadEveryFixtureAlike) {
  struct Case {
    const char* file;
    std::string deals;    // the records read, when it is read
    const char* message;  // in both outputs: the refusal, or the account of a reading
  };
  // Deals and message are independent: torn.bin is read and still has an account, while
  // no_empty_line.pbn is read without one. In three_tables.pbn the same deal stands three times,
  // so {1, 1, 1, 2} expects the copies to be kept and only mentioned.
  const Case cases[] = {
      {"no_empty_line.pbn", First40({1, 2, 3}), nullptr},
      {"tricks_of_the_next_board.pbn", "", "Board 1 (line 1) of *tricks_of_the_next_board.pbn has no double-dummy tricks"},
      {"cr_only.pbn", First40({1, 2, 3, 4}), nullptr},
      {"cr_only_header.pbn", First40({1, 2}), nullptr},
      {"no_final_line_feed.asc", First40({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), nullptr},
      {"windows.asc", First40({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), nullptr},
      {"torn.bin", First40({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), "read 10 deals; skipped the torn last record of *torn.bin (13 of 26 bytes)"},
      {"torn.asc", First40({1, 2, 3}), "read 3 deals; skipped the torn last record of *torn.asc (50 of 89 bytes)"},
      {"torn.zrd", First40({1, 2, 3, 4, 5}), "read 5 deals; skipped the torn last record of *torn.zrd (7 of 23 bytes)"},
      {"short.zrd", "", "short.zrd holds no deals"},
      {"empty.zrd", "", "empty.zrd holds no deals"},
      {"misspelt_deal.pbn", "", "Board 2 (line 6) of *misspelt_deal.pbn is malformed: the game gives double-dummy tricks but no Deal tag"},
      {"missing_bracket.pbn", "", "Board 2 (line 6) of *missing_bracket.pbn is malformed: the game gives double-dummy tricks"},
      {"lower_case_deal.pbn", "", "Board 1 (line 1) of *lower_case_deal.pbn is malformed: the game has a tag 'deal'"},
      {"games_without_deal.pbn", First40({1, 2}),
       "read 2 boards; skipped 2 games without a deal (lines 2, 16 of *games_without_deal.pbn)"},
      {"header_only.pbn", "", "header_only.pbn holds no deals"},
      {"board_tags.pbn", "", "Board 19 (line 11) of *board_tags.pbn is malformed: DoubleDummyTricks does not hold 20 digits"},
      {"three_tables.pbn", First40({1, 1, 1, 2}),
       "read 4 boards; 2 boards are copies of an earlier deal (lines 8, 15 of *three_tables.pbn), kept"},
  };
  ScratchDir scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path out = scratch.path() / "out.bin";
    // All cases share one out.bin. Without this removal, the check that a refused fixture writes
    // no file would find the file of an earlier case.
    fs::remove(out);
    // A folder for each fixture, so the tally found there can only come from this case's scan, and
    // no scan meets the results of another library.
    const fs::path folder = scratch.Sub(std::string("scan-") + c.file);
    const ToolRun convert = Tool("kestro-convert", {Fixture(c.file), out.string()});
    const ToolRun scan = Tool("kestro-scan", {"--folder", folder.string(), "--library", Fixture(c.file)});
    if (c.message != nullptr) {
      // The message stands in both, the fixture's folder put for "*".
      std::string expected = c.message;
      // Only the first star is replaced. Messages without one, such as "short.zrd holds no deals",
      // are searched for as they stand and so match whatever folder is printed before the name.
      if (const size_t star = expected.find('*'); star != std::string::npos)
        expected.replace(star, 1, TestData("reading").string() + "/");
      EXPECT_NE(convert.output.find(expected), std::string::npos) << convert.output;
      EXPECT_NE(scan.output.find(expected), std::string::npos) << scan.output;
    }
    // A refusal must leave nothing behind that could pass for a result. There are no records to
    // compare after it, so the case ends here.
    if (c.deals.empty()) {
      EXPECT_EQ(convert.status, 1) << convert.output;
      EXPECT_EQ(scan.status, 1) << scan.output;
      EXPECT_FALSE(fs::exists(out));
      EXPECT_FALSE(fs::exists(folder / "DataFiles" / "(none)Kestro.dat"));
      continue;
    }
    ASSERT_EQ(convert.status, 0) << convert.output;
    ASSERT_EQ(scan.status, 0) << scan.output;
    // Compared inside EXPECT_TRUE, so a mismatch does not print the binary records into the test
    // log.
    EXPECT_TRUE(ReadBytes(out) == c.deals);
    // The count follows from the record size: 78 bytes are 3 deals, sought as ": 3 deals in ". The
    // colon and space in front keep a 3 from matching the end of 13.
    EXPECT_NE(scan.output.find(": " + std::to_string(c.deals.size() / 26) + " deals in "), std::string::npos) << scan.output;
    // An account of a reading begins with "read ", so its absence shows that neither program
    // claims to have skipped or repeated anything.
    if (c.message == nullptr) {
      EXPECT_EQ(convert.output.find("read "), std::string::npos) << convert.output;
      EXPECT_EQ(scan.output.find("read "), std::string::npos) << scan.output;
    }
    // The scan counted the deals that the conversion wrote.
    const fs::path again = scratch.Sub(std::string("again-") + c.file);
    // The converted file is scanned in a folder of its own. Equal tallies show that the scan's
    // reader and the converter's took the same deals from the fixture, which the deal count alone
    // would not show.
    ASSERT_EQ(Tool("kestro-scan", {"--folder", again.string(), "--library", out.string()}).status, 0);
    EXPECT_TRUE(Tally(folder) == Tally(again));
  }
}

TEST(LibraryFiles, DistinctKeepsTheFirstOfABoardPlayedAtThreeTables) {
  ScratchDir scratch;
  const std::string file = Fixture("three_tables.pbn");
  const fs::path folder = scratch.Sub("folder");
  ToolRun run = Tool("kestro-scan", {"--folder", folder.string(), "--library", file});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(": 4 deals in "), std::string::npos) << run.output;
  // Kept in memory now, because the next scan uses the same folder and writes its tally to the
  // same path.
  const std::string allFour = Tally(folder);
  // Other deals, so another library: the results of the four are set aside.
  run = Tool("kestro-scan", {"--folder", folder.string(), "--library", file, "--distinct"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("read 2 boards; left out 2 copies of an earlier deal (lines 8, 15 of " + file + ")"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find(": 2 deals in "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("came from another library (4 deals)"), std::string::npos) << run.output;
  // The tally must have changed, otherwise the file could be the one left by the scan of all four
  // deals.
  EXPECT_FALSE(Tally(folder) == allFour);

  const fs::path out = scratch.path() / "two.bin";
  run = Tool("kestro-convert", {file, out.string(), "--distinct"});
  ASSERT_EQ(run.status, 0) << run.output;
  // Leaving out the copies turns 1, 1, 1, 2 into 1, 2. A plain scan of these two records must then
  // agree with the --distinct scan above.
  EXPECT_TRUE(ReadBytes(out) == First40({1, 2}));
  const fs::path two = scratch.Sub("two");
  ASSERT_EQ(Tool("kestro-scan", {"--folder", two.string(), "--library", out.string()}).status, 0);
  EXPECT_TRUE(Tally(two) == Tally(folder));

  run = Tool("kestro-compare", {"--folder", scratch.Sub("compare").string(), "--library", file, "--distinct",
                                "--counts", "none", "--threads", "1"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("1 count from 2 deals of "), std::string::npos) << run.output;
  // The tools that only read a library read it alike, its file named or the folder's.
  const fs::path repeated = scratch.Sub("repeated");
  // The same four deals as in the PBN file, in another order and with the copies apart, so both
  // libraries give 4 deals, or 2 with --distinct.
  WriteBytes(repeated / "Library.bin", First40({1, 2, 1, 1}));
  const fs::path query = scratch.path() / "all.dl";
  WriteBytes(query, "action printcompact\n");
  // Two ways of naming the library, each with and without --distinct, through two programs: eight
  // runs that must all report the matching number of deals.
  for (const std::vector<std::string>& library : {std::vector<std::string>{"--library", file},
                                                  std::vector<std::string>{"--folder", repeated.string()}}) {
    SCOPED_TRACE(library.back());
    for (const bool distinct : {false, true}) {
      std::vector<std::string> decide = {"--replicates", "0"}, dealer = {query.string()};
      decide.insert(decide.end(), library.begin(), library.end());
      dealer.insert(dealer.end(), library.begin(), library.end());
      if (distinct) {
        decide.push_back("--distinct");
        dealer.push_back("--distinct");
      }
      run = Tool("kestro-decide", decide);
      ASSERT_EQ(run.status, 0) << run.output;
      EXPECT_NE(run.output.find(distinct ? " of 2 deals" : " of 4 deals"), std::string::npos) << run.output;
      run = Tool("kestro-query", dealer);
      ASSERT_EQ(run.status, 0) << run.output;
      EXPECT_NE(run.output.find(distinct ? "Generated 2 hands" : "Generated 4 hands"), std::string::npos) << run.output;
    }
  }
  if (!fs::exists(kBin + "/kestro-makelib")) return;  // a build without DDS
  // With every record in the sample, "2 of 2" shows that the copies were left out before the
  // records were counted.
  run = Tool("kestro-makelib", {"--verify", "--library", file, "--distinct", "--sample", "all", "--threads", "1"});
  {
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("verified 2 of 2 records"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("left out 2 copies"), std::string::npos) << run.output;
  }
}

// A scan on many threads hands deals out by number: with copies left out, or records
// that are not whole, the numbers are not the file's, so those files are read in order.
TEST(LibraryFiles, DistinctAndTornFilesScanAlikeOnOneThreadAndOnEight) {
  ScratchDir scratch;
  const fs::path copies = scratch.path() / "copies.bin", plain = scratch.path() / "plain.bin";
  // Keeping the first of each deal drops the fourth and sixth records and leaves 1, 2, 3, 4, 5,
  // exactly the records of plain.bin in the same order.
  WriteBytes(copies, First40({1, 2, 3, 1, 4, 2, 5}));
  WriteBytes(plain, First40({1, 2, 3, 4, 5}));
  const fs::path expected = scratch.Sub("expected");
  // The reference for every comparison below: a file without copies or torn records, scanned on
  // one thread.
  ASSERT_EQ(Tool("kestro-scan", {"--folder", expected.string(), "--library", plain.string(), "--threads", "1"}).status, 0);
  for (const char* threads : {"1", "8"}) {
    const fs::path folder = scratch.Sub(std::string("distinct") + threads);
    const ToolRun run =
        Tool("kestro-scan", {"--folder", folder.string(), "--library", copies.string(), "--distinct", "--threads", threads});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Tally(folder) == Tally(expected)) << threads << " threads";
  }
  // The same five deals with a torn record after them: the whole records are read.
  const fs::path torn = scratch.path() / "torn.bin";
  // The file has 5 * 26 + 11 = 141 bytes. Eleven bytes of the sixth deal are too few for a record,
  // so they must not change the tally.
  WriteBytes(torn, First40({1, 2, 3, 4, 5}) + First40({6}).substr(0, 11));
  const fs::path folder = scratch.Sub("torn");
  const ToolRun run = Tool("kestro-scan", {"--folder", folder.string(), "--library", torn.string(), "--threads", "8"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(Tally(folder) == Tally(expected));
}

// Four programs must refuse the same skips with status 1, where the default reading succeeds with
// an account. A wrong use of the options is a different failure and ends with status 2.
TEST(LibraryFiles, StrictRefusesAnySkipAndTheOptionsNeedLibraryFiles) {
  ScratchDir scratch;
  struct Case {
    const char* file;
    const char* refusal;
  };
  const Case cases[] = {
      {"torn.bin", "The last 13 bytes of "},
      {"games_without_deal.pbn", "The game at line 2 of "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string expected = c.refusal + Fixture(c.file);
    const ToolRun scan = Tool("kestro-scan", {"--folder", scratch.path().string(), "--library", Fixture(c.file), "--strict"});
    const ToolRun convert = Tool("kestro-convert", {Fixture(c.file), (scratch.path() / "out.bin").string(), "--strict"});
    EXPECT_EQ(scan.status, 1);
    EXPECT_EQ(convert.status, 1);
    const fs::path query = scratch.path() / "all.dl";
    WriteBytes(query, "action printcompact\n");
    // Both programs run while the list is built, before the first check of the loop body.
    for (const ToolRun& reader : {Tool("kestro-decide", {"--library", Fixture(c.file), "--strict"}),
                                  Tool("kestro-query", {query.string(), "--library", Fixture(c.file), "--strict"})}) {
      EXPECT_EQ(reader.status, 1) << reader.output;
      EXPECT_NE(reader.output.find(expected), std::string::npos) << reader.output;
    }
    EXPECT_NE(scan.output.find(expected), std::string::npos) << scan.output;
    EXPECT_NE(convert.output.find(expected), std::string::npos) << convert.output;
    // A refused conversion must not leave the records it read before the skip as an output file.
    EXPECT_FALSE(fs::exists(scratch.path() / "out.bin"));
  }
  // The counterpart: this file is read without any account, so --strict has nothing to refuse.
  EXPECT_EQ(Tool("kestro-convert", {Fixture("windows.asc"), (scratch.path() / "w.bin").string(), "--strict"}).status, 0);
  // Without --library both options are errors of the command line, hence status 2 and not the 1 of
  // a refused library.
  for (const char* option : {"--distinct", "--strict"}) {
    const ToolRun scan = Tool("kestro-scan", {"--folder", scratch.path().string(), option});
    EXPECT_EQ(scan.status, 2);
    EXPECT_NE(scan.output.find(std::string(option) + " goes with --library"), std::string::npos) << scan.output;
    EXPECT_EQ(Tool("kestro-compare", {"--folder", scratch.path().string(), option}).status, 2);
    if (fs::exists(kBin + "/kestro-makelib")) EXPECT_EQ(Tool("kestro-makelib", {"--deals", "5", option}).status, 2);
  }
}

TEST(LibraryFiles, ChecksumPrintsThePublishersSumAndWritesNothing) {
  ScratchDir scratch;
  const std::string zrd = (scratch.path() / "first40.zrd").string();
  const ToolRun written = Tool("kestro-convert", {TestData("first40.bin").string(), zrd});
  ASSERT_EQ(written.status, 0) << written.output;
  const size_t at = written.output.find("checksum ");
  ASSERT_NE(at, std::string::npos) << written.output;
  // "checksum " is 9 characters long, and the 8 after it are the sum. Taking it from the
  // conversion's own output ties the sum printed on writing to the one computed when the file is
  // read back.
  const std::string sum = written.output.substr(at + 9, 8);
  // Taken after the conversion and compared after the --checksum run, so a file that run adds to
  // the folder would show.
  const auto before = FileNames(scratch.path());
  const ToolRun run = Tool("kestro-convert", {"--checksum", zrd, Fixture("torn.zrd")});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(zrd + ": checksum " + sum + " (40 deals)\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("torn.zrd: checksum "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("(5 deals and a torn last record of 7 bytes)"), std::string::npos) << run.output;
  EXPECT_EQ(FileNames(scratch.path()), before);
  // Two uses that --checksum turns down with status 2: a .bin file, and --force beside it.
  EXPECT_EQ(Tool("kestro-convert", {"--checksum", TestData("first40.bin").string()}).status, 2);
  EXPECT_EQ(Tool("kestro-convert", {"--checksum", zrd, "--force"}).status, 2);
}

// The program folder's library is counted by whole records, as the program counts it:
// the torn last record is said.
TEST(LibraryFiles, AFolderLibraryWithATornRecordIsSaidSo) {
  ScratchDir scratch;
  // Copied under the name the scan looks for in its folder, since the run below gets no --library.
  fs::copy_file(Fixture("torn.bin"), scratch.path() / "Library.bin");
  const ToolRun scan = Tool("kestro-scan", {"--folder", scratch.path().string()});
  ASSERT_EQ(scan.status, 0) << scan.output;
  // Here the account names the bare Library.bin, not a full path as it does for files given with
  // --library.
  EXPECT_NE(scan.output.find("read 10 deals; skipped the torn last record of Library.bin (13 of 26 bytes)\n"),
            std::string::npos)
      << scan.output;
  EXPECT_NE(scan.output.find(": 10 deals in "), std::string::npos) << scan.output;
}

// With several inputs a board without tricks is named by its file and line.
TEST(LibraryFiles, ABoardWithoutTricksAmongSeveralInputsIsNamedByFileAndLine) {
  ScratchDir scratch;
  const std::string expected = "Board 1 (line 1) of " + Fixture("tricks_of_the_next_board.pbn") + " has no double-dummy tricks";
  const ToolRun convert = Tool("kestro-convert", {TestData("first40.bin").string(), Fixture("tricks_of_the_next_board.pbn"),
                                                  (scratch.path() / "out.bin").string()});
  const ToolRun scan = Tool("kestro-scan", {"--folder", scratch.path().string(), "--library", TestData("first40.bin").string(),
                                            "--library", Fixture("tricks_of_the_next_board.pbn")});
  EXPECT_EQ(convert.status, 1);
  EXPECT_EQ(scan.status, 1);
  EXPECT_NE(convert.output.find(expected), std::string::npos) << convert.output;
  EXPECT_NE(scan.output.find(expected), std::string::npos) << scan.output;
}

// Debian's deal writes deals as PBN Deal tags; its numeric form gives the same deals as
// 52 digits (0 North, 1 East, 2 South, 3 West for the spade ace down to the club two).
// Its PBN read with every kind of line end, and with the empty lines dropped, gives
// those deals.
TEST(LibraryFiles, DealsOfDebiansDealReadAsItsNumericFormSays) {
  std::string deal;
  for (const char* candidate : {"/usr/games/deal", "/usr/bin/deal"})
    if (fs::exists(candidate)) deal = candidate;
  if (deal.empty()) GTEST_SKIP() << "Debian's deal is not installed";
  const std::string formats = "/usr/share/deal/format/";
  // Both runs use the same seed and count, so the two formats describe the same 60 deals. Error
  // output is dropped to keep messages out of the text parsed below.
  const ToolRun pbn = RunCommandLine(kestro_test::ShellQuote(deal) + " -s 23 -i " + formats + "pbn 60 2>/dev/null");
  const ToolRun numeric = RunCommandLine(kestro_test::ShellQuote(deal) + " -s 23 -i " + formats + "numeric 60 2>/dev/null");
  ASSERT_EQ(pbn.status, 0);
  ASSERT_EQ(numeric.status, 0);
  std::vector<kestro::CardHolders> expected;
  for (size_t at = 0; at + 52 <= numeric.output.size(); at = numeric.output.find('\n', at) + 1) {
    kestro::CardHolders cards{};
    // Turns the digits into the holder numbers of CardHolders, which start at West: North 0
    // becomes 1, East 1 becomes 2, South 2 becomes 3, and West 3 wraps round to 0.
    for (int card = 0; card < 52; ++card) cards[card] = static_cast<uint8_t>((numeric.output[at + card] - '0' + 1) % 4);
    expected.push_back(cards);
  }
  // Guards the comparison: had the numeric form been parsed wrongly or come out empty, the lists
  // below would be checked against too few deals.
  ASSERT_EQ(expected.size(), 60u);
  std::string crlf, cr, packed;
  for (const char c : pbn.output) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    cr += c == '\n' ? '\r' : c;
  }
  for (size_t at = 0; at < pbn.output.size();) {  // each Deal tag on its own line, no empty ones
    const size_t end = pbn.output.find('\n', at);
    // An empty line has its line feed right at its start, so end equals at and nothing is copied.
    // Other lines keep their line feed.
    if (end > at) packed += pbn.output.substr(at, end - at + 1);
    at = end + 1;
  }
  ScratchDir scratch;
  for (const auto& [name, text] : {std::pair<const char*, const std::string&>{"lf.pbn", pbn.output},
                                   {"crlf.pbn", crlf}, {"cr.pbn", cr}, {"packed.pbn", packed}}) {
    SCOPED_TRACE(name);
    WriteBytes(scratch.path() / name, text);
    // Read through DealSource directly, because these boards carry no double-dummy tricks and the
    // programs refuse such boards.
    kestro::DealSource source;
    ASSERT_TRUE(source.Open({scratch.path() / name}));
    kestro::LibraryDeal board;
    kestro::Status status = kestro::Status::Ok();
    std::vector<kestro::CardHolders> read;
    while (source.NextBoard(board, status)) {
      EXPECT_FALSE(board.hasTricks);
      read.push_back(board.cards);
    }
    // NextBoard returning false ends the loop at the end of the file and on an error alike, so
    // only the status tells a complete reading from a broken one.
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_TRUE(read == expected);
    // An empty account means that nothing was skipped in any of the four forms.
    EXPECT_EQ(source.AccountText(), "");
  }
}

}  // namespace
