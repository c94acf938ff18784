// The texts of the comparison table that tell how its counts were ranked: the columns of
// population and merged names, the leader marks and the table's tooltip, English and
// Japanese side by side.
#pragma once

#include "base/interface_language.h"

namespace kestro::ui {

struct CompareRankingTexts {
  const char* population;    // heading
  const char* sameAs;        // heading
  const char* populations[2];  // all hands, hands passing the pattern limit
  const char* leader;        // %1 kind
  const char* likeLeader;    // %1 kind, %2 difference, %3 low, %4 high
  const char* behind;        // %1 kind, %2 difference, %3 low, %4 high
  const char* sameAsTip;     // %1 kind, %2 names
  const char* tableTip;
};

inline const InEachLanguage<CompareRankingTexts> kCompareRankingTexts = {
    {"Population",
     "Same as",
     {"all hands", "hands passing the pattern limit (U)"},
     "%1: the leader of its population (lowest RMSE)",
     "%1: cannot be told from the leader (RMSE %2, 95% %3 to %4)",
     "%1: behind the leader (RMSE %2, 95% %3 to %4)",
     "%1: gives the same value on every hand as %2",
     "Each count is ranked only against counts scored on the same hands: option U's lines on "
     "the hands passing the pattern limit, the others on all hands. Bold: the leader of its "
     "population; italic: cannot be told from it. The measures count each hand once; the "
     "chart's success rates of the option lines and the CSV's rates weigh the hands a "
     "correction moved, as the program's tallies do, and the named counts count each hand "
     "once."},
    {"母集団",
     "同じ値",
     {"すべてのハンド", "パターン制限を通るハンド (U)"},
     "%1: その母集団の首位 (RMSE 最小)",
     "%1: 首位と区別できない (RMSE %2, 95% %3 ～ %4)",
     "%1: 首位より劣る (RMSE %2, 95% %3 ～ %4)",
     "%1: すべてのハンドで %2 と同じ値",
     "数え方は同じハンドで採点した数え方とだけ比べます: オプション U の行はパターン制限を通る"
     "ハンドで, ほかはすべてのハンドで. 太字: その母集団の首位, 斜体: 首位と区別できない. "
     "指標は各ハンドを 1 回ずつ数えます. グラフと CSV のオプションの成功率は, 補正で動いた"
     "ハンドをプログラムの集計と同じく重み付けし, 名前付きの数え方は各ハンドを 1 回ずつ数えます."},
};

}  // namespace kestro::ui
