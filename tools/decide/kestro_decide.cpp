// kestro-decide: when to bid game or slam. For each count, over a population of hands
// (a contract rule and a condition), the chance that game, small slam or grand slam
// makes by points value, what bidding it gains per board at IMPs, matchpoints or total
// points, vulnerable or not, and the points value from which it pays.
//
//   kestro-decide [--count NAME ...] [--contract RULE] [--where EXPR | --where-file FILE]
//                 [--scoring imps|mp|total] [--vulnerability none|vul|all] [--csv FILE]
//                 [--json FILE] [--library FILE ...] [--folder DIR] [--threads N] [--deals N]

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

#include "base/number_text.h"
#include "kestro_version.h"
#include "analysis/decisions/decision_pass.h"
#include "analysis/decisions/decision_report.h"
#include "analysis/comparison/success_rows.h"
#include "library/deal_source.h"
#include "library/library_choice.h"
#include "tools/decide/decide_arguments.h"
#include "tools/decide/decide_language.h"
#include "tools/terminal_progress.h"

namespace {

constexpr char kUsage[] =
    "Usage: kestro-decide [--count NAME ...] [--contract RULE] [--where EXPR | --where-file FILE]\n"
    "                     [--scoring imps|mp|total] [--vulnerability none|vul|all] [--csv FILE]\n"
    "                     [--json FILE] [--library FILE ...] [--folder DIR] [--threads N] [--deals N]\n"
    "                     [--replicates N] [--seed S]\n"
    "\n"
    "When to bid game or slam: for every pair of every deal of the library, in the contract\n"
    "the rule gives it, the declarer's double-dummy tricks by the pair's points; for each\n"
    "decision (game against the part-score below it, small slam against game, grand slam\n"
    "against small slam), vulnerability and form of scoring the chance that the higher\n"
    "contract makes, the expected gain per board of bidding it against a table that stops\n"
    "lower, the break-even chance, and the points value from which bidding it pays.\n"
    "\n"
    "  --count NAME      a count: HCP (default), Fifths, BUM-RAP, Controls, Zar, LTC, NLTC,\n"
    "                    Kaplan-Rubens, an option code such as (DL), all, named, options;\n"
    "                    or NAME=EXPR, a count of your own in dealer's input language.\n"
    "                    Repeatable; everything comes from one pass\n"
    "  --contract RULE   parts (default: notrump when it scores at least as well as the best\n"
    "                    suit double dummy, and that suit), notrump, fit (the longest\n"
    "                    combined suit), spades, hearts, diamonds, clubs\n"
    "  --where EXPR      only the pairs meeting the condition, in dealer's input language,\n"
    "                    the pair turned to sit North-South\n"
    "  --where-file FILE the condition read from a file\n"
    "  --scoring WHICH   imps, mp, total, a comma-separated list, or all (default)\n"
    "  --vulnerability V none, vul or all (default)\n"
    "  --csv FILE        one row per count, decision, vulnerability, scoring and points value\n"
    "  --json FILE       the same rows and the answers\n"
    "  --folder DIR      program folder holding Library.bin or Library.asc (default: .)\n"
    "  --library FILE    read FILE instead (.bin, .asc, .zrd, .pbn); repeatable, in order\n"
    "  --threads N       threads to use (default: the machine's, at most 16)\n"
    "  --deals N         library deals 1..N (default: all)\n"
    "  --replicates N    deal-resampled replicates behind the intervals (default 100; 0: none)\n"
    "  --seed S          the seed of the resampling (default 20)\n"
    "  --help            this text\n"
    "  --version         the program's version\n"
    "\n"
    "Nothing is written in the folder; --csv and --json are written whole at the end, and\n"
    "not at all when the pass is interrupted.\n"
    "Exit status: 0 success, 1 failure (the message names the file and record), 2 bad arguments.\n";

std::atomic<bool> interrupted{false};
void OnInterrupt(int) { interrupted.store(true); }

int BadArguments(const std::string& message) {
  std::cerr << "kestro-decide: " << message << " (see kestro-decide --help)\n";
  return 2;
}

// A condition or count that does not compile: its place, line and caret.
int CompileFailed(const std::string& message) {
  std::cerr << message << "\n";
  return 2;
}

int Failed(const std::string& message) {
  std::cerr << "kestro-decide: " << message << "\n";
  return 1;
}

std::string Percent(double rate) {
  return std::isfinite(rate) ? kestro::FixedText(100.0 * rate, 1) + "%" : std::string("-");
}

std::string Value(const std::optional<double>& value) {
  return value ? kestro::DecimalText(*value) : std::string("none");
}

std::string Gain(double gain, kestro::Scoring scoring) {
  if (!std::isfinite(gain)) return "-";
  return kestro::FixedText(gain, scoring == kestro::Scoring::kTotal ? 0 : scoring == kestro::Scoring::kImps ? 2 : 3);
}

std::string UnitOf(kestro::Scoring scoring) {
  switch (scoring) {
    case kestro::Scoring::kImps: return "IMPs";
    case kestro::Scoring::kMatchpoints: return "matchpoints less 1/2";
    case kestro::Scoring::kTotal: return "total points";
  }
  return "";
}

void PrintAnswers(const kestro::DecisionReport& report, const std::string& count) {
  std::printf("\n%s: where bidding higher pays\n", count.c_str());
  std::printf("%-11s %-13s %-7s %9s %10s  %-24s %10s %10s\n", "", "", "", "all hands", "", "", "there", "");
  std::printf("%-11s %-13s %-7s %9s %10s  %-24s %10s %10s\n", "decision", "vulnerability", "scoring", "make rate",
              "break-even", "bid from (95% interval)", "make rate", "break-even");
  for (const kestro::DecisionAnswer& a : report.answers) {
    if (a.count != count) continue;
    std::string from = "never";
    if (a.paysFrom) {
      from = kestro::DecimalText(*a.paysFrom);
      if (report.replicates > 0) from += " (" + Value(a.paysFromLow) + " .. " + Value(a.paysFromHigh) + ")";
      // An open end: at least 2.5% of the replicates find no value from which it pays.
    }
    std::printf("%-11s %-13s %-7s %9s %10s  %-24s %10s %10s\n", kestro::DecisionName(a.decision),
                a.vulnerable ? "vulnerable" : "not vul", kestro::ScoringName(a.scoring), Percent(a.makeRate).c_str(),
                Percent(a.breakEven).c_str(), from.c_str(), a.paysFrom ? Percent(a.makeRateThere).c_str() : "",
                a.paysFrom ? Percent(a.breakEvenThere).c_str() : "");
  }
}

// The gain per points value of one decision: a column per scoring and vulnerability.
void PrintGains(const kestro::DecisionReport& report, const std::string& count, kestro::Decision decision,
                const kestro::DecideArguments& arguments) {
  std::printf("\n%s, %s: gain per board of bidding it, by points value (values with %d hands or more)\n",
              count.c_str(), kestro::DecisionName(decision), kestro::kMinDecisionHands);
  std::string header = "  points    hands  make rate";
  for (const kestro::Scoring scoring : arguments.scorings)
    for (const int vulnerable : arguments.vulnerabilities) {
      char column[40];
      std::snprintf(column, sizeof column, " %11s", (std::string(kestro::ScoringName(scoring)) + (vulnerable ? " vul" : " none")).c_str());
      header += column;
    }
  std::printf("%s\n", header.c_str());
  // The rows of each column, in points order: every column has the same points values.
  std::vector<std::vector<const kestro::DecisionRow*>> columns;
  for (const kestro::Scoring scoring : arguments.scorings)
    for (const int vulnerable : arguments.vulnerabilities) {
      columns.emplace_back();
      for (const kestro::DecisionRow& row : report.rows)
        if (row.decision == decision && row.vulnerable == vulnerable && row.scoring == scoring && row.count == count)
          columns.back().push_back(&row);
    }
  for (size_t i = 0; i < columns.front().size(); ++i) {
    const kestro::DecisionRow& base = *columns.front()[i];
    if (base.hands < kestro::kMinDecisionHands) continue;
    char start[64];
    std::snprintf(start, sizeof start, "%8s %8lld %10s", kestro::DecimalText(base.points).c_str(),
                  static_cast<long long>(base.hands), Percent(base.makeRate).c_str());
    std::string line = start;
    for (const auto& column : columns) {
      char cell[32];
      std::snprintf(cell, sizeof cell, " %11s", Gain(column[i]->gain, column[i]->scoring).c_str());
      line += cell;
    }
    std::printf("%s\n", line.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (kestro::AnswerVersion(argc, argv, "kestro-decide")) return 0;
  const kestro::DecideArguments arguments = kestro::ParseDecideArguments(argc, argv);
  if (arguments.help) {
    std::cout << kUsage;
    return 0;
  }
  if (!arguments.error.empty()) return BadArguments(arguments.error);

  // The condition and the user's counts compile before anything is read.
  kestro::DecisionPopulation population;
  population.rule = arguments.rule;
  std::string conditionText = arguments.where, conditionSource = "--where";
  if (!arguments.whereFile.empty()) {
    std::ifstream in(arguments.whereFile, std::ios::binary);
    if (!in) return Failed("cannot read the condition file " + arguments.whereFile);
    std::stringstream text;
    text << in.rdbuf();
    conditionText = text.str();
    conditionSource = arguments.whereFile;
  }
  std::vector<kestro::DecisionCount> counts;
  for (const kestro::CountId& id : arguments.counts.Counts()) counts.push_back(kestro::DecisionCount::Of(id));
  std::string compileError;
  // A run-time fault of an expression stops the pass as Ctrl-C does, and is reported.
  kestro::ExpressionFaults faults(&interrupted);
  if (!conditionText.empty()) {
    if (!kestro::CompileCondition(conditionText, conditionSource, population, faults, compileError))
      return CompileFailed(compileError);
    // A file's identifiers stay in the file: the caption names it beside the condition.
    if (!arguments.whereFile.empty()) population.conditionText = "(" + arguments.whereFile + ") " + population.conditionText;
  }
  for (const kestro::UserCountArgument& user : arguments.userCounts) {
    kestro::DecisionCount count;
    if (!kestro::CompileUserCount(user.name, user.expression, faults, count, compileError))
      return CompileFailed(compileError);
    counts.push_back(std::move(count));
  }

  std::error_code error;
  const std::filesystem::path folder = std::filesystem::absolute(arguments.folder, error);
  kestro::AnalysisSource source;
  source.folder = folder;
  if (!arguments.libraries.empty()) {
    for (const std::string& name : arguments.libraries) source.libraryFiles.push_back(std::filesystem::absolute(name, error));
    kestro::DealSource files;
    kestro::Status status = files.Open(source.libraryFiles);
    int64_t deals = 0;
    if (status) status = files.CountDeals(deals);
    if (!status) return Failed(status.message());
    source.library.found = true;
    source.library.dealCount = deals;
    source.library.libraryPath = arguments.libraries.front();
    if (arguments.libraries.size() > 1)
      source.library.libraryPath += " and " + std::to_string(arguments.libraries.size() - 1) + " more files";
  } else {
    if (error || !std::filesystem::is_directory(folder, error))
      return Failed("the folder " + arguments.folder + " does not exist");
    source.library = kestro::ChooseLibraryAtStartup(folder);
    if (!source.library.found)
      return Failed("Library File \"" + source.library.libraryPath + "\" is not found in " + folder.string());
  }
  if (arguments.deals == 0) {
    std::fprintf(stderr, "no deals asked for: nothing was read or written\n");
    return 0;
  }
  if (source.library.dealCount == 0)
    return Failed(source.library.libraryPath + " holds no deals: nothing was read or written");

  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  kestro::TerminalProgress progress;
  kestro::DecisionControl control;
  control.threads = arguments.threads;
  control.deals = arguments.deals;
  control.replicates = arguments.replicates;
  control.seed = arguments.seed;
  control.stop = &interrupted;
  control.progress = [&](int64_t done, int64_t total) { progress.Show(done, total, "deals"); };
  kestro::DecisionPassResult result;
  kestro::Status status = kestro::RunDecisionPass(source, population, counts, control, result);
  progress.EndLine();
  if (!status) return Failed(status.message());
  if (faults.Any()) {
    std::cerr << faults.First() << "\n";
    return Failed("the pass was stopped at that fault; no file was written");
  }
  if (result.stopped || interrupted)
    return Failed("interrupted after " + kestro::FixedText(progress.Seconds(), 3) + " s; no file was written");

  kestro::DecisionReportChoice choice;
  choice.scorings = arguments.scorings;
  choice.vulnerabilities = arguments.vulnerabilities;
  choice.threads = arguments.threads;
  const kestro::DecisionReport report = kestro::MakeDecisionReport(result, population, choice);
  if (interrupted) return Failed("interrupted; no file was written");
  if (!arguments.csvPath.empty()) {
    status = kestro::WriteDecisionCsv(arguments.csvPath, report);
    if (!status) return Failed(status.message());
  }
  if (!arguments.jsonPath.empty()) {
    status = kestro::WriteDecisionJson(arguments.jsonPath, report, population, result);
    if (!status) return Failed(status.message());
  }

  std::printf("Population: %s\n", report.population.c_str());
  std::printf("%zu %s from %s, in %.3f s (%d %s)\n", counts.size(), counts.size() == 1 ? "count" : "counts",
              result.libraryName.c_str(), progress.Seconds(), arguments.threads,
              arguments.threads == 1 ? "thread" : "threads");
  std::printf("Make rates with 95%% Wilson intervals; 'bid from' with the 2.5%% and 97.5%% points of %d "
              "deal-resampled replicates.\n",
              report.replicates);
  std::printf("Gains per board against a table that stops lower:");
  for (const kestro::Scoring scoring : arguments.scorings)
    std::printf(" %s in %s;", kestro::ScoringName(scoring), UnitOf(scoring).c_str());
  std::printf(" double-dummy tricks, undoubled.\n");
  for (const kestro::DecisionTally& tally : result.counts) {
    PrintAnswers(report, tally.name);
    for (const kestro::Decision decision : kestro::kAllDecisions) PrintGains(report, tally.name, decision, arguments);
  }
  return 0;
}
