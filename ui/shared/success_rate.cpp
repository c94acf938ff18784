/*
 * Sums one points column of the tally into a success rate with its Wilson interval, and words
 * rates and targets in either language. SuccessAt keeps rates as fractions from 0 to 1; RateText
 * turns them into percentages.
 */
#include "ui/shared/success_rate.h"

#include "stats/wilson.h"

namespace kestro::ui {

RateWithInterval SuccessAt(const TrickTally& tally, int kind, int target, int points) {
  RateWithInterval result;
  for (int tricks = 0; tricks < kTrickRows; ++tricks) {
    const double hands = tally.Hands(kind, tricks, points);
    result.hands += hands;
    // Every row counts towards hands, but only rows at or above the target count as successes.
    if (tricks >= target) result.successes += hands;
  }
  // An empty column gets a rate and interval of 0 instead of a division by zero. RateText
  // therefore tests hands, as a rate of 0 can also mean that no hand reached the target.
  result.rate = result.hands > 0 ? result.successes / result.hands : 0;
  const Interval interval = result.hands > 0 ? WilsonInterval(result.rate, result.hands) : Interval{0, 0};
  result.low = interval.low;
  result.high = interval.high;
  return result;
}

QString RateText(const RateWithInterval& rate, Language language) {
  const QString percent = QString::number(100 * rate.rate, 'f', 1);
  const QString low = QString::number(100 * rate.low, 'f', 1), high = QString::number(100 * rate.high, 'f', 1);
  const QString hands = QString::number(rate.hands, 'f', 0);
  if (rate.hands <= 0)
    return language == Language::kJapanese ? QStringLiteral("ハンドなし") : QStringLiteral("no hands");
  if (language == Language::kJapanese)
    return QStringLiteral("%1% (95% 区間 %2–%3%), %4 ハンド中").arg(percent, low, high, hands);
  // A rate of 0.75 over 40 hands reads "75.0%" and "of 40 hands".
  return QStringLiteral("%1% (95% interval %2–%3%) of %4 hands").arg(percent, low, high, hands);
}

QString TargetText(int kind, int target, Language language) {
  if (language == Language::kJapanese)
    return QStringLiteral("%1 %2 トリック以上")
        .arg(kind == kNotrumpContract ? QStringLiteral("ノートランプ") : QStringLiteral("スート"))
        .arg(target);
  return QStringLiteral("%1 %2 or more tricks")
      .arg(kind == kNotrumpContract ? QStringLiteral("Notrump") : QStringLiteral("Suit"))
      .arg(target);
}

}  // namespace kestro::ui
