// The plain sentence that answers the window "Ask a question", in either language: the
// population in words (the count's range, the hands' shapes, the fit, and any clause
// kept as typed), how many of its pairs make the contract, the rate and its 95%
// interval, a plain word when the pairs are too few; and a second sentence with the
// expected score and the gain of bidding it against the contract below.
#pragma once

#include <QString>

#include "analysis/questions/question.h"
#include "evaluation/contract_rule.h"

namespace kestro::ui {

struct SentenceParts {
  QuestionCondition condition;  // the pickers and the clauses kept
  QString countName;            // "HCP", "Zar", "(DL)", the user's
  bool hcp = true;              // the count is HCP: "25 HCP" rather than "HCP 25"
  ContractRule rule = ContractRule::kNotrump;
  int declarer = -1;  // kNorth or kSouth of the turned deal; -1 the program's
  QuestionGoal goal;
  bool vulnerable = false;
  Scoring scoring = Scoring::kImps;
};

// "Of 2,370 pairs with 25 HCP, both hands balanced or semi-balanced and no 8-card
// major fit, 1,371 make 3NT: 57.8% (95%: 55.8–59.8%)."
QString AnswerSentence(const SentenceParts& parts, const QuestionRow& total, int language);
// "Expected score 212; bidding it gains 0.85 IMPs a board against 2NT (95%: …)."
QString ScoreSentence(const SentenceParts& parts, const QuestionRow& total, int language);
// The population alone: " with 25 HCP, both hands balanced ..." (empty for every pair).
QString PopulationWords(const SentenceParts& parts, int language);
// The contract as a player names it: "3NT", "4♠", "game in the longest fit", "10 or
// more tricks in notrump".
QString ContractName(ContractRule rule, const QuestionGoal& goal, int language);
// The contract below it, for the gain ("2NT", "game", "level 3").
QString LowerContractName(ContractRule rule, const QuestionGoal& goal, int language);

// A rate as a percentage with one decimal ("57.8%"), a count with thousands ("2,370").
QString PercentText(double rate);
QString CountText(int64_t count);

}  // namespace kestro::ui
