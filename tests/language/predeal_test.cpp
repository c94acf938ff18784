// A dealer file's predeal, read for deals dealt at random and refused over a library;
// the tricks a file asks for, found from its compiled programs; tricks() of a deal not
// solved yet.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "language/query_file.h"
#include "language_test_support.h"
#include "library/record_writer.h"

namespace {

using kestro::Predeal;
using kestro::TrickRequest;
using kestro::language::CompileQueryFile;
using kestro::language::DealOrigin;
using kestro::language::QueryFile;
using kestro::language::SourceError;

QueryFile Simulated(const std::string& text) {
  auto result = CompileQueryFile(text, "f.dl", DealOrigin::kDealtAtRandom);
  if (auto* error = std::get_if<SourceError>(&result)) {
    ADD_FAILURE() << error->Format();
    return {};
  }
  return std::get<QueryFile>(std::move(result));
}

// The predealt cards of one seat as "spades.hearts.diamonds.clubs".
std::string SeatCards(const Predeal& predeal, int seat) {
  std::string text;
  for (int suit = 0; suit < kestro::kSuits; ++suit) {
    if (suit > 0) text += '.';
    for (int rank = 0; rank < 13; ++rank)
      if (predeal.holders[kestro::CardIndex(suit, rank)] == seat) text += kestro::kRankLetters[rank];
  }
  return text;
}

TEST(Predeal, HandsOutWholeAndPartialHandsAsDealerReadsThem) {
  struct Case {
    const char* text;
    const char* west;
    const char* north;
    const char* east;
    const char* south;
  };
  const Case cases[] = {
      {"predeal south SAQ542, HKJ87, D32, CAK", "...", "...", "...", "AQ542.KJ87.32.AK"},
      // Descr.6c: four seats under one predeal, a line each, two of them in part.
      {"predeal\n\tnorth SJ865432, HJ5, D72, C95\n\twest DQ5\n\tsouth SA, HAQ, DA, CAQJT87642\n\teast DKJ\n"
       "generate\n\t1000000",
       "..Q5.", "J865432.J5.72.95", "..KJ.", "A.AQ.A.AQJT87642"},
      // Statements add up; a suit letter alone gives no card; seats follow on one line.
      {"predeal north SAK\npredeal north HQ, S\n", "...", "AK.Q..", "...", "..."},
      {"predeal north SAK, HQ south C2", "...", "AK.Q..", "...", "...2"},
      {"predeal north CKA", "...", "...AK", "...", "..."},
      // A definition after the holdings whose name could be a holding.
      {"predeal north SA\nC = 3\ncondition C > 2", "...", "A...", "...", "..."},
  };
  for (const Case& c : cases) {
    const QueryFile file = Simulated(c.text);
    EXPECT_EQ(SeatCards(file.predeal, kestro::kWest), c.west) << c.text;
    EXPECT_EQ(SeatCards(file.predeal, kestro::kNorth), c.north) << c.text;
    EXPECT_EQ(SeatCards(file.predeal, kestro::kEast), c.east) << c.text;
    EXPECT_EQ(SeatCards(file.predeal, kestro::kSouth), c.south) << c.text;
  }
  EXPECT_EQ(Simulated("predeal\n\twest DQ5\ngenerate\n\t1000000").generate, 1000000);
}

TEST(Predeal, RefusesCardsGivenTwiceTooManyAndWhatIsNoCard) {
  struct Case {
    const char* text;
    int line, column;
    const char* message;
  };
  const Case cases[] = {
      {"predeal north SAK\npredeal south SA", 2, 16, "the ace of spades is predealt to north and to south"},
      {"predeal north SAK, SA", 1, 21, "the ace of spades is predealt to north twice"},
      {"predeal north SAK, HAKQJT9876543", 1, 32, "more than 13 cards are predealt to north: a hand holds 13"},
      {"predeal north SAKQJT98765432\npredeal north HA", 2, 16, "more than 13 cards are predealt to north"},
      {"predeal north S10", 1, 16, "'1' is not a card: the cards are A K Q J T 9 8 7 6 5 4 3 2"},
      {"predeal north sak", 1, 15, "expected a suit and its cards, such as SAQ542"},
      {"predeal north SA HK", 1, 18, "expected ',' between the holdings of a seat, found 'HK'"},
      {"predeal SAK", 1, 9, "expected a seat (north, east, south or west) after predeal, found 'SAK'"},
      {"predeal north", 1, 14, "expected a suit and its cards, such as SAQ542"},
  };
  for (const Case& c : cases) {
    auto result = CompileQueryFile(c.text, "f.dl", DealOrigin::kDealtAtRandom);
    ASSERT_TRUE(std::holds_alternative<SourceError>(result)) << c.text;
    const SourceError& error = std::get<SourceError>(result);
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_EQ(error.column, c.column) << c.text;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.text << ": " << error.message;
  }
  // Over a library's deals predeal stays refused.
  auto overLibrary = CompileQueryFile("predeal south SA", "f.dl");
  ASSERT_TRUE(std::holds_alternative<SourceError>(overLibrary));
  EXPECT_NE(std::get<SourceError>(overLibrary).message.find("predeal cannot be used here"), std::string::npos);
}

TEST(TricksAsked, NamesTheCountsOfTheConditionAndTheActions) {
  const QueryFile file = Simulated(
      "nt = tricks(south, notrump)\n"
      "condition hcp(north) > 10 && tricks(north, hearts) > 6\n"
      "action average tricks(south, spades), frequency (nt, 0, 13),\n"
      "  printes(score(vul, x4S, tricks(north, spades)), \"\\n\"), printall");
  TrickRequest condition;
  condition.Add(kestro::kNorth, 1);
  EXPECT_EQ(kestro::language::TricksAskedByCondition(file), condition);
  TrickRequest every = condition;
  every.Add(kestro::kSouth, 0);
  every.Add(kestro::kSouth, kestro::kNotrump);
  every.Add(kestro::kNorth, 0);
  EXPECT_EQ(kestro::language::TricksAsked(file), every);
  EXPECT_TRUE(kestro::language::TricksAsked(Simulated("condition hcp(north) > 20")).Empty());
}

// A deal not solved yet has no tricks: the evaluation says so instead of reading 0, and
// a condition decided before it reaches tricks() needs none.
TEST(TricksAsked, TricksNotSolvedYetAreAFaultOnlyWhereTheyAreReached) {
  const kestro::Deal deal = kestro_test::DealFromPbn("N:AKQJ.T98.765.432 T98.765.432.AKQJ 765.432.AKQJ.T98 432.AKQJ.T98.765");
  const auto condition = kestro_test::Compiled("hcp(north) > 10 && tricks(south, notrump) >= 9");
  kestro::language::DealContext context{&deal};
  TrickRequest unknown;
  unknown.Add(kestro::kSouth, kestro::kNotrump);
  context.unknownTricks = unknown.Bits();
  kestro::language::EvaluationFault fault;
  EXPECT_EQ(condition.Evaluate(context, fault), 0);  // North has 10 HCP: decided without tricks
  EXPECT_FALSE(fault);
  const auto reached = kestro_test::Compiled("hcp(north) == 10 && tricks(south, notrump) >= 9");
  EXPECT_TRUE(std::isnan(reached.Evaluate(context, fault)));
  EXPECT_EQ(fault.kind, kestro::language::EvaluationFault::Kind::kTricksUnknown);
  context.unknownTricks = 0;
  fault = {};
  EXPECT_EQ(reached.Evaluate(context, fault), 0);
  EXPECT_FALSE(fault);
}

}  // namespace
