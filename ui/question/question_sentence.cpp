/*
 * Turns a question and its totals row into display text by filling the numbered markers of the
 * chosen language's templates. PopulationWords joins the range, shape and fit phrases with the
 * kept clauses, and ContractName words the goal; AnswerSentence sets both into the main sentence.
 * ScoreSentence adds score and gain, taking the name of the contract below from LowerContractName.
 * Nothing is stored between calls, so they may come in any order. Word order belongs to the
 * templates: arguments follow the marker numbers, not their place in the sentence.
 */
#include "ui/question/question_sentence.h"

#include <QStringList>
#include <cmath>

#include "analysis/decisions/decision_report.h"
#include "base/number_text.h"
#include "ui/question/question_texts.h"

namespace kestro::ui {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Only 1 selects Japanese; every other value falls back to English, so the index stays inside the
// two-entry array.
const QuestionTexts& TextsOf(int language) { return kQuestionTexts[language == 1 ? 1 : 0]; }

// The position in kAllContractRules is also the index into strainWords, so both must keep the same
// order. A rule missing from the list gets entry 0.
int RuleIndex(ContractRule rule) {
  for (int i = 0; i < kContractRules; ++i)
    if (kAllContractRules[i] == rule) return i;
  return 0;
}

// The one denomination a rule plays in, or none.
std::optional<int> StrainOfRule(ContractRule rule) {
  switch (rule) {
    case ContractRule::kNotrump: return kNotrump;
    case ContractRule::kSpades: return 0;
    case ContractRule::kHearts: return 1;
    case ContractRule::kDiamonds: return 2;
    case ContractRule::kClubs: return 3;
    default: return std::nullopt;
  }
}

QString Bid(int level, int denomination) {
  // Ordered as the suit numbers StrainOfRule returns, 0 for spades to 3 for clubs. Notrump has no
  // entry, so it is tested before the array is indexed.
  static const char* const kSymbols[kSuits] = {"♠", "♥", "♦", "♣"};
  return QString::number(level) +
         (denomination == kNotrump ? QStringLiteral("NT") : QString::fromUtf8(kSymbols[denomination]));
}

QString Value(double value) { return QString::fromStdString(DecimalText(value)); }

// "A", "A and B", "A, B and C".
QString Listed(const QStringList& parts, const QuestionTexts& texts) {
  QString text;
  for (int i = 0; i < parts.size(); ++i) {
    if (i > 0) text += Text(i + 1 == parts.size() ? texts.listAnd : texts.listComma);
    text += parts[i];
  }
  return text;
}

QString RangeWords(const SentenceParts& parts, const QuestionTexts& texts) {
  const QuestionCondition& c = parts.condition;
  if (!c.low && !c.high) return {};
  const QString& name = parts.countName;
  // Equal ends read as one value: 25 and 25 give "25 HCP", not "25 to 25 HCP".
  if (c.low && c.high && *c.low == *c.high)
    return parts.hcp ? Text(texts.hcpExactly).arg(Value(*c.low)) : Text(texts.pointsExactly).arg(Value(*c.low), name);
  // The count's name goes between the two ends: 20 to 25 Zar fills %1 with 20, %2 with Zar and %3
  // with 25. One arg call for all three keeps a "%1" inside a user's name from being taken as a
  // marker.
  if (c.low && c.high)
    return parts.hcp ? Text(texts.hcpBetween).arg(Value(*c.low), Value(*c.high))
                     : Text(texts.pointsBetween).arg(Value(*c.low), name, Value(*c.high));
  if (c.low) return parts.hcp ? Text(texts.hcpAtLeast).arg(Value(*c.low)) : Text(texts.pointsAtLeast).arg(Value(*c.low), name);
  return parts.hcp ? Text(texts.hcpAtMost).arg(Value(*c.high)) : Text(texts.pointsAtMost).arg(Value(*c.high), name);
}

QString ShapeWords(const SentenceParts& parts, const QuestionTexts& texts) {
  const HandShapeChoice north = parts.condition.north, south = parts.condition.south;
  const QString n = Text(texts.shapeWords[static_cast<int>(north)]), s = Text(texts.shapeWords[static_cast<int>(south)]);
  // Must come before the equality test: two kAny choices are equal too and would give "both hands"
  // followed by an empty word.
  if (north == HandShapeChoice::kAny && south == HandShapeChoice::kAny) return {};
  if (north == south) return Text(texts.bothHands).arg(n);
  if (south == HandShapeChoice::kAny) return Text(texts.northHand).arg(n);
  if (north == HandShapeChoice::kAny) return Text(texts.southHand).arg(s);
  return Text(texts.twoHands).arg(n, s);
}

QString FitWords(const SentenceParts& parts, const QuestionTexts& texts) {
  if (parts.condition.fit == FitChoice::kAny) return {};
  QString words = Text(texts.fitWords[static_cast<int>(parts.condition.fit)]);
  // Only the fits with a length carry %1; calling arg on the others would make Qt log a
  // missing-argument warning.
  if (words.contains(QStringLiteral("%1"))) words = words.arg(parts.condition.fitLength);
  return words;
}

}  // namespace

// The rate is a fraction: 1,371 of 2,370 is 0.5785 and shows as "57.8%".
QString PercentText(double rate) { return QString::number(100.0 * rate, 'f', 1) + QLatin1Char('%'); }

QString CountText(int64_t count) { return QString::fromStdString(ThousandsText(count)); }

QString PopulationWords(const SentenceParts& parts, int language) {
  const QuestionTexts& texts = TextsOf(language);
  QStringList listed;
  for (const QString& part : {RangeWords(parts, texts), ShapeWords(parts, texts), FitWords(parts, texts)})
    if (!part.isEmpty()) listed << part;
  // The space before "with" is part of the English template, so an empty population leaves no gap
  // in the sentence. Clauses kept without any picker choice skip this and start at ", where".
  QString words = listed.isEmpty() ? QString() : Text(texts.with).arg(Listed(listed, texts));
  if (!parts.condition.kept.empty()) {
    QStringList kept;
    // simplified() folds line breaks and runs of spaces, so a clause typed over several lines
    // still fits in one sentence.
    for (const std::string& clause : parts.condition.kept)
      kept << QString::fromStdString(clause).simplified();
    words += Text(texts.where).arg(kept.join(QStringLiteral(" && ")));
  }
  return words;
}

QString ContractName(ContractRule rule, const QuestionGoal& goal, int language) {
  const QuestionTexts& texts = TextsOf(language);
  const std::optional<int> strain = StrainOfRule(rule);
  const QString in = Text(texts.strainWords[RuleIndex(rule)]);
  // Handled before the strain because a trick goal is not worded as a bid. Each arg fills the
  // lowest marker left, so 10 goes to %1 and the strain words to %2: "take 10 or more tricks in
  // notrump".
  if (goal.kind == GoalKind::kTricks) return Text(texts.takeMany).arg(goal.tricks).arg(in);
  if (strain) return Bid(goal.LevelIn(StrainClassOf(*strain)), *strain);
  // A rule that may end in different strains has no single bid to show, so the goal's own word is
  // used, as in "game in the longest fit".
  QString what;
  switch (goal.kind) {
    case GoalKind::kLevel: what = QString::number(goal.level); break;
    case GoalKind::kGame: what = Text(texts.gameWord); break;
    case GoalKind::kSmallSlam: what = Text(texts.smallSlamWord); break;
    case GoalKind::kGrandSlam: what = Text(texts.grandSlamWord); break;
    case GoalKind::kTricks: break;
  }
  return Text(texts.makeIn).arg(what, in);
}

QString LowerContractName(ContractRule rule, const QuestionGoal& goal, int language) {
  const QuestionTexts& texts = TextsOf(language);
  const std::optional<int> strain = StrainOfRule(rule);
  if (strain) {
    // The class is needed twice, to find the goal's level and to step down from it, because game
    // lies at different levels in notrump, the majors and the minors.
    const StrainClass strainClass = StrainClassOf(*strain);
    return Bid(LowerLevel(goal.LevelIn(strainClass), strainClass), *strain);
  }
  switch (goal.kind) {
    case GoalKind::kSmallSlam: return Text(texts.gameWord);
    case GoalKind::kGrandSlam: return Text(texts.smallSlamWord);
    case GoalKind::kGame: return Text(texts.levelOf).arg(QStringLiteral("−1"));
    case GoalKind::kLevel: return Text(texts.levelOf).arg(goal.level - 1);
    case GoalKind::kTricks: return {};
  }
  return {};
}

QString AnswerSentence(const SentenceParts& parts, const QuestionRow& total, int language) {
  const QuestionTexts& texts = TextsOf(language);
  const QString population = PopulationWords(parts, language);
  // With no pairs there is no rate or interval to print, so this leaves before they are read.
  if (total.pairs == 0)
    return population.isEmpty() ? Text(texts.sentenceNoneEvery) : Text(texts.sentenceNone).arg(population);
  QString contract;
  // ContractName's trick wording already holds the verb and is plural, so the phrase is built
  // here; otherwise it would read "make take 10 or more tricks".
  if (parts.goal.kind == GoalKind::kTricks) {
    const QString in = Text(texts.strainWords[RuleIndex(parts.rule)]);
    contract = Text(total.makes == 1 ? texts.takesOne : texts.takeMany).arg(parts.goal.tricks).arg(in);
  } else {
    contract = Text(total.makes == 1 ? texts.makesOne : texts.makeMany).arg(ContractName(parts.rule, parts.goal, language));
  }
  if (parts.declarer >= 0)
    contract += Text(texts.declaring).arg(Text(texts.declarers[parts.declarer == kNorth ? 1 : 2]));
  // Both templates hold all eight markers, even the one for an empty population: Qt matches
  // arguments to the markers present in ascending order, so dropping %3 would shift every later
  // value.
  QString sentence = Text(population.isEmpty() ? texts.sentenceEvery : texts.sentence)
                         .arg(CountText(total.pairs), Text(total.pairs == 1 ? texts.pair : texts.pairs), population,
                              CountText(total.makes), contract, PercentText(total.rate),
                              QString::number(100.0 * total.interval.low, 'f', 1),
                              QString::number(100.0 * total.interval.high, 'f', 1) + QLatin1Char('%'));
  if (total.pairs < kMinDecisionHands) sentence += Text(texts.few).arg(total.pairs);
  return sentence;
}

QString ScoreSentence(const SentenceParts& parts, const QuestionRow& total, int language) {
  const QuestionTexts& texts = TextsOf(language);
  // An empty result means there is no second sentence to show.
  if (total.pairs == 0 || !total.scored) return {};
  const QString score = QString::number(total.score, 'f', 0);
  if (!total.weighed) return Text(texts.scoreOnly).arg(score);
  // Total points get no decimals, IMPs two and matchpoints three.
  const int decimals = parts.scoring == Scoring::kTotal ? 0 : parts.scoring == Scoring::kImps ? 2 : 3;
  // A gain or bound that is not finite shows as a dash instead of "nan" or "inf".
  const auto number = [decimals](double value) {
    return std::isfinite(value) ? QString::number(value, 'f', decimals) : QStringLiteral("–");
  };
  return Text(texts.scoreLine)
      .arg(score, number(total.gain), number(total.gainLow), number(total.gainHigh),
           Text(texts.units[static_cast<int>(parts.scoring)]), LowerContractName(parts.rule, parts.goal, language));
}

}  // namespace kestro::ui
