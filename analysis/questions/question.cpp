/*
 * Answers how often a contract makes, and what it scores and gains, from a finished decision
 * tally. AnswerQuestion first has ValuesOf work out the worth of each strain class and number of
 * tricks, then has RowOf weigh each bin's pairs by those tables, and adds up the bins in the range
 * for a total made the same way. The goal's level and trick rules drive both steps. The last two
 * functions stand apart and write a count as an expression of dealer's language.
 */
#include "analysis/questions/question.h"

#include <algorithm>

#include "analysis/decisions/decision_report.h"
#include "evaluation/duplicate_score.h"
#include "language/lexer.h"

namespace kestro {
namespace {

constexpr int GameLevel(StrainClass strain) {
  return strain == StrainClass::kNotrump ? 3 : strain == StrainClass::kMajor ? 4 : 5;
}

// What one board of each strain class and tricks is worth to the question.
struct BoardValues {
  double score[kStrainClasses][kTrickRows]{};
  double gain[kStrainClasses][kTrickRows]{};
  bool scored = false, weighed = false;
};

BoardValues ValuesOf(const QuestionGoal& goal, bool vulnerable, Scoring scoring) {
  BoardValues values;
  values.scored = goal.kind != GoalKind::kTricks;
  // A one-level contract has no lower contract, so its gains are not worked out. A goal in tricks
  // has level 0 and must not reach DuplicateScore or ContractGain; both flags stay false for it.
  values.weighed = values.scored && !(goal.kind == GoalKind::kLevel && goal.level <= 1);
  for (int strain = 0; strain < kStrainClasses; ++strain) {
    const StrainClass strainClass = static_cast<StrainClass>(strain);
    const int level = goal.LevelIn(strainClass), lower = LowerLevel(level, strainClass);
    const int denomination = DenominationOf(strainClass);
    for (int tricks = 0; tricks < kTrickRows; ++tricks) {
      if (values.scored) values.score[strain][tricks] = DuplicateScore(level, denomination, vulnerable, tricks);
      if (values.weighed)
        values.gain[strain][tricks] = ContractGain(level, lower, denomination, vulnerable, scoring, tricks);
    }
  }
  return values;
}

// The row of a distribution of pairs, and the gain's interval from the replicates'
// cells (replicates of DecisionTally::kCellsPerBin cells each).
QuestionRow RowOf(const TrickDistribution& distribution, const std::vector<uint32_t>& replicateCells, int replicates,
                  const QuestionGoal& goal, const BoardValues& values) {
  QuestionRow row;
  double pairs = 0, makes = 0, score = 0, gain = 0;
  for (int strain = 0; strain < kStrainClasses; ++strain) {
    // The requirement depends on the strain class: for game it is 9 tricks in notrump, 10 in a
    // major and 11 in a minor, so pairs of all three can be counted into one rate.
    const int needed = goal.TricksIn(static_cast<StrainClass>(strain));
    for (int tricks = 0; tricks < kTrickRows; ++tricks) {
      const double n = distribution.hands[strain][tricks];
      if (n == 0) continue;
      pairs += n;
      if (tricks >= needed) makes += n;
      score += n * values.score[strain][tricks];
      gain += n * values.gain[strain][tricks];
    }
  }
  row.pairs = static_cast<int64_t>(pairs);
  row.makes = static_cast<int64_t>(makes);
  row.scored = values.scored;
  row.weighed = values.weighed;
  // Without pairs the divisions below would be by zero, so the row keeps its default figures.
  if (pairs == 0) return row;
  row.rate = makes / pairs;
  row.interval = WilsonInterval(row.rate, pairs);
  row.score = score / pairs;
  row.gain = gain / pairs;
  if (!values.weighed) return row;
  std::vector<double> gains;
  for (int r = 0; r < replicates; ++r) {
    // Each replicate holds its cells strain by strain, kTrickRows to a strain, in the layout of
    // the gain table. Its mean is divided by its own weight, since a resample need not hold as
    // many pairs as the tally; one without pairs is left out.
    const uint32_t* cells = replicateCells.data() + static_cast<size_t>(r) * DecisionTally::kCellsPerBin;
    double weight = 0, sum = 0;
    for (int strain = 0; strain < kStrainClasses; ++strain)
      for (int tricks = 0; tricks < kTrickRows; ++tricks) {
        const double w = cells[strain * kTrickRows + tricks];
        weight += w;
        sum += w * values.gain[strain][tricks];
      }
    if (weight > 0) gains.push_back(sum / weight);
  }
  // With no usable replicate the interval's ends stay NaN, which readers of the row must expect.
  if (gains.empty()) return row;
  std::sort(gains.begin(), gains.end());
  row.gainLow = gains[NearestRank(0.025, gains.size())];
  row.gainHigh = gains[NearestRank(0.975, gains.size())];
  return row;
}

bool InRange(double value, std::optional<double> low, std::optional<double> high) {
  // Without the slack, a value read back as 12.4999999999 would fall outside a range that starts
  // at 12.5.
  constexpr double kSlack = 1e-9;  // values are fixed-point fractions read back as doubles
  return (!low || value >= *low - kSlack) && (!high || value <= *high + kSlack);
}

}  // namespace

int QuestionGoal::LevelIn(StrainClass strain) const {
  switch (kind) {
    case GoalKind::kLevel: return std::clamp(level, 1, 7);
    case GoalKind::kGame: return GameLevel(strain);
    case GoalKind::kSmallSlam: return 6;
    case GoalKind::kGrandSlam: return 7;
    case GoalKind::kTricks: return 0;
  }
  return 0;
}

int QuestionGoal::TricksIn(StrainClass strain) const {
  return kind == GoalKind::kTricks ? std::clamp(tricks, 0, 13) : LevelIn(strain) + 6;
}

int LowerLevel(int level, StrainClass strain) {
  if (level <= 1) return 0;
  // A small slam is weighed against game, so level 6 in a major gives 4 and in notrump 3.
  // Elsewhere it is one step down: 7 gives 6, and 4 gives 3. The test is on the level, so a goal
  // of kind kLevel with level 6 is treated like kSmallSlam.
  return level == 6 ? GameLevel(strain) : level - 1;
}

// The total covers only the range asked, so a narrow range can be few even in a large tally.
bool QuestionAnswer::Few() const { return total.pairs < kMinDecisionHands; }

QuestionAnswer AnswerQuestion(const DecisionTally& tally, const QuestionGoal& goal, bool vulnerable, Scoring scoring,
                              std::optional<double> low, std::optional<double> high) {
  QuestionAnswer answer;
  const BoardValues values = ValuesOf(goal, vulnerable, scoring);
  const size_t cells = static_cast<size_t>(tally.replicates) * DecisionTally::kCellsPerBin;
  // Both buffers hold every replicate's cells one after another. replicateCells serves one bin at
  // a time, while rangeCells gathers the bins in the range and so has to start at zero.
  std::vector<uint32_t> replicateCells(cells), rangeCells(cells, 0);
  TrickDistribution range;
  for (int bin = 0; bin < tally.scale.bins; ++bin) {
    if (tally.BinHands(bin) == 0) continue;
    const TrickDistribution distribution = tally.Distribution(bin);
    if (tally.replicates > 0) tally.ReplicateCells(bin, replicateCells.data());
    QuestionRow row = RowOf(distribution, replicateCells, tally.replicates, goal, values);
    row.points = tally.scale.Value(bin);
    row.inRange = InRange(row.points, low, high);
    if (row.inRange) {
      for (int strain = 0; strain < kStrainClasses; ++strain)
        for (int tricks = 0; tricks < kTrickRows; ++tricks)
          range.hands[strain][tricks] += distribution.hands[strain][tricks];
      // Cells are added within the same replicate, so each replicate of the range is one resample
      // across its bins. The interval of the total could not be had from the rows' own intervals.
      for (size_t cell = 0; cell < cells; ++cell) rangeCells[cell] += replicateCells[cell];
    }
    answer.rows.push_back(row);
  }
  // The total is worked out afresh from the summed pairs, which weights each value by its pairs:
  // 10 pairs at a rate of 0.2 and 90 at 0.6 give 0.56, not 0.4.
  answer.total = RowOf(range, rangeCells, tally.replicates, goal, values);
  return answer;
}

CountExpression CountExpressionOf(const CountId& count) {
  if (count.user) return {};
  if (!count.named) {
    // (none) is HCP; the other combinations depend on the contract and have no form.
    if (count.combination == 0) return {"hcp(north) + hcp(south)", true};
    return {};
  }
  switch (count.evaluation) {
    case NamedCount::kHcp: return {"hcp(north) + hcp(south)", true};
    case NamedCount::kControls: return {"control(north) + control(south)", true};
    // dealer's losers are the basic losing-trick count's, suit by suit.
    case NamedCount::kLtc: return {"24 - loser(north) - loser(south)", true};
    default: return {};
  }
}

CountExpression UserCountExpression(std::string_view expression) {
  // A comment would swallow the bracket that closes the clause's count.
  for (const std::string_view comment : {"//", "/*", "#"})
    if (expression.find(comment) != std::string_view::npos) return {};
  language::Lexer lexer(expression);
  bool any = false;
  for (;;) {
    const language::Token token = lexer.Next();
    if (token.kind == language::TokenKind::kEnd) break;
    any = true;
    if (token.kind == language::TokenKind::kBad) return {};
    // A definition or a changed point count cannot stand inside a clause. Whole tokens are
    // compared, so a longer name that merely contains one of these words is accepted.
    if (token.text == "=" || token.text == "pointcount" || token.text == "altcount") return {};
  }
  if (!any) return {};
  std::string text(expression);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r')) text.pop_back();
  while (!text.empty() && (text.front() == ' ' || text.front() == '\n')) text.erase(text.begin());
  // A whole-number count cannot be told from the text: its bounds stay as written.
  return {"(" + text + ")", false};
}

}  // namespace kestro
