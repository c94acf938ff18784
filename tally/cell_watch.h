// Cells of the tally that someone watches while a scan fills them (the table window
// shows sixty), each given a bit of a 64-bit mask, so that a scan marks which of them
// changed, hand by hand, at the cost of one look-up, and reports them at its next
// checkpoint instead of on every hand.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tally/tally.h"

namespace kestro {

// One cell of the tally: contract kind (kNotrumpContract or kSuitContract), tricks 0..13,
// points 0..40.
struct TallyCell {
  int kind = kNotrumpContract;
  int tricks = 0;
  int points = 0;

  bool operator==(const TallyCell&) const = default;
};

class CellWatch {
 public:
  static constexpr int kMaxCells = 64;

  // No cell watched: marking changes nothing.
  CellWatch() { slots_.fill(kUnwatched); }
  // cells[i] gets bit i. At most kMaxCells cells; a cell outside the tally, or one
  // named twice after the first time, is not watched.
  explicit CellWatch(const std::vector<TallyCell>& cells) : CellWatch() {
    for (const TallyCell& cell : cells) {
      if (cells_.size() == kMaxCells) break;
      const uint8_t bit = static_cast<uint8_t>(cells_.size());
      cells_.push_back(cell);
      if (!Inside(cell)) continue;
      uint8_t& slot = slots_[Index(cell.kind, cell.tricks, cell.points)];
      if (slot == kUnwatched) slot = bit;
    }
  }

  // The bit of a cell, 0 for one not watched. Tricks 0..13, points 0..40.
  uint64_t Bit(int kind, int tricks, int points) const {
    const uint8_t slot = slots_[Index(kind, tricks, points)];
    // An unwatched cell shifts a zero.
    return uint64_t{slot != kUnwatched} << (slot & 63);
  }

  // The cells in the order they were named: bit i is cells()[i].
  const std::vector<TallyCell>& cells() const { return cells_; }

 private:
  static constexpr uint8_t kUnwatched = 0xFF;

  static int Index(int kind, int tricks, int points) { return ((kind + 1) * kTrickRows + tricks) * kPointColumns + points; }
  static bool Inside(const TallyCell& cell) {
    return (cell.kind == kNotrumpContract || cell.kind == kSuitContract) && cell.tricks >= 0 &&
           cell.tricks < kTrickRows && cell.points >= 0 && cell.points < kPointColumns;
  }

  std::array<uint8_t, 2 * kTrickRows * kPointColumns> slots_;
  std::vector<TallyCell> cells_;
};

}  // namespace kestro
