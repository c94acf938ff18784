// PBN text: the parser gives the same boards and refusals whether the text comes whole
// or in pieces (as the file reader's buffer hands it over) and whether its lines end in
// LF, CR LF or CR, every board is a whole deal, and a board written again reads back
// the same.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "library/pbn_form.h"
#include "library/pbn_tags.h"

namespace {

struct Outcome {
  kestro::PbnParser::Result result;
  kestro::PbnBoard board;
  std::string reason;
};

std::vector<Outcome> ParseAll(std::string_view text, size_t piece) {
  std::vector<Outcome> outcomes;
  kestro::PbnParser parser;
  size_t at = 0, available = piece == 0 ? text.size() : std::min(piece, text.size());
  while (true) {
    Outcome outcome;
    size_t consumed = 0;
    const bool final = available == text.size();
    outcome.result = parser.Next(text.substr(at, available - at), final, outcome.board, consumed, outcome.reason);
    at += consumed;
    if (at > available) kestro::fuzz::Fail("consumed beyond the text");
    if (outcome.result == kestro::PbnParser::Result::kNeedMore) {
      if (final) kestro::fuzz::Fail("more asked for at the end of the text");
      available = std::min(text.size(), available + piece);
      continue;
    }
    if (consumed == 0 && outcome.result != kestro::PbnParser::Result::kEnd) kestro::fuzz::Fail("no progress");
    if (outcome.result == kestro::PbnParser::Result::kEnd) break;
    outcomes.push_back(outcome);
  }
  return outcomes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestro;
  if (size > 100000) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<Outcome> whole = ParseAll(text, 0);
  if (text.find('\r') == std::string_view::npos) {
    // The same text with every line ending in CR LF, then in CR alone.
    std::string crlf, cr;
    for (const char c : text) {
      crlf += c == '\n' ? std::string_view("\r\n") : std::string_view(&c, 1);
      cr += c == '\n' ? '\r' : c;
    }
    for (const std::string& other : {crlf, cr}) {
      const std::vector<Outcome> again = ParseAll(other, size == 0 ? 0 : 1 + data[size - 1] % 37);
      if (again.size() != whole.size()) fuzz::Fail("other line ends give another number of games");
      for (size_t k = 0; k < whole.size(); ++k)
        if (again[k].result != whole[k].result || again[k].reason != whole[k].reason ||
            again[k].board.line != whole[k].board.line ||
            (whole[k].result == PbnParser::Result::kBoard && !(again[k].board.cards == whole[k].board.cards)))
          fuzz::Fail("other line ends give another outcome");
    }
  }
  const size_t piece = size == 0 ? 1 : 1 + data[0] % 61;
  const std::vector<Outcome> pieces = ParseAll(text, piece);
  if (whole.size() != pieces.size()) fuzz::Fail("pieces give another number of games");
  for (size_t k = 0; k < whole.size(); ++k) {
    const Outcome& a = whole[k];
    const Outcome& b = pieces[k];
    if (a.result != b.result || a.reason != b.reason) fuzz::Fail("pieces give another outcome");
    if (a.result == PbnParser::Result::kNoDeal) continue;
    if (a.board.line != b.board.line) fuzz::Fail("pieces give another line");
    if (a.result != PbnParser::Result::kBoard) continue;
    if (!(a.board.cards == b.board.cards) || a.board.hasTricks != b.board.hasTricks ||
        (a.board.hasTricks && !(a.board.tricks == b.board.tricks)))
      fuzz::Fail("pieces give another board");
    int held[kSeats] = {0, 0, 0, 0};
    for (const uint8_t holder : a.board.cards) {
      if (holder >= kSeats) fuzz::Fail("a card without a holder");
      ++held[holder];
    }
    for (const int count : held)
      if (count != 13) fuzz::Fail("a hand without 13 cards");
    if (!a.board.hasTricks) continue;
    std::string written;
    AppendPbnBoard(written, 1, a.board.cards, a.board.tricks);
    const std::vector<Outcome> again = ParseAll(written, 0);
    if (again.size() != 1 || again[0].result != PbnParser::Result::kBoard || !(again[0].board.cards == a.board.cards) ||
        !(again[0].board.tricks == a.board.tricks))
      fuzz::Fail("a board written again reads back otherwise");
  }
  return 0;
}
