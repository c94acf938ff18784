// The bidding decisions of one strain and what bidding the higher contract gains on a
// board: game against the highest part-score below it (3NT v 2NT, 4 of a major v 3,
// 5 of a minor v 4), small slam against game, grand slam against small slam. For a
// distribution of the declarer's tricks (by strain class) it gives the chance that the
// higher contract makes, the expected duplicate score of each contract, the expected
// gain per board of bidding the higher one against a table that stops lower, and the
// break-even chance that the scoring implies for those hands.
//
// Gains per board, for each form of scoring:
//   imps   the IMPs of the difference between the two tables' scores;
//   mp     matchpoints on a two-table comparison less the half that either contract
//          gets on average: +1/2 when the higher contract scores more, -1/2 when it
//          scores less, 0 on equal scores; the share of the matchpoints won is the
//          gain + 1/2;
//   total  the difference of the scores in total points.
#pragma once

#include <array>
#include <optional>

#include "stats/wilson.h"
#include "tally/tally.h"

namespace kestro {

// Strains that score alike: notrump, the majors, the minors.
enum class StrainClass { kNotrump, kMajor, kMinor };
constexpr int kStrainClasses = 3;
StrainClass StrainClassOf(int denomination);
const char* StrainClassName(StrainClass strain);  // "notrump", "major", "minor"

enum class Decision { kGame, kSmallSlam, kGrandSlam };
constexpr int kDecisions = 3;
constexpr std::array<Decision, kDecisions> kAllDecisions = {Decision::kGame, Decision::kSmallSlam,
                                                            Decision::kGrandSlam};
const char* DecisionName(Decision decision);  // "game", "small-slam", "grand-slam"

enum class Scoring { kImps, kMatchpoints, kTotal };
constexpr int kScorings = 3;
constexpr std::array<Scoring, kScorings> kAllScorings = {Scoring::kImps, Scoring::kMatchpoints, Scoring::kTotal};
const char* ScoringName(Scoring scoring);  // "imps", "mp", "total"
std::optional<Scoring> ParseScoring(const char* text);

// Vulnerability 0 none, 1 vulnerable; names "none", "vul".
constexpr int kVulnerabilities = 2;
const char* VulnerabilityName(int vulnerable);

// The levels of the two contracts a decision weighs in a strain.
struct DecisionLevels {
  int lower = 0;
  int higher = 0;
};
DecisionLevels LevelsOf(Decision decision, StrainClass strain);
// A short text such as "3NT v 2NT", "4M v 3M", "5m v 4m", "6NT v 3NT".
const char* DecisionContracts(Decision decision, StrainClass strain);

// The gain on one board of bidding the higher contract when the declarer takes `tricks`.
double BoardGain(Decision decision, StrainClass strain, bool vulnerable, Scoring scoring, int tricks);
// The same for any two levels of one denomination (-1 notrump, 0..3 the suits).
double ContractGain(int higherLevel, int lowerLevel, int denomination, bool vulnerable, Scoring scoring, int tricks);

// Every board gain, looked up by the pass and the summaries.
struct GainTable {
  double gain[kStrainClasses][kDecisions][kVulnerabilities][kScorings][kTrickRows];
  GainTable();
  double At(int strain, Decision decision, int vulnerable, Scoring scoring, int tricks) const {
    return gain[strain][static_cast<int>(decision)][vulnerable][static_cast<int>(scoring)][tricks];
  }
};
const GainTable& BoardGains();

// Hands by strain class and tricks the declarer took (weights allowed).
struct TrickDistribution {
  double hands[kStrainClasses][kTrickRows]{};
  double Total() const;
};

struct DecisionSummary {
  double hands = 0;
  double makeRate = 0;      // share of the hands on which the higher contract makes
  Interval make;            // its 95% Wilson interval
  double lowerScore = 0;    // expected duplicate score of the lower contract
  double higherScore = 0;   // and of the higher one
  double gain = 0;          // expected gain per board of bidding higher, in the scoring's unit
  // The make chance at which bidding higher breaks even, from the mean gain on the
  // boards where it makes and where it fails: -fail / (make - fail). NaN when the hands
  // hold no board of one kind.
  double breakEven = 0;
};
// All zero (intervals 0..1, break-even NaN) for an empty distribution.
DecisionSummary Summarize(const TrickDistribution& distribution, Decision decision, bool vulnerable,
                          Scoring scoring);

// The lowest of the `considered` points values (bins, ascending) from which bidding
// higher pays: the gain is above zero there and at every considered value above it.
// Absent when it does not pay at the highest considered value.
std::optional<int> PaysFromBin(const double* gain, const bool* considered, int bins);

}  // namespace kestro
