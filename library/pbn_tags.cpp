/*
 * Turns the text of PBN's deal and trick tags into card holders and trick tables, and writes a
 * board back out in the same form. Seats run 0 West to 3 South and denominations 0 notrump to 4
 * clubs throughout, so the letter tables, the parsers and the writer must agree on that order. A
 * parser returns nullptr on success or a fixed message; it stores values as it reads them, so
 * after a refusal its outputs may be half filled and are not to be used.
 */
#include "library/pbn_tags.h"

#include <cstring>

#include "library/board_conditions.h"

namespace kestro {

using namespace pbn;

namespace {

// Maps a byte to its rank, 0 for the ace to 12 for the two, or -1 for any character that is no
// rank letter. It is built at compile time and indexed through uint8_t, because a plain char may
// be negative.
struct RankTable {
  int8_t rank[256];
  constexpr RankTable() : rank() {
    for (int c = 0; c < 256; ++c) rank[c] = -1;
    for (int r = 0; r < 13; ++r) {
      const char letter = kRankLetters[r];
      rank[static_cast<uint8_t>(letter)] = static_cast<int8_t>(r);
      // Only letters get a lower-case twin. Without the test the digit '9' would be shifted too
      // and make 'Y' count as a rank.
      if (letter >= 'A' && letter <= 'Z') rank[static_cast<uint8_t>(letter - 'A' + 'a')] = static_cast<int8_t>(r);
    }
  }
};
constexpr RankTable kRanks;

constexpr char kSeatLetters[kSeats + 1] = "WNES";
constexpr const char* kDenominationLetters[kDenominations] = {"NT", "S", "H", "D", "C"};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Where the three columns that matter stand among the table's columns, from a value such
// as "Declarer;Denomination\2R;Result\2R" (each column a name, then an optional width and
// alignment after a backslash).
struct TableColumns {
  int count = 0, declarer = -1, denomination = -1, result = -1;
};

// Finds columns by name, so their order is free and unknown ones merely count.
// "Declarer;Denomination\2R;Result\2R" gives count 3 and places 0, 1 and 2. The loop counts a
// column before it looks for the end, so count is at least 1 even for an empty value, and the
// caller can divide by it.
TableColumns ParseColumns(std::string_view value) {
  TableColumns columns;
  while (true) {
    const size_t semicolon = value.find(';');
    std::string_view column = value.substr(0, semicolon);
    column = column.substr(0, column.find('\\'));
    while (!column.empty() && IsBlank(column.front())) column.remove_prefix(1);
    while (!column.empty() && IsBlank(column.back())) column.remove_suffix(1);
    if (column == "Declarer") columns.declarer = columns.count;
    else if (column == "Denomination") columns.denomination = columns.count;
    else if (column == "Result") columns.result = columns.count;
    ++columns.count;
    if (semicolon == std::string_view::npos) break;
    value.remove_prefix(semicolon + 1);
  }
  return columns;
}

// "N" alone means notrump here, while SeatOfLetter reads the same letter as North; the column a
// cell stands in decides which of the two is asked.
int DenominationOfText(std::string_view text) {
  if (text == "NT" || text == "nt" || text == "N" || text == "n") return 0;
  if (text.size() != 1) return -1;
  switch (text[0]) {
    case 'S': case 's': return 1;
    case 'H': case 'h': return 2;
    case 'D': case 'd': return 3;
    case 'C': case 'c': return 4;
    default: return -1;
  }
}

}  // namespace

namespace pbn {

int SeatOfLetter(char c) {
  switch (c) {
    case 'W': case 'w': return kWest;
    case 'N': case 'n': return kNorth;
    case 'E': case 'e': return kEast;
    case 'S': case 's': return kSouth;
    default: return -1;
  }
}

std::string Unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t k = 0; k < text.size(); ++k) {
    // Only a backslash before a quote or another backslash is dropped; any other stays, as in
    // "\2R", and so does one at the very end.
    if (text[k] == '\\' && k + 1 < text.size() && (text[k + 1] == '"' || text[k + 1] == '\\')) ++k;
    out += text[k];
  }
  return out;
}

const char* ParseDoubleDummyTricks(std::string_view value, TrickTable& table) {
  while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
  while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
  if (value.size() != 20) return "DoubleDummyTricks does not hold 20 digits";
  constexpr int kSeatOrder[kSeats] = {kNorth, kSouth, kEast, kWest};
  for (int i = 0; i < 20; ++i) {
    const int tricks = HexValue(value[i]);
    if (tricks < 0) return "DoubleDummyTricks holds a character that is not a hexadecimal digit";
    if (tricks > 13) return "DoubleDummyTricks holds a trick count above 13";
    // Five digits a declarer: digit 7 (from 0) has 7 / 5 = 1, South, and 7 % 5 = 2, hearts.
    table.tricks[kSeatOrder[i / 5]][i % 5] = static_cast<uint8_t>(tricks);
  }
  return nullptr;
}

const char* ParseOptimumResultTable(std::string_view columnsValue, const std::string_view* tokens, int tokenCount,
                                    bool overflow, TrickTable& table, TrickRequest& known) {
  const TableColumns columns = ParseColumns(columnsValue);
  // A missing column is still -1 here and would index before the row's cells below.
  if (columns.declarer < 0 || columns.denomination < 0 || columns.result < 0)
    return "OptimumResultTable lacks the Declarer, Denomination or Result column";
  // Tested before the row length, since the tokens kept of an overlong table may stop in the
  // middle of a row.
  if (overflow) return "OptimumResultTable has too many rows";
  if (tokenCount % columns.count != 0) return "OptimumResultTable ends in an incomplete row";
  bool seen[kSeats][kDenominations] = {};
  for (int row = 0; row < tokenCount / columns.count; ++row) {
    const std::string_view* cells = tokens + row * columns.count;
    const std::string_view declarer = cells[columns.declarer];
    const int seat = declarer.size() == 1 ? SeatOfLetter(declarer[0]) : -1;
    const int d = DenominationOfText(cells[columns.denomination]);
    const std::string_view result = cells[columns.result];
    int tricks = result.empty() || result.size() > 2 ? -1 : 0;
    // Once -1, tricks stays -1: "12" goes 0, 1, 12, while "x2" and "2x" both end at -1. The limit
    // of two characters keeps the number small.
    for (const char c : result) tricks = (c >= '0' && c <= '9' && tricks >= 0) ? tricks * 10 + (c - '0') : -1;
    if (seat < 0) return "OptimumResultTable names a declarer that is not N, E, S or W";
    if (d < 0) return "OptimumResultTable names a denomination that is not NT, S, H, D or C";
    if (tricks < 0 || tricks > 13) return "OptimumResultTable holds a result that is not a trick count 0 to 13";
    // A repeated pair is refused even when both rows give the same count.
    if (seen[seat][d]) return "OptimumResultTable gives one declarer and denomination twice";
    seen[seat][d] = true;
    table.tricks[seat][d] = static_cast<uint8_t>(tricks);
    // Bits are added to what known already holds, so the caller passes it empty to learn just this
    // table's rows. A table without rows succeeds and adds nothing.
    known.declarers[d] |= static_cast<uint8_t>(1u << seat);
  }
  return nullptr;
}

}  // namespace pbn

const char* ParsePbnDeal(std::string_view value, CardHolders& cards) {
  while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
  if (value.size() < 2 || value[1] != ':' || SeatOfLetter(value[0]) < 0)
    return "the Deal tag does not start with a seat letter and ':'";
  int seat = SeatOfLetter(value[0]);
  // 0xFF marks a card nobody holds yet, which is how a card given twice is noticed below.
  cards.fill(0xFF);
  size_t at = 2;
  // Seat numbers rise clockwise, so after "S:" the hands go to 3, 0, 1 and 2: South, West, North,
  // East.
  for (int hand = 0; hand < kSeats; ++hand, seat = (seat + 1) % kSeats) {
    while (at < value.size() && IsBlank(value[at])) ++at;
    if (at >= value.size()) return "the Deal tag holds fewer than four hands";
    // Only a "-" standing alone is an unknown hand; within a hand it falls through to the rank
    // check and is refused there.
    if (value[at] == '-' && (at + 1 == value.size() || IsBlank(value[at + 1]))) {
      return "the Deal tag gives a hand as '-' (unknown), so the board is no whole deal";
    }
    int suit = 0, held = 0;
    for (; at < value.size() && !IsBlank(value[at]); ++at) {
      const char c = value[at];
      if (c == '.') {
        // Dots alone move to the next suit, so a void needs no case of its own: "AK..", say,
        // leaves hearts empty.
        if (++suit > 3) return "a hand of the Deal tag has more than four suits";
        continue;
      }
      const int rank = kRanks.rank[static_cast<uint8_t>(c)];
      if (rank < 0) return "the Deal tag holds a character that is not a rank letter";
      uint8_t& holder = cards[CardIndex(suit, rank)];
      if (holder != 0xFF) return "the Deal tag gives a card twice";
      holder = static_cast<uint8_t>(seat);
      ++held;
    }
    if (suit != 3) return "a hand of the Deal tag does not have four suits";
    // Four hands of 13 with no card twice make all 52, so no holder is left at 0xFF on success.
    if (held != 13) return "a hand of the Deal tag does not hold 13 cards";
  }
  while (at < value.size() && IsBlank(value[at])) ++at;
  if (at != value.size()) return "the Deal tag holds more than four hands";
  return nullptr;
}

namespace {

// Writes the four hands of the Deal tag from North round the table: "N:" and 67 more
// characters at most. Returns the end.
char* WriteDealHands(char* w, const CardHolders& cards) {
  *w++ = 'N';
  *w++ = ':';
  for (int hand = 0; hand < kSeats; ++hand) {
    const int seat = (kNorth + hand) % kSeats;
    if (hand > 0) *w++ = ' ';
    for (int suit = 0; suit < kSuits; ++suit) {
      if (suit > 0) *w++ = '.';
      for (int rank = 0; rank < 13; ++rank)
        if (cards[CardIndex(suit, rank)] == seat) *w++ = kRankLetters[rank];
    }
  }
  return w;
}

}  // namespace

std::string PbnDealText(const CardHolders& cards) {
  // Each card has one holder, so the text is at most 2 + 52 letters + 12 dots + 3 blanks = 69
  // characters. It gets no closing null; the end pointer gives its length.
  char text[80];
  return std::string(text, WriteDealHands(text, cards));
}

std::string HoldingText(const CardHolders& cards, int seat, int suit) {
  std::string holding;
  for (int rank = 0; rank < 13; ++rank)
    if (cards[CardIndex(suit, rank)] == seat) holding += kRankLetters[rank];
  return holding;
}

void AppendPbnBoard(std::string& out, int64_t boardNumber, const CardHolders& cards, const TrickTable& table,
                    const TrickRequest& known) {
  // Dealer and vulnerability follow the 16-board cycle of duplicate bridge.
  char text[600];
  // Nothing below checks the room left in text, so whatever is added to a board must still fit.
  // The twenty table rows take at most 9 bytes each, the longest being like "N NT 10" with its
  // line end.
  char* w = text;
  const auto put = [&w](std::string_view s) {
    std::memcpy(w, s.data(), s.size());
    w += s.size();
  };
  put("[Board \"");
  put(std::to_string(boardNumber));
  put("\"]\r\n[Dealer \"");
  *w++ = kSeatLetters[DealerOfBoard(boardNumber)];
  put("\"]\r\n[Vulnerable \"");
  put(PbnVulnerabilityName(VulnerabilityOfBoard(boardNumber)));
  put("\"]\r\n[Deal \"");
  w = WriteDealHands(w, cards);
  put("\"]\r\n");
  // DoubleDummyTricks gives all twenty counts or none; the table, the rows known.
  if (known.Full()) {
    put("[DoubleDummyTricks \"");
    constexpr int kDigitSeats[kSeats] = {kNorth, kSouth, kEast, kWest};
    // The digits carry no names, so this order must match kSeatOrder in ParseDoubleDummyTricks.
    // The table's rows name their declarer and may come in another order. The mask keeps the index
    // within the sixteen digits.
    for (const int seat : kDigitSeats)
      for (int d = 0; d < kDenominations; ++d) *w++ = "0123456789ABCDEF"[table.tricks[seat][d] & 15];
    put("\"]\r\n");
  }
  if (!known.Empty()) put("[OptimumResultTable \"Declarer;Denomination\\2R;Result\\2R\"]\r\n");
  constexpr int kRowSeats[kSeats] = {kNorth, kEast, kSouth, kWest};
  for (const int seat : kRowSeats)
    for (int d = 0; d < kDenominations; ++d) {
      // A count not known is left out rather than written as whatever the table holds there.
      if (((known.declarers[d] >> seat) & 1u) == 0) continue;
      *w++ = kSeatLetters[seat];
      *w++ = ' ';
      put(kDenominationLetters[d]);
      *w++ = ' ';
      const int tricks = table.tricks[seat][d];
      if (tricks >= 10) *w++ = static_cast<char>('0' + tricks / 10);
      *w++ = static_cast<char>('0' + tricks % 10);
      put("\r\n");
    }
  put("\r\n");
  out.append(text, static_cast<size_t>(w - text));
}

}  // namespace kestro
