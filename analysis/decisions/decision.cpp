/*
 * Weighs bidding a higher contract against a lower one in the same strain. LevelsOf picks the two
 * levels, ContractGain scores both for the same tricks and turns the difference into the unit of
 * the scoring, and BoardGain joins the two for a decision. GainTable holds those gains ready for
 * lookup. Summarize averages scores and gains over a distribution of tricks, and PaysFromBin finds
 * where a row of gains turns positive for good.
 */
#include "analysis/decisions/decision.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "analysis/decisions/duplicate_score.h"
#include "analysis/decisions/imp_scale.h"
#include "library/deal.h"

namespace kestro {

// Notrump is tested first because its number, -1, would otherwise pass as a major. Of the suits, 0
// and 1 are the majors, 2 and 3 the minors.
StrainClass StrainClassOf(int denomination) {
  if (denomination == kNotrump) return StrainClass::kNotrump;
  return denomination <= 1 ? StrainClass::kMajor : StrainClass::kMinor;
}

const char* StrainClassName(StrainClass strain) {
  switch (strain) {
    case StrainClass::kNotrump: return "notrump";
    case StrainClass::kMajor: return "major";
    case StrainClass::kMinor: return "minor";
  }
  return "";
}

const char* DecisionName(Decision decision) {
  switch (decision) {
    case Decision::kGame: return "game";
    case Decision::kSmallSlam: return "small-slam";
    case Decision::kGrandSlam: return "grand-slam";
  }
  return "";
}

const char* ScoringName(Scoring scoring) {
  switch (scoring) {
    case Scoring::kImps: return "imps";
    case Scoring::kMatchpoints: return "mp";
    case Scoring::kTotal: return "total";
  }
  return "";
}

// The match is exact, capitals included: "mp" is found, "MP" is not. The text must not be null, as
// strcmp reads it.
std::optional<Scoring> ParseScoring(const char* text) {
  for (const Scoring scoring : kAllScorings)
    if (std::strcmp(text, ScoringName(scoring)) == 0) return scoring;
  return std::nullopt;
}

const char* VulnerabilityName(int vulnerable) { return vulnerable ? "vul" : "none"; }

// For a major, game is 4, which gives 3 and 4 for game, 4 and 6 for the small slam, 6 and 7 for
// the grand slam. The lower contract of a small slam is therefore game itself, not the five level.
DecisionLevels LevelsOf(Decision decision, StrainClass strain) {
  const int game = strain == StrainClass::kNotrump ? 3 : strain == StrainClass::kMajor ? 4 : 5;
  switch (decision) {
    case Decision::kGame: return {game - 1, game};
    case Decision::kSmallSlam: return {game, 6};
    case Decision::kGrandSlam: return {6, 7};
  }
  return {};
}

const char* DecisionContracts(Decision decision, StrainClass strain) {
  // Rows follow the order of Decision and columns that of StrainClass, and the texts repeat the
  // levels of LevelsOf; a change to one of these needs the others changed too.
  static const char* const kTexts[kDecisions][kStrainClasses] = {
      {"3NT v 2NT", "4M v 3M", "5m v 4m"}, {"6NT v 3NT", "6M v 4M", "6m v 5m"}, {"7NT v 6NT", "7M v 6M", "7m v 6m"}};
  return kTexts[static_cast<int>(decision)][static_cast<int>(strain)];
}

namespace {

// A representative denomination of each strain class: the scores of a class are equal.
int DenominationOf(StrainClass strain) {
  return strain == StrainClass::kNotrump ? kNotrump : strain == StrainClass::kMajor ? 0 : 3;
}

}  // namespace

double BoardGain(Decision decision, StrainClass strain, bool vulnerable, Scoring scoring, int tricks) {
  const DecisionLevels levels = LevelsOf(decision, strain);
  return ContractGain(levels.higher, levels.lower, DenominationOf(strain), vulnerable, scoring, tricks);
}

// Both contracts are taken to win the same number of tricks. If the lower one scores 140 and the
// higher one -50, the difference is -190: -0.5 at matchpoints, -190 in total points, and the IMPs
// of -190 at imps.
double ContractGain(int higherLevel, int lowerLevel, int denomination, bool vulnerable, Scoring scoring, int tricks) {
  const int difference = DuplicateScore(higherLevel, denomination, vulnerable, tricks) -
                         DuplicateScore(lowerLevel, denomination, vulnerable, tricks);
  switch (scoring) {
    case Scoring::kImps: return Imps(difference);
    case Scoring::kMatchpoints: return difference > 0 ? 0.5 : difference < 0 ? -0.5 : 0.0;
    case Scoring::kTotal: return difference;
  }
  return 0;
}

// The loops set every element, which the array's declaration leaves without a value. The order of
// the indices must stay that of At.
GainTable::GainTable() {
  for (int strain = 0; strain < kStrainClasses; ++strain)
    for (const Decision decision : kAllDecisions)
      for (int vulnerable = 0; vulnerable < kVulnerabilities; ++vulnerable)
        for (const Scoring scoring : kAllScorings)
          for (int tricks = 0; tricks < kTrickRows; ++tricks)
            gain[strain][static_cast<int>(decision)][vulnerable][static_cast<int>(scoring)][tricks] =
                BoardGain(decision, static_cast<StrainClass>(strain), vulnerable == 1, scoring, tricks);
}

// The table is built on the first call, once even if several threads arrive together, and the
// reference stays valid until the program ends.
const GainTable& BoardGains() {
  static const GainTable table;
  return table;
}

double TrickDistribution::Total() const {
  double total = 0;
  for (const auto& strain : hands)
    for (const double count : strain) total += count;
  return total;
}

// Sums are weighted by hands and divided only at the end. The gains are split by whether the
// higher contract makes, since the break-even chance needs the mean of each side.
DecisionSummary Summarize(const TrickDistribution& distribution, Decision decision, bool vulnerable,
                          Scoring scoring) {
  DecisionSummary summary;
  // Set before the early return, so that an empty distribution also reports no break-even chance.
  summary.breakEven = std::numeric_limits<double>::quiet_NaN();
  double makes = 0, lower = 0, higher = 0, gainMade = 0, gainFailed = 0;
  for (int strain = 0; strain < kStrainClasses; ++strain) {
    const StrainClass strainClass = static_cast<StrainClass>(strain);
    const DecisionLevels levels = LevelsOf(decision, strainClass);
    const int denomination = DenominationOf(strainClass);
    for (int tricks = 0; tricks < kTrickRows; ++tricks) {
      const double hands = distribution.hands[strain][tricks];
      if (hands == 0) continue;
      const double gain = hands * BoardGain(decision, strainClass, vulnerable, scoring, tricks);
      summary.hands += hands;
      lower += hands * DuplicateScore(levels.lower, denomination, vulnerable, tricks);
      higher += hands * DuplicateScore(levels.higher, denomination, vulnerable, tricks);
      // A contract needs its level plus six tricks, so 4 of a major makes from 10. Rows where the
      // lower contract fails as well belong to the failures.
      if (tricks >= levels.higher + 6) {
        makes += hands;
        gainMade += gain;
      } else {
        gainFailed += gain;
      }
    }
  }
  // The divisions below need at least some hands.
  if (summary.hands == 0) return summary;
  const double failures = summary.hands - makes;
  summary.makeRate = makes / summary.hands;
  summary.make = WilsonInterval(summary.makeRate, summary.hands);
  summary.lowerScore = lower / summary.hands;
  summary.higherScore = higher / summary.hands;
  summary.gain = (gainMade + gainFailed) / summary.hands;
  if (makes > 0 && failures > 0) {
    const double made = gainMade / makes, failed = gainFailed / failures;
    // The chance p solves p * made + (1 - p) * failed = 0. With a mean gain of 10 when it makes
    // and -6 when it fails, p is 6 / 16 = 0.375. Equal means would divide by zero, and the value
    // stays NaN.
    if (made != failed) summary.breakEven = -failed / (made - failed);
  }
  return summary;
}

// Walks down from the highest bin and stops at the first considered gain that is not above zero, a
// NaN included. With gains 1, -1, 2, 3, all considered, the answer is bin 2: the gain at bin 0 is
// cut off by the loss at bin 1.
std::optional<int> PaysFromBin(const double* gain, const bool* considered, int bins) {
  std::optional<int> from;
  for (int bin = bins - 1; bin >= 0; --bin) {
    if (!considered[bin]) continue;
    if (!(gain[bin] > 0)) break;
    from = bin;
  }
  return from;
}

}  // namespace kestro
