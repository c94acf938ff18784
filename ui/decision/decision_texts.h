// Every text of the window "When to bid", both languages side by side.
#pragma once

#include "base/interface_language.h"

namespace kestro::ui {

struct DecisionTexts {
  const char* caption;
  const char* count;
  const char* yourCount;  // the line edit's placeholder
  const char* contract;
  const char* rules[7];  // parts, notrump, fit, spades, hearts, diamonds, clubs
  const char* condition;
  const char* conditionHint;
  const char* scoring;
  const char* scorings[3];  // imps, mp, total
  const char* units[3];
  const char* decision;
  const char* decisions[3];  // game, small slam, grand slam
  const char* vulnerabilities[2];
  const char* starting;  // %1 library
  const char* reading;   // %1 library, %2 done, %3 total
  const char* done;      // %1 population
  const char* failed;    // %1 message
  const char* cancelled;
  const char* paysFrom;  // %1 vulnerability, %2 value, %3 low, %4 high
  const char* never;     // %1 vulnerability
  const char* open;      // an open end of an interval
  const char* pointText;  // %1 vulnerability, %2 value, %3 gain, %4 low, %5 high, %6 make %, %7 hands
  const char* valueAxis;  // %1 the count
  const char* gainAxis;   // %1 the unit
  const char* saveChart;
  const char* copyChart;
  const char* saveChartTitle;
  const char* note;
};

inline const InEachLanguage<DecisionTexts> kDecisionTexts = {
    {"When to bid game or slam",
     "Count",
     "or your count, e.g. hcp(north) + hcp(south) + shape(north, any 4333) …",
     "Contract",
     {"As the tallies choose (best double-dummy score)", "Notrump", "Longest fit", "Spades", "Hearts", "Diamonds",
      "Clubs"},
     "Condition",
     "Only the pairs meeting this condition, in dealer's input language; the pair sits North-South. Empty: every "
     "pair.",
     "Scoring",
     {"IMPs", "Matchpoints", "Total points"},
     {"IMPs", "matchpoints less one half", "total points"},
     "Decision",
     {"Game against the part-score below", "Small slam against game", "Grand slam against small slam"},
     {"Not vulnerable", "Vulnerable"},
     "Reading %1…",
     "Reading %1: %2 of %3…",
     "Population: %1",
     "The pass failed: %1",
     "The pass was cancelled.",
     "%1: bid it from %2 (95% interval %3 to %4)",
     "%1: it never pays",
     "open",
     "%1, %2: gain %3 (95% interval %4 to %5); makes %6% of %7 hands",
     "Value of the count (%1)",
     "Gain per board (%1)",
     "Save chart…",
     "Copy chart",
     "Save the decision chart",
     "Double-dummy tricks: no bidding, no opening-lead problem, perfect play on both sides; undoubled duplicate "
     "scoring against a table that stops lower."},
    {"ゲームやスラムをビッドする点数",
     "数え方",
     "または自分の数え方. 例: hcp(north) + hcp(south) + shape(north, any 4333) …",
     "コントラクト",
     {"集計の規則 (ダブルダミーで最高点)", "ノートランプ", "最長のフィット", "スペード", "ハート", "ダイヤモンド",
      "クラブ"},
     "条件",
     "この条件を満たすペアだけ. dealer の入力言語で, ペアは南北に座ります. 空なら全ペア.",
     "スコアリング",
     {"IMP", "マッチポイント", "トータルポイント"},
     {"IMP", "マッチポイント − 1/2", "トータルポイント"},
     "判断",
     {"ゲーム (下のパートスコアと比べて)", "スモールスラム (ゲームと比べて)", "グランドスラム (スモールスラムと比べて)"},
     {"ノンバル", "バル"},
     "%1 を読んでいます…",
     "%1 を読んでいます: %3 中 %2…",
     "母集団: %1",
     "集計できませんでした: %1",
     "集計を中止しました.",
     "%1: %2 からビッド (95% 区間 %3〜%4)",
     "%1: 引き合いません",
     "上限なし",
     "%1, %2: 利得 %3 (95% 区間 %4〜%5), %7 ハンド中 %6% で成功",
     "数え方の値 (%1)",
     "1 ボードあたりの利得 (%1)",
     "図を保存…",
     "図をコピー",
     "判断の図を保存",
     "ダブルダミーのトリック数: ビッドもオープニングリードの問題もなく, 双方が完全にプレイします. ダブルなしの"
     "デュプリケートのスコアで, 下のコントラクトで止まるテーブルと比べます."},
};

}  // namespace kestro::ui
