// The language's expressions: precedence, numbers, comments and identifiers, the deal as
// a pair sees it, the contract's seats, run-time faults and the errors of the compiler.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "language/expression.h"
#include "language/query_file.h"
#include "library/pbn_tags.h"
#include "tests/language/language_test_support.h"

namespace {

using kestro::language::CompileExpression;
using kestro::language::DealContext;
using kestro::language::EvaluationFault;
using kestro::language::SourceError;
using kestro_test::Compiled;

// North AKQJ.T98.765.432 (10 HCP), East T98.765.432.AKQJ, South 765.432.AKQJ.T98,
// West 432.AKQJ.T98.765: every hand 4-3-3-3 with 10 HCP in a different suit.
const kestro::Deal& SampleDeal() {
  static const kestro::Deal deal =
      kestro_test::DealFromPbn("N:AKQJ.T98.765.432 T98.765.432.AKQJ 765.432.AKQJ.T98 432.AKQJ.T98.765");
  return deal;
}

double Value(const std::string& text, DealContext context = {}) {
  if (context.deal == nullptr) context.deal = &SampleDeal();
  return Compiled(text).Evaluate(context);
}

struct Case {
  const char* text;
  double value;
};

TEST(Expression, OperatorsTakeCsPrecedenceAndDealersWords) {
  const Case cases[] = {
      {"1 ? 0 ? 3 : 2 : 1", 2}, {"1 ? 3 : 1 ? 2 : 1", 3}, {"0 ? 1 ? 4 : 3 : 0 ? 2 : 1", 1},
      {"1 || 0 ? 1 : 0", 1},    {"1 ? 0 : 1 || 1", 0},    {"0 && 0 || 1", 1},
      {"0 || 0 || 0 && 1 && 1", 0}, {"2 == 2 != 0", 1},  {"-2 <= -1 < 1", 0},
      {"4 > 3 < 1", 0},         {"1 < 1 == 0", 1},        {"3 % 2 * 2", 2},
      {"10 % 8 / 2", 1},        {"1 + 2 * 3", 7},         {"!0 * 2", 2},
      {"2 - -1", 3},            {"not 0 and 1 or 0", 1},  {"-hcp(north) + 1", -9},
      {"3 && 7", 1},            {"0 || 5", 1},            {"(1 + 2) * 3", 9},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(c.text), c.value) << c.text;
}

TEST(Expression, WholeNumbersDivideAsDealerDoesAndDecimalsExactly) {
  const Case cases[] = {
      {"7 / 2", 3}, {"-7 / 2", -3}, {"-7 % 3", -1}, {"7 % -3", 1},
      {"7.0 / 2", 3.5}, {"hcp(north) * 1.5", 15}, {"(hcp(north) + 0.5) / 2", 5.25},
      {"hcp(north) / 4", 2}, {"x = 0.5 * 3\n x / 2", 0.75}, {"1 ? 2 : 0.5 + 0", 2},
      {"(hcp(north) > 5 ? 3 : 0.5) / 2", 1.5},
      // A card table with a half makes its count divide exactly, wherever the table is set.
      {"pointcount 4.5 3 2 1\nhcp(north) / 4", 2.625}, {"pointcount 4 3 2 1\nhcp(north) / 4", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(c.text), c.value) << c.text;
}

TEST(Expression, CommentsIdentifiersAndPluralsAreDealers) {
  const std::string text =
      "# a comment line\n"
      "   # and one after blanks\n"
      "fit = spade(north) + spades(south) // to the end of the line\n"
      "strong = hcps(north) >= 10 /* across\n lines */ and control(north) == 3\n"
      "both = fit == 7 && strong\n"
      "both ? losers(north) : 99";
  EXPECT_EQ(Value(text), 9);  // AKQJ none, three in each other suit
  EXPECT_EQ(Compiled(text).Text(), text);
  EXPECT_EQ(Compiled("  hcp(north) > 3\n").Text(), "hcp(north) > 3");
}

// West-East turned to North-South: north shows West's hand, south East's; declarer and
// dummy are library seats and are not turned.
TEST(Expression, APairSeesItsOwnHandsAsNorthSouth) {
  DealContext westEast{&SampleDeal(), 0, kestro::kEast, kestro::kWest};
  EXPECT_EQ(Value("hcp(north, hearts)", westEast), 10);     // West's AKQJ of hearts
  EXPECT_EQ(Value("hcp(south, clubs)", westEast), 10);      // East's clubs
  EXPECT_EQ(Value("hcp(east, spades)", westEast), 10);      // North's spades
  EXPECT_EQ(Value("hcp(declarer, clubs) + hcp(dummy, hearts)", westEast), 20);
  DealContext northSouth{&SampleDeal(), 1, kestro::kSouth, kestro::kNorth};
  EXPECT_EQ(Value("hcp(north, spades) + hcp(declarer, diamonds)", northSouth), 20);
}

TEST(Expression, TricksAreTheLibrarysOfTheSeatShown) {
  kestro::TrickTable tricks{};
  // North-South take 9 in notrump with North declaring, 8 with South; spades 10 and 11.
  const std::string value = "N:AKQJ.T98.765.432 T98.765.432.AKQJ 765.432.AKQJ.T98 432.AKQJ.T98.765";
  kestro::CardHolders cards{};
  ASSERT_EQ(kestro::ParsePbnDeal(value, cards), nullptr);
  uint8_t record[kestro::kBinaryRecordLength];
  kestro::EncodeBinaryRecord(cards, tricks, record);
  kestro::Deal deal;
  ASSERT_EQ(kestro::DecodeBinaryRecord(record, deal), nullptr);
  deal.tricks[kestro::kNorth][0] = 9;
  deal.tricks[kestro::kWest][0] = 4;
  deal.tricks[kestro::kEast][1] = 3;
  EXPECT_EQ(Value("tricks(north, notrump)", {&deal}), 9);
  EXPECT_EQ(Value("tricks(north, notrumps)", {&deal, 0}), 4);   // West, turned
  EXPECT_EQ(Value("trick(south, spades)", {&deal, 0}), 3);      // East, turned
}

TEST(Expression, ARunTimeFaultGivesNoValueAndSaysWhere) {
  const auto expression = Compiled("x = 3\n1 + hcp(north) / (spades(north) - 4)");
  EvaluationFault fault;
  const DealContext context{&SampleDeal()};
  EXPECT_TRUE(std::isnan(expression.Evaluate(context, fault)));
  ASSERT_EQ(fault.kind, EvaluationFault::Kind::kDivisionByZero);
  EXPECT_EQ(expression.FaultError(fault, "deal 7").Format(),
            "test:2:16: division by zero (deal 7)\n1 + hcp(north) / (spades(north) - 4)\n               ^");
  // The fault leaves the whole expression without a value (no comparison meets NaN, so
  // as a condition the deal is left out), unless && || ?: never reach it.
  EXPECT_TRUE(std::isnan(Value("hcp(north) % 0 == 0 || 1")));
  EXPECT_EQ(Value("1 || hcp(north) % 0"), 1);
  EXPECT_EQ(Value("spades(north) == 4 ? 2 : 1 / 0"), 2);
}

// A value that overflows to infinity keeps a meaning where it has one (imps() of it is
// 24, a comparison is true or false); a step left without a number, or score() of
// infinite tricks, is a fault with its place, never a value passed on.
TEST(Expression, InfinityKeepsItsMeaningAndNoNumberIsAFault) {
  const std::string big = "big = 1000000000000000000000000000000 * 1000000000000000000000000000000 * "
                          "1000000000000000000000000000000 * 1000000000000000000000000000000 * "
                          "1000000000000000000000000000000 * 1000000000000000000000000000000 * "
                          "1000000000000000000000000000000 * 1000000000000000000000000000000 * "
                          "1000000000000000000000000000000 * 1000000000000000000000000000000 * "
                          "1000000000000000000000000000000 * 1000000000000000000000000000000\n";
  EXPECT_TRUE(std::isinf(Value(big + "big")));
  EXPECT_EQ(Value(big + "imps(big)"), 24);
  EXPECT_EQ(Value(big + "imps(-big)"), -24);
  EXPECT_EQ(Value(big + "big > 1000"), 1);
  EXPECT_EQ(Value("imps(1000000000000000)"), 24);
  const struct {
    std::string text;
    EvaluationFault::Kind kind;
  } kFaults[] = {
      {"big - big", EvaluationFault::Kind::kNotANumber},
      {"big * 0 + 1", EvaluationFault::Kind::kNotANumber},
      {"big / big", EvaluationFault::Kind::kNotANumber},
      {"big % 3", EvaluationFault::Kind::kNotANumber},
      {"score(nv, x3N, big)", EvaluationFault::Kind::kInfiniteTricks},
  };
  for (const auto& c : kFaults) {
    SCOPED_TRACE(c.text);
    EvaluationFault fault;
    EXPECT_TRUE(std::isnan(Compiled(big + c.text).Evaluate({&SampleDeal()}, fault)));
    EXPECT_EQ(fault.kind, c.kind);
  }
}

TEST(Expression, DeclarerAndDummyNeedAContract) {
  const auto expression = Compiled("hcp(declarer) > 5 || hcp(dummy) > 5");
  EXPECT_TRUE(expression.UsesContractSeats());
  EXPECT_FALSE(Compiled("hcp(north)").UsesContractSeats());
  EvaluationFault fault;
  EXPECT_TRUE(std::isnan(expression.Evaluate({&SampleDeal()}, fault)));
  EXPECT_EQ(fault.kind, EvaluationFault::Kind::kNoContract);
  EXPECT_EQ(expression.Evaluate({&SampleDeal(), 1, kestro::kNorth, kestro::kSouth}), 1);
}

struct ErrorCase {
  const char* text;
  int line, column;
  const char* message;
};

TEST(Expression, ErrorsNameTheLineAndColumn) {
  const ErrorCase cases[] = {
      {"hcp(north) >=", 1, 14, "expected a number, a function or an identifier, found the end of the text"},
      {"hcp(nort)", 1, 5, "expected a seat (north, east, south, west, declarer, dummy), found 'nort'"},
      {"a = 1\nb = a +\n  * 2", 3, 3, "expected a number, a function or an identifier, found '*'"},
      {"shape(north, 4333x)", 1, 14, "expected a shape"},
      {"shape(north, 5533)", 1, 14, "the shape '5533' does not add up to 13 cards"},
      {"shape(north, any 4333 4432)", 1, 23, "expected ')' or '+' or '-' and another shape"},
      {"balanced + 1", 1, 1, "'balanced' is not defined"},
      {"spades = 3\n1", 1, 1, "'spades' is a word of the language and cannot name an identifier"},
      {"1 /* open", 1, 3, "a comment that is not closed"},
      {"hascard(north, 1S)", 1, 16, "expected a card"},
      {"score(vul, 3N, 9)", 1, 12, "expected a contract"},
      {"score(0, x3N, 9)", 1, 7, "expected the vulnerability, nv or vul, found '0'"},
      {"hcp(north) hcp(south)", 1, 12, "expected the end of the expression, found 'hcp'"},
      {"hcp(north, notrump)", 1, 12, "expected a suit (spades, hearts, diamonds, clubs), found 'notrump'"},
      {"tricks(north)", 1, 13, "expected ',' and a strain, found ')'"},
      {"1 ? 2", 1, 6, "expected ':' of the '?' before it, found the end of the text"},
      {"1 @ 2", 1, 3, "found '@'"},
      {"", 1, 1, "expected an expression, found the end of the text"},
      {"altcount 10 1 2", 1, 10, "expected the number of an alternative count, 0 to 9"},
  };
  for (const ErrorCase& c : cases) {
    auto result = CompileExpression(c.text, "where.txt");
    ASSERT_TRUE(std::holds_alternative<SourceError>(result)) << c.text;
    const SourceError& error = std::get<SourceError>(result);
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_EQ(error.column, c.column) << c.text;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.text << ": " << error.message;
    EXPECT_EQ(error.file, "where.txt");
  }
}

TEST(Expression, AnErrorPrintsTheLineAndACaretUnderThePlace) {
  auto result = CompileExpression("x = 1\n\thcp(north) + + )", "cond.dl");
  ASSERT_TRUE(std::holds_alternative<SourceError>(result));
  EXPECT_EQ(std::get<SourceError>(result).Format(),
            "cond.dl:2:17: expected a number, a function or an identifier, found ')'\n"
            "\thcp(north) + + )\n"
            "	               ^");
}

// The column counts characters, not bytes; a long line is shown as a window around
// the caret, not whole.
TEST(Expression, AnErrorOnALongLineShowsAWindowAroundTheCaret) {
  auto accented = CompileExpression("/* é ü */ hcp(nort)", "t");
  ASSERT_TRUE(std::holds_alternative<SourceError>(accented));
  EXPECT_EQ(std::get<SourceError>(accented).column, 15);
  EXPECT_EQ(std::get<SourceError>(accented).Format(),
            "t:1:15: expected a seat (north, east, south, west, declarer, dummy), found 'nort'\n"
            "/* é ü */ hcp(nort)\n"
            "              ^");
  std::string line;
  for (int i = 0; i < 100000; ++i) line += "1 + ";
  auto result = CompileExpression(line + ")", "t");
  ASSERT_TRUE(std::holds_alternative<SourceError>(result));
  const std::string shown = std::get<SourceError>(result).Format();
  EXPECT_LT(shown.size(), 400u) << shown.size();
  EXPECT_NE(shown.find("\n... + 1 + 1 + "), std::string::npos) << shown;
  const size_t lineStart = shown.find('\n') + 1, caretStart = shown.find('\n', lineStart) + 1;
  EXPECT_EQ(shown.substr(caretStart + (shown.size() - caretStart - 1)), "^");
  EXPECT_EQ(shown[lineStart + (shown.size() - caretStart - 1)], ')');
}

TEST(QueryFile, RefusesWhatALibraryCannotDoAndTablesTooLarge) {
  const ErrorCase cases[] = {
      {"generate 10\npredeal north SAK", 2, 1, "predeal cannot be used here"},
      {"condition hcp(dummy) > 3", 1, 15, "'dummy' names a seat of the contract being tallied, and there is none here"},
      {"action frequency (hcp(north), 0, 37, hcp(south), -50000, 50000)", 1, 8, "a million cells at most"},
      {"action frequency (hcp(north), 5, 1)", 1, 35, "the upper bound is below the lower bound"},
      {"printall", 1, 1, "expected 'action' before 'printall'"},
      {"action average", 1, 15, "expected a number, a function or an identifier"},
      {"vulnerable both", 1, 12, "expected none, NS, EW or all"},
  };
  for (const ErrorCase& c : cases) {
    auto result = kestro::language::CompileQueryFile(c.text, "f.dl");
    ASSERT_TRUE(std::holds_alternative<SourceError>(result)) << c.text;
    const SourceError& error = std::get<SourceError>(result);
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_EQ(error.column, c.column) << c.text;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.text << ": " << error.message;
  }
}

// Nesting and identifiers that expand without end are refused, not followed.
TEST(Expression, RunawayExpressionsAreRefused) {
  // As deep as dealer takes, and twice that; beyond, a refusal, not a crash.
  EXPECT_EQ(Value(std::string(5000, '(') + "hcp(north)" + std::string(5000, ')')), 10);
  EXPECT_EQ(Value(std::string(5000, '-') + "hcp(north)"), 10);
  std::string right = "1";
  for (int i = 0; i < 5000; ++i) right = "1 + (" + right + ")";
  EXPECT_EQ(Value(right), 5001);
  for (const std::string& text : {std::string(20000, '(') + "1", std::string(120000, '-') + "1"}) {
    const auto refused = CompileExpression(text, "t");
    ASSERT_TRUE(std::holds_alternative<SourceError>(refused));
    EXPECT_EQ(std::get<SourceError>(refused).message, "the expression nests too deeply");
  }
  std::string doubling = "a0 = hcp(north)\n";
  for (int i = 1; i <= 24; ++i)
    doubling += "a" + std::to_string(i) + " = a" + std::to_string(i - 1) + " + a" + std::to_string(i - 1) + "\n";
  auto result = CompileExpression(doubling + "a24", "t");
  ASSERT_TRUE(std::holds_alternative<SourceError>(result));
  EXPECT_NE(std::get<SourceError>(result).message.find("too large"), std::string::npos);

}

}  // namespace
