#include "simulation/hand_text.h"

#include <cctype>
#include <vector>

namespace kestro::simulation {
namespace {

using Problem = HandTextResult::Problem;

int RankOf(char c) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (int rank = 0; rank < 13; ++rank)
    if (kRankLetters[rank] == upper) return rank;
  return -1;
}

// The suit a letter or a suit symbol (in UTF-8) at `at` names, and its length in bytes.
int SuitAt(std::string_view text, size_t at, size_t& length) {
  static constexpr std::string_view kLetters = "SHDC";
  length = 1;
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
  if (const size_t letter = kLetters.find(upper); letter != std::string_view::npos) return static_cast<int>(letter);
  // The suit symbols U+2660 to U+2667 (E2 99 A0 .. A7): spade, white heart, white
  // diamond, club, white spade, heart, diamond, white club.
  if (at + 2 < text.size() && static_cast<unsigned char>(text[at]) == 0xE2 &&
      static_cast<unsigned char>(text[at + 1]) == 0x99) {
    const int code = static_cast<unsigned char>(text[at + 2]) - 0xA0;
    if (code >= 0 && code < 8) {
      length = 3;
      return code % 4;
    }
  }
  return -1;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ':' || c == '\r' || c == '\n'; }

struct Card {
  int card;
  int place;
};

}  // namespace

HandTextResult AddHandText(std::string_view text, int seat, bool whole, Predeal& predeal) {
  HandTextResult result;
  std::vector<Card> cards;
  const auto fail = [&](Problem problem, int place, int card = -1) {
    result.problem = problem;
    result.place = place;
    result.card = card;
    return result;
  };
  // With a suit letter or symbol anywhere (not a rank), each suit follows its own.
  bool marked = false;
  for (size_t at = 0; at < text.size(); ++at) {
    size_t length = 1;
    if (SuitAt(text, at, length) >= 0) marked = true;
    at += length - 1;
  }
  if (marked) {
    int suit = -1;
    for (size_t at = 0; at < text.size();) {
      size_t length = 1;
      const int named = SuitAt(text, at, length);
      if (named >= 0) {
        suit = named;
      } else if (IsSeparator(text[at]) || text[at] == '.' || text[at] == '-') {
      } else if (text[at] == '1' && at + 1 < text.size() && text[at + 1] == '0' && suit >= 0) {
        cards.push_back({CardIndex(suit, 4), static_cast<int>(at)});
        length = 2;
      } else if (const int rank = RankOf(text[at]); rank >= 0 && suit >= 0) {
        cards.push_back({CardIndex(suit, rank), static_cast<int>(at)});
      } else {
        return fail(Problem::kNotACard, static_cast<int>(at));
      }
      at += length;
    }
  } else {
    // Four suits in order, apart by dots (a void empty) or by blanks and commas (a
    // void "-").
    const bool dotted = text.find('.') != std::string_view::npos;
    int suit = 0;
    bool inGroup = false;
    for (size_t at = 0; at < text.size(); ++at) {
      const char c = text[at];
      if (dotted ? c == '.' : IsSeparator(c)) {
        if (dotted) ++suit;
        else if (inGroup) ++suit;
        inGroup = false;
        continue;
      }
      if (dotted && IsSeparator(c)) continue;
      if (!dotted && c == '-') {
        inGroup = true;
        continue;
      }
      if (suit > 3) return fail(Problem::kNotFourSuits, static_cast<int>(at));
      if (c == '1' && at + 1 < text.size() && text[at + 1] == '0') {
        cards.push_back({CardIndex(suit, 4), static_cast<int>(at)});
        ++at;
        inGroup = true;
        continue;
      }
      const int rank = RankOf(c);
      if (rank < 0) return fail(Problem::kNotACard, static_cast<int>(at));
      cards.push_back({CardIndex(suit, rank), static_cast<int>(at)});
      inGroup = true;
    }
    const int suits = dotted ? suit + 1 : suit + (inGroup ? 1 : 0);
    if (suits != 4 && !(cards.empty() && suits == 0)) return fail(Problem::kNotFourSuits, static_cast<int>(text.size()));
  }
  result.cards = static_cast<int>(cards.size());
  Predeal added = predeal;
  for (const Card& card : cards) {
    uint8_t& holder = added.holders[static_cast<size_t>(card.card)];
    if (holder == seat) {
      // Given twice in this text, or given to this seat before: both are the card twice.
      return fail(Problem::kCardTwice, card.place, card.card);
    }
    if (holder != Predeal::kOpen) return fail(Problem::kOtherSeats, card.place, card.card);
    holder = static_cast<uint8_t>(seat);
  }
  if (added.Cards(seat) > 13) return fail(Problem::kTooManyCards, static_cast<int>(text.size()));
  if (whole && result.cards != 13) return fail(Problem::kNotWhole, static_cast<int>(text.size()));
  predeal = added;
  return result;
}

}  // namespace kestro::simulation
