// Every text of the session report (session_html.h) and of the session window, both
// languages side by side. "%1", "%2" ... stand for the numbers and names put in.
#pragma once

#include <initializer_list>
#include <string>

#include "base/interface_language.h"

namespace kestro {

struct SessionReportTexts {
  const char* title;          // the page's title when the file names no event
  const char* boards;         // %1 boards
  const char* results;        // %1 results
  const char* matchpoints;    // the session's scoring
  const char* imps;
  const char* board;          // Board %1
  const char* seats[4];       // West, North, East, South
  const char* deals;          // %1 deals
  const char* vulnerabilities[4];  // none, NS, EW, all
  const char* doubleDummy;
  const char* solved;         // the tricks were solved here
  const char* noTricks;       // the board has no double-dummy tricks
  const char* par;
  const char* parPassed;
  const char* declarerColumn;  // the DD table's first column
  const char* columns[17];  // table, pairs, contract, by, tricks, DD, vs DD, score, vs par, IMPs, bidding,
                            // play, datum, IMPs, MP, %, against the advice
  const char* passedOut;
  const char* adjusted;  // %1 the file's words
  const char* notKnown;
  const char* scoreOnly;   // a score without its contract
  const char* oneTable;    // played at one table only
  const char* noResults;
  const char* hcp;         // %1 points
  const char* summary;     // Pair %1
  const char* playedBoards;  // %1 boards played
  const char* totalMatchpoints;  // %1 of %2 matchpoints (%3%) on %4 boards
  const char* totalImps;         // %1 IMPs against the field on %2 boards
  const char* againstPar;        // against par %1 IMPs: bidding %2, play and defence %3
  const char* lostAgainstPar;
  const char* lostAgainstField;
  const char* lossAgainstPar;   // board %1: %2 IMPs against par (%3 points)
  const char* lossSplit;        // bidding %1, play or defence %2
  const char* lossTricks;       // %1 tricks against double dummy
  const char* lossField;        // board %1: %2 (score %3)
  const char* chartCaption;     // with a pair: %1 the pair
  const char* chartCaptionField;  // without a pair
  const char* chartAxis;
  const char* notes;
  const char* noteAdjusted;   // %1 board, %2 words, %3 line, %4 file
  const char* noteUnknown;    // %1 board, %2 line, %3 file
  const char* noteConditions;  // %1 board
  const char* howDatum;
  const char* howPar;
  const char* made;            // written by
  // What the numbers advise.
  const char* adviceHeading;
  const char* sides[2];         // [1] North-South, [0] East-West
  const char* facts;            // %1 HCP, %2 + %3 the hands, %4 and %5 the patterns, %6 length, %7 suit
  const char* countValue;       // %1 value, %2 count
  const char* suitNames[4];
  const char* pairsLike;        // %1 pairs
  const char* makes;            // %1 game %, %2 low, %3 high, %4 small slam %
  const char* few;
  const char* adviceBid;        // %1 height, %2 gain
  const char* adviceStop;       // %1 gain of game
  const char* heights[4];       // part-score, game, small slam, grand slam
  const char* gainImps;         // %1 IMPs a board, signed
  const char* gainMatchpoints;  // %1 the share of the matchpoints, "56%"
  const char* againstAdvice[3];  // as advised, below, above
  const char* noLibrary;
};

inline constexpr InEachLanguage<SessionReportTexts> kSessionReportTexts = {
    {"Session report",
     "%1 boards",
     "%1 results",
     "matchpoints",
     "IMPs against the datum",
     "Board %1",
     {"West", "North", "East", "South"},
     "%1 deals",
     {"none vulnerable", "North-South vulnerable", "East-West vulnerable", "all vulnerable"},
     "Double dummy",
     "solved here: the file gives no double-dummy tricks",
     "no double-dummy tricks",
     "Par",
     "Pass",
     "Declarer",
     {"Table", "Pairs", "Contract", "By", "Tricks", "DD", "vs DD", "Score", "vs par", "IMPs", "Bidding", "Play", "Datum",
      "IMPs", "MP", "%", "Advice"},
     "Passed out",
     "Adjusted (%1): not counted",
     "Not known: not counted",
     "Score only",
     "Played at one table only: no field to compare with.",
     "No table's result.",
     "%1 HCP",
     "Pair %1",
     "%1 boards played",
     "%1 of %2 matchpoints (%3%) on %4 boards",
     "%1 IMPs against the field on %2 boards",
     "Against par %1 IMPs: bidding %2, play and defence %3",
     "Lost most against par",
     "Lost most against the field",
     "Board %1: %2 IMPs against par (%3 points)",
     "bidding %1, play or defence %2",
     "%1 tricks against double dummy",
     "Board %1: %2 (score %3)",
     "IMPs against par, board by board: %1 (bars) and the other tables at the same side (dots)",
     "IMPs against par, board by board, North-South: every table (dots) and their mean (bars)",
     "IMPs against par",
     "Notes",
     "Board %1: an adjusted score (%2) at line %3 of %4, shown but not counted.",
     "Board %1: a table whose result is not known, at line %2 of %3, shown but not counted.",
     "Board %1: the file gives no Dealer or Vulnerable tag; both are taken from the board's number.",
     "The datum of a table is the mean of the other tables' North-South scores, the highest and the lowest left out "
     "when four or more other tables played the board, rounded to the nearest ten; its IMPs are those of the score "
     "less the datum. Matchpoints: 2 for each other table beaten, 1 for each tied.",
     "Double-dummy tricks and par assume that every player sees every card: no bidding problems, no opening-lead "
     "guess, perfect play on both sides. A score against par splits into the bidding (what the contract bid scores "
     "with its double-dummy tricks, against par) and the play or defence (the score against that).",
     "Made by KestroPlay",
     "What the numbers advise",
     {"East-West", "North-South"},
     "%1 HCP (%2 + %3), %4 and %5, the longest fit %6 %7",
     "%1 %2",
     {"spades", "hearts", "diamonds", "clubs"},
     "%1 pairs like them in the library",
     "game makes %1% (95%: %2–%3%), a small slam %4%",
     "too few to advise",
     "bid %1 (against a table that stops lower it %2)",
     "stop in a part-score (game, against a table that stops lower, %1)",
     {"a part-score", "game", "a small slam", "a grand slam"},
     "gains %1 IMPs a board",
     "wins %1 of the matchpoints",
     {"as advised", "below", "above"},
     "No library was read, so there is no advice."},
    {"セッションのレポート",
     "%1 ボード",
     "%1 結果",
     "マッチポイント",
     "データムに対する IMP",
     "ボード %1",
     {"ウエスト", "ノース", "イースト", "サウス"},
     "ディーラー %1",
     {"両者ノンバル", "NS バル", "EW バル", "両者バル"},
     "ダブルダミー",
     "ここで解析: ファイルにダブルダミーのトリック数がありません",
     "ダブルダミーのトリック数なし",
     "パー",
     "パス",
     "ディクレアラー",
     {"卓", "ペア", "コントラクト", "デク", "トリック", "DD", "DD 比", "スコア", "パー比", "IMP", "ビッド",
      "プレイ", "データム", "IMP", "MP", "%", "助言"},
     "オールパス",
     "調整スコア (%1): 数えません",
     "不明: 数えません",
     "スコアのみ",
     "1 テーブルだけでプレイ: 比べる相手がありません.",
     "テーブルの結果がありません.",
     "%1 HCP",
     "ペア %1",
     "%1 ボードをプレイ",
     "%4 ボードで %2 マッチポイント中 %1 (%3%)",
     "%2 ボードでフィールドに対して %1 IMP",
     "パーに対して %1 IMP: ビッド %2, プレイとディフェンス %3",
     "パーに対して最も失ったボード",
     "フィールドに対して最も失ったボード",
     "ボード %1: パーに対して %2 IMP (%3 点)",
     "ビッド %1, プレイかディフェンス %2",
     "ダブルダミーに対して %1 トリック",
     "ボード %1: %2 (スコア %3)",
     "ボードごとのパーに対する IMP: %1 (棒) と同じ側の他のテーブル (点)",
     "ボードごとのパーに対する IMP (NS): 各テーブル (点) とその平均 (棒)",
     "パーに対する IMP",
     "注",
     "ボード %1: %4 の %3 行目の調整スコア (%2) は表示しますが数えません.",
     "ボード %1: %3 の %2 行目のテーブルは結果が不明です. 表示しますが数えません.",
     "ボード %1: ファイルに Dealer と Vulnerable のタグがないため, ボード番号から決めました.",
     "テーブルのデータムは他のテーブルの NS スコアの平均です. 他に 4 テーブル以上がプレイしたボードでは最高と最低を除き, "
     "10 点単位に丸めます. IMP はスコアとデータムの差から求めます. マッチポイント: 下回った他のテーブルごとに 2, "
     "同点ごとに 1.",
     "ダブルダミーのトリック数とパーは, 全員が全部のカードを見ている前提です: ビッドの問題も, オープニングリードの迷いも"
     "なく, 双方が完全にプレイします. パーに対するスコアは, ビッド (ビッドしたコントラクトのダブルダミーでのスコアとパーの差) "
     "と, プレイかディフェンス (スコアとそのスコアの差) に分けられます.",
     "KestroPlay で作成",
     "数字の助言",
     {"EW", "NS"},
     "%1 HCP (%2 + %3), %4 と %5, 最長のフィットは%7 %6 枚",
     "%2 %1",
     {"スペード", "ハート", "ダイヤモンド", "クラブ"},
     "ライブラリの同じようなペア %1 組",
     "ゲームの成功 %1% (95%: %2〜%3%), スモールスラム %4%",
     "少なすぎて助言できません",
     "%1をビッド (下で止まるテーブルに対して %2)",
     "パートスコアで止める (ゲームは, 下で止まるテーブルに対して %1)",
     {"パートスコア", "ゲーム", "スモールスラム", "グランドスラム"},
     "1 ボードあたり %1 IMP",
     "マッチポイントの %1",
     {"助言どおり", "下", "上"},
     "ライブラリを読んでいないため, 助言はありません."},
};

// Puts the arguments in for %1, %2 ...: Fill("Board %1", {"7"}).
std::string FillText(const char* text, std::initializer_list<std::string> arguments);

}  // namespace kestro
