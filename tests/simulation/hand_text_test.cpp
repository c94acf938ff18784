// A hand as a player types or pastes it into the window: the usual ways of writing one,
// a part of one, and what is refused.

#include "simulation/hand_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kestro::simulation {
namespace {

using Problem = HandTextResult::Problem;

// Writes the seat's cards as spades, hearts, diamonds and clubs with a dot between suits, ranks
// from the ace down. A void leaves nothing between its dots, so a seat without cards gives "..."
// and the result can be compared as plain text.
std::string SeatCards(const Predeal& predeal, int seat) {
  std::string text;
  for (int suit = 0; suit < kSuits; ++suit) {
    if (suit > 0) text += '.';
    for (int rank = 0; rank < 13; ++rank)
      if (predeal.holders[CardIndex(suit, rank)] == seat) text += kRankLetters[rank];
  }
  return text;
}

TEST(HandText, ReadsTheWaysPlayersWriteAHand) {
  struct Case {
    const char* text;
    bool whole;
    const char* cards;
  };
  // Without suit letters the order is spades, hearts, diamonds, clubs; with letters or symbols the
  // suits may come in any order. "10" reads as the ten, a dash or an empty place between dots is a
  // void, and a part of a hand may be empty.
  const Case cases[] = {
      {"AQ542 KJ87 32 AK", true, "AQ542.KJ87.32.AK"},
      {"AQ542.KJ87.32.AK", true, "AQ542.KJ87.32.AK"},
      {"aq542, kj87, 32, ak", true, "AQ542.KJ87.32.AK"},
      {"SAQ542 HKJ87 D32 CAK", true, "AQ542.KJ87.32.AK"},
      {"S:AQ542, H:KJ87, D:32, C:AK", true, "AQ542.KJ87.32.AK"},
      {"\u2660AQ542 \u2665KJ87 \u26663 2 \u2663AK", true, "AQ542.KJ87.32.AK"},
      {"CAK D32 SAQ542 HKJ87", true, "AQ542.KJ87.32.AK"},
      {"AKQJ1098 - 5432 32", true, "AKQJT98..5432.32"},
      {"AKQJT98..5432.32", true, "AKQJT98..5432.32"},
      {"SKQ HA", false, "KQ.A.."},
      {"", false, "..."},
  };
  for (const Case& c : cases) {
    Predeal predeal;
    const HandTextResult result = AddHandText(c.text, kSouth, c.whole, predeal);
    EXPECT_EQ(result.problem, Problem::kNone) << c.text;
    EXPECT_EQ(SeatCards(predeal, kSouth), c.cards) << c.text;
  }
}

// North already holds the two of clubs, which gives the case of a card at another seat something
// to collide with.
TEST(HandText, RefusesWhatIsNoHandAndLeavesThePredealAsItWas) {
  Predeal partner;
  ASSERT_EQ(AddHandText("C2", kNorth, false, partner).problem, Problem::kNone);
  struct Case {
    const char* text;
    bool whole;
    Problem problem;
    // Counted from 0 in the text. In "AQ542 KJ87 3X AK" the X stands at 12; where something is
    // lacking or the hand is too long, it is the text's length, as 13 for "AQ542 KJ87 32".
    int place;
  };
  const Case cases[] = {
      {"AQ542 KJ87 32 AK 5", true, Problem::kNotFourSuits, 17},
      {"AQ542 KJ87 32", true, Problem::kNotFourSuits, 13},
      {"AQ542 KJ87 3X AK", true, Problem::kNotACard, 12},
      {"AQ542 KJ87 33 AK", true, Problem::kCardTwice, 12},
      {"SKQ HA SK", false, Problem::kCardTwice, 8},
      {"SAK C2", false, Problem::kOtherSeats, 5},
      {"AQ542 KJ87 32 A", true, Problem::kNotWhole, 15},
      {"SAKQJT98765432 HA", false, Problem::kTooManyCards, 17},
  };
  for (const Case& c : cases) {
    // Each case starts from a new copy, so that a change left by one refusal can't show up in the
    // next.
    Predeal predeal = partner;
    const HandTextResult result = AddHandText(c.text, kSouth, c.whole, predeal);
    EXPECT_EQ(result.problem, c.problem) << c.text;
    EXPECT_EQ(result.place, c.place) << c.text;
    EXPECT_EQ(predeal, partner) << c.text;
  }
  Predeal predeal = partner;
  // A refusal also names the card: suit 3 is clubs and rank 12 the two, as ranks count down from
  // the ace at 0.
  EXPECT_EQ(AddHandText("C2", kSouth, false, predeal).card, CardIndex(3, 12));
}

}  // namespace
}  // namespace kestro::simulation
