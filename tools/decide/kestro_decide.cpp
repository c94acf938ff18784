// kestro-decide: when to bid game or slam. For each count, over a population of hands
// (a contract rule and a condition), the chance that game, small slam or grand slam
// makes by points value, what bidding it gains per board at IMPs, matchpoints or total
// points, vulnerable or not, and the points value from which it pays.

#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>

#include "analysis/comparison/success_rows.h"
#include "analysis/decisions/decision_pass.h"
#include "analysis/decisions/decision_report.h"
#include "analysis/decisions/hand_expression.h"
#include "base/number_text.h"
#include "files/atomic_file.h"
#include "library/deal_source.h"
#include "library/library_choice.h"
#include "tools/common/library_source.h"
#include "tools/common/stop_signals.h"
#include "tools/common/terminal_progress.h"
#include "tools/decide/decide_arguments.h"

namespace {

const kestro::tools::ToolText kDecideText{
    "kestro-decide",
    {},
    "When to bid game or slam: for every pair of every deal of the library, in the contract\n"
    "the rule gives it, the declarer's double-dummy tricks by the pair's points; for each\n"
    "decision (game against the part-score below it, small slam against game, grand slam\n"
    "against small slam), vulnerability and form of scoring the chance that the higher\n"
    "contract makes, the expected gain per board of bidding it against a table that stops\n"
    "lower, the break-even chance, and the points value from which bidding it pays.\n",
    "Nothing is written in the folder; --csv and --json are written whole at the end, and\n"
    "not at all when the pass is stopped (Ctrl-C, SIGTERM or SIGHUP).\n"
    "Exit status: 0 success, 1 failure (the message names the file and record), 2 bad arguments.\n",
    {}};

using kestro::tools::Tool;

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

int Decide(const kestro::DecideArguments& arguments) {
  const Tool tool(kDecideText.name);
  // A run-time fault of an expression stops the pass as Ctrl-C does, and is reported.
  kestro::ExpressionFaults faults(&kestro::tools::StopFlag());
  kestro::DecisionPopulation population = kestro::DecisionPopulationOf(arguments.where, &faults);
  // A file's identifiers stay in the file: the caption names it beside the condition.
  if (!arguments.population.whereFile.empty() && arguments.where.condition)
    population.conditionText = "(" + arguments.population.whereFile + ") " + population.conditionText;
  std::vector<kestro::DecisionCount> counts;
  for (const kestro::CountId& id : arguments.counts.Counts()) counts.push_back(kestro::DecisionCount::Of(id));
  for (const kestro::UserCount& user : arguments.userCounts)
    counts.push_back(kestro::DecisionCount::User(user.name, kestro::ValueOf(user.expression, &faults)));

  kestro::AnalysisSource source;
  if (const kestro::Status opened = kestro::tools::OpenLibrarySource(tool, arguments.folder, arguments.libraries,
                                                                     arguments.libraryReading, source);
      !opened)
    return tool.Fail(opened.message());
  if (source.library.dealCount == 0)
    return tool.Fail(source.library.libraryPath + " holds no deals: nothing was read or written");
  if (arguments.deals && *arguments.deals > source.library.dealCount)
    tool.Say("--deals " + std::to_string(*arguments.deals) + ": " + source.library.libraryPath + " holds " +
             std::to_string(source.library.dealCount) + " deals; all of them are read");

  kestro::tools::TerminalProgress progress;
  kestro::DecisionControl control;
  control.threads = arguments.threads;
  control.deals = arguments.deals;
  control.replicates = arguments.replicates;
  control.seed = arguments.seed;
  control.stop = &kestro::tools::StopFlag();
  control.progress = [&](int64_t done, int64_t total) { progress.Show(done, total, "deals"); };
  kestro::DecisionPassResult result;
  kestro::Status status = kestro::RunDecisionPass(source, population, counts, control, result);
  progress.EndLine();
  if (!status) return tool.Fail(status.message());
  if (faults.Any()) {
    tool.Say(faults.First());
    return tool.Fail("the pass was stopped at that fault; no file was written");
  }
  if (result.stopped || kestro::tools::StopRequested())
    return tool.Fail("interrupted after " + kestro::FixedText(progress.Seconds(), 3) + " s; no file was written");

  kestro::DecisionReportChoice choice;
  choice.scorings = arguments.scorings;
  choice.vulnerabilities = arguments.vulnerabilities;
  choice.threads = arguments.threads;
  const kestro::DecisionReport report = kestro::MakeDecisionReport(result, population, choice);
  if (kestro::tools::StopRequested()) return tool.Fail("interrupted; no file was written");
  // --csv and --json are written together: either both are, or neither.
  std::vector<kestro::FileContents> outputs;
  if (!arguments.csvPath.empty()) outputs.push_back({arguments.csvPath, kestro::FormatDecisionCsv(report)});
  if (!arguments.jsonPath.empty())
    outputs.push_back({arguments.jsonPath, kestro::FormatDecisionJson(report, population, result)});
  if (!outputs.empty()) {
    status = kestro::WriteFilesAtomically(outputs);
    if (!status) return tool.Fail(status.message() + (outputs.size() > 1 ? "; neither file was written" : ""));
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

}  // namespace

int main(int argc, char** argv) {
  return kestro::tools::RunTool<kestro::DecideArguments>(Tool(kDecideText.name), kDecideText, argc, argv,
                                                          kestro::DeclareDecideOptions, kestro::CheckDecideArguments,
                                                          Decide);
}
