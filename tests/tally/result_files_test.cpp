/*
 * Pins down the files a scan leaves in a program folder: the tally file for each option code and
 * the HCP frequency file in DataFiles, and the summary text beside that folder. The tests write
 * through the public functions into a scratch folder, then compare whole files byte for byte or
 * read them back, also from damaged text. The round trip is asymmetric: writing takes the weighted
 * counts, while reading fills the hand counts with the rounded numbers. Other tests cover failed
 * writes, a locale with a decimal comma, and the start-up step that moves old .txt tallies into
 * DataFiles and then renames them to .dat.
 */
#include "tally/result_files.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "files/atomic_file.h"
#include "tests/support/test_files.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;
using kestro_test::FileNames;
using kestro_test::ReadBytes;
using kestro_test::ScratchDir;
using kestro_test::SplitCrLf;
using kestro_test::WriteBytes;

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A tally line whose 41 point columns are all zero. A zero is written as a blank and a digit, with
// no blank after it, unlike other numbers.
const std::string kZeroLine = Repeat(" 0", 41) + "\r\n";

TrickTally EmptyTally() {
  TrickTally tally;
  tally.Clear();
  return tally;
}

// A program folder with its DataFiles.
struct ProgramFolder {
  // This member has to stay first: members are initialised in declaration order, and the two paths
  // below are taken from it. Its destructor also removes the whole folder when the test ends.
  ScratchDir scratch;
  fs::path folder = scratch.path();
  fs::path data = scratch.Sub("DataFiles");
};

// A minus sign takes the place of the leading blank, so -3 gives "-3 " and not " -3 ".
TEST(NumberText, BlankDigitsBlank) {
  EXPECT_EQ(NumberText(12), " 12 ");
  EXPECT_EQ(NumberText(0), " 0 ");
  EXPECT_EQ(NumberText(717102), " 717102 ");
  EXPECT_EQ(NumberText(-3), "-3 ");
}

TEST(TallyFile, EveryByteOfTheLayout) {
  TrickTally tally = EmptyTally();
  // Notrump 0 tricks: the values 0, 0, 12, 5, 0 at points 0..4.
  tally.Weighted(kNotrumpContract, 0, 2) = 12.0f;
  tally.Weighted(kNotrumpContract, 0, 3) = 5.0f;
  // Suit 13 tricks: rounding half to even, small values as zeros, the last column.
  tally.Weighted(kSuitContract, 13, 0) = 2.5f;
  // Half to even sends 2.5 down to 2 and 3.5 up to 4. Below, 0.4 becomes the short zero " 0" and
  // 0.6 becomes " 1 ".
  tally.Weighted(kSuitContract, 13, 1) = 3.5f;
  tally.Weighted(kSuitContract, 13, 2) = 0.4f;
  tally.Weighted(kSuitContract, 13, 3) = 0.6f;
  tally.Weighted(kSuitContract, 13, 40) = 123456.0f;
  // handCount is not what the file stores.
  tally.Hands(kSuitContract, 5, 5) = 99;

  // The first line holds the deal count, followed by 14 notrump lines and 14 suit lines, one for
  // each number of tricks from 0 to 13.
  std::string expected = " 717102 \r\n";
  // Four values are spelled out and 37 zeros follow, which makes the 41 columns. The two blanks
  // between 12 and 5 are the trailing blank of one number and the leading blank of the next.
  expected += " 0 0 12  5 " + Repeat(" 0", 37) + "\r\n";
  expected += Repeat(kZeroLine, 13);  // notrump 1..13
  expected += Repeat(kZeroLine, 13);  // suit 0..12
  expected += " 2  4  0 1 " + Repeat(" 0", 36) + " 123456 \r\n";
  EXPECT_EQ(FormatTallyFile(717102, tally), expected);

  ProgramFolder program;
  // The frequencies are all zero here, so this call concerns the tally file alone.
  ASSERT_TRUE(WriteScanResults(program.folder, "(none)Kestro", 717102, tally, HcpFrequency{}, Language::kEnglish));
  EXPECT_EQ(ReadBytes(program.data / "(none)Kestro.dat"), expected);
  EXPECT_EQ(TallyFilePath(program.folder, "(DL)Kestro"), program.folder / "DataFiles" / "(DL)Kestro.dat");
}

TEST(HcpFrequencyFile, EnglishAndJapaneseLayouts) {
  HcpFrequency frequency{};
  frequency[0] = 3;
  frequency[20] = 58712;
  frequency[40] = 1;
  std::string data;
  // Each of the 41 lines is the point value, a blank and the count. This part is the same in both
  // languages; just the closing note differs.
  for (int i = 0; i <= 40; ++i) data += std::to_string(i) + " " + std::to_string(frequency[i]) + "\r\n";
  EXPECT_EQ(SplitCrLf(data)[20], "20 58712");
  EXPECT_EQ(FormatHcpFrequencyFile(frequency, Language::kEnglish),
            data + " This file shows the frequency distribution \r\n of HCPs in this library.\r\n");
  EXPECT_EQ(FormatHcpFrequencyFile(frequency, Language::kJapanese),
            data + " このファイルには, HCP による分布を記録しました｡\r\n");
}

// The frequency file is written when it is missing or counts fewer deals than the scan
// (a short first scan, then a longer one); frequencies of as many deals or fewer leave it,
// and frequencies of no deal are never written.
TEST(WriteScanResults, WritesTheFrequencyFileWhenItIsMissingOrCountsFewerDeals) {
  ProgramFolder program;
  TrickTally tally = EmptyTally();
  HcpFrequency zero{};
  // Even with no frequency file on disk, a scan that counted no deals does not create one.
  ASSERT_TRUE(WriteScanResults(program.folder, "(D)Kestro", 40, tally, zero, Language::kJapanese));
  EXPECT_FALSE(fs::exists(program.data / "HCPfreq.dat"));

  HcpFrequency frequency{};
  frequency[10] = 7;
  ASSERT_TRUE(WriteScanResults(program.folder, "(D)Kestro", 40, tally, frequency, Language::kJapanese));
  // The starting file counts 7 deals and carries the Japanese note. Later writes use English, so a
  // rewrite would show even where the counts are the same.
  const std::string written = ReadBytes(program.data / "HCPfreq.dat");
  EXPECT_EQ(written, FormatHcpFrequencyFile(frequency, Language::kJapanese));

  struct Case {
    int at10, at11;
    bool rewritten;
  };
  // The totals are what is compared, against the 7 deals on disk: 3 + 4 = 7 leaves the file
  // although the spread differs, 6 and 0 leave it, and 7 + 1 = 8 replaces it.
  const Case cases[] = {{7, 0, false}, {3, 4, false}, {6, 0, false}, {0, 0, false}, {7, 1, true}};
  for (const Case& c : cases) {
    // Puts the 7-deal file back, so that no case depends on what the one before it wrote.
    WriteBytes(program.data / "HCPfreq.dat", written);
    HcpFrequency next{};
    next[10] = c.at10;
    next[11] = c.at11;
    // Changes the tally with the case, so a tally file left over from an earlier call would
    // normally fail the comparison below.
    tally.Weighted(kSuitContract, 10, 25) = static_cast<float>(c.at10);
    ASSERT_TRUE(WriteScanResults(program.folder, "(D)Kestro", 40, tally, next, Language::kEnglish));
    EXPECT_EQ(ReadBytes(program.data / "HCPfreq.dat"), c.rewritten ? FormatHcpFrequencyFile(next, Language::kEnglish) : written)
        << c.at10 << " " << c.at11;
    EXPECT_EQ(ReadBytes(program.data / "(D)Kestro.dat"), FormatTallyFile(40, tally));  // always replaced
  }

  fs::remove(program.data / "HCPfreq.dat");
  // With the file gone, the same 7 deals that were not enough to replace it are enough to create
  // it.
  ASSERT_TRUE(WriteScanResults(program.folder, "(D)Kestro", 40, tally, frequency, Language::kEnglish));
  EXPECT_EQ(ReadBytes(program.data / "HCPfreq.dat"), FormatHcpFrequencyFile(frequency, Language::kEnglish));
  // Written through temporary files that are all gone.
  EXPECT_EQ(FileNames(program.data), (std::set<std::string>{"(D)Kestro.dat", "HCPfreq.dat"}));
}

TEST(WriteScanResults, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  ProgramFolder program;
  // A folder in the way of the tally file: the rename over it fails.
  fs::create_directories(program.data / "(DL)Kestro.dat" / "inside");
  // The obstacle is a folder with something in it, which a file cannot be renamed over. The
  // failure must come back as a status that names the target file.
  const Status status = WriteScanResults(program.folder, "(DL)Kestro", 40, EmptyTally(), HcpFrequency{}, Language::kEnglish);
  EXPECT_FALSE(status);
  EXPECT_NE(status.message().find("(DL)Kestro.dat"), std::string::npos) << status.message();
  EXPECT_TRUE(fs::is_directory(program.data / "(DL)Kestro.dat" / "inside"));
  // The obstacle is the sole entry left, so the temporary file was removed after the failed
  // rename.
  EXPECT_EQ(FileNames(program.data), (std::set<std::string>{"(DL)Kestro.dat"}));

  // Without DataFiles nothing can be written, and that is reported.
  ScratchDir bare;
  EXPECT_FALSE(WriteScanResults(bare.path(), "(none)Kestro", 40, EmptyTally(), HcpFrequency{}, Language::kEnglish));
  // The folder is still empty, which shows that a missing DataFiles is reported and not created.
  EXPECT_TRUE(FileNames(bare.path()).empty());
}

TEST(WriteFileAtomically, ReplacesTheWholeFile) {
  ScratchDir scratch;
  const auto path = scratch.path() / "a.txt";
  // The old content is much longer than the new, so overwriting in place without cutting the file
  // would leave a tail of x.
  WriteBytes(path, std::string(5000, 'x'));
  ASSERT_TRUE(WriteFileAtomically(path, "short\r\n"));
  EXPECT_EQ(ReadBytes(path), "short\r\n");
  ASSERT_TRUE(AppendToFile(path, "more\r\n"));
  EXPECT_EQ(ReadBytes(path), "short\r\nmore\r\n");
  EXPECT_EQ(FileNames(scratch.path()), (std::set<std::string>{"a.txt"}));
}

TEST(ReadTallyFile, ReadsBackWhatWriteScanResultsWrote) {
  ProgramFolder program;
  TrickTally written = EmptyTally();
  int value = 0;
  for (int kind : {kNotrumpContract, kSuitContract})
    for (int tricks = 0; tricks < kTrickRows; ++tricks)
      for (int p = 0; p < kPointColumns; ++p) {
        // A repeatable sequence that gives the cells varied values, so swapped rows or columns
        // show up. The largest product, 100002 * 7919 + 13 = 791915851, still fits in a 32-bit
        // int.
        value = (value * 7919 + 13) % 100003;
        // Multiples of 5 become zeros, so both number formats, with and without a trailing blank,
        // are mixed within the lines. The added 0.25 is exact in a float at this size and must be
        // rounded away: the first cell is 13.25 and reads back as 13.
        written.Weighted(kind, tricks, p) = (value % 5 == 0) ? 0.0f : static_cast<float>(value) + 0.25f;
      }
  ASSERT_TRUE(WriteScanResults(program.folder, "(SB)Kestro", 717102, written, HcpFrequency{}, Language::kEnglish));
  TrickTally read;
  // Fills the hand counts with -1, a value the written file does not contain, so a cell the reader
  // skipped would be noticed.
  for (auto& plane : read.handCount)
    for (auto& row : plane)
      for (auto& cell : row) cell = -1;
  ASSERT_TRUE(ReadTallyFile(program.folder, "(SB)Kestro", read));
  for (int kind : {kNotrumpContract, kSuitContract})
    for (int tricks = 0; tricks < kTrickRows; ++tricks)
      for (int p = 0; p < kPointColumns; ++p)
        ASSERT_EQ(read.Hands(kind, tricks, p), RoundHalfEven(written.Weighted(kind, tricks, p)))
            << kind << " " << tricks << " " << p;
}

TEST(ReadTallyFile, DamagedFilesReadMissingAndUnreadableValuesAsZero) {
  ProgramFolder program;
  // Lines are assigned by position: the deal count, then notrump 0 to 13, then suit 0 to 13. A
  // damaged line must still use up its place, or every later row would shift.
  std::string text = " 40 \r\n";
  text += " 0 0 7\r\n";                                           // notrump 0: a short line
  // A run of blanks counts as one separator but a tab does not separate. The five odd values take
  // columns 0 to 4, so 36 of the 40 nines fill columns 5 to 40 and the last four are ignored.
  text += "   1   2\t3  x5  4.5 5.5 " + Repeat(" 9", 40) + "\n";  // notrump 1: odd blanks, LF only, 42+ values
  text += "abc\r\n";                                              // notrump 2: not a number at all
  text += "\r\n";                                                 // notrump 3: empty
  for (int tricks = 4; tricks <= 13; ++tricks) text += Repeat(" 1", 41) + "\r\n";
  text += Repeat(" 3", 41) + "\r\n";  // suit 0; the other suit lines are missing
  WriteBytes(program.data / "(none)Kestro.dat", text);

  TrickTally tally;
  // Starts from -1 so that the zeros expected for missing values must have been stored by the
  // reader.
  for (auto& plane : tally.handCount)
    for (auto& row : plane)
      for (auto& cell : row) cell = -1;
  ASSERT_TRUE(ReadTallyFile(program.folder, "(none)Kestro", tally));
  EXPECT_EQ(tally.Hands(kNotrumpContract, 0, 0), 0);
  EXPECT_EQ(tally.Hands(kNotrumpContract, 0, 1), 0);
  EXPECT_EQ(tally.Hands(kNotrumpContract, 0, 2), 7);
  for (int p = 3; p <= 40; ++p) EXPECT_EQ(tally.Hands(kNotrumpContract, 0, p), 0) << p;

  EXPECT_EQ(tally.Hands(kNotrumpContract, 1, 0), 1);
  EXPECT_EQ(tally.Hands(kNotrumpContract, 1, 1), 2);  // "2\t3" is one value; its digits count
  EXPECT_EQ(tally.Hands(kNotrumpContract, 1, 2), 0);  // "x5"
  EXPECT_EQ(tally.Hands(kNotrumpContract, 1, 3), 4);  // 4.5 rounds to the even 4
  EXPECT_EQ(tally.Hands(kNotrumpContract, 1, 4), 6);  // 5.5 to 6
  for (int p = 5; p <= 40; ++p) EXPECT_EQ(tally.Hands(kNotrumpContract, 1, p), 9) << p;

  for (int p = 0; p <= 40; ++p) {
    EXPECT_EQ(tally.Hands(kNotrumpContract, 2, p), 0) << p;
    EXPECT_EQ(tally.Hands(kNotrumpContract, 3, p), 0) << p;
    // The last notrump row and the first suit row prove the position: had the junk or the empty
    // line been skipped, the 1s and 3s would appear in earlier rows.
    EXPECT_EQ(tally.Hands(kNotrumpContract, 13, p), 1) << p;
    EXPECT_EQ(tally.Hands(kSuitContract, 0, p), 3) << p;
    for (int tricks = 1; tricks <= 13; ++tricks) ASSERT_EQ(tally.Hands(kSuitContract, tricks, p), 0) << tricks;
  }

  // Binary junk and a file of nothing but the deal count read as zeros, without a crash.
  WriteBytes(program.data / "(L)Kestro.dat", std::string("\0\xFF\r\n\x80 99999999999999999999 -7\n", 30));
  // The length 30 is passed explicitly because the text starts with a zero byte, which would
  // otherwise end the string. The first line stands in the place of the deal count, and the second
  // is read as notrump 0.
  ASSERT_TRUE(ReadTallyFile(program.folder, "(L)Kestro", tally));
  EXPECT_EQ(tally.Hands(kNotrumpContract, 0, 0), 0);
  // A number too large for 32 bits is held at the largest value instead of wrapping round, while
  // the negative number after it is kept as it is.
  EXPECT_EQ(tally.Hands(kNotrumpContract, 0, 1), 2147483647);
  EXPECT_EQ(tally.Hands(kNotrumpContract, 0, 2), -7);
  EXPECT_EQ(tally.Hands(kSuitContract, 13, 40), 0);

  // A missing file is reported as a failure, unlike a damaged one, which still reads successfully.
  EXPECT_FALSE(ReadTallyFile(program.folder, "(U)Kestro", tally));
}

TEST(ReadHcpFrequency, ReadsByLinePosition) {
  ProgramFolder program;
  HcpFrequency frequency{};
  // The counts differ from line to line, from 0 up to 40 * 40 * 11 = 17600, so a shift by one line
  // cannot pass.
  for (int i = 0; i <= 40; ++i) frequency[i] = i * i * 11;
  ASSERT_TRUE(WriteScanResults(program.folder, "(none)Kestro", 40, EmptyTally(), frequency, Language::kJapanese));
  HcpFrequency read{};
  // Point 0 has a true count of 0, so the array starts at -1 to tell a value that was read from
  // one left untouched.
  read.fill(-1);
  ASSERT_TRUE(ReadHcpFrequency(program.folder, read));
  EXPECT_EQ(read, frequency);

  // The HCP at the start of a line is not checked; damaged and missing lines read as 0.
  WriteBytes(program.data / "HCPfreq.dat", "7 100\r\n1 x\r\n2\r\n3  4.5\r\n4 12 13\r\n");
  read.fill(-1);
  ASSERT_TRUE(ReadHcpFrequency(program.folder, read));
  // The first line claims 7 points, yet its 100 goes to index 0, because the position of the line
  // decides.
  EXPECT_EQ(read[0], 100);
  EXPECT_EQ(read[1], 0);
  EXPECT_EQ(read[2], 2);  // no blank: the whole line is the number
  // The extra blank before the number is skipped, and 4.5 rounds to the even 4.
  EXPECT_EQ(read[3], 4);
  // The count ends at the next blank, so the 13 after it is ignored.
  EXPECT_EQ(read[4], 12);
  for (int i = 5; i <= 40; ++i) EXPECT_EQ(read[i], 0) << i;

  fs::remove(program.data / "HCPfreq.dat");
  EXPECT_FALSE(ReadHcpFrequency(program.folder, read));
}

// Expected byte for byte, both from SummaryHeader and at the top of a newly created summary, so
// blanks and line ends count.
const char* const kEnglishHeader =
    "  Every time you draw a figure using this software, \r\n"
    "this file will record Success Probabilities \r\n"
    "for 3NT and 4S contracts with 24, 25 and 26 Pts,\r\n"
    "which will be of concern of many Bride players.\r\n";

const char* const kJapaneseHeader =
    "    このソフトウェアを使って，グラフを描くと，その度にファイルが更新され，\r\n"
    "  3NT および 4S の成功確率の数値 (%) が，\r\n"
    "  24, 25，26, 27 Pts の四つの場合について記録されます。\r\n"
    "    なお，異なるオプションは識別されるので，二重に記録されることはありません。\r\n"
    "  Pts の中身は, オプションにより異なります｡\r\n";

SuccessTable Probabilities() {
  SuccessTable success;
  const float notrump[4] = {0.5f, 1.0f, 0.0004f, 0.25f};
  const float suit[4] = {1.0f / 3, 2.0f / 3, 0.05f, 0.0f};
  for (int i = 0; i < 4; ++i) {
    // The summary takes 3NT from notrump at 9 tricks and 4S from suit at 10 tricks, in columns 24
    // to 27. The other cells stay 0.
    success.value[0][9][24 + i] = notrump[i];
    success.value[1][10][24 + i] = suit[i];
  }
  return success;
}

TEST(SummaryFile, HeadersAndLine) {
  EXPECT_EQ(SummaryHeader(Language::kEnglish), kEnglishHeader);
  EXPECT_EQ(SummaryHeader(Language::kJapanese), kJapaneseHeader);
  // Fractions are printed as percentages with one decimal: 1/3 gives 33.3, 2/3 gives 66.7, and
  // 0.0004 is 0.04 percent and gives 0.0. The code is padded to 11 characters, so the columns of a
  // 6-character and a 9-character code line up.
  EXPECT_EQ(SummaryLine("(none)", Probabilities()),
            "(none)     [3NT] 50.0, 100.0, 0.0, 25.0  [4S] 33.3, 66.7, 5.0, 0.0\r\n");
  EXPECT_EQ(SummaryLine("(DLSBACU)", SuccessTable{}),
            "(DLSBACU)  [3NT] 0.0, 0.0, 0.0, 0.0  [4S] 0.0, 0.0, 0.0, 0.0\r\n");
}

// The window toolkit switches the program to the user's locale; files must not follow it.
TEST(SummaryFile, NumbersKeepTheirDecimalPointInALocaleWithADecimalComma) {
  // Copied into a string because a later setlocale call may overwrite the text its returned
  // pointer refers to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  bool comma = false;
  // Which locales exist and how their names are spelled depends on the machine, so several are
  // tried. The decimal point is checked as well, since a successful switch alone does not prove a
  // comma.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "ru_RU.UTF-8"})
    if (std::setlocale(LC_ALL, name) != nullptr && std::string(std::localeconv()->decimal_point) == ",") {
      comma = true;
      break;
    }
  if (!comma) {
    // A candidate may have been set and then rejected for lacking a comma, so the old locale is
    // restored before skipping too.
    std::setlocale(LC_ALL, saved.c_str());
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  const std::string line = SummaryLine("(none)", Probabilities());
  // These inputs expose a parser that follows the locale: stopping at the point would give 5 and
  // 2, where rounding the full number gives 6 and 3.
  const int32_t half = ReadWholeNumber("5.5"), fraction = ReadWholeNumber("2.7");
  // The locale is restored before the expectations, so the checks and the tests after this one do
  // not run under the changed one.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(line, "(none)     [3NT] 50.0, 100.0, 0.0, 25.0  [4S] 33.3, 66.7, 5.0, 0.0\r\n");
  EXPECT_EQ(half, 6);
  EXPECT_EQ(fraction, 3);
}

TEST(SaveResult, OneLinePerOptionCodeUnderTheHeaderOfTheLanguage) {
  ProgramFolder program;
  const fs::path summary = program.folder / "KestroPlay.txt";
  const SuccessTable success = Probabilities();
  ASSERT_TRUE(SaveResult(program.folder, "(DL)", success, Language::kEnglish));
  ASSERT_TRUE(SaveResult(program.folder, "(DL)", SuccessTable{}, Language::kJapanese));  // already there: unchanged
  EXPECT_EQ(ReadBytes(summary), std::string(kEnglishHeader) + SummaryLine("(DL)", success));
  // The code (D) gets a line of its own although (DL) is already there, so a shared beginning is
  // not taken for a match.
  ASSERT_TRUE(SaveResult(program.folder, "(D)", SuccessTable{}, Language::kEnglish));
  // The second save for the same code is ignored even though its numbers differ: the first line,
  // with its zeros, stays.
  ASSERT_TRUE(SaveResult(program.folder, "(D)", success, Language::kEnglish));
  EXPECT_EQ(ReadBytes(summary),
            std::string(kEnglishHeader) + SummaryLine("(DL)", success) + SummaryLine("(D)", SuccessTable{}));

  fs::remove(summary);
  ASSERT_TRUE(SaveResult(program.folder, "(none)", success, Language::kJapanese));
  // A new file gets the header of the language of the call that creates it; an existing header is
  // not changed by later calls in another language.
  EXPECT_EQ(ReadBytes(summary), std::string(kJapaneseHeader) + SummaryLine("(none)", success));
  EXPECT_EQ(FileNames(program.folder), (std::set<std::string>{"DataFiles", "KestroPlay.txt"}));
}

TEST(StartUpTidying, OldTallyFilesMoveIntoDataFilesAndBecomeDatFiles) {
  ProgramFolder program;
  // Each file holds its own short text, so the checks can follow the content through the moves and
  // not just the names.
  WriteBytes(program.folder / "(DL)Kestro.txt", "dl");
  WriteBytes(program.folder / "(S)KESTRO.TXT", "s upper");
  WriteBytes(program.folder / "(U)Kestro.txt", "u new");
  WriteBytes(program.data / "(U)Kestro.dat", "u dat");
  WriteBytes(program.folder / "(C)Kestro.txt", "c new");
  WriteBytes(program.data / "(C)Kestro.txt", "c old txt");
  // These last three must stay where they are: two .txt names that do not have the form of a code
  // followed by Kestro, and a tally name that is already a .dat.
  WriteBytes(program.folder / "KestroPlay.txt", "summary");
  WriteBytes(program.folder / "Kestro.bin.txt", "other");
  WriteBytes(program.folder / "(A)Kestro.dat", "not a txt");

  MoveOldTallyFiles(program.folder);
  // Runs after the move because it works on the .txt files in DataFiles. In the other order,
  // (DL)Kestro.txt would arrive there too late and keep its old ending.
  RenameOldTallyFiles(program.folder);

  // Moved and renamed.
  EXPECT_EQ(ReadBytes(program.data / "(DL)Kestro.dat"), "dl");
  // Renamed to the name the program reads, whatever the case of the old one.
  EXPECT_EQ(ReadBytes(program.data / "(S)Kestro.dat"), "s upper");
  // The .dat already existed: the moved file stays a .txt in DataFiles.
  EXPECT_EQ(ReadBytes(program.data / "(U)Kestro.dat"), "u dat");
  EXPECT_EQ(ReadBytes(program.data / "(U)Kestro.txt"), "u new");
  // DataFiles held a file of that name: the file stays in the program folder; the one in
  // DataFiles becomes the .dat.
  EXPECT_EQ(ReadBytes(program.folder / "(C)Kestro.txt"), "c new");
  EXPECT_EQ(ReadBytes(program.data / "(C)Kestro.dat"), "c old txt");

  // The complete listings catch what the content checks cannot: a source left behind after its
  // move, or an extra copy in either folder.
  EXPECT_EQ(FileNames(program.folder), (std::set<std::string>{"DataFiles", "(C)Kestro.txt", "KestroPlay.txt",
                                                              "Kestro.bin.txt", "(A)Kestro.dat"}));
  EXPECT_EQ(FileNames(program.data), (std::set<std::string>{"(DL)Kestro.dat", "(S)Kestro.dat", "(U)Kestro.dat",
                                                            "(U)Kestro.txt", "(C)Kestro.dat"}));
}

}  // namespace
}  // namespace kestro
