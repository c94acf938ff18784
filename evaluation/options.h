// The seven point-count options, the six correction parts of one hand, the pattern
// limit, and the texts (OptionCode, ResultKey) that name an option combination.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/deal.h"

namespace kestro {

// Option letters in index order 1..7.
constexpr char kOptionLetters[] = "DLSBACU";
constexpr int kDummyPointsOption = 1, kLengthPointsOption = 2, kSingletonOption = 3, kDoubletonOption = 4,
              kFourAcesOption = 5, kAcelessOption = 6, kLimitPatternOption = 7;

struct OptionSet {
  std::array<bool, 8> on{};  // [1..7]

  bool operator[](int option) const { return on[option]; }
  bool AnyPointOption() const;  // options 1..6 change points; 7 does not

  // "DLU" style letters of "DLSBACU" (any order, no repeats), or "none" / empty.
  static std::optional<OptionSet> FromLetters(std::string_view letters);
};

// Sizes (never negative) of the six adjustments of the hand being evaluated, [1..6].
struct CorrectionParts {
  std::array<int32_t, 7> part{};
  void Clear() { part.fill(0); }
};

struct OptionNames {
  std::string optionCode;  // "(none)" or "(" + letters + ")"
  std::string resultKey;   // optionCode + "Kestro"
};
OptionNames MakeOptionNames(const OptionSet& options);

// Dummy points: for each side suit of two cards or fewer, 5/3/1 with four or more trumps,
// 3/2/1 with three; nothing with fewer. Several short suits add up (at most 15).
int DummyPoints(const Deal& deal, int dummy, int trump);
// Length minus 4 for every suit of five or more cards.
int LengthPoints(const Deal& deal, int seat);
int LengthPointsNotrump(const Deal& deal, int dummy);
int LengthPointsSuit(const Deal& deal, int declarer);
// 1 at the first singleton K, Q or J in either hand of the pair.
int SingletonHonors(const Deal& deal, int pair);
// 1 at the first doubleton KQ, KJ or QJ in either hand.
int DoubletonHonors(const Deal& deal, int pair);
// 1 when one hand of the pair holds all four aces.
int FourAces(const Deal& deal, int pair);
// 1 when one hand of the pair holds no ace.
int Aceless(const Deal& deal, int pair);

// The signed correction of the parts whose options are on.
int CombineCorrection(const OptionSet& options, const CorrectionParts& parts);

// Fill all six parts of a pair's notrump or suit contract (the dummy's length points in
// notrump, the declarer's in a suit; dummy points only in a suit).
void FillNotrumpParts(const Deal& deal, int pair, int dummy, CorrectionParts& parts);
void FillSuitParts(const Deal& deal, int pair, int declarer, int dummy, int trump, CorrectionParts& parts);

// Fill all six parts and return the signed correction under the options.
int NotrumpCorrection(const Deal& deal, const OptionSet& options, int pair, int dummy, CorrectionParts& parts);
int SuitCorrection(const Deal& deal, const OptionSet& options, int pair, int declarer, int dummy, int trump,
                   CorrectionParts& parts);

// The answer of a pattern check. A pass is 64 because the cache record keeps it as
// that bit of its first byte, added to the HCP.
enum PatternCheck : int32_t { kPatternFails = 0, kPatternPasses = 64 };

// The pattern limit. Notrump: the declarer holds two or more cards and the dummy one
// or more in every suit.
PatternCheck CheckNotrumpPattern(const Deal& deal, int declarer, int dummy);
// Suit contract: the declarer holds at most one card in some side suit.
PatternCheck CheckSuitPattern(const Deal& deal, int declarer, int trump);

}  // namespace kestro
