/*
 * Turns typed or pasted hand notation into an array that says which seat holds each card, and
 * writes a seat's cards back as text. A single hand is read in full first, then placed on a copy
 * of the holders, and the copy replaces the caller's array once the 13 cards have passed. A whole
 * deal is cut at blanks into hands that go through the same single-hand reader on a copy of its
 * own, so a refused text changes nothing.
 */
#include "library/hand_text.h"

#include <cctype>
#include <vector>

namespace kestro {
namespace {

constexpr const char* kSuitNames[kSuits] = {"spades", "hearts", "diamonds", "clubs"};
constexpr const char* kRankNames[13] = {"ace",  "king", "queen", "jack", "ten", "nine", "eight",
                                        "seven", "six",  "five",  "four", "three", "two"};
constexpr std::string_view kSuitLetters = "SHDC";

int RankOf(char c) {
  // std::toupper is undefined for a negative char, so the byte goes through unsigned char first.
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (int rank = 0; rank < 13; ++rank)
    if (kRankLetters[rank] == upper) return rank;
  return -1;
}

int SuitOf(char c) {
  const size_t at = kSuitLetters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A card with the index of its first character, kept so that a duplicate found after the reading
// can still be pointed at.
struct PlacedCard {
  int card;
  size_t place;
};

HandTextProblem Problem(std::string reason, size_t place) { return HandTextProblem{std::move(reason), place}; }

std::string Quoted(char c) {
  if (std::isprint(static_cast<unsigned char>(c))) return std::string("'") + c + "'";
  return "a character that is no card";
}

}  // namespace

// Cards are numbered suit by suit, 13 to a suit: 17 is 17 / 13 = 1, hearts, and 17 % 13 = 4, the
// ten. The number must be 0 to 51, since the tables are indexed unchecked.
std::string CardName(int card) {
  return std::string("the ") + kRankNames[card % 13] + " of " + kSuitNames[card / 13];
}

std::optional<HandTextProblem> AddHandText(std::string_view text, int seat, CardHolders& cards) {
  std::vector<PlacedCard> read;
  // With a suit letter before the first rank, every suit follows its letter; otherwise
  // the four suits come in order, apart by dots.
  size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) ++first;
  const bool lettered = first < text.size() && SuitOf(text[first]) >= 0;
  // The -1 is gone before any rank is read, because the first non-blank character of a lettered
  // text is itself a suit letter.
  int suit = lettered ? -1 : 0;
  bool lastWasSuitLetter = false;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (IsBlank(c) || c == ',') continue;
    if (lettered) {
      // A suit letter; or a rank, but "D" etc. are no ranks, so a letter that is a suit
      // is always one.
      if (const int named = SuitOf(c); named >= 0) {
        suit = named;
        lastWasSuitLetter = true;
        continue;
      }
      if (c == '-' && lastWasSuitLetter) continue;  // "S-": a void
    } else {
      if (c == '.') {
        if (++suit > 3) return Problem("the hand has more than four suits", at);
        continue;
      }
      if (c == '-') continue;  // a void written as "-"
    }
    // From here the character counts as a rank, so in a lettered hand a '-' is refused until
    // another suit letter comes.
    lastWasSuitLetter = false;
    int rank = RankOf(c);
    size_t width = 1;
    // "10" gives index 4, the ten. Width 2 makes the loop step over the '0', which is no rank of
    // its own.
    if (c == '1' && at + 1 < text.size() && text[at + 1] == '0') rank = 4, width = 2;
    if (rank < 0) {
      if (SuitOf(c) >= 0) return Problem("'" + std::string(1, c) + "' names a suit among the ranks of a hand written without suit letters", at);
      return Problem(Quoted(c) + " is not a card: the ranks are A K Q J T (or 10) 9 8 7 6 5 4 3 2", at);
    }
    read.push_back({CardIndex(suit, rank), at});
    at += width - 1;
  }
  // Three dots bring suit to 3. "AKQ2.J4" ends at 1, and the message says 2 suits.
  if (!lettered && suit != 3)
    return Problem("the hand has " + std::to_string(suit + 1) + (suit == 0 ? " suit" : " suits") +
                       ", not four apart by dots (or write each suit after its letter: SAKQ2 HJ4 ...)",
                   text.size());
  CardHolders added = cards;
  for (const PlacedCard& card : read) {
    uint8_t& holder = added[static_cast<size_t>(card.card)];
    // Cards placed earlier in this loop carry the seat too, so a repeat within the text and a card
    // the seat held before the call both end here.
    if (holder == seat) return Problem(CardName(card.card) + " is given twice", card.place);
    if (holder != kNoSeat) return Problem(CardName(card.card) + " is in another hand already", card.place);
    holder = static_cast<uint8_t>(seat);
  }
  // Counted last, so 14 cards with one given twice are reported as the duplicate and not as a
  // wrong total.
  if (read.size() != 13)
    return Problem("the hand holds " + std::to_string(read.size()) + (read.size() == 1 ? " card" : " cards") +
                       ", not 13",
                   text.size());
  cards = added;
  return std::nullopt;
}

bool IsPbnDealText(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at + 1 >= text.size() || text[at + 1] != ':') return false;
  const char seat = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
  return seat == 'N' || seat == 'E' || seat == 'S' || seat == 'W';
}

std::optional<HandTextProblem> AddPbnDealText(std::string_view text, CardHolders& cards) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  if (!IsPbnDealText(text)) return Problem("a PBN deal starts with a seat letter N, E, S or W and ':'", at);
  static constexpr std::string_view kSeatLetters = "WNES";
  // The position in "WNES" is the seat number, W 0 to S 3. The search cannot miss, because
  // IsPbnDealText has accepted the letter.
  int seat = static_cast<int>(kSeatLetters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])))));
  at += 2;
  CardHolders added = cards;
  int hands = 0, given = 0;
  while (true) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at >= text.size()) break;
    size_t end = at;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    if (hands == kSeats) return Problem("the deal has more than four hands", at);
    const std::string_view hand = text.substr(at, end - at);
    if (hand != "-") {
      if (auto problem = AddHandText(hand, seat, added)) {
        // AddHandText counts from the start of its hand: character 3 of a hand that starts at 19
        // is character 22 of the deal.
        problem->place += at;
        return problem;
      }
      ++given;
    }
    ++hands;
    // A hand given as "-" uses up its seat as well. From "S:" the seats run 3, 0, 1, 2.
    seat = (seat + 1) % kSeats;
    at = end;
  }
  if (hands != kSeats)
    return Problem("the deal has " + std::to_string(hands) + (hands == 1 ? " hand" : " hands") +
                       ", not four (a hand not given is '-')",
                   text.size());
  if (given == 0) return Problem("the deal gives no hand", text.size());
  cards = added;
  return std::nullopt;
}

std::string DealerHandText(const CardHolders& cards, int seat) {
  std::string text;
  for (int suit = 0; suit < kSuits; ++suit) {
    if (suit > 0) text += ", ";
    text += kSuitLetters[static_cast<size_t>(suit)];
    bool any = false;
    for (int rank = 0; rank < 13; ++rank)
      if (cards[static_cast<size_t>(CardIndex(suit, rank))] == seat) text += kRankLetters[rank], any = true;
    if (!any) text += '-';
  }
  return text;
}

}  // namespace kestro
