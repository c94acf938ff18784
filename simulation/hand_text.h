// A hand as a player types or pastes it, read into the cards of a seat of a predeal:
// the four suits in the order spades, hearts, diamonds, clubs, apart by blanks or
// commas ("AQ542 KJ87 32 AK", a void "-") or by dots ("AQ542.KJ87.32.AK", a void
// empty); or each suit after its letter or symbol, in any order and as many as it has
// ("SAQ542 HKJ87 D32 CAK", "S:AQ542, H:KJ87", "♠AQ542 ♥KJ87 ♦32 ♣AK", a part of a hand
// such as "SKQ HA"). The ranks are A K Q J T 9 .. 2, in either case; 10 is the ten.
#pragma once

#include <string_view>

#include "library/random_deal.h"

namespace kestro::simulation {

struct HandTextResult {
  enum class Problem {
    kNone,
    kNotACard,     // at `place`: no suit, rank or separator
    kNotFourSuits, // without suit letters, the text holds other than four suits
    kCardTwice,    // `card` is given twice in the text
    kOtherSeats,   // `card` is predealt to another seat already
    kTooManyCards, // more than 13 cards for the seat
    kNotWhole,     // a whole hand was asked for and `cards` were given
  };
  Problem problem = Problem::kNone;
  int place = 0;  // a byte offset into the text
  int card = -1;  // CardIndex(suit, rank)
  int cards = 0;  // cards given
};

// Adds the cards of the text to the seat. whole: exactly 13 must be given. On a problem
// the predeal is left as it was.
HandTextResult AddHandText(std::string_view text, int seat, bool whole, Predeal& predeal);

}  // namespace kestro::simulation
