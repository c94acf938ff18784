// The values of PBN's deal and trick tags: the Deal tag's hands, the DoubleDummyTricks
// digits and the OptimumResultTable's rows read into a deal's cards and tricks, and a
// board written with all three (see pbn_form.h for the form).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "library/record_writer.h"
#include "library/trick_request.h"

namespace kestro {

// Parses a Deal tag's value into card holders. Returns nullptr or the reason it gives
// no whole deal.
const char* ParsePbnDeal(std::string_view value, CardHolders& cards);

// The Deal tag's value of a whole deal, North's hand first: "N:AK73.Q2.JT94.K85 ...".
std::string PbnDealText(const CardHolders& cards);
// One seat's cards in one suit, the highest first ("AQT4"; empty for a void).
std::string HoldingText(const CardHolders& cards, int seat, int suit);

// Appends one board, numbered boardNumber (dealer and vulnerability by the usual
// rotation), with its Deal, DoubleDummyTricks and OptimumResultTable, CR LF line ends
// and the empty line that ends the game. With only some counts known, the table holds
// their rows and DoubleDummyTricks is left out.
void AppendPbnBoard(std::string& out, int64_t boardNumber, const CardHolders& cards, const TrickTable& table,
                    const TrickRequest& known = TrickRequest::Every());

// The lines a written PBN file starts with.
inline constexpr std::string_view kPbnFileHeader = "% PBN 2.1\r\n% Double-dummy deal library\r\n\r\n";

namespace pbn {

// Blanks within a line. A line ends at LF, CR LF or a CR alone (all three are PBN).
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
inline bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The text without the blanks at either end.
inline std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A seat by its letter W, N, E or S (either case); -1 for anything else.
int SeatOfLetter(char c);

// A tag value or quoted token with its escapes undone: \" is a quote, \\ a backslash.
std::string Unescaped(std::string_view text);

// DoubleDummyTricks: declarers North, South, East, West, each notrump, spades, hearts,
// diamonds, clubs, a hexadecimal digit each. Returns nullptr or the reason it is refused.
const char* ParseDoubleDummyTricks(std::string_view value, TrickTable& table);

// The OptimumResultTable section: the tag's value (its columns, "Declarer;Denomination\2R;
// Result\2R") and the tokens of its rows; overflow when the rows held more tokens than
// were kept. The rows given go into table and known: a table of some rows is no
// error. Returns nullptr or the reason it is refused.
const char* ParseOptimumResultTable(std::string_view columnsValue, const std::string_view* tokens, int tokenCount,
                                    bool overflow, TrickTable& table, TrickRequest& known);

}  // namespace pbn
}  // namespace kestro
