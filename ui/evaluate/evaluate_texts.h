// Every text of the window "Evaluate hands", both languages side by side.
#pragma once

namespace kestro::ui {

struct EvaluateTexts {
  const char* caption;
  const char* firstHand;
  const char* firstHint;
  const char* seat;
  const char* seats[4];  // West, North, East, South
  const char* partnerHand;
  const char* partnerHint;
  const char* count;
  const char* vulnerability;
  const char* vulnerabilities[2];
  const char* scoring;
  const char* scorings[3];
  const char* copy;
  const char* badHand;     // %1 which hand, %2 the reason (English only; empty otherwise), %3 the character
  const char* firstWord;   // "the hand"
  const char* partnerWord;
  const char* noHand;
  const char* together;    // the pair's column: %1 the pair
  const char* pairs[2];    // West-East, North-South
  const char* rows[6];     // Length points, Shape, Five-card major, Singleton or void, Six-card suit, Stoppers
  const char* longestFit;
  const char* majorFit;
  const char* fourFour;
  const char* yes;
  const char* no;
  const char* none;
  const char* suits[4];
  const char* shapes[3];
  const char* reading;      // %1 library, %2 done, %3 total
  const char* done;         // %1 library, %2 deals
  const char* failed;       // %1 message
  const char* like;         // %1 pairs, %2 the description
  const char* likeOne;      // one hand: %1 pairs, %2 value, %3 count, %4 shape
  const char* describe;     // %1 value, %2 count, %3 first shape, %4 second shape, %5 fit length, %6 major/minor
  const char* describeBoth;  // the same with both hands of one class: %3 the class, %4 the fit length, %5 major/minor
  const char* major;
  const char* minor;
  const char* few;          // %1 the least
  const char* noPair;
  const char* makes;        // %1 contract, %2 rate, %3 low, %4 high
  const char* contracts[3];
  const char* columns[5];   // decision, makes, gain, 95% interval, advice
  const char* advice[3];    // bid it, do not bid it, too close to call
};

inline const EvaluateTexts kEvaluateTexts[2] = {
    {"Evaluate hands",
     "&Hand",
     "SAKQ2, HJ4, DKT93, CA82 or AKQ2.J4.KT93.A82, or a PBN deal N:…",
     "&Seat",
     {"West", "North", "East", "South"},
     "&Partner's hand",
     "partner's hand (may be left empty)",
     "C&ount",
     "&Vulnerability",
     {"not vulnerable", "vulnerable"},
     "Sco&ring",
     {"IMPs", "matchpoints", "total points"},
     "&Copy",
     "%1: %2 (at character %3)",
     "The hand",
     "Partner's hand",
     "Type or paste a hand.",
     "%1 together",
     {"West-East", "North-South"},
     {"Length points", "Shape", "Five-card major", "Singleton or void", "Six-card suit", "Stoppers"},
     "Longest fit",
     "Major fit",
     "4-4 fit",
     "yes",
     "no",
     "none",
     {"spades", "hearts", "diamonds", "clubs"},
     {"balanced", "semi-balanced", "unbalanced"},
     "Reading %1: %2 of %3 deals…",
     "%1: %2 deals.",
     "The library could not be read: %1",
     "Of the library's pairs, %1 are like these: %2.",
     "Of the library's pairs, %1 hold a hand like this one: %2 %3, %4.",
     "%1 %2, %3 and %4, the longest fit %5 cards in a %6",
     "%1 %2, both %3, the longest fit %4 cards in a %5",
     "major",
     "minor",
     "Fewer than %1 pairs: too few to say much.",
     "The library holds no such pair.",
     "%1 makes %2 (95%: %3–%4%)",
     {"Game", "Small slam", "Grand slam"},
     {"Bid", "Makes", "Gain a board", "95% interval", "Advice"},
     {"bid it", "do not bid it", "too close to call"}},
    {"手を評価する",
     "手(&H)",
     "SAKQ2, HJ4, DKT93, CA82 か AKQ2.J4.KT93.A82, または PBN のディール N:…",
     "席(&S)",
     {"西", "北", "東", "南"},
     "パートナーの手(&P)",
     "パートナーの手 (空でもかまいません)",
     "数え方(&O)",
     "バルネラビリティ(&V)",
     {"ノンバル", "バル"},
     "スコア(&R)",
     {"IMP", "マッチポイント", "トータルポイント"},
     "コピー(&C)",
     "%1: %2%3 文字目に誤りがあります",
     "手",
     "パートナーの手",
     "手を入力するか貼り付けてください.",
     "%1 の合計",
     {"東西", "南北"},
     {"長さの点", "形", "5 枚以上のメジャー", "シングルトンかボイド", "6 枚以上のスート", "ストッパー"},
     "最長のフィット",
     "メジャー・フィット",
     "4-4 のフィット",
     "あり",
     "なし",
     "なし",
     {"スペード", "ハート", "ダイヤ", "クラブ"},
     {"バランス", "セミバランス", "アンバランス"},
     "%1 を読んでいます: %3 ディール中 %2…",
     "%1: %2 ディール.",
     "ライブラリを読めませんでした: %1",
     "ライブラリのペアのうち %1 ペアがこれと同じです: %2.",
     "ライブラリのペアのうち %1 ペアがこれと同じ手を持ちます: %2 %3, %4.",
     "%1 %2, %3 と %4, 最長のフィット %5 枚 (%6)",
     "%1 %2, 両手とも%3, 最長のフィット %4 枚 (%5)",
     "メジャー",
     "マイナー",
     "%1 ペア未満: 少なすぎて確かなことは言えません.",
     "ライブラリにそのようなペアはありません.",
     "%1 の成功率 %2 (95%: %3–%4%)",
     {"ゲーム", "スモールスラム", "グランドスラム"},
     {"ビッド", "成功率", "1 ボードの利得", "95% 区間", "助言"},
     {"ビッドする", "ビッドしない", "どちらとも言えない"}},
};

}  // namespace kestro::ui
