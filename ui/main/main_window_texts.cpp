/*
 * Holds the wording of the main window in English and Japanese, and the row captions of its table.
 * Both functions build their strings anew on a call and keep no state.
 */
#include "ui/main/main_window_texts.h"
#include "base/interface_language.h"

namespace kestro::ui {

InEachLanguage<MainWindowCaptions> MainWindowTexts() {
  InEachLanguage<MainWindowCaptions> captions;
  // The braces fill MainWindowCaptions by position, and the fields after the titles are plain
  // QStrings, so two swapped lines still compile and show the wrong caption. The two "View Graph
  // for " entries end in a space because the option code follows them.
  captions.english = {{QStringLiteral("Dummy Points"), QStringLiteral("Long Suit Points"),
                       QStringLiteral("Singleton Honors"), QStringLiteral("Doubleton Honors"),
                       QStringLiteral("Four Aces"), QStringLiteral("Aceless Hands"),
                       QStringLiteral("Limit Declarer's Hand")},
                      QStringLiteral("Start"),
                      QStringLiteral("END"),
                      QStringLiteral("Deals to be Scanned"),
                      QStringLiteral("Show Table"),
                      QStringLiteral("Additional Graph"),
                      QStringLiteral("View Graph for "),
                      QStringLiteral("View Graph for "),
                      QStringLiteral("View Graph"),
                      QStringLiteral("English")};
  captions.japanese = {{QStringLiteral("ダミー点"), QStringLiteral("長さ点"), QStringLiteral("絵札シングルトン"),
                        QStringLiteral("絵札のダブルトン"), QStringLiteral("エース 4 枚"),
                        QStringLiteral("エース無しの手"), QStringLiteral("デクのハンドを限定する")},
                       QStringLiteral("開 始"),
                       QStringLiteral("終了"),
                       QStringLiteral("調べるハンドの個数"),
                       QStringLiteral("表を見る"),
                       QStringLiteral("グラフ [補足]"),
                       QStringLiteral("グラフを見る "),
                       QStringLiteral("グラフを描く "),
                       QStringLiteral("グラフを描く"),
                       QStringLiteral("Japanese")};
  return captions;
}

std::array<QString, kTableRows> TableRowCaptions() {
  // The order is the order of the table's rows. The doubled space before 8 and 9 gives them the
  // width of 10 and 11.
  return {QStringLiteral("NT  8 tricks"), QStringLiteral("NT  9 tricks"), QStringLiteral("Suit  9 tricks"),
          QStringLiteral("Suit 10 tricks"), QStringLiteral("Suit 11 tricks")};
}

}  // namespace kestro::ui
