// The answers of the decision pass and the files that list them. For each count, each
// decision, vulnerability and form of scoring: per points value the hands, the chance
// that the higher contract makes (95% Wilson interval) and the expected gain per board
// of bidding it (95% interval from the deal-resampled replicates); over the whole
// population the break-even chance; and the points value from which bidding higher
// pays, with its interval from the replicates.
//
// The CSV file, one row per count, decision, vulnerability, scoring and points value:
//
//   count,contract,decision,vulnerability,scoring,points,hands,make_rate,make_low,make_high,gain,gain_low,gain_high
//
// count          the count's name ("HCP", "(DL)", a user's NAME)
// contract       the contract rule (parts, notrump, fit, spades, hearts, diamonds, clubs)
// decision       game, small-slam or grand-slam
// vulnerability  none or vul
// scoring        imps, mp or total
// points         the count's value
// hands          hands at that value
// make_rate, make_low, make_high
//                the share of those hands on which the higher contract makes, and its
//                95% Wilson interval
// gain, gain_low, gain_high
//                the expected gain per board of bidding the higher contract, in the
//                scoring's unit (see analysis/decisions/decision.h), and the 2.5% and 97.5% points
//                of the same gain over the replicates (empty without replicates)
//
// Lines end in LF; numbers use a decimal point whatever the locale.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/decisions/decision.h"
#include "analysis/decisions/decision_pass.h"
#include "base/status.h"

namespace kestro {

// Points values with fewer hands take no part in finding where bidding higher pays.
constexpr int kMinDecisionHands = 30;

struct DecisionRow {
  std::string count;
  Decision decision = Decision::kGame;
  int vulnerable = 0;
  Scoring scoring = Scoring::kImps;
  double points = 0;
  int64_t hands = 0;
  double makeRate = 0, makeLow = 0, makeHigh = 1;
  double lowerScore = 0, higherScore = 0;
  double gain = 0;
  double gainLow = 0, gainHigh = 0;  // NaN without replicates
  double breakEven = 0;              // at this points value; NaN when undefined
};

// The answer for one count, decision, vulnerability and scoring.
struct DecisionAnswer {
  std::string count;
  Decision decision = Decision::kGame;
  int vulnerable = 0;
  Scoring scoring = Scoring::kImps;
  int64_t hands = 0;
  double makeRate = 0;   // over the population
  double breakEven = 0;  // over the population; NaN when undefined
  std::optional<double> paysFrom;  // the points value from which bidding higher pays
  // Its interval over the replicates: the 2.5% and 97.5% points; a bound is absent when
  // at least that share of the replicates finds no value from which it pays.
  std::optional<double> paysFromLow, paysFromHigh;
  double makeRateThere = 0;   // the make chance at paysFrom
  double breakEvenThere = 0;  // the break-even chance of the hands at paysFrom
};

struct DecisionReport {
  std::string contractRule;
  std::string population;  // the one-line caption
  int replicates = 0;
  std::vector<DecisionRow> rows;        // count, decision, vulnerability, scoring, points
  std::vector<DecisionAnswer> answers;  // count, decision, vulnerability, scoring
};

struct DecisionReportChoice {
  std::vector<int> vulnerabilities = {0, 1};
  std::vector<Scoring> scorings = {Scoring::kImps, Scoring::kMatchpoints, Scoring::kTotal};
  std::vector<Decision> decisions = {kAllDecisions.begin(), kAllDecisions.end()};
  int minHands = kMinDecisionHands;
  int threads = 1;
};

// "condition C; contract rule R; N hands of D deals" ("condition none" without one).
std::string PopulationCaption(const DecisionPopulation& population, const DecisionPassResult& result);

DecisionReport MakeDecisionReport(const DecisionPassResult& result, const DecisionPopulation& population,
                                  const DecisionReportChoice& choice);

inline const char kDecisionCsvHeader[] =
    "count,contract,decision,vulnerability,scoring,points,hands,make_rate,make_low,make_high,gain,gain_low,gain_high";

std::string FormatDecisionCsv(const DecisionReport& report);
Status WriteDecisionCsv(const std::filesystem::path& path, const DecisionReport& report);

// {"population": "...", "contract": "notrump", "condition": "..." | null, "hands": N,
//  "deals": D, "library": "...", "replicates": 100, "min_hands": 30,
//  "answers": [{"count": "HCP", "decision": "game", "vulnerability": "none",
//               "scoring": "imps", "hands": ..., "make_rate": ..., "break_even": ...,
//               "pays_from": 25 | null, "pays_from_low": ..., "pays_from_high": ...,
//               "make_rate_there": ..., "break_even_there": ...}, ...],
//  "rows": [{"count": ..., "decision": ..., "vulnerability": ..., "scoring": ...,
//            "points": ..., "hands": ..., "make_rate": ..., "make_low": ..., "make_high": ...,
//            "lower_score": ..., "higher_score": ..., "gain": ..., "gain_low": ...,
//            "gain_high": ..., "break_even": ...}, ...]}
// An unknown number is null.
std::string FormatDecisionJson(const DecisionReport& report, const DecisionPopulation& population,
                               const DecisionPassResult& result);
Status WriteDecisionJson(const std::filesystem::path& path, const DecisionReport& report,
                         const DecisionPopulation& population, const DecisionPassResult& result);

}  // namespace kestro
