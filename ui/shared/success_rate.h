// The success rate at one points value with its 95% interval, as the tooltips of the
// table and the graphs show it: the fraction of the hands of the points column that
// took the target number of tricks or more, from the whole counts of the tally.
#pragma once

#include <QString>

#include "base/interface_language.h"
#include "tally/tally.h"

namespace kestro::ui {

struct RateWithInterval {
  double hands = 0;      // hands in the points column
  double successes = 0;  // of them, hands that took the target or more
  double rate = 0, low = 0, high = 0;  // 0..1; the 95% interval
};

// Hands of the column counted as whole hands (handCount), as the success table counts them.
RateWithInterval SuccessAt(const TrickTally& tally, int kind, int target, int points);

// "52.3% (95%: 50.3–54.3%) of 2,360 hands", in the language given.
QString RateText(const RateWithInterval& rate, Language language);

// "Suit 10 or more tricks" / "スート 10 トリック以上".
QString TargetText(int kind, int target, Language language);

}  // namespace kestro::ui
