// The simulation: the same deals and results on any number of threads, every produced
// deal holding the predeal and meeting the condition, the deals left out counted, the
// limits, only the counts asked for solved (and equal to DDS's whole tables), tricks
// solved lazily where the condition reaches them, given ranges, a kept library taken
// back, and dealer's swapping.

#include "simulation/simulation.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "language/query_file.h"
#include "solver/dds_library.h"
#include "solver/dds_solver.h"

namespace kestro::simulation {
namespace {

using language::QueryFile;

// A dealer file compiled for dealing, and a plan on it.
struct DealerFile {
  // A text that does not compile is reported as a test failure but does not stop the constructor:
  // file then stays as default-made and the plan is filled from that.
  explicit DealerFile(const std::string& text, uint64_t seed = 5) {
    auto result = language::CompileQueryFile(text, "t.dl", language::DealOrigin::kDealtAtRandom);
    if (auto* error = std::get_if<language::SourceError>(&result)) ADD_FAILURE() << error->Format();
    else file = std::get<QueryFile>(std::move(result));
    plan.predeal = file.predeal;
    plan.seed = seed;
    // Points into this object's own file, so the DealerFile must outlive each run of its plan. The
    // plan of a copied DealerFile would still point at the first one's condition.
    plan.condition = file.condition ? &*file.condition : nullptr;
    // Kept apart from the tricks of the whole file below: these are needed to judge a deal, the
    // others only once it is produced.
    plan.conditionTricks = language::TricksAskedByCondition(file);
    plan.producedTricks = language::TricksAsked(file);
    // A negative number means the file has no such statement. The run then ends at deal 100000,
    // and the limit on produced deals is too high to be reached.
    plan.lastDeal = file.generate >= 0 ? file.generate : 100000;
    plan.produceLimit = file.produce >= 0 ? file.produce : INT64_MAX;
  }
  QueryFile file;
  SimulationPlan plan;
};

struct Results {
  std::vector<Outcome> produced;
  int64_t leftOut = 0;
  SimulationCounts counts;
  std::string failure;
};

// Runs the plan to its end and gathers what Next hands out. A failed run keeps the outcomes before
// the failure, with the message in failure; a run that ended well has it empty.
Results RunAll(const SimulationPlan& plan) {
  Results run;
  Simulation simulation(plan);
  Outcome outcome;
  Status status = Status::Ok();
  for (;;) {
    if (!simulation.Next(outcome, status)) {
      run.failure = status.message();
      break;
    }
    // Added before the kind is looked at, because the end outcome also carries the deals left out
    // since the last one produced. Breaking first would lose that tail.
    run.leftOut += outcome.leftOutBefore;
    if (outcome.kind == Outcome::Kind::kEnd) break;
    // Faults go into the same list as the produced deals, which keeps their order; a test that
    // wants only produced deals has to check the kind.
    if (outcome.kind == Outcome::Kind::kProduced || outcome.kind == Outcome::Kind::kFault) run.produced.push_back(outcome);
  }
  run.counts = simulation.counts();
  return run;
}

// The counts are not compared, since a run that takes kept deals back counts them differently from
// one that deals afresh. An ASSERT here leaves only this function, not the calling test.
void ExpectSameDeals(const Results& a, const Results& b) {
  ASSERT_EQ(a.produced.size(), b.produced.size());
  for (size_t k = 0; k < a.produced.size(); ++k) {
    EXPECT_EQ(a.produced[k].number, b.produced[k].number) << k;
    EXPECT_EQ(a.produced[k].cards, b.produced[k].cards) << k;
    EXPECT_EQ(a.produced[k].tricks, b.produced[k].tricks) << k;
  }
  EXPECT_EQ(a.leftOut, b.leftOut);
}

// Evaluates the condition again from the outcome alone, apart from the simulation's own verdict;
// nonzero means met.
double Judge(const language::Expression& condition, const Outcome& outcome) {
  Deal deal;
  FillDeal(outcome.cards, outcome.tricks, deal);
  language::DealContext context{&deal};
  // Tricks that were not solved are marked unknown, so that their zeros are not taken for real
  // counts.
  context.unknownTricks = TrickRequest::Every().Without(outcome.solved).Bits();
  return condition.Evaluate(context);
}

// South's 13 cards hold 17 HCP, which leaves 23. West needs at least 12 and North at least 6, so
// East can have at most 5: the condition is rare enough to leave many deals out.
constexpr const char* kYouHold =
    "predeal south SAQ542, HKJ87, D32, CAK\n"
    "condition hcp(west) > 11 && clubs(west) >= 3 && hcp(north) > 5 && diamonds(north) >= 6\n";

TEST(Simulation, GivesTheSameDealsOnAnyNumberOfThreadsEachHoldingThePredealAndMeetingTheCondition) {
  DealerFile setup(kYouHold);
  setup.plan.lastDeal = 60000;
  setup.plan.threads = 1;
  const Results one = RunAll(setup.plan);
  ASSERT_EQ(one.failure, "");
  ASSERT_GT(one.produced.size(), 100u);
  for (const Outcome& outcome : one.produced) {
    ASSERT_EQ(outcome.kind, Outcome::Kind::kProduced);
    for (int card = 0; card < kCards; ++card) {
      if (setup.plan.predeal.holders[card] != Predeal::kOpen) {
        ASSERT_EQ(outcome.cards[card], setup.plan.predeal.holders[card]);
      }
    }
    // DealOf needs only the plan and the number, so a deal can't depend on which thread dealt it
    // or when.
    ASSERT_EQ(outcome.cards, DealOf(setup.plan, outcome.number));
    ASSERT_NE(Judge(*setup.plan.condition, outcome), 0) << "deal " << outcome.number;
  }
  // Every deal dealt is produced or counted as left out.
  EXPECT_EQ(one.leftOut + static_cast<int64_t>(one.produced.size()), 60000);
  EXPECT_EQ(one.counts.dealt, 60000);
  for (const int threads : {3, 8}) {
    setup.plan.threads = threads;
    ExpectSameDeals(RunAll(setup.plan), one);
  }
}

TEST(Simulation, StopsAtTheProduceLimitWithTheDealThatReachedIt) {
  DealerFile setup(kYouHold);
  setup.plan.lastDeal = 60000;
  const Results all = RunAll(setup.plan);
  setup.plan.produceLimit = 10;
  // Deals past the tenth produced must not count as left out, however far the threads have got by
  // then.
  const Results ten = RunAll(setup.plan);
  ASSERT_EQ(ten.produced.size(), 10u);
  EXPECT_EQ(ten.produced.back().number, all.produced[9].number);
  // The deals generated are those up to the tenth produced.
  EXPECT_EQ(ten.leftOut + 10, ten.produced.back().number);
  // A condition that no deal meets ends with every deal left out.
  DealerFile never("predeal south SAKQ\ncondition spades(south) < 3");
  // South already holds four spades, so fewer than three can't come up and only the last deal ends
  // this run.
  never.plan.lastDeal = 5000;
  const Results none = RunAll(never.plan);
  EXPECT_TRUE(none.produced.empty());
  EXPECT_EQ(none.leftOut, 5000);
}

// The division is reached only when North has more than 15 HCP, as && stops at a false left side.
// It faults where South has exactly 3, so the faulting deal must show both.
TEST(Simulation, AFaultOfTheConditionComesInDealOrder) {
  DealerFile setup("condition hcp(north) > 15 && 10 / (hcp(south) - 3) > 0");
  const Results run = RunAll(setup.plan);
  ASSERT_FALSE(run.produced.empty());
  // The first deal where the division faults, after the deals before it.
  const Outcome* fault = nullptr;
  for (const Outcome& outcome : run.produced)
    if (outcome.kind == Outcome::Kind::kFault) {
      fault = &outcome;
      break;
    }
  ASSERT_NE(fault, nullptr);
  EXPECT_EQ(fault->fault.kind, language::EvaluationFault::Kind::kDivisionByZero);
  Deal deal;
  FillDeal(fault->cards, {}, deal);
  EXPECT_EQ(deal.Hcp(kSouth), 3);
  EXPECT_GT(deal.Hcp(kNorth), 15);
}

TEST(Simulation, GivenRangesAreDealtInTheirOrderEachEndTold) {
  DealerFile setup("condition hcp(north) >= 15");
  DealerFile whole("condition hcp(north) >= 15");
  whole.plan.lastDeal = 3000;
  const Results reference = RunAll(whole.plan);
  // Each range leaves its end out: {1001, 1500} is deals 1001 to 1499, 499 of them. They are out
  // of order and have a gap, so a run that sorted or joined them would be noticed.
  std::vector<std::pair<int64_t, int64_t>> ranges = {{1001, 1500}, {1, 1001}, {2500, 3001}};
  size_t next = 0;
  // Called for each next range; kNone says there are no more, which lets the simulation reach its
  // end.
  setup.plan.ranges = [&](int64_t& begin, int64_t& end) {
    if (next == ranges.size()) return RangeAnswer::kNone;
    begin = ranges[next].first;
    end = ranges[next].second;
    ++next;
    return RangeAnswer::kRange;
  };
  Simulation simulation(setup.plan);
  Outcome outcome;
  Status status = Status::Ok();
  std::vector<int64_t> ends, numbers;
  int64_t leftOut = 0;
  while (simulation.Next(outcome, status) && outcome.kind != Outcome::Kind::kEnd) {
    // The end outcome is not added here: each range's own end already brings the deals left out
    // since its last produced one, as the sum below requires.
    leftOut += outcome.leftOutBefore;
    if (outcome.kind == Outcome::Kind::kRangeEnd) ends.push_back(outcome.number);
    if (outcome.kind == Outcome::Kind::kProduced) numbers.push_back(outcome.number);
  }
  EXPECT_EQ(ends, (std::vector<int64_t>{1499, 1000, 3000}));
  std::vector<int64_t> expected;
  for (const auto& [begin, end] : ranges)
    for (const Outcome& o : reference.produced)
      if (o.number >= begin && o.number < end) expected.push_back(o.number);
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(leftOut + static_cast<int64_t>(numbers.size()), 499 + 1000 + 501);
}

// A continued run takes its kept deals back instead of solving them, and refuses a
// kept deal that this run does not produce where it stands.
TEST(Simulation, AKeptLibraryIsTakenBackAndADifferentOneRefused) {
  DealerFile setup(kYouHold);
  setup.plan.lastDeal = 30000;
  const Results fresh = RunAll(setup.plan);
  ASSERT_GT(fresh.produced.size(), 20u);
  size_t given = 0;
  // Hands back the first 20 deals of the fresh run in order, then false, from where the run deals
  // for itself.
  setup.plan.kept = [&](CardHolders& cards, TrickTable& tricks) {
    if (given == 20) return false;
    cards = fresh.produced[given].cards;
    tricks = fresh.produced[given].tricks;
    ++given;
    return true;
  };
  const Results continued = RunAll(setup.plan);
  EXPECT_EQ(continued.failure, "");
  ExpectSameDeals(continued, fresh);
  EXPECT_EQ(continued.counts.kept, 20);

  // The lambda holds given by reference and the copy in other.plan shares it, so without this
  // reset the second run would be offered no kept deal at all.
  given = 0;
  // Another seed deals other cards, so the very first kept deal fails to match.
  DealerFile other(kYouHold, 6);
  other.plan.lastDeal = 30000;
  other.plan.kept = setup.plan.kept;
  const Results refused = RunAll(other.plan);
  EXPECT_NE(refused.failure.find("deal 1 of the kept library is not the deal this run produces there"), std::string::npos)
      << refused.failure;
}

TEST(Simulation, SwappingDealsEachDealAgainWithTheSeatsSwapped) {
  DealerFile setup("predeal north SAKQ\nproduce 12");
  setup.plan.swapping = Swapping::kEastWest;
  // Null means that no swapped seat has predealt cards; here only North has any, and North stays
  // put.
  EXPECT_EQ(SwappedPredealSeat(setup.plan.predeal, Swapping::kEastWest), nullptr);
  const CardHolders first = DealOf(setup.plan, 1), second = DealOf(setup.plan, 2);
  for (int card = 0; card < kCards; ++card) {
    const int expected = first[card] == kEast ? kWest : first[card] == kWest ? kEast : first[card];
    EXPECT_EQ(second[card], expected);
  }
  // Three seats can be arranged in 3 * 2 * 1 = 6 ways, so deals 1 to 6 form one group, all
  // different, with North's cards the same throughout.
  setup.plan.swapping = Swapping::kEastSouthWest;
  std::vector<CardHolders> group;
  for (int n = 1; n <= 6; ++n) group.push_back(DealOf(setup.plan, n));
  for (int i = 0; i < 6; ++i)
    for (int j = i + 1; j < 6; ++j) EXPECT_NE(group[i], group[j]);
  for (const CardHolders& deal : group)
    for (int card = 0; card < kCards; ++card) {
      if (group[0][card] == kNorth) {
        EXPECT_EQ(deal[card], kNorth);
      }
    }
  Predeal east;
  east.holders[0] = kEast;
  EXPECT_STREQ(SwappedPredealSeat(east, Swapping::kEastWest), "east");
  Predeal south;
  south.holders[0] = kSouth;
  // South is free to hold predealt cards while only East and West swap, but not once South takes
  // part.
  EXPECT_EQ(SwappedPredealSeat(south, Swapping::kEastWest), nullptr);
  EXPECT_STREQ(SwappedPredealSeat(south, Swapping::kEastSouthWest), "south");
}

// Solving: only the counts asked for, each equal to DDS's own whole table; a condition
// that reads tricks is solved only where it reaches them.
class SimulationSolving : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test's body from running.
    if (!dds::Available()) GTEST_SKIP() << "this build has no DDS";
  }
};

TEST_F(SimulationSolving, SolvesOnlyTheCountsAskedEachAsDdssWholeTable) {
  DealerFile setup("predeal south SAQ542, HKJ87, D32, CAK\nproduce 24\n"
              "action average tricks(south, spades), average tricks(south, notrump), average tricks(north, hearts)");
  setup.plan.threads = 4;
  const Results run = RunAll(setup.plan);
  ASSERT_EQ(run.produced.size(), 24u);
  TrickRequest asked;
  asked.Add(kSouth, 0);
  asked.Add(kSouth, kNotrump);
  asked.Add(kNorth, 1);
  std::vector<CardHolders> cards;
  for (const Outcome& outcome : run.produced) {
    EXPECT_EQ(outcome.solved, asked);
    cards.push_back(outcome.cards);
  }
  DdsSolver solver(4);
  std::vector<TrickTable> tables(cards.size());
  // DDS takes a limited number of deals in one call, so the cards go in slices, the last one
  // holding what remains.
  for (size_t first = 0; first < cards.size(); first += DdsSolver::kMaxDealsPerCall) {
    const size_t n = std::min<size_t>(DdsSolver::kMaxDealsPerCall, cards.size() - first);
    ASSERT_TRUE(solver.Solve({cards.data() + first, n}, {tables.data() + first, n}));
  }
  // The denominations start at -1 to take in notrump. A count nobody asked for must be 0, which
  // shows it was not solved and passed along.
  for (size_t k = 0; k < cards.size(); ++k)
    for (int seat = 0; seat < kSeats; ++seat)
      for (int d = -1; d < kSuits; ++d)
        EXPECT_EQ(run.produced[k].tricks.Tricks(seat, d), asked.Has(seat, d) ? tables[k].Tricks(seat, d) : 0)
            << "deal " << k << " seat " << seat << " denomination " << d;
  // The same on one thread.
  setup.plan.threads = 1;
  ExpectSameDeals(RunAll(setup.plan), run);
}

TEST_F(SimulationSolving, AConditionOnTricksIsSolvedOnlyWhereItReachesThem) {
  DealerFile setup("condition hcp(north) + hcp(south) >= 26 && tricks(north, notrump) >= 9\nproduce 6\n"
              "action average tricks(south, notrump)");
  setup.plan.threads = 4;
  const Results run = RunAll(setup.plan);
  ASSERT_EQ(run.produced.size(), 6u);
  // Only the deals with 26 HCP or more were solved, a small share of those dealt.
  EXPECT_LT(run.counts.solved * 5, run.counts.dealt);
  // Each produced deal had its tricks read by the condition, so at least these six were solved.
  EXPECT_GE(run.counts.solved, 6);
  for (const Outcome& outcome : run.produced) {
    EXPECT_GE(outcome.tricks.Tricks(kNorth, kNotrump), 9);
    // The condition reads only North's notrump tricks; South's come from the action and must be
    // there as well once the deal is produced.
    EXPECT_TRUE(outcome.solved.Has(kSouth, kNotrump));
    EXPECT_NE(Judge(*setup.plan.condition, outcome), 0);
  }
  setup.plan.threads = 2;
  ExpectSameDeals(RunAll(setup.plan), run);
}

}  // namespace
}  // namespace kestro::simulation
