/*
 * Turns the tallies of a decision pass into rows and answers, and writes these as CSV or JSON
 * text. Each count is worked out on its own: the replicates' gains are computed first for the bins
 * that hold hands, then each chosen combination of decision, vulnerability and scoring reads them
 * to give one row per such bin and one answer. Inside that work a bin is known by its position
 * among the bins with hands, not by its number in the tally, so a result must be mapped back
 * before it becomes a points value. Counts can be shared out over threads, yet the report keeps
 * their order.
 */
#include "analysis/decisions/decision_report.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

#include "base/csv_text.h"
#include "base/json_text.h"
#include "base/number_text.h"
#include "files/atomic_file.h"

namespace kestro {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kCombos = kDecisions * kVulnerabilities * kScorings;

// Scoring varies fastest, then vulnerability, then decision, as in the axes of the gain table, so
// one index serves both the table and the replicates' gains. With 2 vulnerabilities and 3
// scorings, decision 1, vulnerable 1 and scoring 2 give (1 * 2 + 1) * 3 + 2 = 11.
int ComboIndex(Decision decision, int vulnerable, Scoring scoring) {
  return (static_cast<int>(decision) * kVulnerabilities + vulnerable) * kScorings + static_cast<int>(scoring);
}

// The nearest-rank q-point of n sorted values.
size_t RankOf(double q, size_t n) {
  // n must be at least 1, or the limits of the clamp would cross; the callers check this first.
  // The result is an index from 0: for n = 100, q = 0.025 gives ceil(2.5) = 3 and so index 2, and
  // q = 0.975 gives ceil(97.5) = 98 and so index 97.
  const double rank = std::ceil(q * static_cast<double>(n));
  return static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(n))) - 1;
}

struct CountAnswers {
  std::vector<DecisionRow> rows;
  std::vector<DecisionAnswer> answers;
};

CountAnswers AnswersOfCount(const DecisionTally& tally, const DecisionReportChoice& choice) {
  CountAnswers out;
  const GainTable& gains = BoardGains();
  const int replicates = tally.replicates;
  std::vector<int> bins;  // the bins that hold hands
  for (int bin = 0; bin < tally.scale.bins; ++bin)
    if (tally.BinHands(bin) > 0) bins.push_back(bin);
  const size_t binCount = bins.size();

  // Every replicate's gain at every bin: [bin index][replicate][combination].
  std::vector<float> replicateGain(binCount * static_cast<size_t>(replicates) * kCombos, 0.0f);
  // Holds the cells of one bin for every replicate and is reused from bin to bin, so a bin's gains
  // have to be stored before the next one is loaded. The sweep fills every combination, including
  // those the choice leaves out.
  std::vector<uint32_t> replicateCells(static_cast<size_t>(replicates) * DecisionTally::kCellsPerBin);
  for (size_t b = 0; b < binCount; ++b) {
    tally.ReplicateCells(bins[b], replicateCells.data());
    for (int r = 0; r < replicates; ++r) {
      const uint32_t* at = replicateCells.data() + static_cast<size_t>(r) * DecisionTally::kCellsPerBin;
      // The gain is the mean over the replicate's hands: a weight of 3 at +10 and of 1 at -5 gives
      // (30 - 5) / 4 = 6.25.
      double sums[kCombos]{};
      double hands = 0;
      for (int strain = 0; strain < kStrainClasses; ++strain)
        for (int tricks = 0; tricks < kTrickRows; ++tricks) {
          const double weight = at[strain * kTrickRows + tricks];
          if (weight == 0) continue;
          hands += weight;
          const double* gain = &gains.gain[strain][0][0][0][0];
          // gain[strain][decision][vulnerable][scoring][tricks]: combos in ComboIndex order.
          for (int combo = 0; combo < kCombos; ++combo) sums[combo] += weight * gain[combo * kTrickRows + tricks];
        }
      // A replicate can leave a bin without hands. NaN marks that case, since a 0 would count as a
      // real gain of nothing and distort the interval.
      float* to = &replicateGain[(b * replicates + r) * kCombos];
      for (int combo = 0; combo < kCombos; ++combo)
        to[combo] = hands > 0 ? static_cast<float>(sums[combo] / hands) : std::numeric_limits<float>::quiet_NaN();
    }
  }

  // Bins left out of the list hold no hands, so this sum covers the whole tally. It also takes in
  // bins below choice.minHands, which are barred only from the search for the paying value.
  TrickDistribution pooled;
  for (const int bin : bins) {
    const TrickDistribution at = tally.Distribution(bin);
    for (int strain = 0; strain < kStrainClasses; ++strain)
      for (int tricks = 0; tricks < kTrickRows; ++tricks) pooled.hands[strain][tricks] += at.hands[strain][tricks];
  }
  // Judged once on the tally's own hands, not on each replicate's, so the replicates search the
  // same bins as the main answer does.
  std::vector<bool> considered(binCount);
  for (size_t b = 0; b < binCount; ++b) considered[b] = tally.BinHands(bins[b]) >= choice.minHands;

  std::vector<double> values;
  std::vector<double> gainAt(binCount);
  // PaysFromBin takes a plain array of bool, which std::vector<bool> can't supply because it packs
  // its elements into bits.
  std::unique_ptr<bool[]> consideredFlags(new bool[std::max<size_t>(binCount, 1)]);
  for (size_t b = 0; b < binCount; ++b) consideredFlags[b] = considered[b];
  for (const Decision decision : choice.decisions)
    for (const int vulnerable : choice.vulnerabilities)
      for (const Scoring scoring : choice.scorings) {
        const int combo = ComboIndex(decision, vulnerable, scoring);
        for (size_t b = 0; b < binCount; ++b) {
          const DecisionSummary summary = Summarize(tally.Distribution(bins[b]), decision, vulnerable == 1, scoring);
          DecisionRow row;
          row.count = tally.name;
          row.decision = decision;
          row.vulnerable = vulnerable;
          row.scoring = scoring;
          row.points = tally.scale.Value(bins[b]);
          row.hands = static_cast<int64_t>(summary.hands);
          row.makeRate = summary.makeRate;
          row.makeLow = summary.make.low;
          row.makeHigh = summary.make.high;
          row.lowerScore = summary.lowerScore;
          row.higherScore = summary.higherScore;
          row.gain = summary.gain;
          row.breakEven = summary.breakEven;
          // Both bounds stay NaN when there are no replicates or when each of them left this bin
          // empty.
          row.gainLow = row.gainHigh = kNaN;
          values.clear();
          // Empty replicates are dropped before sorting, as NaN has no place in an ordering, and
          // the ranks then follow the number that remain. If 60 of 100 remain, the bounds are at
          // indexes 1 and 58.
          for (int r = 0; r < replicates; ++r) {
            const float value = replicateGain[(b * replicates + r) * kCombos + combo];
            if (!std::isnan(value)) values.push_back(value);
          }
          if (!values.empty()) {
            std::sort(values.begin(), values.end());
            row.gainLow = values[RankOf(0.025, values.size())];
            row.gainHigh = values[RankOf(0.975, values.size())];
          }
          // The whole curve has to be filled before PaysFromBin reads it below, so the search
          // comes after the loop over bins.
          gainAt[b] = summary.gain;
          out.rows.push_back(row);
        }

        DecisionAnswer answer;
        answer.count = tally.name;
        answer.decision = decision;
        answer.vulnerable = vulnerable;
        answer.scoring = scoring;
        const DecisionSummary all = Summarize(pooled, decision, vulnerable == 1, scoring);
        answer.hands = static_cast<int64_t>(all.hands);
        answer.makeRate = all.makeRate;
        answer.breakEven = all.breakEven;
        // The result is a position in bins. If bins holds 10, 12 and 15, a result of 1 means bin
        // 12, and its points value comes from the scale.
        const std::optional<int> from = PaysFromBin(gainAt.data(), consideredFlags.get(), static_cast<int>(binCount));
        if (from) {
          answer.paysFrom = tally.scale.Value(bins[static_cast<size_t>(*from)]);
          const DecisionSummary there =
              Summarize(tally.Distribution(bins[static_cast<size_t>(*from)]), decision, vulnerable == 1, scoring);
          answer.makeRateThere = there.makeRate;
          answer.breakEvenThere = there.breakEven;
        }
        if (replicates > 0 && binCount > 0) {
          // The interval of the paying value comes from repeating the same search on each
          // replicate's own curve and ranking the positions found.
          std::vector<int> found(static_cast<size_t>(replicates));
          std::vector<double> curve(binCount);
          for (int r = 0; r < replicates; ++r) {
            for (size_t b = 0; b < binCount; ++b) curve[b] = replicateGain[(b * replicates + r) * kCombos + combo];
            const std::optional<int> at = PaysFromBin(curve.data(), consideredFlags.get(), static_cast<int>(binCount));
            // INT_MAX sorts after every real position, so a replicate that finds no paying value
            // counts as lying above all the others.
            found[static_cast<size_t>(r)] = at ? *at : INT_MAX;
          }
          std::sort(found.begin(), found.end());
          const int low = found[RankOf(0.025, found.size())], high = found[RankOf(0.975, found.size())];
          // With 100 replicates the bounds are read at indexes 2 and 97. The upper one is absent
          // once 3 replicates find nothing, the lower one only once 98 do.
          if (low != INT_MAX) answer.paysFromLow = tally.scale.Value(bins[static_cast<size_t>(low)]);
          if (high != INT_MAX) answer.paysFromHigh = tally.scale.Value(bins[static_cast<size_t>(high)]);
        }
        out.answers.push_back(answer);
      }
  return out;
}

// The qualifier is needed: an unqualified call would find this function first, turn the double
// back into an optional and recurse without end.
std::string JsonNumber(const std::optional<double>& value) { return value ? kestro::JsonNumber(*value) : "null"; }
// A gain or bound that is NaN or infinite becomes an empty field, which keeps the number of
// columns fixed.
std::string CsvNumber(double value) { return std::isfinite(value) ? DecimalText(value) : ""; }

}  // namespace

std::string PopulationCaption(const DecisionPopulation& population, const DecisionPassResult& result) {
  // Works on a copy, so the caption stays on one line while the JSON's own condition field keeps
  // the text as it was written.
  std::string condition = population.conditionText;
  for (char& c : condition)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return "condition " + (condition.empty() ? std::string("none") : condition) + "; contract rule " +
         ContractRuleName(population.rule) + "; " + std::to_string(result.populationHands) + " hands of " +
         std::to_string(result.dealsRead) + " deals";
}

DecisionReport MakeDecisionReport(const DecisionPassResult& result, const DecisionPopulation& population,
                                  const DecisionReportChoice& choice) {
  DecisionReport report;
  report.contractRule = ContractRuleName(population.rule);
  report.population = PopulationCaption(population, result);
  // Taken from the first count and reported for all of them.
  report.replicates = result.counts.empty() ? 0 : result.counts.front().replicates;
  std::vector<CountAnswers> perCount(result.counts.size());
  // At least one worker even without counts, and never more workers than counts otherwise.
  const int workers = std::clamp(choice.threads, 1, std::max(1, static_cast<int>(result.counts.size())));
  std::vector<std::thread> threads;
  const auto work = [&](int w) {
    // Worker w takes every workers-th count from w on: with 5 counts and 2 workers, 0, 2 and 4 go
    // to one and 1 and 3 to the other. Each slot of perCount has a single writer, so no lock is
    // needed.
    for (size_t c = static_cast<size_t>(w); c < result.counts.size(); c += static_cast<size_t>(workers))
      perCount[c] = AnswersOfCount(result.counts[c], choice);
  };
  for (int w = 1; w < workers; ++w) threads.emplace_back(work, w);
  // The calling thread is worker 0, so one worker starts no thread. The joins must come before
  // perCount is read.
  work(0);
  for (std::thread& thread : threads) thread.join();
  for (CountAnswers& answers : perCount) {
    report.rows.insert(report.rows.end(), answers.rows.begin(), answers.rows.end());
    report.answers.insert(report.answers.end(), answers.answers.begin(), answers.answers.end());
  }
  return report;
}

std::string FormatDecisionCsv(const DecisionReport& report) {
  std::string text = std::string(kDecisionCsvHeader) + '\n';
  for (const DecisionRow& row : report.rows) {
    // The order of the fields must match kDecisionCsvHeader. The two scores and the break-even
    // chance appear only in the JSON.
    text += CsvField(row.count) + ',' + report.contractRule + ',' + DecisionName(row.decision) + ',' +
            VulnerabilityName(row.vulnerable) + ',' + ScoringName(row.scoring) + ',' + DecimalText(row.points) + ',' +
            std::to_string(row.hands) + ',' + FixedText(row.makeRate, 6) + ',' + FixedText(row.makeLow, 6) + ',' +
            FixedText(row.makeHigh, 6) + ',' + CsvNumber(row.gain) + ',' + CsvNumber(row.gainLow) + ',' +
            CsvNumber(row.gainHigh) + '\n';
  }
  return text;
}

Status WriteDecisionCsv(const std::filesystem::path& path, const DecisionReport& report) {
  return WriteFileAtomically(path, FormatDecisionCsv(report));
}

std::string FormatDecisionJson(const DecisionReport& report, const DecisionPopulation& population,
                               const DecisionPassResult& result) {
  std::string text = "{\"population\": " + JsonQuoted(report.population) + ",\n \"contract\": " +
                     JsonQuoted(report.contractRule) + ",\n \"condition\": " +
                     (population.conditionText.empty() ? std::string("null") : JsonQuoted(population.conditionText)) +
                     ",\n \"hands\": " + std::to_string(result.populationHands) +
                     ",\n \"deals\": " + std::to_string(result.dealsRead) + ",\n \"library\": " +
                     JsonQuoted(result.libraryName) + ",\n \"replicates\": " + std::to_string(report.replicates) +
                     ",\n \"min_hands\": " + std::to_string(kMinDecisionHands) + ",\n \"answers\": [";
  // The comma is written before each item but the first, so an empty list still gives valid JSON.
  bool firstItem = true;
  for (const DecisionAnswer& a : report.answers) {
    text += firstItem ? "\n  " : ",\n  ";
    firstItem = false;
    // Without a paying value the two chances there still hold their initial 0, so they are written
    // as null instead of as a real chance of 0.
    text += "{\"count\": " + JsonQuoted(a.count) + ", \"decision\": \"" + DecisionName(a.decision) +
            "\", \"vulnerability\": \"" + VulnerabilityName(a.vulnerable) + "\", \"scoring\": \"" +
            ScoringName(a.scoring) + "\", \"hands\": " + std::to_string(a.hands) +
            ", \"make_rate\": " + JsonNumber(a.makeRate) + ", \"break_even\": " + JsonNumber(a.breakEven) +
            ", \"pays_from\": " + JsonNumber(a.paysFrom) + ", \"pays_from_low\": " + JsonNumber(a.paysFromLow) +
            ", \"pays_from_high\": " + JsonNumber(a.paysFromHigh) +
            ", \"make_rate_there\": " + (a.paysFrom ? JsonNumber(a.makeRateThere) : std::string("null")) +
            ", \"break_even_there\": " + (a.paysFrom ? JsonNumber(a.breakEvenThere) : std::string("null")) + "}";
  }
  text += "],\n \"rows\": [";
  firstItem = true;
  for (const DecisionRow& row : report.rows) {
    text += firstItem ? "\n  " : ",\n  ";
    firstItem = false;
    text += "{\"count\": " + JsonQuoted(row.count) + ", \"decision\": \"" + DecisionName(row.decision) +
            "\", \"vulnerability\": \"" + VulnerabilityName(row.vulnerable) + "\", \"scoring\": \"" +
            ScoringName(row.scoring) + "\", \"points\": " + JsonNumber(row.points) +
            ", \"hands\": " + std::to_string(row.hands) + ", \"make_rate\": " + JsonNumber(row.makeRate) +
            ", \"make_low\": " + JsonNumber(row.makeLow) + ", \"make_high\": " + JsonNumber(row.makeHigh) +
            ", \"lower_score\": " + JsonNumber(row.lowerScore) + ", \"higher_score\": " + JsonNumber(row.higherScore) +
            ", \"gain\": " + JsonNumber(row.gain) + ", \"gain_low\": " + JsonNumber(row.gainLow) +
            ", \"gain_high\": " + JsonNumber(row.gainHigh) + ", \"break_even\": " + JsonNumber(row.breakEven) + "}";
  }
  text += "]}\n";
  return text;
}

Status WriteDecisionJson(const std::filesystem::path& path, const DecisionReport& report,
                         const DecisionPopulation& population, const DecisionPassResult& result) {
  return WriteFileAtomically(path, FormatDecisionJson(report, population, result));
}

}  // namespace kestro
