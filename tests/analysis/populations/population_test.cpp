// Populations and counts of the user's in the one-pass comparison: a condition tallies
// exactly the scan's hands that meet it (checked by hand on the scan's own tallying), a
// condition every pair meets changes nothing, a count of the user's that is HCP scores
// as HCP, faults and errors name their place, and the names of a population.

#include "analysis/populations/population.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "tests/support/test_files.h"
#include "analysis/comparison/comparison.h"
#include "analysis/comparison/measures.h"
#include "analysis/comparison/success_rows.h"
#include "analysis/counts/user_count.h"
#include "evaluation/contract.h"
#include "library/library_file.h"
#include "scan/hand_tally.h"
#include "scan/run_state.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;
using kestro_test::InstallLibrary;
using kestro_test::ScratchDir;

// A condition that does not compile fails the test but not the run: the caller goes on with a
// default Population, so later failures may only follow from this one. The name --where is what
// error messages quote as their source.
Population MakeOrFail(std::string_view condition, std::string_view rule = "parts") {
  auto made = MakePopulation(condition, "--where", rule);
  if (auto* error = std::get_if<language::SourceError>(&made)) {
    ADD_FAILURE() << error->Format();
    return Population{};
  }
  return std::get<Population>(std::move(made));
}

// Works as MakeOrFail does, with --count as the source named in messages and an empty UserCount
// after a failure.
UserCount CountOrFail(std::string_view definition) {
  auto parsed = ParseUserCount(definition, "--count");
  if (auto* error = std::get_if<language::SourceError>(&parsed)) {
    ADD_FAILURE() << error->Format();
    return UserCount{};
  }
  return std::get<UserCount>(std::move(parsed));
}

// Runs the whole comparison on the folder's library with two threads. A failure is recorded with
// the status message, and the result is returned all the same, so callers check its sizes before
// indexing.
ComparisonResult CompareOrFail(const fs::path& folder, const Population& population, const CountSelection& selection) {
  AnalysisSource source;
  EXPECT_TRUE(ChooseAnalysisSource(folder, false, source));
  ComparisonControl control;
  control.threads = 2;
  ComparisonResult result;
  const Status status = RunComparison(source, population, selection, control, result);
  EXPECT_TRUE(status) << status.message();
  return result;
}

// The conditions worked out on the library's seats without the language: the pair holds
// 20 or more and the hand shown North (after the turn) is 4333, 4432 or 5332; or the
// declarer of the contract tallied holds more HCP than the dummy.
bool Balanced20(const Deal& deal, int pair, int /*declarer*/) {
  // Pair 0 holds seats 0 and 2, pair 1 holds seats 1 and 3, hence pair and pair + 2.
  if (deal.Hcp(pair) + deal.Hcp(pair + 2) < 20) return false;
  const int north = pair == 1 ? 1 : 0;  // West sits North when West-East is turned
  int lengths[4];
  for (int suit = 0; suit < 4; ++suit) lengths[suit] = deal.lengths[north][suit];
  // Sorting longest first lets the pattern be read as one number whatever the suits: lengths 3, 4,
  // 2, 4 become 4432.
  std::sort(lengths, lengths + 4, std::greater<int>());
  const int shape = lengths[0] * 1000 + lengths[1] * 100 + lengths[2] * 10 + lengths[3];
  return shape == 4333 || shape == 4432 || shape == 5332;
}
// Equal hands do not meet the condition. The answer depends on the declarer, so it may differ
// between two contracts of the same pair.
bool DeclarerStronger(const Deal& deal, int /*pair*/, int declarer) {
  return deal.Hcp(declarer) > deal.Hcp(PartnerSeat(declarer));
}

// Two tallies of the same hands are set side by side: one built here deal by deal with the scan's
// TallyPairHand and a condition in plain C++, the other by RunComparison from the condition's
// text. This is repeated for several sets of option letters, so a difference points to the choice
// of hands or to the way they are counted.
TEST(Population, AConditionTalliesTheScansHandsThatMeetIt) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first200.bin");
  const struct {
    const char* where;
    bool (*condition)(const Deal&, int, int);
  } conditions[] = {
      {"hcp(north)+hcp(south) >= 20 && shape(north, any 4333 + any 4432 + any 5332)", Balanced20},
      // Notrump and the suit of one pair may have different declarers.
      {"hcp(declarer) > hcp(dummy)", DeclarerStronger},
  };
  for (const auto& c : conditions)
    for (const char* letters : {"none", "DL", "DLSBAC", "DLSBACU"}) {
      const Population population = MakeOrFail(c.where);
      const OptionSet options = *OptionSet::FromLetters(letters);
      // The scan's own tallying, the pairs chosen by hand.
      auto state = std::make_unique<RunState>();
      // The options must be in place before the first hand, since TallyPairHand receives them only
      // through the state.
      state->options = options;
      RecordFile library;
      ASSERT_TRUE(library.Open(scratch.path() / "Library.bin", kBinaryRecordLength));
      int64_t hands = 0;
      // Deals are numbered from 1, so the last number equals the record count.
      for (int64_t number = 1; number <= library.RecordCount(); ++number) {
        ASSERT_TRUE(ReadAndEvaluateDeal(library, kBinaryLibrary, number, state->deal, state->contracts));
        state->currentDeal = number;
        // The condition is asked for each contract of the pair, not once for the pair, because the
        // declarer may change between them. The comma keeps the tally and the hand counter under
        // the same if, so both move together.
        for (int pair = 0; pair < 2; ++pair)
          for (const PairHand& hand : HandsOfPair(state->deal, state->contracts, ContractRule::kParts, pair))
            if (c.condition(state->deal, pair, hand.play.declarer)) TallyPairHand(*state, hand), ++hands;
      }
      // A condition that hardly any hand meets would let the comparison pass without showing much.
      ASSERT_GT(hands, 10);
      CountSelection selection;
      // Selects just the combination that the hand-made tally used, so the result holds a single
      // count.
      selection.combinations[CombinationNumber(options)] = true;
      const ComparisonResult result = CompareOrFail(scratch.path(), population, selection);
      ASSERT_EQ(result.counts.size(), 1u);
      // The arrays are compared byte for byte with no tolerance. The sizeof is right only while
      // weightedCount is an array member and not a pointer.
      EXPECT_EQ(0, std::memcmp(result.counts[0].tally.weightedCount, state->tally.weightedCount,
                               sizeof state->tally.weightedCount))
          << c.where << " " << letters;
      EXPECT_EQ(result.hands, hands) << c.where;
      EXPECT_FALSE(result.defaultPopulation);
    }
}

// HCP cannot be negative, so the condition holds for every pair, yet it is still compiled and
// evaluated. The run with it must match the run without any condition, in every count that the
// selection "all" brings.
TEST(Population, AConditionEveryPairMeetsChangesNoCount) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first200.bin");
  const CountSelection all = *ParseCountSelection("all");
  const ComparisonResult plain = CompareOrFail(scratch.path(), Population{}, all);
  const ComparisonResult met = CompareOrFail(scratch.path(), MakeOrFail("hcp(north) >= 0"), all);
  ASSERT_EQ(plain.counts.size(), met.counts.size());
  EXPECT_EQ(plain.hands, met.hands);
  for (size_t i = 0; i < plain.counts.size(); ++i) {
    const CountTally &a = plain.counts[i], &b = met.counts[i];
    // Kind 0 is notrump and kind 1 a suit contract.
    EXPECT_EQ(a.kinds[0].hands, b.kinds[0].hands) << a.id.Name();
    EXPECT_EQ(a.kinds[1].hands, b.kinds[1].hands) << a.id.Name();
    EXPECT_EQ(0, std::memcmp(a.tally.weightedCount, b.tally.weightedCount, sizeof a.tally.weightedCount));
  }
  // Searching backwards from position 0 can only match at the start, so this tests the prefix and
  // leaves the number of hands after it open.
  EXPECT_EQ(plain.population.rfind("Population: every pair; contract rule parts; ", 0), 0u) << plain.population;
}

// Mine repeats HCP, so all its measures must agree with HCP's. Half is HCP scaled: the correlation
// r does not change under scaling, while p50, being a number of points, halves with it. An odd
// total such as 25 becomes 12.5, so Half agrees only if half points are not rounded away.
TEST(Population, AUserCountOfHcpScoresAsHcpInEveryMeasureAndRow) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first200.bin");
  for (const char* rule : {"parts", "notrump", "fit"}) {
    CountSelection selection;
    selection.named[0] = true;  // HCP
    selection.user.push_back(CountOrFail("Mine = hcp(north) + hcp(south)"));
    selection.user.push_back(CountOrFail("Half = (hcp(north) + hcp(south)) * 0.5"));
    const ComparisonResult result = CompareOrFail(scratch.path(), MakeOrFail("", rule), selection);
    ASSERT_EQ(result.counts.size(), 3u);
    EXPECT_EQ(result.counts[1].id.Name(), "Mine");
    // Each count gives two rows, one for each kind, in the order of the selection: HCP has rows 0
    // and 1, Mine 2 and 3, Half 4 and 5.
    const std::vector<MeasureRow> rows = MeasureRowsOf(result.counts);
    for (int kind = 0; kind < 2; ++kind) {
      const Measures &hcp = rows[kind].measures, &mine = rows[2 + kind].measures, &half = rows[4 + kind].measures;
      EXPECT_EQ(hcp.hands, mine.hands) << rule;
      // Unknown (an empty kind) on both sides, or the same value.
      const auto same = [&](double a, double b, double tolerance) {
        // EXPECT_NEAR fails whenever a value is NaN, so unknown values are compared by being
        // unknown on both sides. This arises under the rule notrump, where the suit kind has no
        // hands.
        if (std::isnan(a) || std::isnan(b)) EXPECT_EQ(std::isnan(a), std::isnan(b)) << rule;
        else EXPECT_NEAR(a, b, tolerance) << rule;
      };
      same(hcp.r, mine.r, 1e-12);
      same(hcp.rmse, mine.rmse, 1e-12);
      same(hcp.logLoss, mine.logLoss, 1e-12);
      same(hcp.p50, mine.p50, 1e-9);
      same(hcp.p50, 2 * half.p50, 1e-6);  // halves are kept
      same(hcp.r, half.r, 1e-12);
    }
    // The rows are compared by position, so the sizes must agree first; the ASSERT keeps the loop
    // from reading past the shorter list.
    std::vector<SuccessRow> hcpRows = SuccessRowsOf(result.counts[0]), mineRows = SuccessRowsOf(result.counts[1]);
    ASSERT_EQ(hcpRows.size(), mineRows.size());
    for (size_t i = 0; i < hcpRows.size(); ++i) {
      EXPECT_EQ(hcpRows[i].points, mineRows[i].points);
      EXPECT_EQ(hcpRows[i].hands, mineRows[i].hands);
      EXPECT_EQ(hcpRows[i].successes, mineRows[i].successes);
    }
  }
}

// These rules give each pair exactly one contract, so 200 deals with two pairs make 400 hands, all
// of one kind.
TEST(Population, EveryPairEntersUnderNotrumpAndTheStrains) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first200.bin");
  CountSelection selection;
  selection.combinations[0] = true;
  for (const char* rule : {"notrump", "fit", "spades", "clubs"}) {
    const ComparisonResult result = CompareOrFail(scratch.path(), MakeOrFail("", rule), selection);
    EXPECT_EQ(result.hands, 400) << rule;
    // The rule is turned into a std::string because == on two const char pointers would compare
    // addresses, not text.
    const int kind = std::string(rule) == "notrump" ? 0 : 1;
    EXPECT_EQ(result.counts[0].kinds[kind].TotalHands(), 400) << rule;
    EXPECT_EQ(result.counts[0].kinds[1 - kind].TotalHands(), 0) << rule;
  }
}

// The three refusals share one source and selection, so their order matters: each step changes
// only what the next refusal needs.
TEST(Population, FaultsAndTheCacheAreRefusedWithTheirReason) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first200.bin");
  CountSelection selection;
  selection.combinations[0] = true;
  AnalysisSource source;
  ASSERT_TRUE(ChooseAnalysisSource(scratch.path(), false, source));
  ComparisonControl control;
  ComparisonResult result;
  // The divisor is 0 for every hand. The condition compiles, so MakeOrFail accepts it, and the
  // fault appears only when the first deal is evaluated; the message must name both the place in
  // the text and the deal.
  Status status = RunComparison(source, MakeOrFail("1 / (hcp(north) - hcp(north)) > 0"), selection, control, result);
  ASSERT_FALSE(status);
  EXPECT_NE(status.message().find("--where:1:"), std::string::npos) << status.message();
  EXPECT_NE(status.message().find("deal 1"), std::string::npos) << status.message();

  // The population is now the default one, so the remainder by zero in the user's count is the
  // only possible fault.
  selection.user.push_back(CountOrFail("Odd = hcp(north) % (hcp(south) - hcp(south))"));
  status = RunComparison(source, Population{}, selection, control, result);
  ASSERT_FALSE(status);
  EXPECT_NE(status.message().find("--count:1:"), std::string::npos) << status.message();

  source.useCache = true;
  // An empty selection leaves the faulty count out, so the refusal can only come from asking the
  // cache for the rule fit.
  status = RunComparison(source, MakeOrFail("", "fit"), CountSelection{}, control, result);
  ASSERT_FALSE(status);
  EXPECT_NE(status.message().find("not the evaluation cache"), std::string::npos);
}

TEST(UserCount, DefinitionsAndTheirErrors) {
  // Columns count from 1 over the whole definition, name included: in "Mine = hcp(nort)" the
  // unknown seat starts at 12. Where the text stops too early the column is one past its end, as
  // with the six characters of "Mine =", which give 7.
  const struct {
    const char* definition;
    int column;  // 0: compiles
    const char* message;
  } cases[] = {
      {"Mine = hcp(north) + hcp(south)", 0, ""},
      {"  DL+8=hcp(north)+1.5", 0, ""},
      {"= 3", 1, "starts with its name"},
      {"Mine 3", 6, "expected '='"},
      {"HCP = hcp(north)", 1, "own counts"},
      {"(DL) = 1", 1, "own counts"},
      {"none = 1", 1, "own counts"},
      {"A = 1", 1, "own counts"},  // the option combination (A)
      {"Mine =", 7, "no expression"},
      {"Mine = hcp(nort)", 12, ""},
      {"Mine = 1 +", 11, ""},
  };
  for (const auto& c : cases) {
    auto parsed = ParseUserCount(c.definition, "--count");
    if (c.column == 0) {
      EXPECT_TRUE(std::holds_alternative<UserCount>(parsed)) << c.definition;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<language::SourceError>(parsed)) << c.definition;
    const language::SourceError& error = std::get<language::SourceError>(parsed);
    EXPECT_EQ(error.column, c.column) << c.definition << "\n" << error.Format();
    // The error quotes the full definition, not just the expression, and the column is counted in
    // that same text.
    EXPECT_EQ(error.sourceLine, c.definition);
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
  }
  // A box: comments and blank lines skipped, lines numbered as the box shows them.
  auto box = ParseUserCounts("# mine\nP1 = hcp(north)\n\nP2 = 2 *\n", "counts");
  ASSERT_TRUE(std::holds_alternative<language::SourceError>(box));
  EXPECT_EQ(std::get<language::SourceError>(box).line, 4);
  // Names that differ only in case clash, and the error falls on the second definition.
  auto twice = ParseUserCounts("P1 = 1\np1 = 2", "counts");
  ASSERT_TRUE(std::holds_alternative<language::SourceError>(twice));
  EXPECT_EQ(std::get<language::SourceError>(twice).line, 2);
  // Windows line ends are accepted, and the final one does not start a third count.
  auto good = ParseUserCounts("P1 = 1\r\nP2 = hcp(declarer)\r\n", "counts");
  ASSERT_TRUE(std::holds_alternative<std::vector<UserCount>>(good));
  EXPECT_EQ(std::get<std::vector<UserCount>>(good).size(), 2u);
}

TEST(Population, NamesCaptionsAndFolders) {
  EXPECT_TRUE(MakeOrFail("").IsDefault());
  // A condition of white space alone counts as no condition.
  EXPECT_TRUE(MakeOrFail("  \n ").IsDefault());
  EXPECT_FALSE(MakeOrFail("", "fit").IsDefault());
  EXPECT_EQ(PopulationFolderName(MakeOrFail("", "notrump")), "notrump");
  const Population a = MakeOrFail("hcp(north) >= 12\n  && hcp(south) >= 12", "fit");
  // The line break and the indent after it become one space, so the caption stays on one line.
  EXPECT_EQ(PopulationCaption(a, 1234567),
            "Population: hcp(north) >= 12 && hcp(south) >= 12; contract rule fit; 1,234,567 hands");
  const std::string folder = PopulationFolderName(a);
  EXPECT_EQ(folder.substr(0, 10), "fit-where-");
  // The prefix takes 10 characters, which leaves 16 that depend on the condition. The next check
  // needs them to differ when only 12 becomes 13, so the two populations do not share a folder.
  EXPECT_EQ(folder.size(), 26u);
  EXPECT_NE(folder, PopulationFolderName(MakeOrFail("hcp(north) >= 13", "fit")));
  // An unknown rule comes back as a SourceError, as a faulty condition does, and its message lists
  // the rules that exist.
  auto unknown = MakePopulation("", "--where", "longest");
  ASSERT_TRUE(std::holds_alternative<language::SourceError>(unknown));
  EXPECT_NE(std::get<language::SourceError>(unknown).message.find("notrump, fit"), std::string::npos);
  auto broken = MakePopulation("hcp(north) >=\n  hcp(", "w.txt", "parts");
  ASSERT_TRUE(std::holds_alternative<language::SourceError>(broken));
  EXPECT_EQ(std::get<language::SourceError>(broken).line, 2);
  EXPECT_EQ(std::get<language::SourceError>(broken).file, "w.txt");
}

}  // namespace
}  // namespace kestro
