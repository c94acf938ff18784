// The shared command line of the tools: argument lines against what the table makes of
// them, the refusals word for word, and the help that lists the table.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/common/command_line.h"
#include "tools/common/population_options.h"
#include "tools/common/shared_options.h"
#include "tools/common/tool_main.h"

namespace {

using kestro::tools::CommandLine;
using kestro::tools::ParseOutcome;

// A tool of every kind of option.
struct Sample {
  std::string folder = ".";
  bool wait = false;
  int threads = 3;
  bool threadsGiven = false;
  uint64_t seed = 20;
  std::optional<int64_t> deals;
  std::vector<std::string> libraries;
  std::string form = "bin";
  std::vector<std::string> words;
  kestro::tools::PopulationArguments population;
};

void DeclareSample(CommandLine& line, Sample& a) {
  line.Operands("FILE", "the words that are no option", [&a](std::string_view word) {
    if (word == "bad") return std::string("no bad words");
    a.words.emplace_back(word);
    return std::string();
  });
  kestro::tools::AddFolderOption(line, &a.folder);
  kestro::tools::AddWaitOption(line, &a.wait, "wait");
  kestro::tools::AddThreadsOption(line, &a.threads, &a.threadsGiven, "threads");
  kestro::tools::AddSeedOption(line, &a.seed, nullptr, "seed");
  kestro::tools::AddDealsOption(line, &a.deals, 0, kestro::tools::kMostDeals, "deals");
  kestro::tools::AddLibraryOption(line, &a.libraries, "library");
  line.Choice("--form", {"bin", "asc"}, "form", &a.form);
  kestro::tools::AddConditionOptions(line, a.population, "where", "where file");
}

struct Parsed {
  ParseOutcome outcome;
  Sample arguments;
};

Parsed Parse(std::vector<const char*> words) {
  words.insert(words.begin(), "kestro-sample");
  Parsed parsed;
  CommandLine line("kestro-sample");
  DeclareSample(line, parsed.arguments);
  parsed.outcome = line.Parse(static_cast<int>(words.size()), words.data());
  return parsed;
}

TEST(CommandLine, TakesEachArgumentByTheTable) {
  const Parsed plain = Parse({});
  EXPECT_TRUE(plain.outcome.Run());
  EXPECT_EQ(plain.arguments.threads, 3);
  EXPECT_FALSE(plain.arguments.threadsGiven);

  const Parsed given = Parse({"a.dl", "--folder", "dir", "--wait", "--threads", "256", "--seed", "18446744073709551615",
                              "--deals", "0", "--library", "x.bin", "b.dl", "--library", "y.pbn", "--form", "asc",
                              "--where", "hcp(north) > 20", "-"});
  ASSERT_TRUE(given.outcome.Run()) << given.outcome.message;
  const Sample& a = given.arguments;
  EXPECT_EQ(a.folder, "dir");
  EXPECT_TRUE(a.wait);
  EXPECT_EQ(a.threads, 256);
  EXPECT_TRUE(a.threadsGiven);
  EXPECT_EQ(a.seed, UINT64_MAX);
  EXPECT_EQ(a.deals, 0);
  EXPECT_EQ(a.libraries, (std::vector<std::string>{"x.bin", "y.pbn"}));
  EXPECT_EQ(a.form, "asc");
  EXPECT_EQ(a.population.where, "hcp(north) > 20");
  EXPECT_TRUE(a.population.Given());
  // A lone "-" is a word, not an option.
  EXPECT_EQ(a.words, (std::vector<std::string>{"a.dl", "b.dl", "-"}));

  // The last of an option given twice counts; a value may start with a dash.
  const Parsed twice = Parse({"--threads", "2", "--threads", "5", "--folder", "-odd-"});
  ASSERT_TRUE(twice.outcome.Run()) << twice.outcome.message;
  EXPECT_EQ(twice.arguments.threads, 5);
  EXPECT_EQ(twice.arguments.folder, "-odd-");
}

TEST(CommandLine, RefusesWithOneSentence) {
  const struct {
    std::vector<const char*> words;
    const char* message;
  } kCases[] = {
      {{"--frobnicate"}, "unknown argument '--frobnicate'"},
      {{"-x"}, "unknown argument '-x'"},
      {{"--threads"}, "--threads needs a value"},
      {{"--folder", ""}, "--folder needs a value"},
      {{"--threads", "0"}, "--threads takes a whole number from 1 to 256, not '0'"},
      {{"--threads", "257"}, "--threads takes a whole number from 1 to 256, not '257'"},
      {{"--threads", "4x"}, "--threads takes a whole number from 1 to 256, not '4x'"},
      {{"--threads", " 4"}, "--threads takes a whole number from 1 to 256, not ' 4'"},
      {{"--threads", "+4"}, "--threads takes a whole number from 1 to 256, not '+4'"},
      {{"--seed", "-1"}, "--seed takes a whole number, not '-1'"},
      {{"--seed", "18446744073709551616"}, "--seed takes a whole number, not '18446744073709551616'"},
      {{"--deals", "many"}, "--deals takes a whole number, not 'many'"},
      {{"--form", "txt"}, "--form takes bin or asc, not 'txt'"},
      {{"bad"}, "no bad words"},
      // The condition once, by either option.
      {{"--where", "1", "--where", "2"}, "--where after --where: give --where or --where-file once"},
      {{"--where-file", "a", "--where", "2"}, "--where after --where-file: give --where or --where-file once"},
      {{"--where", "1", "--where-file", "a"}, "--where-file after --where: give --where or --where-file once"},
      // An argument refused before --help stops the reading.
      {{"--threads", "0", "--help"}, "--threads takes a whole number from 1 to 256, not '0'"},
  };
  for (const auto& c : kCases) {
    const Parsed parsed = Parse(c.words);
    EXPECT_EQ(parsed.outcome.kind, ParseOutcome::Kind::kRefused) << c.words.front();
    EXPECT_EQ(parsed.outcome.message, c.message);
  }
}

TEST(CommandLine, HelpAndVersionAnswerWhereTheyAreMet) {
  EXPECT_EQ(Parse({"--help"}).outcome.kind, ParseOutcome::Kind::kHelp);
  EXPECT_EQ(Parse({"-h"}).outcome.kind, ParseOutcome::Kind::kHelp);
  EXPECT_EQ(Parse({"--version", "--frobnicate"}).outcome.kind, ParseOutcome::Kind::kVersion);
  EXPECT_EQ(Parse({"--folder", "x", "--version"}).outcome.kind, ParseOutcome::Kind::kVersion);
  // As the value of an option it is a value.
  const Parsed value = Parse({"--folder", "--help"});
  ASSERT_TRUE(value.outcome.Run());
  EXPECT_EQ(value.arguments.folder, "--help");
}

TEST(CommandLine, HelpListsTheTable) {
  Sample sample;
  CommandLine line("kestro-sample");
  DeclareSample(line, sample);
  const std::string usage = line.Usage({});
  EXPECT_EQ(usage.rfind("Usage: kestro-sample FILE [--folder DIR] [--wait] [--threads N] [--seed S] [--deals N]", 0),
            0u)
      << usage;
  EXPECT_NE(usage.find("[--library FILE ...] [--form bin|asc] [--where EXPR | --where-file FILE]"), std::string::npos)
      << usage;
  // Forms: an option a form needs, a choice, words as written.
  EXPECT_EQ(line.Usage({"!--deals FILE --wait|--seed"}), "Usage: kestro-sample --deals N FILE [--wait | --seed S]\n");
  const std::string options = line.OptionsText();
  for (const kestro::tools::Option& option : line.options()) {
    if (!option.name.empty()) {
      EXPECT_NE(options.find("  " + option.name), std::string::npos) << option.name;
    }
  }
  EXPECT_NE(options.find("  --help"), std::string::npos);
  EXPECT_NE(options.find("  --version"), std::string::npos);
  // A text wider than the room left wraps under its first word.
  CommandLine wide("kestro-wide");
  bool flag = false;
  wide.Flag("--flag", std::string(60, 'a') + " " + std::string(30, 'b') + "\n  " + std::string(50, 'c') + " " +
                          std::string(40, 'd'),
            &flag);
  EXPECT_EQ(wide.OptionsText().substr(0, wide.OptionsText().find("  --help")),
            "  --flag     " + std::string(60, 'a') + "\n             " + std::string(30, 'b') + "\n             " + "  " +
                std::string(50, 'c') + "\n               " + std::string(40, 'd') + "\n");
}

TEST(CommandLine, WholeNumbersAreDigitsOnly) {
  using kestro::tools::ParseWholeNumber;
  EXPECT_EQ(ParseWholeNumber("007"), 7u);
  EXPECT_EQ(ParseWholeNumber("18446744073709551615"), UINT64_MAX);
  for (const char* text : {"", " 1", "1 ", "-1", "+1", "1e3", "0x10", "18446744073709551616"})
    EXPECT_FALSE(ParseWholeNumber(text)) << text;
  EXPECT_FALSE(ParseWholeNumber("5", 6, 9));
  EXPECT_FALSE(ParseWholeNumber("10", 6, 9));
}

TEST(ToolMain, ARefusalNamesTheToolAndWhereToReadMore) {
  const kestro::tools::Tool tool("kestro-sample");
  testing::internal::CaptureStderr();
  EXPECT_EQ(tool.Refuse("--threads needs a value"), kestro::tools::kExitBadArguments);
  EXPECT_EQ(tool.Refuse("--where:1:5: what is wrong\nhcp(\n    ^"), kestro::tools::kExitBadArguments);
  EXPECT_EQ(tool.Fail("the folder x does not exist"), kestro::tools::kExitFailed);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "kestro-sample: --threads needs a value (see kestro-sample --help)\n"
            "kestro-sample: --where:1:5: what is wrong\nhcp(\n    ^\n"
            "kestro-sample: the folder x does not exist\n");
  // The ranks of an MPI job but the first keep quiet.
  const kestro::tools::Tool quiet("kestro-sample", false);
  testing::internal::CaptureStderr();
  quiet.Fail("lost");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
