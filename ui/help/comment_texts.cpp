/*
 * Holds the comment and help texts as constant UTF-8 tables and turns them into Qt strings on
 * request. A comment is looked up by topic and then language, a help page by language and then
 * page number. CommentText builds on CommentParagraphs and only adds the line breaks, while
 * HelpPageText stands alone with its own pair of tables. The tables are never changed, so the
 * functions share no mutable state and can be called in any order.
 */
#include "ui/help/comment_texts.h"

#include <initializer_list>
#include <span>

namespace kestro::ui {

namespace {

// Each entry is one paragraph; the adjacent pieces of a paragraph join with nothing in
// between, so they keep the blanks at their ends.

constexpr const char* kTableEnglish[] = {
    "  A few comments are in order on this table.",
    "   In this work, each of 717,102 deals gives two pieces of data "
        "(from N-S and W-E). "
        " Both sides will bid on denominations with highest "
        "score among NT and the four suits. ",
    "   From those data, hands are counted according to the tricks available "
        "and the Pts. ",
    "   For example, the top row shows the number of hands "
        " which will take just 11 tricks (never more nor less) on a suit.",
    "   Thus, it will be of interest to Bridge players to see "
        "where maximum takes place in each row.",
    "   The scanning requires considerable amount of time because of the "
        "huge number of deals.  If you hide this window, the software "
        "will be free from the task of showing intermediate results.",
};

// Six paragraphs, as in the English table, though nothing needs the counts to match. The text is
// decoded with fromUtf8, so the literals have to reach the program as UTF-8 or the Japanese would
// come out garbled.
constexpr const char* kTableJapanese[] = {
    "　 この集計表について説明します。",
    "   集計は，717,102 個の各ディールで，N-S ペアと E-W ペア の２つのハンドに"
        "ついて行われます。どちらの側についても，スコアが最大のコントラクト種別"
        "を採用します。",
    "   これらの 2 通りから得られる 『トリック数，点数，NT またはスート』 の"
        "組み合わせ毎にハンドの個数を一つづつカウントして，累積集計します。",
    "   たとえば，この表のトップの行では，スートのコントラクトで "
        "ジャスト 11 トリック (11 未満も 11 超過もどちらも含まず) を取るハンドの個数を"
        "数えています。",
    "   したがって，この表では，各行について，どこでハンド個数が"
        "最大になるかが見どころです (ただし，グラフ [補足] から分かるように，"
        " HCP が 25 を越えるあたりから，ハンドの出現確率そのものが急激に下がることも"
        "要注意です)。",
    "   なお，ディールの個数が大きいので，"
        "作業には かなりの時間を要します。この集計表の画面を隠せば，ソフトウェアが"
        "中間結果を表示する手間から解放されるので，いくらか速くなるかもしれません。",
};

// The examples in the text, such as 9 tricks and the code (DL), are fixed words: nothing fills
// them in from the options chosen, so the same paragraphs appear whatever is switched on.
constexpr const char* kProbabilityGraphEnglish[] = {
    "   A few comments are in order on the graph.",
    "The success probability starts with 0% at 0 pts "
        " and ends with 100% at 40pts.",
    "   The probability is defined as the fraction of "
        "deals taking, say, 9 or more (in the first curve) tricks with "
        " the specified points among all the deals with the same pts. ",
    "    You will be interested in where each curve "
        "reachs the 50% line (and how steeply).",
    "    The options you have selected will appear encoded like (DL), "
        " when you have switched ON both dummy and length points.",
};

// Nine paragraphs against five in English. The formula for the points is a paragraph of its own in
// the middle of a sentence, so the entry before it, the formula and the short entry after it must
// stay together in this order.
constexpr const char* kProbabilityGraphJapanese[] = {
    "   このグラフについて説明します。",
    "　成功確率の曲線は どれも，0 点での 0% から始まり，"
        "40 点で 100% に達します。",
    "　 この確率は，たとえば 最初のグラフの場合，スートコントラクトで，指定された点数を"
        "持つ全ハンドのうち， 9 トリック 《以上》 を取るハンドの個数の"
        "割合として求められます (ただし，ダミー点など考慮した場合には，"
        "グラフ [補足] の出現確率で補正を加えます)。",
    "　 ここで注目すべきは，各曲線がどこで 確率 50% に達するか，"
        "また，そのとき，曲線の傾きが どの程度急であるか ―― "
        "ということです。",
    "   ここでの 「点数」とは，全てのオプションを OFF"
        " にした場合には，HCP そのものです。そこへ，たとえばダミー点を ON に"
        "にすると，",
    "      「点数」＝ HCP +　「ダミー点」",
    "となります。",
    "   なお，オプションの異なるグラフ画面には，異なるキャプションが"
        "与えられており，ソフトウェアが識別可能なので，"
        "前のグラフ画面を閉じずに，並べて見ることができます。",
    "   ダミー点などの選択は (D) のようにコード化して表示されます。",
};

// The figures are typed in, not computed. The number of deals, 717,102, also stands in the table
// comment and in the Japanese texts, and is repeated here in rounded form, so a change of the deal
// set means editing each of these places.
constexpr const char* kHcpGraphEnglish[] = {
    "   The graphs in this figure show frequencies of hands "
        "with various HCPs in combined two hands. ",
    "   When we pick up 26 out of 52 cards, the combinations "
        "amount to C(52,26) = 495,918,532,948,104 (500 trillions). "
        "The black circles stand for the theoretical frequencies "
        "as expected from the 500 trillion deals.",
    "   We are here using 717,102 deals (about a half million)"
        " provided by Ginsberg, "
        "which is a billion times less than a half quadrillion. "
        "The bar graph shows the actual result obtained from the "
        "717 thousand deals.",
    "   Please note that the graphs never depend on options "
        "like Dummy points.  The abscissa simply means the HCPs "
        " in combined two hands.",
    "   The curves should be symmetric arount HCP = 20. "
        "However, if  you observe carefully, you will find "
        " that the symmetry is a bit broken in the bar graph.",
    "   Nevertheless, the result obtained from random 717 thousand deals "
        "so nicely agrees with theory that it is considered to "
        "substantiate statistical analysis based on Ginsberg's "
        "double-dummy library.",
    "  [NB] This theoretical curve is used in correctly "
        "evaluating success probabilities, when the Points "
        "deviate from HCP owing to Dummy points etc.",
};

// Nine paragraphs against seven in English: the sentence on the number of combinations runs over
// two entries, and the empty entry puts a blank line before the closing note.
constexpr const char* kHcpGraphJapanese[] = {
    "   このグラフは，トリック数を問題にせずに，"
        "ハンドの頻度を HCP だけにより分類･表示します。",
    "   52 枚のカードから 26 枚を取り出す組み合わせは，",
    "495,9185,3294,8104 (495京)通りあり，これを HCP によって"
        "分類したのが，黒丸の理論値です。",
    "   他方，ここでは それより 10 億倍少ない 71,7102 (71万) の"
        "ディールについて調べたので，"
        "71 万程度のサンプルで，理論値とどのくらい合うかを比較します。"
        "この図の棒グラフが，その結果です。",
    "   なお，このグラフは，オプションに依存しません。横軸は"
        "純粋に HCP の値であり，ダミー点などの補正を含みません。",
    "   この図は，HCP = 20 に関して左右対称ですが，ここでは"
        "ハンドとして W-E ペアのものだけを数えたので，注意深く見ると，"
        "棒グラフの対称性がほんの少し破れていることに気づきます。",
    "   ただし，全体としては非常によく合っているので，"
        "この ダブルダミー･ライブラリを"
        "使って行う解析は 十分意味があると考えられます。",
    "",  // an empty paragraph
    "  [注] この理論曲線は，ダミー点などのために 「点数」 が"
        " HCP からずれたとき，成功確率を正しく評価するために使われる。",
};

// The spans only view the arrays above, which have static storage and so outlive every use. Each
// span carries its own length, which lets the two languages differ in their number of paragraphs.
struct CommentSource {
  std::span<const char* const> english;
  std::span<const char* const> japanese;
};

// By CommentTopic.
constexpr CommentSource kComments[3] = {
    {kTableEnglish, kTableJapanese},
    {kProbabilityGraphEnglish, kProbabilityGraphJapanese},
    {kHcpGraphEnglish, kHcpGraphJapanese},
};

// The label list does not own its strings' array. That array lives as long as the table only
// because the rows are aggregate-initialized in place; filling the member through a constructor
// would leave it dangling.
struct HelpSource {
  const char* caption;
  double captionPointSize;
  std::initializer_list<const char*> labels;  // "" is a separator line
};

// A row's position is its page number less one, so reordering rows renumbers the pages. The array
// size rejects a surplus row at compile time, but a missing one would silently become a page with
// no caption and no labels.
const HelpSource kHelpEnglish[kHelpPageCount] = {
    {"Dummy Points", 12,
     {"With four or more trumps:", "Add 5 pts for a void,", "Add 3 pts for a singleton,",
      "Add 1 pt for a doubleton.", "", "With three trumps:", "Add 3 pts for a void,",
      "Add 2 pts for a singleton,", "Add 1 pt for a doubleton."}},
    {"Length Points", 12,
     {"Each five-card suit counts 1 pt,", "Each six-card suit counts 2 pts,",
      "Each seven-card suit counts 3 pts.", "",
      "   In Notrump contracts, Length points are counted only in the dummy's hand."}},
    {"Downgrade Singleton Honors", 12,
     {"Singleton King  2pts,", "Singleton Queen  1pt,", "Singleton Jack 0pt."}},
    {"Dubious Doubleton Honors", 12, {"KQ doubleton  4 pts,", "KJ doubleton  3 pts,", "QJ doubleton  2 pts."}},
    {"Four Aces", 12, {"Add 1 pt holding 4 Aces."}},
    {"Aceless Hand", 12, {"Deduct 1pt for Aceless hands."}},
    {"Limit Declarer's HandPattern", 12,
     {" This option requires the Declarer to have ", "a Balanced hand in Notrump contracts,",
      "an Unbalanced hand in Suit contracts."}},
};

// The rows must follow the same page order as the English ones, since one index serves both
// tables. Labels may differ in number: page 2 has nine here and five in English, separators
// included. The caption size also belongs to the row, as on page 3 with 11.25 points instead of
// 12.
const HelpSource kHelpJapanese[kHelpPageCount] = {
    {"ダミー点", 12,
     {"切り札 4 枚以上のとき:", "ボイドに 5 点を加える,", "シングルトンに 3 点を加える.",
      "ダブルトンに 1 点を加える.", "", "切り札 3 枚のとき:", "ボイドに 3 点を加える.",
      "シングルトンに 2 点を加える,", "ダブルトンに 1 点を加える."}},
    {"長さ点 (Long Suit Points, Length Points)", 12,
     {"5 枚のスート毎に 1 点", "6 枚のスート毎に 2 点", "7 枚のスート毎に 3 点", "",
      "   ノートランプ･コントラクトの場合，",
      "ダミーについてだけ"
      "\u3000"
      "長さ点を数える。",
      "", "スート･コントラクトの場合，", "ディクレアラーについてだけ数える。"}},
    {"絵札のシングルトンを低く見積もる.", 11.25,
     {"King のシングルトンは 2 点,", "Queen のシングルトンは 1 点,", "Jack のシングルトンは 0 点."}},
    {"絵札のダブルトン", 12, {"KQ ダブルトンを 4 点と数える,", "KJ ダブルトンを 3 点を数える,", "QJ ダブルトンを 2 点と数える."}},
    {"Ace 4 枚", 12, {"Ace 4 枚がひとりの手に.", "あれば，1 点を加える."}},
    {"Ace なしのハンド", 12, {"Ace が 1 枚もなければ，1 点差し引く.。"}},
    {"ディクレアラーの手の型", 12,
     {"このオプションは，ディクレアラーの手の型を次のように限定します。",
      "ノートランプのコントラクトでは，三種類のバランスハンドに限定。",
      "スートのコントラクトでは，アンバランスハンドに限定 (すなわち，シングルトンまたはボイドを持つ)。"}},
};

}  // namespace

QStringList CommentParagraphs(CommentTopic topic, Language language) {
  // The topic's value is used as an index without a check, so the enumerators must run from 0 to 2
  // in the order of the rows of kComments, and a new topic needs a row there.
  const CommentSource& source = kComments[static_cast<int>(topic)];
  QStringList paragraphs;
  // Any language other than Japanese gets the English text. Empty entries are kept, because they
  // are blank lines in the comment.
  for (const char* paragraph : language == Language::kJapanese ? source.japanese : source.english)
    paragraphs << QString::fromUtf8(paragraph);
  return paragraphs;
}

// The separator goes only between paragraphs, so nine paragraphs get eight breaks, and an empty
// one leaves two breaks in a row, seen as a blank line. CommentWindow replaces exactly this pair
// of characters with a single line feed, so a different separator here must be changed there too.
QString CommentText(CommentTopic topic, Language language) {
  return CommentParagraphs(topic, language).join(QStringLiteral("\r\n"));
}

HelpPage HelpPageText(int page, Language language) {
  // Pages count from 1, so 0 and 8 are both turned away here, before the subtraction below could
  // index outside the table. The caller then gets a default page: no caption, 12 points, no
  // labels.
  if (page < 1 || page > kHelpPageCount) return {};
  const HelpSource& source = (language == Language::kJapanese ? kHelpJapanese : kHelpEnglish)[page - 1];
  HelpPage result;
  result.caption = QString::fromUtf8(source.caption);
  result.captionPointSize = source.captionPointSize;
  // An empty label has to pass through as an empty string, since its place in the list tells the
  // caller where the separator line goes.
  for (const char* label : source.labels) result.labels << QString::fromUtf8(label);
  return result;
}

}  // namespace kestro::ui
