// Hands as a player types or pastes them, read into the cards of their seats:
//   one hand   the four suits spades first, apart by dots ("AKQ2.J4.KT93.A82", a void
//              empty or "-"), or each suit after its letter in any order, with or
//              without blanks and commas ("SAKQ2, HJ4, DKT93, CA82", "SAKQ2HJ4DKT93CA82",
//              a void as "S-" or left out);
//   a deal     PBN's form of a deal, "N:AKQ2.J4.KT93.A82 - JT98.AKQ3.A84.K3 -": a seat
//              letter and ':', then the hands in clockwise order, "-" for a hand not
//              given.
// The ranks are A K Q J T 9 .. 2 in either case, and 10 for the ten. A problem is told
// in one sentence with its place, the character of the text it is found at.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "library/record_writer.h"

namespace kestro {

// A card that no seat holds, in card holders of hands given in part.
constexpr uint8_t kNoSeat = 0xFF;

struct HandTextProblem {
  std::string reason;  // "'X' is not a card", "the ace of spades is given twice", ...
  size_t place = 0;    // 0-based: the character of the text
};

// "the ace of spades", "the ten of clubs".
std::string CardName(int card);

// Adds one hand of 13 cards to the seat. A card another seat (or this text) holds
// already is refused; on a problem the holders are left as they were.
std::optional<HandTextProblem> AddHandText(std::string_view text, int seat, CardHolders& cards);

// Whether the text is a deal in PBN's form (a seat letter and ':' first).
bool IsPbnDealText(std::string_view text);
// The hands of a PBN deal, each of 13 cards or "-"; at least one must be given.
std::optional<HandTextProblem> AddPbnDealText(std::string_view text, CardHolders& cards);

// The hand of a seat in dealer's notation, "SAKQ2, HJ4, DKT93, CA82" ("S-" for a void).
std::string DealerHandText(const CardHolders& cards, int seat);

}  // namespace kestro
