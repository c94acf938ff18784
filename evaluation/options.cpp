#include "evaluation/options.h"

namespace kestro {

bool OptionSet::AnyPointOption() const {
  for (int option = 1; option <= 6; ++option)
    if (on[option]) return true;
  return false;
}

std::optional<OptionSet> OptionSet::FromLetters(std::string_view letters) {
  OptionSet options;
  if (letters == "none") return options;
  for (char letter : letters) {
    const std::string_view all(kOptionLetters);
    const size_t index = all.find(letter);
    if (index == std::string_view::npos || options.on[index + 1]) return std::nullopt;
    options.on[index + 1] = true;
  }
  return options;
}

OptionNames MakeOptionNames(const OptionSet& options) {
  std::string letters;
  for (int option = 1; option <= 7; ++option)
    if (options[option]) letters += kOptionLetters[option - 1];
  OptionNames names;
  names.optionCode = letters.empty() ? "(none)" : "(" + letters + ")";
  names.resultKey = names.optionCode + "Kestro";
  return names;
}

namespace {

// Worth of a side suit by the dummy's trump length (fewer than three, three, four or
// more) and the suit's length (0, 1, 2, three or more cards). Looked up rather than
// branched on: the lengths change from hand to hand.
constexpr int8_t kSideSuitWorth[3][4] = {{0, 0, 0, 0}, {3, 2, 1, 0}, {5, 3, 1, 0}};
constexpr int8_t kLengthPoints[14] = {0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

}  // namespace

int DummyPoints(const Deal& deal, int dummy, int trump) {
  const int* lengths = deal.lengths[dummy];
  const int trumps = lengths[trump];
  const int8_t* worth = kSideSuitWorth[(trumps >= 3) + (trumps >= 4)];
  int points = 0;
  for (int suit = 0; suit < kSuits; ++suit) points += (suit != trump) * worth[lengths[suit] < 3 ? lengths[suit] : 3];
  return points;
}

int LengthPoints(const Deal& deal, int seat) {
  int points = 0;
  for (int suit = 0; suit < kSuits; ++suit) points += kLengthPoints[deal.lengths[seat][suit]];
  return points;
}

int LengthPointsNotrump(const Deal& deal, int dummy) { return LengthPoints(deal, dummy); }
int LengthPointsSuit(const Deal& deal, int declarer) { return LengthPoints(deal, declarer); }

namespace {

// For a holding of the binary form, whose ranks are a mask with the ace in bit 0:
// bit 0 set for a singleton K, Q or J, bit 1 for a doubleton KQ, KJ or QJ. Only masks
// below 16 (nothing below the jack) can be either.
// Masks 2, 4, 8 are a singleton K, Q, J; 6, 10, 12 the doubletons KQ, KJ, QJ.
constexpr uint8_t kHonourFlags[16] = {0, 0, 1, 0, 1, 0, 2, 0, 1, 0, 2, 0, 2, 0, 0, 0};
inline unsigned HonourFlags(const SuitText& holding) {
  const unsigned ranks = holding.ranks;
  return kHonourFlags[ranks & 15] & (0u - ((ranks >> 4) == 0));
}

unsigned PairHonourFlags(const Deal& deal, int pair) {
  unsigned flags = 0;
  for (int seat : {pair, pair + 2})
    for (const SuitText& holding : deal.hands[seat]) flags |= HonourFlags(holding);
  return flags;
}

}  // namespace

int SingletonHonors(const Deal& deal, int pair) {
  if (!deal.textForm) return PairHonourFlags(deal, pair) & 1;
  for (int seat : {pair, pair + 2})
    for (const SuitText& holding : deal.hands[seat])
      if (holding.Is("K") || holding.Is("Q") || holding.Is("J")) return 1;
  return 0;
}

int DoubletonHonors(const Deal& deal, int pair) {
  if (!deal.textForm) return (PairHonourFlags(deal, pair) >> 1) & 1;
  for (int seat : {pair, pair + 2})
    for (const SuitText& holding : deal.hands[seat])
      if (holding.Is("KQ") || holding.Is("KJ") || holding.Is("QJ")) return 1;
  return 0;
}

namespace {

int SuitsWithAce(const Deal& deal, int seat) {
  static constexpr uint8_t kBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
  return kBits[deal.aceSuits[seat] & 15];
}

void FillCommonParts(const Deal& deal, int pair, CorrectionParts& parts) {
  auto& common = deal.commonParts[pair];
  if (!(deal.commonPartsReady & (1u << pair))) {
    const unsigned flags = deal.textForm ? SingletonHonors(deal, pair) | DoubletonHonors(deal, pair) << 1
                                         : PairHonourFlags(deal, pair);
    common = {static_cast<int32_t>(flags & 1), static_cast<int32_t>(flags >> 1), FourAces(deal, pair),
              Aceless(deal, pair)};
    deal.commonPartsReady |= 1u << pair;
  }
  for (int i = 0; i < 4; ++i) parts.part[3 + i] = common[i];
}

}  // namespace

int FourAces(const Deal& deal, int pair) {
  return SuitsWithAce(deal, pair) == 4 || SuitsWithAce(deal, pair + 2) == 4 ? 1 : 0;
}

int Aceless(const Deal& deal, int pair) {
  return SuitsWithAce(deal, pair) == 0 || SuitsWithAce(deal, pair + 2) == 0 ? 1 : 0;
}

int CombineCorrection(const OptionSet& options, const CorrectionParts& parts) {
  int correction = 0;
  if (options[kDummyPointsOption]) correction += parts.part[1];
  if (options[kLengthPointsOption]) correction += parts.part[2];
  if (options[kSingletonOption]) correction -= parts.part[3];
  if (options[kDoubletonOption]) correction -= parts.part[4];
  if (options[kFourAcesOption]) correction += parts.part[5];
  if (options[kAcelessOption]) correction -= parts.part[6];
  return correction;
}

void FillNotrumpParts(const Deal& deal, int pair, int dummy, CorrectionParts& parts) {
  parts.part[1] = 0;
  parts.part[2] = LengthPointsNotrump(deal, dummy);
  FillCommonParts(deal, pair, parts);
}

void FillSuitParts(const Deal& deal, int pair, int declarer, int dummy, int trump, CorrectionParts& parts) {
  parts.part[1] = DummyPoints(deal, dummy, trump);
  parts.part[2] = LengthPointsSuit(deal, declarer);
  FillCommonParts(deal, pair, parts);
}

int NotrumpCorrection(const Deal& deal, const OptionSet& options, int pair, int dummy, CorrectionParts& parts) {
  FillNotrumpParts(deal, pair, dummy, parts);
  return CombineCorrection(options, parts);
}

int SuitCorrection(const Deal& deal, const OptionSet& options, int pair, int declarer, int dummy, int trump,
                   CorrectionParts& parts) {
  FillSuitParts(deal, pair, declarer, dummy, trump, parts);
  return CombineCorrection(options, parts);
}

PatternCheck CheckNotrumpPattern(const Deal& deal, int declarer, int dummy) {
  bool passes = true;
  for (int suit = 0; suit < kSuits; ++suit)
    passes &= (deal.lengths[declarer][suit] >= 2) & (deal.lengths[dummy][suit] >= 1);
  return passes ? kPatternPasses : kPatternFails;
}

PatternCheck CheckSuitPattern(const Deal& deal, int declarer, int trump) {
  bool shortSideSuit = false;
  for (int suit = 0; suit < kSuits; ++suit) shortSideSuit |= (suit != trump) & (deal.lengths[declarer][suit] <= 1);
  return shortSideSuit ? kPatternPasses : kPatternFails;
}

}  // namespace kestro
