// Which double-dummy trick counts of a deal are meant: a mask of declarers for each
// denomination. It says what a program asks for, what a solver is to solve, and which
// counts of a deal are known.
#pragma once

#include <bit>
#include <cstdint>

#include "library/deal.h"

namespace kestro {

struct TrickRequest {
  // [DenominationIndex(d)]: bit s for seat s (0 West .. 3 South) as declarer.
  uint8_t declarers[kDenominations]{};

  static constexpr uint8_t kEverySeat = 0xF;

  static constexpr TrickRequest Every() {
    TrickRequest request;
    for (uint8_t& seats : request.declarers) seats = kEverySeat;
    return request;
  }

  constexpr void Add(int seat, int denomination) {
    declarers[DenominationIndex(denomination)] |= static_cast<uint8_t>(1u << seat);
  }
  constexpr bool Has(int seat, int denomination) const {
    return (declarers[DenominationIndex(denomination)] >> seat) & 1u;
  }
  constexpr TrickRequest& operator|=(const TrickRequest& other) {
    for (int d = 0; d < kDenominations; ++d) declarers[d] |= other.declarers[d];
    return *this;
  }
  // The counts of this request that other does not hold.
  constexpr TrickRequest Without(const TrickRequest& other) const {
    TrickRequest rest;
    for (int d = 0; d < kDenominations; ++d) rest.declarers[d] = static_cast<uint8_t>(declarers[d] & ~other.declarers[d]);
    return rest;
  }
  constexpr bool Covers(const TrickRequest& other) const { return other.Without(*this).Empty(); }

  constexpr int Count() const {
    int count = 0;
    for (const uint8_t seats : declarers) count += std::popcount(static_cast<unsigned>(seats));
    return count;
  }
  constexpr bool Empty() const { return Count() == 0; }
  constexpr bool Full() const { return Count() == kSeats * kDenominations; }
  // Denominations with at least one declarer asked for.
  constexpr int Denominations() const {
    int count = 0;
    for (const uint8_t seats : declarers) count += seats != 0;
    return count;
  }

  // The twenty counts as one number: bit 4 * DenominationIndex(d) + seat.
  constexpr uint32_t Bits() const {
    uint32_t bits = 0;
    for (int d = 0; d < kDenominations; ++d) bits |= static_cast<uint32_t>(declarers[d]) << (4 * d);
    return bits;
  }
  static constexpr TrickRequest FromBits(uint32_t bits) {
    TrickRequest request;
    for (int d = 0; d < kDenominations; ++d) request.declarers[d] = static_cast<uint8_t>((bits >> (4 * d)) & kEverySeat);
    return request;
  }

  constexpr bool operator==(const TrickRequest&) const = default;
};

}  // namespace kestro
