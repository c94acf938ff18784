// kestro-session: the board table and a pair's summary in the terminal, the CSV and JSON
// files, the HTML report opened in a real browser (Debian's chromium, headless) whose
// numbers equal the CSV's, odd files refused with the file, line and board, and bad
// arguments refused before anything is read.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "sessions/session_report.h"
#include "tests/support/test_files.h"
#include "tests/tools/run_tool.h"

namespace {

namespace fs = std::filesystem;
using kestro_test::ReadBytes;
using kestro_test::RunCommandLine;
using kestro_test::RunWords;
using kestro_test::ScratchDir;
using kestro_test::ShellQuote;
using kestro_test::TestData;
using kestro_test::ToolRun;
using kestro_test::WriteBytes;

const fs::path kSample = fs::path(KESTRO_TEST_DATA) / ".." / ".." / "sample" / "Library.bin";

std::string Program() { return std::string(KESTRO_BIN_DIR) + "/kestro-session"; }
std::string Fixture(const char* name) { return TestData(std::string("sessions/") + name).string(); }

// The rows of a CSV file as maps from the header's names to the fields.
std::vector<std::map<std::string, std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (quoted) {
      if (c == '"' && k + 1 < text.size() && text[k + 1] == '"') {
        fields.back() += '"';
        ++k;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c == '\n') {
      lines.push_back(fields);
      fields.assign(1, "");
    } else {
      fields.back() += c;
    }
  }
  std::vector<std::map<std::string, std::string>> rows;
  if (lines.empty()) return rows;
  for (size_t r = 1; r < lines.size(); ++r) {
    EXPECT_EQ(lines[r].size(), lines[0].size()) << "row " << r;
    std::map<std::string, std::string> row;
    for (size_t c = 0; c < lines[0].size() && c < lines[r].size(); ++c) row[lines[0][c]] = lines[r][c];
    rows.push_back(row);
  }
  return rows;
}

TEST(KestroSession, BoardTableAndPairSummaryInTheTerminal) {
  const ToolRun run = RunWords({Program(), Fixture("club_pairs.pbn"), "--pair", "Cedar"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.rfind("Tuesday Pairs, 2026.03.03: 4 boards, 14 results; matchpoints\n", 0), 0u) << run.output;
  EXPECT_NE(run.output.find("Board 2: East deals, North-South vulnerable"), std::string::npos);
  EXPECT_NE(run.output.find("  3      3/9     2SX N               8"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("played at one table only: no field to compare with"), std::string::npos);
  EXPECT_NE(run.output.find("Note: Board 4: an adjusted score (A60) at line 82 of "), std::string::npos);
  EXPECT_NE(run.output.find("Pair 1 (Cy Cedar - Di Dogwood): 4 boards played"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("4.0 of 12 matchpoints (33.3%) on 2 boards"), std::string::npos) << run.output;
  // Without --pair, every pair's totals, the best first.
  const ToolRun all = RunWords({Program(), Fixture("club_pairs.pbn")});
  ASSERT_EQ(all.status, 0) << all.output;
  EXPECT_NE(all.output.find("Pairs (--pair NAME|NUMBER for one pair's summary):\n"), std::string::npos) << all.output;
}

TEST(KestroSession, CsvHasARowPerBoardAndTable) {
  ScratchDir scratch;
  const fs::path csv = scratch.path() / "s.csv", json = scratch.path() / "s.json";
  const ToolRun run = RunWords({Program(), Fixture("club_pairs.pbn"), Fixture("club_teams.pbn"), "--csv", csv.string(),
                                "--json", json.string()});
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string text = ReadBytes(csv);
  EXPECT_EQ(text.substr(0, text.find('\n')), kestro::kSessionCsvHeader);
  const auto rows = CsvRows(text);
  ASSERT_EQ(rows.size(), 18u);  // 14 tables of four boards and 4 of two
  EXPECT_EQ(rows[0].at("board"), "1");
  EXPECT_EQ(rows[0].at("names_ns"), "Cy Cedar - Di Dogwood");
  EXPECT_EQ(rows[0].at("contract"), "2S");
  EXPECT_EQ(rows[0].at("declarer"), "E");
  EXPECT_EQ(rows[0].at("score_ns"), "-110");
  EXPECT_EQ(rows[0].at("matchpoints_ns"), "2.0");
  EXPECT_EQ(rows[0].at("percent_ns"), "33.33");
  EXPECT_EQ(rows[7].at("result"), "passed");
  EXPECT_EQ(rows[9].at("result"), "adjusted");
  EXPECT_EQ(rows[9].at("score_ns"), "A60");
  EXPECT_EQ(rows[9].at("percent_ns"), "");
  EXPECT_EQ(rows[14].at("board"), "5");
  EXPECT_EQ(rows[14].at("table"), "Open");
  const std::string json_text = ReadBytes(json);
  EXPECT_EQ(json_text.rfind("{\"event\": \"Tuesday Pairs\",\n \"date\": \"2026.03.03\",\n \"scoring\": \"mp\"", 0), 0u)
      << json_text.substr(0, 200);
  EXPECT_NE(json_text.find("\"deal\": \"N:QT3.KQ.Q875.J942 K764.962.AJ4.AQ8 9.J543.KT92.KT76 AJ852.AT87.63.53\""),
            std::string::npos);
}

// Refusals: an odd file by its file, line and board (exit 1); a pair the session does not
// have, or names twice; bad arguments before anything is read (exit 2).
TEST(KestroSession, RefusesOddFilesUnknownPairsAndBadArguments) {
  ScratchDir scratch;
  const fs::path bad = scratch.path() / "bad.pbn";
  WriteBytes(bad, "[Board \"3\"]\n[Dealer \"S\"]\n[Vulnerable \"EW\"]\n"
                  "[Deal \"N:A3.J972.AT83.985 T86.QT64.74.AK63 KQ74.3.KQJ92.QJT J952.AK85.65.742\"]\n"
                  "[Contract \"4D\"]\n[Declarer \"S\"]\n[Result \"10\"]\n[Score \"NS 620\"]\n");
  const fs::path csv = scratch.path() / "out.csv";
  ToolRun run = RunWords({Program(), bad.string(), "--csv", csv.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "kestro-session: Board 3 (line 5 of " + bad.string() +
                            ") is malformed: the score 620 (North-South's) is not what 4D by South taking 10 tricks "
                            "scores not vulnerable (130)\n");
  EXPECT_FALSE(fs::exists(csv));
  run = RunWords({Program(), Fixture("club_pairs.pbn"), "--pair", "Zebedee"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("kestro-session: No pair of the session is 'Zebedee'; its pairs are 1 (Cy Cedar"),
            std::string::npos)
      << run.output;
  run = RunWords({Program(), Fixture("club_pairs.pbn"), "--pair", "a"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("'a' names more than one pair"), std::string::npos) << run.output;
  const struct {
    std::vector<std::string> words;
    std::string said;
  } kBad[] = {
      {{}, "kestro-session: no session file given: name the PBN files of the session"},
      {{Fixture("club_pairs.pbn"), "--count", "Goren"}, "--count takes one of the named counts"},
      {{Fixture("club_pairs.pbn"), "--language", "fr"}, "--language"},
      {{Fixture("club_pairs.pbn"), "--scoring", "total"}, "--scoring"},
  };
  for (const auto& c : kBad) {
    std::vector<std::string> words = {Program()};
    words.insert(words.end(), c.words.begin(), c.words.end());
    run = RunWords(words);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
  }
}

// Debian's chromium, headless, with the flags this machine's closed network needs; the
// sandbox only off as root, where chromium will not start with it.
std::string Chromium() {
  for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (fs::exists(candidate)) return candidate;
  return {};
}

ToolRun RunChromium(const std::string& chromium, const fs::path& profile, const std::string& what,
                    const fs::path& page, const fs::path& log) {
  std::string command = ShellQuote(chromium) +
                        " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
                        " --disable-component-update --disable-sync --enable-logging=stderr --v=0 --user-data-dir=" +
                        ShellQuote(profile.string());
  if (geteuid() == 0) command += " --no-sandbox";
  command += " " + what + " " + ShellQuote("file://" + page.string()) + " 2>" + ShellQuote(log.string());
  return RunCommandLine(command);
}

// What the cells of a class hold in each result row of the page, board by board.
std::vector<std::map<std::string, std::string>> PageRows(const std::string& dom) {
  std::vector<std::map<std::string, std::string>> rows;
  const std::regex board("<section class=\"board\" id=\"board-([^\"]+)\">");
  const std::regex row("<tr class=\"result[^\"]*\">(.*?)</tr>");
  const std::regex cell("<td class=\"([a-z-]+)[^\"]*\">(.*?)</td>");
  const std::regex tags("<[^>]*>");
  std::vector<std::pair<size_t, std::string>> sections;
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), board); it != std::sregex_iterator(); ++it)
    sections.emplace_back(static_cast<size_t>(it->position()), (*it)[1].str());
  for (size_t s = 0; s < sections.size(); ++s) {
    const size_t end = s + 1 < sections.size() ? sections[s + 1].first : dom.size();
    const std::string part = dom.substr(sections[s].first, end - sections[s].first);
    for (auto r = std::sregex_iterator(part.begin(), part.end(), row); r != std::sregex_iterator(); ++r) {
      std::map<std::string, std::string> cells = {{"board", sections[s].second}};
      const std::string text = (*r)[1].str();
      for (auto c = std::sregex_iterator(text.begin(), text.end(), cell); c != std::sregex_iterator(); ++c)
        cells[(*c)[1].str()] = std::regex_replace((*c)[2].str(), tags, "");
      rows.push_back(cells);
    }
  }
  return rows;
}

std::string Unsigned(std::string text) {
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  return text;
}

// The contract as the page writes it (suit symbols) in the CSV's letters.
std::string ContractLetters(std::string text) {
  for (const auto& [symbol, letter] : {std::pair<std::string, std::string>{"\u2660", "S"}, {"\u2665", "H"},
                                       {"\u2666", "D"}, {"\u2663", "C"}})
    for (size_t at; (at = text.find(symbol)) != std::string::npos;) text.replace(at, symbol.size(), letter);
  return text;
}

TEST(KestroSession, HtmlReportOpensInChromiumAndItsNumbersEqualTheCsv) {
  const std::string chromium = Chromium();
  if (chromium.empty()) GTEST_SKIP() << "Debian's chromium is not installed (the set-up scripts install it)";
  ScratchDir scratch;
  const fs::path html = scratch.path() / "report.html", csv = scratch.path() / "report.csv";
  for (const char* language : {"en", "ja"}) {
    SCOPED_TRACE(language);
    const ToolRun run = RunWords({Program(), Fixture("club_pairs.pbn"), Fixture("club_teams.pbn"), "--pair", "1",
                                  "--html", html.string(), "--csv", csv.string(), "--language", language,
                                  "--library", kSample.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string page = ReadBytes(html);
    // Nothing to fetch, nothing to run.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("src="), std::string::npos);
    EXPECT_EQ(std::regex_search(page, std::regex("href=\"(?!#)")), false);
    const fs::path log = scratch.path() / "chromium.log";
    const ToolRun dom = RunChromium(chromium, scratch.path() / "profile", "--dump-dom", html, log);
    ASSERT_EQ(dom.status, 0) << ReadBytes(log);
    const std::string messages = ReadBytes(log);
    EXPECT_EQ(messages.find("CONSOLE"), std::string::npos) << messages;
    // Every board has its section, and every table its row with the CSV's numbers.
    const auto csvRows = CsvRows(ReadBytes(csv));
    const auto pageRows = PageRows(dom.output);
    for (const char* board : {"1", "2", "3", "4", "5", "6"})
      EXPECT_NE(dom.output.find(std::string("id=\"board-") + board + "\""), std::string::npos) << board;
    ASSERT_EQ(pageRows.size(), csvRows.size());
    for (size_t k = 0; k < csvRows.size(); ++k) {
      SCOPED_TRACE("row " + std::to_string(k + 1));
      const auto& expected = csvRows[k];
      const auto& shown = pageRows[k];
      EXPECT_EQ(shown.at("board"), expected.at("board"));
      EXPECT_EQ(shown.at("table"), expected.at("table"));
      if (!expected.at("contract").empty()) EXPECT_EQ(ContractLetters(shown.at("contract")), expected.at("contract"));
      const std::pair<const char*, const char*> same[] = {
          {"declarer", "declarer"}, {"tricks", "tricks"},        {"dd", "dd_tricks"},
          {"vs-dd", "tricks_vs_dd"}, {"score", "score_ns"},      {"vs-par", "vs_par_ns"},
          {"imps-par", "imps_vs_par_ns"}, {"bidding", "bidding_imps_ns"}, {"play", "play_imps_ns"},
          {"datum", "datum_ns"},    {"imps", "imps_ns"},         {"percent", "percent_ns"}};
      for (const auto& [cell, column] : same) EXPECT_EQ(Unsigned(shown.at(cell)), expected.at(column)) << cell;
      const std::string matchpoints = expected.at("matchpoints_ns").empty()
                                          ? std::string()
                                          : expected.at("matchpoints_ns") + "/" +
                                                expected.at("top").substr(0, expected.at("top").find('.'));
      EXPECT_EQ(shown.at("mp"), matchpoints);
      const std::map<std::string, std::string> advice = {
          {"", ""}, {"as-advised", language == std::string("en") ? "as advised" : "助言どおり"},
          {"below", language == std::string("en") ? "below" : "下"}, {"above", language == std::string("en") ? "above" : "上"}};
      EXPECT_EQ(shown.at("advice"), advice.at(expected.at("bid_vs_advice")));
    }
    // A picture of the page, to be looked at: the whole report drawn, not a blank page.
    const fs::path png = scratch.path() / (std::string("report-") + language + ".png");
    const ToolRun shot =
        RunChromium(chromium, scratch.path() / "profile", "--window-size=1100,1400 --screenshot=" + ShellQuote(png.string()),
                    html, log);
    ASSERT_EQ(shot.status, 0) << ReadBytes(log);
    ASSERT_TRUE(fs::exists(png));
    EXPECT_GT(fs::file_size(png), 50'000u);
    if (const char* keep = std::getenv("KESTRO_KEEP_SCREENSHOTS")) fs::copy_file(png, fs::path(keep) / png.filename(),
                                                                                fs::copy_options::overwrite_existing);
  }
}

}  // namespace
