// A question asked in plain words: how often the pairs of a population make a contract,
// point by point of a count, with the contract's expected duplicate score and what
// bidding it gains against the contract below, at a vulnerability and a form of scoring.
// The population and the count are a decision pass's (analysis/decisions/decision_pass.h):
// the pass tallies each pair by the count's value, the strain class it plays and its
// declarer's tricks, within the deal's resampling group, so one pass answers every
// contract, range, vulnerability and scoring of the same pairs; the intervals of the
// gains come from the same resampled replicates as the decisions'.
//
// The contract is a level in the strain the rule gives each pair (4 in spades, 3 in
// notrump), game, a small or grand slam in that strain, or a number of tricks. It is
// weighed against the contract below: a small slam against game, any other level
// against the level one lower (so game against the highest part-score, as the decisions
// weigh it); a one-level contract and a number of tricks have none.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/counts/count_id.h"
#include "analysis/decisions/decision.h"
#include "analysis/decisions/decision_pass.h"
#include "analysis/questions/question_condition.h"
#include "stats/wilson.h"

namespace kestro {

enum class GoalKind { kLevel, kGame, kSmallSlam, kGrandSlam, kTricks };

struct QuestionGoal {
  GoalKind kind = GoalKind::kGame;
  int level = 3;   // kLevel: 1..7
  int tricks = 9;  // kTricks: 1..13

  // The level bid in a strain class; 0 for a number of tricks, which is no contract.
  int LevelIn(StrainClass strain) const;
  // The least tricks that make it in a strain class.
  int TricksIn(StrainClass strain) const;
  bool operator==(const QuestionGoal&) const = default;
};

// The level a contract is weighed against: game under a small slam, else the level
// below; 0 when there is none (a one-level contract, no contract).
int LowerLevel(int level, StrainClass strain);

// The figures of one points value, or of the range asked.
struct QuestionRow {
  double points = 0;  // the count's value (a row of the table)
  int64_t pairs = 0;
  int64_t makes = 0;
  double rate = 0;
  Interval interval;  // 95% Wilson
  bool scored = false;  // a contract: its expected score is known
  double score = 0;     // expected duplicate score, undoubled
  bool weighed = false;  // a contract below exists: the gain is known
  double lowerScore = 0;
  double gain = 0;  // per board, in the scoring's unit, against a table that stops lower
  // The gain's 2.5% and 97.5% points over the replicates (NaN without them).
  double gainLow = std::nan(""), gainHigh = std::nan("");
  bool inRange = true;
};

struct QuestionAnswer {
  std::vector<QuestionRow> rows;  // each points value that holds pairs, in order
  QuestionRow total;              // the values in the range together
  // Too few pairs in the range to say much (fewer than the decisions' least).
  bool Few() const;
};

// The answer from the tally of the question's count: every value that holds pairs, the
// range from low to high (an open end takes every value beyond).
QuestionAnswer AnswerQuestion(const DecisionTally& tally, const QuestionGoal& goal, bool vulnerable, Scoring scoring,
                              std::optional<double> low, std::optional<double> high);

// How a count of the program is written in dealer's language, for its range (empty when
// it has none): HCP and (none) as hcp(north) + hcp(south), Controls, LTC.
CountExpression CountExpressionOf(const CountId& count);
// The same for a count of the user's own: the expression in brackets, when it is one
// expression that a clause can hold (no names defined, no point counts changed).
CountExpression UserCountExpression(std::string_view expression);

}  // namespace kestro
