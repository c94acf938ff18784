// The compiled form of an expression: a flat list of stack-machine instructions with
// relative jumps (so an identifier's code can be copied into every place that names it),
// the shape sets it tests and the card-point tables its counts use.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestro::language::detail {

enum class Op : uint8_t {
  kPush,         // value
  kLength,       // seat, suit
  kPoints,       // seat, suit (kAllSuits for the hand), arg = table: 0 hcp, 1 + n for ptn
  kControl,      // seat, suit
  kLoser,        // seat, suit
  kQuality,      // seat, suit
  kCccc,         // seat
  kShape,        // seat, arg = shape set
  kHasCard,      // seat, suit, arg = rank index (0 ace .. 12 two)
  kTricks,       // seat, suit = denomination (-1 notrump)
  kScore,        // pops tricks; suit = denomination, arg = level, seat = 1 when vulnerable
  kImps,         // pops a score difference
  kNegate, kNot, kTruth,
  kAdd, kSubtract, kMultiply, kDivide, kRemainder,  // divide: arg 1 exact, 0 truncating
  kEqual, kNotEqual, kLess, kLessEqual, kGreater, kGreaterEqual,
  kJumpIfZeroElsePop,     // && : top 0 -> keep it and jump by arg; else pop
  kJumpIfNonZeroElsePop,  // || : top non-zero -> make it 1 and jump by arg; else pop
  kJumpIfZeroPop,         // ?: : pop; jump by arg when it was 0
  kJump,                  // jump by arg
};

constexpr int8_t kAllSuits = -2;
// Seat codes beyond the four seats: the contract's declarer and dummy.
constexpr int8_t kDeclarerSeat = 4, kDummySeat = 5;

// Jumps are relative to the instruction after the jump.
struct Instruction {
  Op op = Op::kPush;
  int8_t seat = 0;
  int8_t suit = 0;
  int32_t arg = 0;
  double value = 0;
  int32_t offset = 0;  // source offset, for faults
};

// 13 values from the ace to the two.
using CardValues = std::array<double, 13>;

// The card-point tables a dealer file sets with pointcount and altcount: 0 is hcp, 1 + n
// is ptn. Shared by every expression of one file: as in dealer, the last setting counts
// for all of them wherever it stands.
struct PointTables {
  std::array<CardValues, 11> values;
  // Filled by Prepare once the values are final: a holding's points in two lookups, its
  // seven highest ranks (A..8) and its six lowest (7..2); and whether hcp's table is the
  // usual 4 3 2 1, which the decoded deal has counted already.
  std::array<std::array<double, 128>, 11> high{};
  std::array<std::array<double, 64>, 11> low{};
  bool usualHcp = true;
  PointTables();
  void Prepare();
};

// A set of hand patterns: bit s*196 + h*14 + d for spades s, hearts h, diamonds d (the
// clubs follow).
constexpr int kShapeBits = 14 * 14 * 14;
using ShapeSet = std::array<uint64_t, (kShapeBits + 63) / 64>;
inline int ShapeIndex(int spades, int hearts, int diamonds) { return spades * 196 + hearts * 14 + diamonds; }

struct Source {
  std::string name, text;
};

struct Program {
  std::vector<Instruction> code;
  std::shared_ptr<const std::vector<ShapeSet>> shapes;
  std::shared_ptr<const PointTables> tables;
  std::shared_ptr<const Source> source;
  std::string text;  // the expression's own text
  int maxDepth = 0;
  bool usesContractSeats = false;
};

// The deepest stack a program may need (1 + (1 + (1 + ...)) takes one entry a level).
constexpr int kMaxStackDepth = 100'000;
// A program needing no more than this evaluates on the thread's stack; a deeper one on
// a stack of its own.
constexpr int kShallowStackDepth = 64;

}  // namespace kestro::language::detail
