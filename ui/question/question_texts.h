// Every text of the window "Ask a question", both languages side by side: its controls,
// the pieces of the plain sentence that answers, the table, the chart and the caption
// of its picture.
#pragma once

namespace kestro::ui {

struct QuestionTexts {
  const char* caption;
  // The controls' labels (with their mnemonics) and choices.
  const char* count;
  const char* yourCount;  // placeholder
  const char* points;
  const char* to;
  const char* any;  // an open end of the range
  const char* north;
  const char* south;
  const char* shapes[7];  // HandShapeChoice order
  const char* fit;
  const char* fits[8];  // FitChoice order
  const char* cards;    // after the length of a fit
  const char* rule;
  const char* rules[8];  // kAllContractRules order
  const char* declarer;
  const char* declarers[3];  // the rule's, North, South
  const char* contract;
  const char* levelOf;    // %1 the level, for a rule without one strain
  const char* game;
  const char* smallSlam;
  const char* grandSlam;
  const char* tricks;     // the item: tricks or more (the number beside it)
  const char* tricksSuffix;
  const char* vulnerability;
  const char* vulnerabilities[2];
  const char* scoring;
  const char* scorings[3];  // imps, mp, total
  const char* condition;
  const char* conditionHint;
  const char* conditionError;  // %1 line, %2 column, %3 message
  const char* noForm;          // %1 the count
  // The buttons.
  const char* copy;
  const char* saveCsv;
  const char* savePicture;
  const char* copyPicture;
  const char* saveCsvTitle;
  const char* savePictureTitle;
  // The status line.
  const char* starting;   // %1 library
  const char* reading;    // %1 library, %2 done, %3 total
  const char* done;       // %1 library, %2 deals
  const char* failed;     // %1 message
  // The sentence: "Of %1 %2%3, %4 %5: %6 (95%: %7–%8)."
  const char* sentence;  // %1 pairs, %2 the pairs' word, %3 the population, %4 makes, %5 the contract, %6 rate, %7 low, %8 high
  const char* sentenceEvery;  // the same without a population (%3 empty)
  const char* sentenceNone;   // no pair: %1 the population
  const char* sentenceNoneEvery;
  const char* pair;
  const char* pairs;
  const char* with;      // %1 the population's parts
  const char* listAnd;   // between the last two parts
  const char* listComma;  // between the others
  const char* where;     // %1 the clauses kept
  const char* pointsExactly;  // %1 value, %2 count
  const char* pointsBetween;  // %1 low, %2 high, %3 count
  const char* pointsAtLeast;  // %1 low, %2 count
  const char* pointsAtMost;   // %1 high, %2 count
  const char* hcpExactly;     // the same for HCP, the count after the number
  const char* hcpBetween;
  const char* hcpAtLeast;
  const char* hcpAtMost;
  const char* bothHands;  // %1 the shape
  const char* northHand;  // %1
  const char* southHand;  // %1
  const char* twoHands;   // %1 North's, %2 South's
  const char* shapeWords[7];
  const char* fitWords[8];  // %1 the length where one is given
  const char* makesOne;     // %1 the contract: one pair makes it
  const char* makeMany;     // many pairs make it
  const char* takesOne;     // %1 tricks, %2 the strain words
  const char* takeMany;
  const char* makeIn;       // %1 level or game word, %2 the strain words
  const char* strainWords[8];  // kAllContractRules order: "in their longest fit"
  const char* gameWord;
  const char* smallSlamWord;
  const char* grandSlamWord;
  const char* declaring;    // %1 North or South
  const char* few;          // %1 pairs
  const char* none;
  const char* scoreLine;    // %1 score, %2 gain, %3 low, %4 high, %5 unit, %6 the contract below
  const char* scoreOnly;    // %1 score
  const char* units[3];
  // The table and the chart.
  const char* headings[8];  // points, pairs, make, rate, interval, score, gain, gain interval
  const char* rateAxis;
  const char* valueAxis;  // %1 the count
  const char* rateSeries;
  const char* bandSeries;
  const char* rangeSeries;
  const char* pointText;  // %1 value, %2 rate, %3 low, %4 high, %5 pairs
  const char* fewRow;     // a row's tooltip
  // The picture's caption.
  const char* captionLibrary;  // %1 library, %2 deals
  const char* captionCount;    // %1 count
  const char* captionScoring;  // %1 vulnerability, %2 scoring
  const char* captionDate;     // %1 date
  const char* note;
};

// [LanguageIndex]
inline const QuestionTexts kQuestionTexts[2] = {
    {"Ask a question",
     "&Count",
     "or your own, e.g. hcp(north) + hcp(south) + 2 * aces(north)",
     "Poin&ts",
     "to",
     "any",
     "&North",
     "&South",
     {"any shape", "balanced (4333 4432 5332)", "balanced or semi-balanced (also 5422 6322)", "unbalanced",
      "a 5-card major", "a singleton or void", "a 6-card suit"},
     "&Fit",
     {"any fit", "an 8-card major fit", "a 9-card or longer major fit", "no 8-card major fit", "a 4-4 major fit",
      "a 4-4 fit", "the longest fit of exactly", "a fit of at least"},
     "cards",
     "Played &in",
     {"the best double-dummy score (the tallies' rule)", "notrump", "the longest fit",
      "an 8-card major fit, else notrump", "spades", "hearts", "diamonds", "clubs"},
     "&Declarer",
     {"as the program chooses (longer trumps, more HCP)", "North", "South"},
     "C&ontract",
     "level %1",
     "game",
     "small slam",
     "grand slam",
     "tricks or more:",
     "tricks",
     "&Vulnerability",
     {"not vulnerable", "vulnerable"},
     "Sco&ring",
     {"IMPs", "matchpoints", "total points"},
     "Condition, in dealer's &language",
     "The choices above write their parts here. Type or paste a condition of your own in dealer's input "
     "language; the pair sits North-South. Empty: every pair.",
     "Line %1, column %2: %3",
     "The range of %1 is applied beside the condition: the count has no form in dealer's language.",
     "Cop&y",
     "Save &as CSV…",
     "Save &picture…",
     "Copy pict&ure",
     "Save the table as CSV",
     "Save the chart as a picture",
     "Reading %1…",
     "Reading %1: %2 of %3 deals…",
     "%1, %2 deals.",
     "The question could not be answered: %1",
     "Of %1 %2%3, %4 %5: %6 (95%: %7–%8).",
     "Of %1 %2%3, %4 %5: %6 (95%: %7–%8).",
     "No pair%1 is in the library.",
     "No pair is in the library.",
     "pair",
     "pairs",
     " with %1",
     " and ",
     ", ",
     ", where %1",
     "%1 %2",
     "%1 %2 to %3",
     "%1 %2 or more",
     "%1 %2 or less",
     "%1 HCP",
     "%1 to %2 HCP",
     "%1 HCP or more",
     "%1 HCP or less",
     "both hands %1",
     "North %1",
     "South %1",
     "North %1 and South %2",
     {"", "balanced", "balanced or semi-balanced", "unbalanced", "with a 5-card major", "with a singleton or void",
      "with a 6-card suit"},
     {"", "an 8-card major fit", "a 9-card or longer major fit", "no 8-card major fit", "a 4-4 major fit",
      "a 4-4 fit", "a longest fit of exactly %1 cards", "a fit of %1 cards or more"},
     "makes %1",
     "make %1",
     "takes %1 or more tricks %2",
     "take %1 or more tricks %2",
     "%1 %2",
     {"in the best double-dummy strain", "in notrump", "in the longest fit", "in an 8-card major fit or notrump",
      "in spades", "in hearts", "in diamonds", "in clubs"},
     "game",
     "a small slam",
     "a grand slam",
     ", %1 declaring",
     " Only %1 pairs: too few to say much.",
     " No pair is like that.",
     "Expected score %1; bidding it gains %2 %5 a board against %6 (95%: %3 to %4).",
     "Expected score %1.",
     {"IMPs", "matchpoints", "points"},
     {"Points", "Pairs", "Make", "Make rate", "95% interval", "Expected score", "Gain", "Gain, 95% interval"},
     "Make rate (%)",
     "Value of the count (%1)",
     "make rate",
     "95% band",
     "range asked",
     "%1: makes %2% (95%: %3–%4%) of %5 pairs",
     "Fewer than 30 pairs: too few to say much.",
     "Library: %1 (%2 deals)",
     "Count: %1",
     "%1, %2",
     "Made on %1",
     "Double-dummy tricks: no bidding, no opening-lead problem, perfect play on both sides; undoubled duplicate "
     "scoring."},
    {"質問する",
     "数え方(&C)",
     "または自分の数え方. 例: hcp(north) + hcp(south) + 2 * aces(north)",
     "点数(&T)",
     "〜",
     "制限なし",
     "北(&N)",
     "南(&S)",
     {"どの形でも", "バランス (4333 4432 5332)", "バランスかセミバランス (5422 6322 も)", "アンバランス",
      "5 枚以上のメジャー", "シングルトンかボイド", "6 枚以上のスート"},
     "フィット(&F)",
     {"どのフィットでも", "8 枚以上のメジャー・フィット", "9 枚以上のメジャー・フィット", "8 枚のメジャー・フィットなし",
      "4-4 のメジャー・フィット", "4-4 のフィット", "最長のフィットがちょうど", "少なくとも次の枚数のフィット"},
     "枚",
     "ストレイン(&I)",
     {"ダブルダミーで最高点 (集計の規則)", "ノートランプ", "最長のフィット", "8 枚以上のメジャー・フィット, なければノートランプ",
      "スペード", "ハート", "ダイヤモンド", "クラブ"},
     "ディクレアラー(&D)",
     {"プログラムの規則 (長いトランプ, 多い HCP)", "北", "南"},
     "コントラクト(&O)",
     "%1 の段",
     "ゲーム",
     "スモールスラム",
     "グランドスラム",
     "トリック以上:",
     "トリック",
     "バルネラビリティ(&V)",
     {"ノンバル", "バル"},
     "スコアリング(&R)",
     {"IMP", "マッチポイント", "トータルポイント"},
     "条件, dealer の言語で(&L)",
     "上の選択がここに条件の部分を書きます. dealer の入力言語で自分の条件を入力したり貼り付けたりもできます. "
     "ペアは南北に座ります. 空なら全ペア.",
     "%1 行 %2 桁: %3",
     "%1 の範囲は条件の外で使います: この数え方は dealer の言語では書けません.",
     "コピー(&Y)",
     "CSV で保存(&A)…",
     "図を保存(&P)…",
     "図をコピー(&U)",
     "表を CSV で保存",
     "図を保存",
     "%1 を読んでいます…",
     "%1 を読んでいます: %3 ディール中 %2…",
     "%1, %2 ディール.",
     "答えられませんでした: %1",
     "%3のペア %1 %2のうち, %4 %2が%5: %6 (95%: %7–%8).",
     "ペア %1 %2%3のうち, %4 %2が%5: %6 (95%: %7–%8).",
     "%1のペアはライブラリにありません.",
     "ライブラリにペアがありません.",
     "組",
     "組",
     "%1",
     ", ",
     ", ",
     " (さらに %1)",
     "%2 %1",
     "%2 %1〜%3",
     "%2 %1 以上",
     "%2 %1 以下",
     "%1 HCP",
     "%1〜%2 HCP",
     "%1 HCP 以上",
     "%1 HCP 以下",
     "両手とも%1",
     "北が%1",
     "南が%1",
     "北が%1で南が%2",
     {"", "バランス", "バランスかセミバランス", "アンバランス", "5 枚以上のメジャーを持つ", "シングルトンかボイドを持つ",
      "6 枚以上のスートを持つ"},
     {"", "8 枚以上のメジャー・フィットあり", "9 枚以上のメジャー・フィットあり", "8 枚のメジャー・フィットなし",
      "4-4 のメジャー・フィットあり", "4-4 のフィットあり", "最長のフィットがちょうど %1 枚", "%1 枚以上のフィットあり"},
     " %1 を作ります",
     " %1 を作ります",
     "%2 %1 トリック以上取ります",
     "%2 %1 トリック以上取ります",
     "%2%1",
     {"ダブルダミーで最高点のストレインで", "ノートランプで", "最長のフィットで", "8 枚以上のメジャー・フィットかノートランプで",
      "スペードで", "ハートで", "ダイヤモンドで", "クラブで"},
     "ゲーム",
     "スモールスラム",
     "グランドスラム",
     " (%1がディクレアラー)",
     " %1 組しかなく, 確かなことは言えません.",
     " そのようなペアはありません.",
     "期待スコア %1. ビッドすると %6 と比べて 1 ボードあたり %2 %5 の利得 (95%: %3〜%4).",
     "期待スコア %1.",
     {"IMP", "マッチポイント", "点"},
     {"点数", "ペア", "成功", "成功率", "95% 区間", "期待スコア", "利得", "利得の 95% 区間"},
     "成功率 (%)",
     "数え方の値 (%1)",
     "成功率",
     "95% の帯",
     "質問の範囲",
     "%1: %5 組中 %2% で成功 (95%: %3–%4%)",
     "30 組未満: 確かなことは言えません.",
     "ライブラリ: %1 (%2 ディール)",
     "数え方: %1",
     "%1, %2",
     "作成日 %1",
     "ダブルダミーのトリック数: ビッドもオープニングリードの問題もなく, 双方が完全にプレイします. ダブルなしの"
     "デュプリケートのスコアです."},
};

}  // namespace kestro::ui
