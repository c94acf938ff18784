// A board's dealer and vulnerability: the usual cycle of sixteen boards that fixes both
// by the board's number, and the values of PBN's Dealer and Vulnerable tags.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "library/deal.h"

namespace kestro {

enum class Vulnerability : uint8_t { kNone, kNorthSouth, kEastWest, kAll };

// Whether the side of seat (0 West .. 3 South) is vulnerable.
constexpr bool IsVulnerable(Vulnerability vulnerability, int seat) {
  const bool northSouth = seat == kNorth || seat == kSouth;
  switch (vulnerability) {
    case Vulnerability::kNone: return false;
    case Vulnerability::kNorthSouth: return northSouth;
    case Vulnerability::kEastWest: return !northSouth;
    case Vulnerability::kAll: return true;
  }
  return false;
}

// Board 1 is dealt by North with nobody vulnerable, board 2 by East with North-South
// vulnerable, and so on round the table; the vulnerabilities repeat every sixteen boards.
constexpr int DealerOfBoard(int64_t number) { return static_cast<int>((kNorth + (number - 1) % 4) % 4); }
constexpr Vulnerability VulnerabilityOfBoard(int64_t number) {
  constexpr Vulnerability kCycle[16] = {
      Vulnerability::kNone,       Vulnerability::kNorthSouth, Vulnerability::kEastWest, Vulnerability::kAll,
      Vulnerability::kNorthSouth, Vulnerability::kEastWest,   Vulnerability::kAll,      Vulnerability::kNone,
      Vulnerability::kEastWest,   Vulnerability::kAll,        Vulnerability::kNone,     Vulnerability::kNorthSouth,
      Vulnerability::kAll,        Vulnerability::kNone,       Vulnerability::kNorthSouth, Vulnerability::kEastWest};
  return kCycle[(number - 1) % 16];
}

// PBN's words: "None", "NS", "EW", "All".
const char* PbnVulnerabilityName(Vulnerability vulnerability);
// The Vulnerable tag's value: "None", "Love" or "-"; "NS"; "EW"; "All" or "Both" (the
// standard's words, in any letters). Nothing for any other text.
std::optional<Vulnerability> ParsePbnVulnerable(std::string_view value);
// The Dealer tag's value, a seat letter W, N, E or S: the seat, or nothing.
std::optional<int> ParsePbnDealer(std::string_view value);

}  // namespace kestro
