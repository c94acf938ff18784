// Every text of the window "The hand you hold", both languages side by side.
#pragma once

#include "base/interface_language.h"

namespace kestro::ui {

// Holds the window's wording as UTF-8 strings, with one HandTexts for each language in kHandTexts.
// The window and its tables pick the entry for the current language and convert the strings with
// QString::fromUtf8 when they show them. Numbered markers stand where figures go, so a translation
// may put them in another order. The arrays are read by index, so their order is tied to the seat
// numbers, the presets and the table columns in the code that uses them.
struct HandTexts {
  const char* caption;
  const char* yourHand;
  const char* yourHandHint;
  const char* partnerHand;
  const char* partnerHandHint;
  const char* seat;
  // The index is the seat number used in the simulation, since the seat box is filled in this
  // order.
  const char* seats[4];  // west, north, east, south
  const char* vulnerability;
  // Index 1 has to stay the vulnerable one: the window compares the box's index with 1.
  const char* vulnerabilities[2];  // we are not vulnerable, we are vulnerable
  const char* condition;
  // The same order as the cases in PresetCondition, with the user's own condition last. A new
  // preset needs a text here, a case there and a higher kPresets.
  const char* presets[6];  // none, partner 1NT, partner 1 of a major, opponents silent, 1NT and silent, your own
  const char* conditionHint;
  const char* conditionError;  // %1 line, %2 column, %3 message
  const char* deals;
  const char* start;
  const char* stop;
  const char* saveDeals;
  const char* saveTitle;
  const char* pbnFilter;
  // The hand boxes' problems: %1 the card, %2 the number of cards.
  const char* notACard;
  // The problem texts are shown after the name of the hand they belong to and a colon, so they
  // need not say whose hand it is.
  const char* notFourSuits;
  const char* cardTwice;    // %1
  const char* otherSeat;    // %1
  const char* tooManyCards;
  // The only marker is %2, yet a single arg call fills it, because QString::arg replaces the
  // lowest-numbered marker present.
  const char* notWhole;     // %2
  // Takes the place of all other status texts as long as there is no solver.
  const char* noDds;
  // Shown until the first run starts; after that the status tells of the latest run.
  const char* ready;
  // Filled by chained arg calls, which go by marker number and not by place. The Japanese text
  // puts %3 before %2 and still gets the right figures.
  const char* running;      // %1 dealt, %2 kept, %3 wanted, %4 solved, %5 rate
  const char* finished;     // %1 kept, %2 dealt, %3 seed, %4 seconds
  const char* stopped;      // %1 kept, %2 dealt
  // Shown instead of the finished text when the run gave up.
  const char* noneMet;      // %1 dealt
  const char* failed;       // %1 message
  const char* tricksTab;
  const char* contractsTab;
  const char* tricksColumn;
  const char* meanRow;
  const char* strains[5];   // notrump, spades, hearts, diamonds, clubs
  // Notrump comes first, so a denomination needs one added to serve as index. These strings are
  // column headers, the names in the chart's legend and the end of a contract's name.
  const char* strainLetters[5];
  const char* levelColumn;
  // The percent sign after %1 is plain text. A rate of 62 with limits 59 and 65 reads 62% (59–65).
  const char* makesCell;    // %1 rate, %2 low, %3 high
  // One text for each column of FillTickedTable, in the order in which it sets the cells.
  const char* tickedHeader[6];  // contract, makes, expected score, against, IMPs, matchpoints
  const char* chartTitle;
  const char* note;
};

// The entries are filled by position, and nearly all fields have the same type, so the compiler
// does not notice two texts swapped. A field added to the struct needs its text at the same place
// in both languages; one left out at the end would become a null pointer.
inline const InEachLanguage<HandTexts> kHandTexts = {
    {"The hand you hold",
     "Your hand",
     "such as AQ542 KJ87 32 AK, or SAQ542 HKJ87 D32 CAK",
     "Partner's cards",
     "if you like: partner's hand, or the cards you know (SKQ HA)",
     "Your seat",
     {"West", "North", "East", "South"},
     "Vulnerability",
     {"We are not vulnerable", "We are vulnerable"},
     "The other hands",
     {"No condition: every deal that fits the cards",
      "Partner opened 1NT (15-17, balanced)",
      "Partner opened one of a major (12-21, five cards)",
      "The opponents were silent (neither has 12 HCP or a six-card suit)",
      "Partner opened 1NT, the opponents were silent",
      "Your own condition, in dealer's language"},
     "A condition in dealer's input language (hcp, shape, spades, ...); north, east, south and west are the "
     "seats of the table.",
     "Condition, line %1, column %2: %3",
     "Deals",
     "Start",
     "Stop",
     "Save deals…",
     "Save the deals as a library",
     "PBN hand records (*.pbn)",
     "'%1' is not a card: a suit's letter (S H D C) or symbol, then its cards A K Q J T 9 .. 2",
     "Give the four suits in order, spades to clubs (a void as -), or each after its letter",
     "%1 is given twice",
     "%1 is given to the other hand too",
     "More than 13 cards",
     "A hand holds 13 cards, not %2",
     "This build has no double-dummy solver (DDS, Debian libdds-dev): nothing can be solved.",
     "Type your hand, choose what you know of the others, and press Start.",
     "Dealt %1, kept %2 of %3, solved %4 (%5 deals a second)…",
     "%1 deals kept of %2 dealt (seed %3), in %4 s.",
     "Stopped: the figures are of the %1 deals kept of %2 dealt.",
     "No deal met the condition in the first %1 deals: with your cards it may be impossible.",
     "The simulation failed: %1",
     "Tricks by strain",
     "Contracts",
     "Tricks",
     "Mean",
     {"Notrump", "Spades", "Hearts", "Diamonds", "Clubs"},
     {"NT", "♠", "♥", "♦", "♣"},
     "Level",
     "%1% (%2–%3)",
     {"Contract", "Makes", "Expected score", "Against", "IMPs a board", "Matchpoints a board"},
     "Tricks your side takes (across) in each strain: % of the deals (up)",
     "Double-dummy tricks of your side (in notrump the partner with more HCP declares, in a suit the longer "
     "partner); the 95% intervals are Wilson's. Tick a contract to see its expected score and what bidding it "
     "gains against the contract below (a small slam against game, a grand slam against the small slam), "
     "matchpoints less one half."},
    {"あなたの手",
     "あなたの手",
     "例: AQ542 KJ87 32 AK または SAQ542 HKJ87 D32 CAK",
     "パートナーのカード",
     "分かれば: パートナーの手, または分かっているカード (SKQ HA)",
     "あなたの席",
     {"西", "北", "東", "南"},
     "バルネラビリティ",
     {"味方はノンバル", "味方はバル"},
     "ほかの手",
     {"条件なし: カードに合うすべてのディール",
      "パートナーが 1NT を開いた (15〜17, バランス)",
      "パートナーがメジャーの 1 を開いた (12〜21, 5 枚)",
      "相手はパス (どちらも 12 HCP も 6 枚のスートもない)",
      "パートナーが 1NT を開き, 相手はパス",
      "自分の条件 (dealer の入力言語)"},
     "dealer の入力言語の条件 (hcp, shape, spades など). north, east, south, west はテーブルの席です.",
     "条件, %1 行 %2 桁: %3",
     "ディール数",
     "開始",
     "停止",
     "ディールを保存…",
     "ディールをライブラリとして保存",
     "PBN のハンド記録 (*.pbn)",
     "'%1' はカードではありません: スートの文字 (S H D C) か記号のあとにカード A K Q J T 9 .. 2",
     "4 つのスートをスペードからクラブの順に (ボイドは -), またはそれぞれの文字のあとに",
     "%1 が 2 度あります",
     "%1 はもう一方の手にもあります",
     "13 枚を超えています",
     "手は 13 枚です (%2 枚ではなく)",
     "このビルドにはダブルダミーの解法 (DDS, Debian libdds-dev) がなく, 解けません.",
     "あなたの手を入力し, ほかの手について分かることを選んで「開始」を押してください.",
     "配ったディール %1, 採用 %3 中 %2, 解いた %4 (毎秒 %5 ディール)…",
     "配った %2 ディールのうち %1 ディールを採用 (シード %3), %4 秒.",
     "停止しました: 数字は配った %2 ディールのうち採用した %1 ディールのものです.",
     "最初の %1 ディールに条件を満たすものがありません: あなたのカードでは起こりえないかもしれません.",
     "シミュレーションが失敗しました: %1",
     "ストレインごとのトリック",
     "コントラクト",
     "トリック",
     "平均",
     {"ノートランプ", "スペード", "ハート", "ダイヤモンド", "クラブ"},
     {"NT", "♠", "♥", "♦", "♣"},
     "レベル",
     "%1% (%2〜%3)",
     {"コントラクト", "成功", "期待スコア", "比べる相手", "1 ボードの IMP", "1 ボードのマッチポイント"},
     "味方がストレインごとに取るトリック (横) : ディールの % (縦)",
     "味方のダブルダミーのトリック数 (ノートランプは HCP の多いほう, スートは長いほうがディクレアラー). 95% "
     "区間はウィルソンの区間です. コントラクトにチェックを入れると, 期待スコアと, その下のコントラクト "
     "(スモールスラムはゲーム, グランドスラムはスモールスラム) と比べた利得が出ます. マッチポイントは 1/2 を"
     "引いた値です."},
};

}  // namespace kestro::ui
