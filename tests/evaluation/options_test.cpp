#include "evaluation/options.h"

#include <gtest/gtest.h>

#include "library/library_file.h"
#include "tests/support/test_records.h"

namespace kestro {
namespace {

const std::string kDigits = "66666666666666666666";

// The deal in both forms: the binary form keeps rank masks, the text form the letters,
// and every option must read them alike.
struct BothForms {
  Deal text, binary;
};
BothForms Decode(const std::array<std::string, 4>& hands) {
  const std::string record = test::TextRecord(hands, kDigits);
  return {test::DecodeText(record), test::DecodeBinary(test::BinaryFromText(record))};
}

TEST(DummyPoints, ShortSideSuitsByTrumpLength) {
  struct Case {
    const char* name;
    std::string dummy;  // East's hand; trumps are spades
    int points;
  };
  // The other hands only complete the deal; East is the dummy.
  const Case cases[] = {
      {"four trumps and a void", "AK32.QJ32.AK432.", 5},
      {"four trumps, singleton and doubleton", "AK32.Q.AK5432.J2", 4},
      {"three trumps and a void", "AK3.QJ32.AK5432.", 3},
      {"three trumps and a singleton", "AK3.QJ32.AK432.T", 2},
      {"three trumps, three short suits impossible; doubleton", "AK3.QJ3.AK432.T2", 1},
      {"two trumps and a void", "AK.QJ32.AK4332.", 0},
      {"no short side suit", "AK32.QJ3.AK4.J32", 0},
      {"thirteen trumps: three voids, the largest sum", "AKQJT98765432...", 15},
      {"eleven trumps, two singletons and a void", "AKQJT987654.2.2.", 11},
  };
  for (const Case& c : cases) {
    Deal deal;
    // Only lengths matter: East's, suit by suit from the dummy's field.
    int suit = 0;
    for (const char card : c.dummy) {
      if (card == '.') ++suit;
      else ++deal.lengths[kEast][suit];
    }
    EXPECT_EQ(DummyPoints(deal, kEast, 0), c.points) << c.name;
  }
}

TEST(LengthPoints, OneForEachCardBeyondFour) {
  struct Case {
    std::string hand;
    int points;
  };
  const Case cases[] = {{"AKQJT98.432.32.2", 3}, {"AKQJT.98765.32.2", 2}, {"AKQJ.T987.6543.2", 0},
                        {"AKQJT9876543.2..", 8}};
  for (const Case& c : cases) {
    Deal deal;
    // Only lengths matter: West's, suit by suit from the hand.
    int suit = 0;
    for (const char card : c.hand) {
      if (card == '.') ++suit;
      else ++deal.lengths[kWest][suit];
    }
    EXPECT_EQ(LengthPoints(deal, kWest), c.points) << c.hand;
    EXPECT_EQ(LengthPointsNotrump(deal, kWest), c.points);
    EXPECT_EQ(LengthPointsSuit(deal, kWest), c.points);
  }
}

TEST(HonourOptions, AgreeInBothForms) {
  struct Case {
    const char* name;
    std::array<std::string, 4> hands;
    int singleton, doubleton, fourAces, aceless;  // for West-East
  };
  const Case cases[] = {
      {"singleton king West, singleton queen East: one point",
       {"K.AJ5432.5432.32", "AJT9.KT9.KJT9.KJ", "Q.Q876.AQ876.Q54", "8765432...AT9876"}, 1, 0, 0, 0},
      {"singleton ace costs nothing",
       {"A.KJ5432.5432.32", "KJT9.AT9.KJT9.KJ", "Q7.Q876.AQ876.Q5", "865432...AT98764"}, 0, 0, 0, 0},
      {"doubleton QJ", {"QJ.AK543.5432.32", "AK98.QT9.KJT9.KJ", "T7.J876.AQ876.Q5", "65432.2..AT98764"}, 0, 1, 0, 0},
      {"doubletons AK and KT cost nothing",
       {"AK.AQ543.5432.32", "QJ98.KT9.KJT9.KJ", "T7.J876.AQ876.Q5", "65432.2..AT98764"}, 0, 0, 0, 0},
      {"West holds all four aces", {"AK.AQ543.A432.A2", "QJ98.KT9.KJT9.KJ", "T7.J876.Q8765.Q5", "65432.2..T987643"},
       0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    const BothForms forms = Decode(c.hands);
    for (const Deal* deal : {&forms.text, &forms.binary}) {
      const char* form = deal == &forms.text ? " (text)" : " (binary)";
      EXPECT_EQ(SingletonHonors(*deal, 0), c.singleton) << c.name << form;
      EXPECT_EQ(DoubletonHonors(*deal, 0), c.doubleton) << c.name << form;
      EXPECT_EQ(FourAces(*deal, 0), c.fourAces) << c.name << form;
      EXPECT_EQ(Aceless(*deal, 0), c.aceless) << c.name << form;
    }
  }
}

TEST(HonourOptions, RealDealsAgreeInBothForms) {
  RecordFile binary, text;
  ASSERT_TRUE(binary.Open(KESTRO_TEST_DATA "/first200.bin", kBinaryRecordLength).ok());
  ASSERT_TRUE(text.Open(KESTRO_TEST_DATA "/first200.asc", kTextRecordLength).ok());
  int singletons = 0, doubletons = 0;
  for (int n = 1; n <= 200; ++n) {
    Deal a, b;
    ASSERT_TRUE(ReadDeal(binary, kBinaryLibrary, n, a).ok());
    ASSERT_TRUE(ReadDeal(text, kTextLibrary, n, b).ok());
    CountSuitLengths(a);
    CountSuitLengths(b);
    for (int pair = 0; pair < 2; ++pair) {
      EXPECT_EQ(SingletonHonors(a, pair), SingletonHonors(b, pair)) << n;
      EXPECT_EQ(DoubletonHonors(a, pair), DoubletonHonors(b, pair)) << n;
      EXPECT_EQ(FourAces(a, pair), FourAces(b, pair)) << n;
      EXPECT_EQ(Aceless(a, pair), Aceless(b, pair)) << n;
      singletons += SingletonHonors(a, pair);
      doubletons += DoubletonHonors(a, pair);
    }
  }
  // The sample holds both kinds, so the comparison above means something.
  EXPECT_GT(singletons, 10);
  EXPECT_GT(doubletons, 10);
}

TEST(Corrections, PartsAndSigns) {
  const std::string record = test::TextRecord(
      {"AJ5432.A2.A32.A2", "QT9.JT98.KJT9.KJ", "K876.KQ.Q87654.9", ".76543..QT876543"}, kDigits);
  const Deal deal = test::DecodeText(record);
  OptionSet all = *OptionSet::FromLetters("DLSBACU");
  CorrectionParts parts;
  // Suit contract in spades, West declares, East is dummy: four trumps, a doubleton
  // heart (1) and a singleton club (3); West's six spades give 2 length points; East's
  // KQ doubleton, West's four aces and East's aceless hand one each.
  int correction = SuitCorrection(deal, all, 0, kWest, kEast, 0, parts);
  EXPECT_EQ(parts.part, (std::array<int32_t, 7>{0, 4, 2, 0, 1, 1, 1}));
  EXPECT_EQ(correction, 4 + 2 - 0 - 1 + 1 - 1);
  // Four aces and aceless cancel when only those two are on.
  correction = SuitCorrection(deal, *OptionSet::FromLetters("AC"), 0, kWest, kEast, 0, parts);
  EXPECT_EQ(correction, 0);
  // Notrump: no dummy points, length points of the dummy (East's six diamonds give 2).
  correction = NotrumpCorrection(deal, all, 0, kEast, parts);
  EXPECT_EQ(parts.part, (std::array<int32_t, 7>{0, 0, 2, 0, 1, 1, 1}));
  EXPECT_EQ(correction, 2 - 0 - 1 + 1 - 1);
  EXPECT_EQ(NotrumpCorrection(deal, *OptionSet::FromLetters("D"), 0, kEast, parts), 0);
  // Every option off: no correction, but every part is still filled for the cache.
  EXPECT_EQ(SuitCorrection(deal, OptionSet{}, 0, kWest, kEast, 0, parts), 0);
  EXPECT_EQ(parts.part[1], 4);
}

TEST(PatternLimit, NotrumpAndSuitTests) {
  const std::string record = test::TextRecord(
      {"AK32.QJ32.K32.32", "QJ54.AK5.AQ4.A54", "T98.T98.T98.T987", "76.764.J765.KQJ6"}, kDigits);
  Deal deal = test::DecodeText(record);
  // Declarer 4-4-3-2 with a dummy that holds every suit passes.
  EXPECT_EQ(CheckNotrumpPattern(deal, kWest, kEast), kPatternPasses);
  // Declarer with a doubleton passes; a dummy void fails.
  const std::string voidDummy = test::TextRecord(
      {"AK32.QJ32.K32.32", "QJ5.AK5.AQ4.A654", "T9876.T9876.T98.", "4.4.J765.KQJT987"}, kDigits);
  deal = test::DecodeText(voidDummy);
  EXPECT_EQ(CheckNotrumpPattern(deal, kWest, kEast), kPatternFails);
  // Declarer 6-3-2-2 with dummy 4-3-3-3 passes; a declarer singleton fails.
  const std::string sixThree = test::TextRecord(
      {"AK5432.QJ3.K3.32", "QJ.AK5.AQ42.A654", "T987.T98.T98.T98", "6.7642.J765.KQJ7"}, kDigits);
  deal = test::DecodeText(sixThree);
  EXPECT_EQ(CheckNotrumpPattern(deal, kWest, kEast), kPatternPasses);
  EXPECT_EQ(CheckNotrumpPattern(deal, kSouth, kNorth), kPatternFails);
  // Suit: a declarer void in trumps only, 4-5-4 in the side suits, fails.
  const std::string trumpVoid = test::TextRecord(
      {".QJ32.K32.AK5432", "QJ54.AK5.AQ4.876", "T98.T987.T98.T9J", "AK7632.64.J765.Q"}, kDigits);
  deal = test::DecodeText(trumpVoid);
  EXPECT_EQ(deal.lengths[kWest][0], 0);
  EXPECT_EQ(CheckSuitPattern(deal, kNorth, 3), kPatternFails);
  EXPECT_EQ(CheckSuitPattern(deal, kWest, 0), kPatternFails);
  // A singleton side suit passes.
  EXPECT_EQ(CheckSuitPattern(deal, kSouth, 0), kPatternPasses);
  // The trump suit's own shortness does not count.
  // South is 6-2-4-1: with clubs as trumps the singleton is the trump suit and no side
  // suit is short.
  EXPECT_EQ(CheckSuitPattern(deal, kSouth, 3), kPatternFails);
}

TEST(OptionNames, CodesAndKeys) {
  struct Case {
    const char* letters;
    const char* code;
  };
  const Case cases[] = {{"none", "(none)"}, {"", "(none)"}, {"DLU", "(DLU)"}, {"UDL", "(DLU)"},
                        {"DLSBACU", "(DLSBACU)"}, {"U", "(U)"}};
  for (const Case& c : cases) {
    const auto options = OptionSet::FromLetters(c.letters);
    ASSERT_TRUE(options.has_value()) << c.letters;
    const OptionNames names = MakeOptionNames(*options);
    EXPECT_EQ(names.optionCode, c.code);
    EXPECT_EQ(names.resultKey, std::string(c.code) + "Kestro");
  }
  EXPECT_FALSE(OptionSet::FromLetters("DD").has_value());
  EXPECT_FALSE(OptionSet::FromLetters("X").has_value());
  EXPECT_FALSE(OptionSet::FromLetters("d").has_value());
  EXPECT_TRUE(OptionSet::FromLetters("U")->on[7]);
  EXPECT_FALSE(OptionSet::FromLetters("U")->AnyPointOption());
  EXPECT_TRUE(OptionSet::FromLetters("C")->AnyPointOption());
}

}  // namespace
}  // namespace kestro
