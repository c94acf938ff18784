// Every count the program knows of the hands a player held: for each hand its HCP, the
// named evaluations (Fifths, BUM-RAP, Controls, Zar, the losing-trick counts,
// Kaplan-Rubens), its shape and class, and the parts of the point-count options that one
// hand has; for a pair the same counts of the two hands together, its fits, the suits it
// stops, the option parts and pattern limit of the contracts it would play (notrump,
// and its longest fit), the option combinations asked for and the user's own counts.
// The counts are the ones the passes use (named_counts.h, evaluation/options.h, the
// language), so a hand counts here as it counts in the library.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/counts/count_id.h"
#include "analysis/counts/named_counts.h"
#include "analysis/counts/user_count.h"
#include "analysis/hands/pair_lookup.h"
#include "evaluation/hand_shape.h"
#include "evaluation/options.h"
#include "library/deal.h"
#include "library/hand_text.h"
#include "library/record_writer.h"

namespace kestro {

// A deal of the cards given: each seat that holds a card of `cards` gets its cards, the
// others share the rest so that every seat has 13, and no tricks are known. The hands
// of the seats given are as given; every count of them is right, whatever the rest.
// The seats given must hold 13 cards each.
Deal DealOfGivenHands(const CardHolders& cards);

// Whether a suit is stopped for notrump by a hand of this holding: the ace, the king
// with one card more, the queen with two, or the jack with three.
bool StopsSuit(uint16_t ranks, int length);

struct HandCount {
  int seat = kSouth;
  HandCards cards;
  std::array<int, kNamedCounts> named{};  // NamedHandValue, in each count's units ([NamedCount])
  ShapeClass shape = ShapeClass::kBalanced;
  std::array<int, kSuits> pattern{};  // the lengths, longest first
  bool fiveCardMajor = false, singletonOrVoid = false, sixCardSuit = false;
  int lengthPoints = 0;  // one point a card past four in each suit
  bool singletonHonour = false, doubletonHonour = false, fourAces = false, aceless = false;
  std::array<bool, kSuits> stops{};

  int Hcp() const { return named[static_cast<int>(NamedCount::kHcp)]; }
};

// The option parts of one contract of the pair (evaluation/options.h): dummy points and
// length points as the contract counts them, the four honour and ace parts, the
// pattern limit.
struct ContractParts {
  int denomination = kNotrump;
  int declarer = 0, dummy = 0;  // seats
  CorrectionParts parts;
  PatternCheck pattern = kPatternFails;
};

// An option combination asked for, in both contracts: HCP plus the correction of the
// options on; absent where option U leaves the hand out.
struct CombinationValue {
  std::string name;  // "(DL)"
  OptionSet options;
  std::optional<int> notrump, suit;
};

// A count of the user's own, with the pair turned to sit North-South and the contract
// it would play (its major fit of eight, else notrump) as declarer and dummy.
struct UserCountValue {
  std::string name;
  std::optional<double> value;  // absent when the expression faulted
  std::string fault;            // what went wrong, as the tools print it
};

struct PairCount {
  int pair = 1;  // 0 West-East, 1 North-South
  std::array<int, kNamedCounts> named{};  // NamedPairValue ([NamedCount])
  Fit longest, major;
  bool fourFour = false, fourFourMajor = false;
  std::array<bool, kSuits> stops{};  // by either hand
  ContractParts notrump, suit;       // notrump, and the longest fit
  std::vector<CombinationValue> combinations;
  std::vector<UserCountValue> user;

  int Hcp() const { return named[static_cast<int>(NamedCount::kHcp)]; }
};

HandCount CountHand(const Deal& deal, int seat);
// The pair of `pair` in a deal (both its hands given), with the combinations and the
// user's counts asked for.
PairCount CountPair(const Deal& deal, int pair, const std::vector<OptionSet>& combinations,
                    const std::vector<UserCount>& user);

// The hands given among the card holders (seats of 13 cards): the seats, the pairs
// both of whose hands are given (North-South first), and the hands whose partner's is
// not.
struct GivenHands {
  std::vector<int> seats;
  std::vector<int> pairs;
  std::vector<int> loneHands;
  bool Whole() const { return seats.size() == kSeats; }
};
GivenHands GivenHandsOf(const CardHolders& cards);
// What the library is asked of them: a description of each pair given, then of each
// lone hand, by the count (its fine steps within half a point).
std::vector<PairDescription> DescribeGivenHands(const Deal& deal, const GivenHands& given, NamedCount count);

// "4-4-3-2" from a pattern, longest first.
std::string PatternText(const std::array<int, kSuits>& pattern);

}  // namespace kestro
