// Builders of library records for tests: a text record from four hand fields and the
// trick digits, and the binary record of the same deal.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <stdexcept>
#include <vector>

#include "library/deal.h"

namespace kestro::test {

// Hands as "spades.hearts.diamonds.clubs" for West, North, East and South (padded to
// 16 characters), digits as 20 hexadecimal characters (notrump, spades, hearts,
// diamonds, clubs; each East, North, West, South).
inline std::string TextRecord(const std::array<std::string, 4>& hands, const std::string& digits) {
  std::string record;
  for (const std::string& hand : hands) {
    std::string field = hand;
    field.resize(16, ' ');
    record += field + " ";
  }
  record += digits + "\n";
  return record;
}

inline int RankIndex(char letter) {
  for (int rank = 0; rank < 13; ++rank)
    if (kRankLetters[rank] == letter) return rank;
  return -1;
}

// The binary record of a well-formed text record.
inline std::vector<uint8_t> BinaryFromText(const std::string& text) {
  std::vector<uint8_t> record(26, 0);
  for (int seat = 0; seat < 4; ++seat) {
    int suit = 0;
    for (int i = 0; i < 16; ++i) {
      const char c = text[17 * seat + i];
      if (c == '.') {
        ++suit;
        continue;
      }
      if (c == ' ') continue;
      const int rank = RankIndex(c);
      // Ranks 0..3 in byte 3, 4..7 in byte 2, 8..11 in byte 1, 12 in byte 0.
      const int byte = 3 - rank / 4, field = rank % 4;
      record[4 * suit + byte] |= static_cast<uint8_t>(seat << (2 * field));
    }
  }
  auto hex = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  for (int d = 0; d < 5; ++d) {
    const char* digits = text.data() + 68 + 4 * d;
    record[16 + 2 * d] = static_cast<uint8_t>(hex(digits[0]) << 4 | hex(digits[1]));
    record[17 + 2 * d] = static_cast<uint8_t>(hex(digits[2]) << 4 | hex(digits[3]));
  }
  return record;
}

inline const uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// A fully decoded deal (hands, lengths, tricks) from a text record.
inline Deal DecodeText(const std::string& text) {
  Deal deal;
  const char* reason = DecodeTextRecord(Bytes(text), deal);
  if (reason != nullptr) throw std::runtime_error(reason);
  CountSuitLengths(deal);
  DecodeTricks(deal);
  return deal;
}

inline Deal DecodeBinary(const std::vector<uint8_t>& record) {
  Deal deal;
  const char* reason = DecodeBinaryRecord(record.data(), deal);
  if (reason != nullptr) throw std::runtime_error(reason);
  CountSuitLengths(deal);
  DecodeTricks(deal);
  return deal;
}

}  // namespace kestro::test
