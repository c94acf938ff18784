// Runs the built kestro-decide on the sample library: where game pays recomputed from
// its CSV agrees with its answers, the files' layouts, conditions and counts of the
// language with their errors, Ctrl-C, and the exit status.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/tools/run_tool.h"

namespace {

namespace fs = std::filesystem;
using kestro_test::ReadBytes;
using kestro_test::RunCommandLine;
using kestro_test::ScratchDir;
using kestro_test::ShellQuote;
using kestro_test::ToolRun;

const fs::path kSample = fs::path(KESTRO_TEST_DATA) / ".." / ".." / "sample" / "Library.bin";
const std::string kDecide = std::string(KESTRO_BIN_DIR) + "/kestro-decide";

ToolRun Decide(const std::vector<std::string>& arguments, const std::string& environment = "") {
  std::string command = environment + ShellQuote(kDecide);
  for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
  return RunCommandLine(command);
}

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, separator)) fields.push_back(field);
  if (!line.empty() && line.back() == separator) fields.emplace_back();
  return fields;
}

// The number after "key": in a JSON line, absent when null.
std::optional<double> JsonNumber(const std::string& line, const std::string& key) {
  const size_t at = line.find("\"" + key + "\": ");
  if (at == std::string::npos) return std::nullopt;
  const std::string rest = line.substr(at + key.size() + 4);
  if (rest.rfind("null", 0) == 0) return std::nullopt;
  return std::stod(rest);
}

std::string JsonText(const std::string& line, const std::string& key) {
  const size_t at = line.find("\"" + key + "\": \"");
  if (at == std::string::npos) return {};
  const size_t from = at + key.size() + 5;
  return line.substr(from, line.find('"', from) - from);
}

TEST(KestroDecide, WhereGamePaysRecomputedFromTheCsvAgreesWithTheAnswers) {
  ScratchDir scratch;
  const std::string csv = (scratch.path() / "decide.csv").string(), json = (scratch.path() / "decide.json").string();
  const ToolRun run = Decide({"--library", kSample.string(), "--deals", "40000", "--contract", "notrump", "--count",
                              "HCP", "--count", "(L)", "--csv", csv, "--json", json, "--threads", "3"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Population: condition none; contract rule notrump; 80000 hands of 40000 deals"),
            std::string::npos)
      << run.output;

  // From the CSV alone: for each count, decision, vulnerability and scoring, the lowest
  // points value with 30 hands or more from which the gain is positive at every such
  // value above it.
  std::istringstream lines(ReadBytes(csv));
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "count,contract,decision,vulnerability,scoring,points,hands,make_rate,make_low,make_high,gain,"
                  "gain_low,gain_high");
  std::map<std::string, std::vector<std::vector<std::string>>> groups;
  int rows = 0;
  while (std::getline(lines, line)) {
    const std::vector<std::string> f = Split(line, ',');
    ASSERT_EQ(f.size(), 13u) << line;
    EXPECT_EQ(f[1], "notrump");
    groups[f[0] + "/" + f[2] + "/" + f[3] + "/" + f[4]].push_back(f);
    ++rows;
    const double rate = std::stod(f[7]), low = std::stod(f[8]), high = std::stod(f[9]);
    EXPECT_LE(low, rate);
    EXPECT_GE(high, rate);
    EXPECT_LE(std::stod(f[11]), std::stod(f[12])) << line;
  }
  EXPECT_EQ(groups.size(), 2u * 3 * 2 * 3);
  std::map<std::string, std::optional<double>> fromCsv;
  for (auto& [key, group] : groups) {
    std::optional<double> from;
    for (auto row = group.rbegin(); row != group.rend(); ++row) {
      if (std::stoll((*row)[6]) < 30) continue;
      if (!(std::stod((*row)[10]) > 0)) break;
      from = std::stod((*row)[5]);
    }
    fromCsv[key] = from;
  }

  std::istringstream answers(ReadBytes(json));
  int compared = 0;
  while (std::getline(answers, line)) {
    if (line.find("\"pays_from\"") == std::string::npos) continue;
    const std::string key = JsonText(line, "count") + "/" + JsonText(line, "decision") + "/" +
                            JsonText(line, "vulnerability") + "/" + JsonText(line, "scoring");
    ASSERT_TRUE(fromCsv.count(key)) << key;
    EXPECT_EQ(JsonNumber(line, "pays_from"), fromCsv[key]) << key;
    ++compared;
  }
  EXPECT_EQ(compared, 36);
  // The rule of thumb's order: game pays from fewer points at IMPs than at matchpoints,
  // and at IMPs no later vulnerable than not.
  const auto from = [&](const char* key) { return fromCsv[std::string("HCP/game/") + key].value_or(99); };
  EXPECT_LE(from("none/imps"), from("none/mp"));
  EXPECT_LE(from("vul/imps"), from("none/imps"));
  EXPECT_GE(from("none/imps"), 22);
  EXPECT_LE(from("none/mp"), 27);
  EXPECT_NE(run.output.find("bid from"), std::string::npos);
}

TEST(KestroDecide, ConditionsAndCountsOfTheLanguage) {
  ScratchDir scratch;
  const std::string csv = (scratch.path() / "d.csv").string();
  const std::string condition = "hcp(north) + hcp(south) >= 20";
  const ToolRun run =
      Decide({"--library", kSample.string(), "--deals", "20000", "--contract", "spades", "--where", condition,
              "--count", "HCP", "--count", "mine=hcp(north)+hcp(south)+(spades(declarer) >= 5 ? 1 : 0)", "--scoring", "imps",
              "--vulnerability", "vul", "--csv", csv});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Population: condition " + condition + "; contract rule spades;"), std::string::npos)
      << run.output;
  std::istringstream lines(ReadBytes(csv));
  std::string line;
  std::getline(lines, line);
  double lowest = 1e9;
  while (std::getline(lines, line)) {
    const std::vector<std::string> f = Split(line, ',');
    EXPECT_TRUE(f[0] == "HCP" || f[0] == "mine") << line;
    EXPECT_EQ(f[3], "vul");
    EXPECT_EQ(f[4], "imps");
    if (f[0] == "HCP") lowest = std::min(lowest, std::stod(f[5]));
  }
  EXPECT_EQ(lowest, 20);  // the condition held for every pair counted

  // A condition where-file with identifiers; a decimal point whatever the locale.
  kestro_test::WriteBytes(scratch.path() / "major.txt",
                          "s = spades(north) + spades(south)\nh = hearts(north) + hearts(south)\n"
                          "(s >= 8 or h >= 8)\n");
  const ToolRun file = Decide({"--library", kSample.string(), "--deals", "5000", "--contract", "fit", "--where-file",
                               (scratch.path() / "major.txt").string(), "--csv", csv},
                              "LC_ALL=de_DE.UTF-8 LC_NUMERIC=de_DE.UTF-8 ");
  ASSERT_EQ(file.status, 0) << file.output;
  const std::string text = ReadBytes(csv);
  EXPECT_NE(text.find(",0."), std::string::npos);
  EXPECT_EQ(text.find(";"), std::string::npos);

  // Errors: the place, the line, a caret; exit 2 and nothing written.
  fs::remove(csv);
  const ToolRun bad = Decide({"--library", kSample.string(), "--where", "hcp(north) >=", "--csv", csv});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.output.find("--where:1:"), std::string::npos) << bad.output;
  EXPECT_NE(bad.output.find("^"), std::string::npos);
  EXPECT_FALSE(fs::exists(csv));
  // A division by zero stops the pass at its place: exit 1, nothing written.
  const ToolRun fault = Decide({"--library", kSample.string(), "--deals", "100", "--count",
                                "odd=hcp(north) / (hcp(north) - hcp(north))", "--csv", csv});
  EXPECT_EQ(fault.status, 1) << fault.output;
  EXPECT_NE(fault.output.find("--count odd:1:"), std::string::npos) << fault.output;
  EXPECT_FALSE(fs::exists(csv));
}

TEST(KestroDecide, ExitStatusOfBadArgumentsAndMissingFiles) {
  const struct {
    std::vector<std::string> arguments;
    int status;
  } kCases[] = {
      {{"--contract", "slam"}, 2},
      {{"--scoring", "rubber"}, 2},
      {{"--vulnerability", "both"}, 2},
      {{"--count", "Nonsense"}, 2},
      {{"--count", "=hcp(north)"}, 2},
      {{"--where", "1", "--where-file", "x"}, 2},
      {{"--threads", "0"}, 2},
      {{"--deals", "0"}, 2},
      {{"--frobnicate"}, 2},
      {{"--library", "/nonexistent/Library.bin"}, 1},
      {{"--folder", "/nonexistent"}, 1},
      {{"--help"}, 0},
      {{"--version"}, 0},
  };
  for (const auto& c : kCases) {
    const ToolRun run = Decide(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments.front() << ": " << run.output;
  }
}

// --deals beyond the library reads the whole library, and says so.
TEST(KestroDecide, DealsBeyondTheLibraryAreSaid) {
  const std::string library = (fs::path(KESTRO_TEST_DATA) / "first200.bin").string();
  const ToolRun run = Decide({"--library", library, "--deals", "5000", "--replicates", "0"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("kestro-decide: --deals 5000: " + library + " holds 200 deals; all of them are read"),
            std::string::npos)
      << run.output;
}

TEST(KestroDecide, CtrlCWritesNothing) {
  ScratchDir scratch;
  const std::string csv = (scratch.path() / "stopped.csv").string();
  for (const char* delay : {"0.1", "0.4"}) {
    SCOPED_TRACE(delay);
    std::string command = "timeout -s INT " + std::string(delay) + " " + ShellQuote(kDecide) + " --threads 1";
    for (int i = 0; i < 8; ++i) command += " --library " + ShellQuote(kSample.string());
    command += " --count all --csv " + ShellQuote(csv);
    const ToolRun run = RunCommandLine(command);
    if (run.status == 0) continue;  // it ended before the signal
    EXPECT_FALSE(fs::exists(csv));
    for (const auto& entry : fs::directory_iterator(scratch.path()))
      EXPECT_EQ(entry.path().filename().string().find(".kestro-tmp-"), std::string::npos);
    // On a busy machine the signal can come while the program is still loading.
    if (!run.output.empty()) { EXPECT_NE(run.output.find("interrupted"), std::string::npos) << run.output; }
  }
}

}  // namespace
