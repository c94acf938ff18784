/*
 * Writes a vulnerability as its PBN word and reads the values of the Vulnerable and Dealer tags,
 * trimming blanks first and giving nothing for unknown text.
 */
#include "library/board_conditions.h"

#include <cctype>

#include "library/pbn_tags.h"

namespace kestro {
namespace {

bool SameWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  // tolower is undefined for negative values other than EOF, so each char passes through unsigned
  // char first.
  for (size_t k = 0; k < text.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(text[k])) != std::tolower(static_cast<unsigned char>(word[k])))
      return false;
  return true;
}

}  // namespace

const char* PbnVulnerabilityName(Vulnerability vulnerability) {
  switch (vulnerability) {
    case Vulnerability::kNone: return "None";
    case Vulnerability::kNorthSouth: return "NS";
    case Vulnerability::kEastWest: return "EW";
    case Vulnerability::kAll: return "All";
  }
  // Reached only by a value outside the enumeration.
  return "None";
}

std::optional<Vulnerability> ParsePbnVulnerable(std::string_view value) {
  value = pbn::TrimBlanks(value);
  if (SameWord(value, "None") || SameWord(value, "Love") || value == "-") return Vulnerability::kNone;
  if (SameWord(value, "NS")) return Vulnerability::kNorthSouth;
  if (SameWord(value, "EW")) return Vulnerability::kEastWest;
  if (SameWord(value, "All") || SameWord(value, "Both")) return Vulnerability::kAll;
  return std::nullopt;
}

std::optional<int> ParsePbnDealer(std::string_view value) {
  value = pbn::TrimBlanks(value);
  // Refuses an empty value before value[0] is read, and whole words such as "North".
  if (value.size() != 1) return std::nullopt;
  const int seat = pbn::SeatOfLetter(value[0]);
  if (seat < 0) return std::nullopt;
  return seat;
}

}  // namespace kestro
