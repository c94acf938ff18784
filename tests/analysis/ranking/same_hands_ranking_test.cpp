#include "analysis/ranking/same_hands_ranking.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "analysis/ranking/hand_panel.h"
#include "analysis/ranking/ranking_report.h"
#include "evaluation/options.h"
#include "scan/cache.h"

namespace {

using kestro::CountId;
using kestro::HandPanel;
using kestro::NamedCount;

// A notrump hand of the panel: its HCP, tricks, pattern test and a Zar value.
struct Hand {
  int hcp, tricks;
  bool passes;
  int zar;
};

// handsPerDeal hands a deal, in order; deal d has key {d + 1, seed}.
HandPanel PanelOf(const std::vector<Hand>& hands, uint64_t seed = 0, size_t handsPerDeal = 1) {
  HandPanel panel;
  panel.kept = true;
  panel.named = {NamedCount::kZar};
  panel.valuesPerHand = 1;
  for (size_t i = 0; i < hands.size(); ++i) {
    kestro::CorrectionParts parts;
    parts.Clear();
    panel.words.push_back(kestro::MakeCacheWord(kestro::kNotrumpContract,
                                                hands[i].passes ? kestro::kPatternPasses : kestro::kPatternFails,
                                                hands[i].hcp, hands[i].tricks, parts));
    panel.deals.push_back(static_cast<uint32_t>(i / handsPerDeal));
    panel.namedValues.push_back(static_cast<int16_t>(hands[i].zar));
    if (i % handsPerDeal == 0) panel.dealKeys.push_back(kestro::CanonicalKey{i / handsPerDeal + 1, seed});
  }
  return panel;
}

kestro::CountSelection Selection() {
  kestro::CountSelection selection;
  selection.combinations[0] = true;    // (none)
  selection.combinations[64] = true;   // (U)
  selection.named[0] = true;           // HCP
  selection.named[static_cast<size_t>(NamedCount::kZar)] = true;
  return selection;
}

const kestro::Ranking& Find(const kestro::RankingReport& report, const std::string& population) {
  for (const kestro::Ranking& r : report.rankings)
    if (r.population == population && r.kind == kestro::kNotrumpContract) return r;
  throw std::runtime_error("no ranking");
}

// On the hands passing the pattern test HCP is exact; on the others it is far off. Zar
// is off by one trick's worth on one hand in four everywhere. Scored on its own hands,
// (U) has an RMSE near 0 and would top a ranking that mixed populations; on the same
// hands Zar is better overall by a known margin.
std::vector<Hand> FilterFixture() {
  std::vector<Hand> hands;
  std::mt19937 random(7);
  for (int i = 0; i < 4000; ++i) {
    const int tricks = 6 + static_cast<int>(random() % 5);
    const bool passes = i % 2 == 0;
    const int exact = 18 + 2 * (tricks - 6);
    const int hcp = passes ? exact : 18 + static_cast<int>(random() % 9);
    const int zar = 40 + 4 * (tricks - 6) + (i % 4 == 1 ? 4 : 0);
    hands.push_back({hcp, tricks, passes, zar});
  }
  return hands;
}

TEST(SameHandsRanking, AFilterDoesNotMakeALineLookBetterThanItIs) {
  const HandPanel panel = PanelOf(FilterFixture());
  kestro::RankingOptions options;
  const kestro::RankingReport report = kestro::RankOnSameHands(panel, Selection(), options);
  const kestro::Ranking& all = Find(report, "all");
  const kestro::Ranking& limited = Find(report, "U");
  EXPECT_EQ(all.hands, 4000);
  EXPECT_EQ(limited.hands, 2000);
  for (const kestro::Ranking* ranking : {&all, &limited})
    for (const kestro::RankedLine& line : ranking->lines) EXPECT_EQ(line.hands, ranking->hands);
  // (U) is scored only among U's lines; (none) and HCP are one line.
  ASSERT_EQ(all.lines.size(), 2u);
  EXPECT_EQ(all.lines[0].Name(), "Zar");
  EXPECT_TRUE(all.lines[0].isLeader);
  EXPECT_EQ(all.lines[1].Name(), "HCP = (none)");
  EXPECT_FALSE(all.lines[1].likeLeader);
  for (const kestro::RankedLine& line : all.lines)
    for (const CountId& id : line.ids) EXPECT_NE(id.Name(), "(U)");
  // Zar's advantage: its error is one trick on a quarter of the hands (RMSE 0.5 at
  // most), HCP's on the failing half is several tricks.
  const kestro::PairedDelta& zarVsHcp = all.lines[0].reference[kestro::kDeltaRmse];
  EXPECT_LT(zarVsHcp.high, -0.3);
  EXPECT_LT(all.lines[0].rmse, 0.51);
  // On U's hands HCP is exact: (U) = HCP leads there, on the same hands as Zar.
  EXPECT_EQ(limited.lines[0].Name(), "HCP = (U)");
  EXPECT_LT(limited.lines[0].rmse, 1e-9);
  const std::string csv = kestro::FormatRankingCsv(report);
  EXPECT_NE(csv.find("\nHCP,notrump,all,4000,"), std::string::npos);
  EXPECT_NE(csv.find(",HCP,0.000000,0.000000,0.000000,(none)\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\nHCP,notrump,U,2000,"), std::string::npos);
}

// Deals of a few hands' spread, each repeated: the copies are found, share their fold,
// and the clustered intervals equal those of the library without copies.
TEST(SameHandsRanking, CopiesShareAFoldAndDoNotNarrowTheIntervals) {
  std::vector<Hand> hands;
  std::mt19937 random(11);
  for (int i = 0; i < 1500; ++i) {
    const int hcp = 18 + static_cast<int>(random() % 12);
    const int tricks = std::clamp(hcp / 3 + static_cast<int>(random() % 3) - 1, 0, 13);
    hands.push_back({hcp, tricks, true, 40 + 2 * hcp + static_cast<int>(random() % 5)});
  }
  const HandPanel single = PanelOf(hands);
  HandPanel copied = single;
  for (int copy = 0; copy < 2; ++copy)
    for (size_t i = 0; i < hands.size(); ++i) {
      copied.words.push_back(single.words[i]);
      copied.deals.push_back(static_cast<uint32_t>(copied.dealKeys.size()));
      copied.namedValues.push_back(single.namedValues[i]);
      copied.dealKeys.push_back(single.dealKeys[i]);
    }
  kestro::RankingOptions options;
  options.against = CountId::Named(NamedCount::kZar);
  const kestro::RankingReport a = kestro::RankOnSameHands(single, Selection(), options);
  const kestro::RankingReport b = kestro::RankOnSameHands(copied, Selection(), options);
  EXPECT_EQ(a.copies, 0);
  EXPECT_EQ(b.copies, 3000);
  const kestro::Ranking& ra = Find(a, "all");
  const kestro::Ranking& rb = Find(b, "all");
  EXPECT_EQ(rb.hands, 3 * ra.hands);
  EXPECT_EQ(rb.clusters, ra.clusters);
  ASSERT_EQ(ra.lines.size(), rb.lines.size());
  for (size_t i = 0; i < ra.lines.size(); ++i) {
    const kestro::RankedLine &la = ra.lines[i], &lb = rb.lines[i];
    EXPECT_EQ(la.Name(), lb.Name());
    // Shared folds: the cross-validated measures do not move.
    EXPECT_NEAR(la.rmse, lb.rmse, 1e-9);
    const double widthA = la.p50High - la.p50Low, widthB = lb.p50High - lb.p50Low;
    EXPECT_NEAR(widthB / widthA, 1.0, 0.05) << la.Name();
    const kestro::PairedDelta &da = la.reference[kestro::kDeltaRmse], &db = lb.reference[kestro::kDeltaRmse];
    if (da.high > da.low) { EXPECT_NEAR((db.high - db.low) / (da.high - da.low), 1.0, 0.05) << la.Name(); }
  }
  kestro::RankingOptions distinct = options;
  distinct.distinct = true;
  const kestro::RankingReport once = kestro::RankOnSameHands(copied, Selection(), distinct);
  EXPECT_EQ(Find(once, "all").hands, ra.hands);
}

// The clustered interval of an RMSE difference against a cluster bootstrap of the whole
// procedure: deals drawn with replacement, each draw a deal of its own.
TEST(SameHandsRanking, PairedIntervalAgreesWithABootstrap) {
  std::mt19937 random(3);
  // Two hands a deal whose errors go together, so the cluster matters.
  std::vector<std::array<Hand, 2>> deals;
  for (int i = 0; i < 1500; ++i) {
    const int hcp = 18 + static_cast<int>(random() % 12);
    const int shift = static_cast<int>(random() % 3) - 1;
    const int tricks = std::clamp(hcp / 3 + shift, 0, 13);
    const int zar = 40 + 2 * hcp + static_cast<int>(random() % 7) - 3;
    deals.push_back({Hand{hcp, tricks, true, zar}, Hand{hcp, std::clamp(tricks + shift, 0, 13), true, zar}});
  }
  const auto panelOf = [](const std::vector<std::array<Hand, 2>>& drawn, uint64_t seed) {
    std::vector<Hand> hands;
    for (const auto& deal : drawn) hands.insert(hands.end(), deal.begin(), deal.end());
    return PanelOf(hands, seed, 2);
  };
  kestro::RankingOptions options;
  options.against = CountId::Named(NamedCount::kZar);
  const auto hcpDelta = [&](const HandPanel& panel, kestro::PairedDelta* interval) {
    const kestro::RankingReport report = kestro::RankOnSameHands(panel, Selection(), options);
    const kestro::Ranking& ranking = Find(report, "all");
    for (const kestro::RankedLine& line : ranking.lines)
      if (line.Name() == "(none) = HCP") {
        if (interval) *interval = line.reference[kestro::kDeltaRmse];
        return line.reference[kestro::kDeltaRmse].value;
      }
    return std::nan("");
  };
  kestro::PairedDelta interval{};
  hcpDelta(panelOf(deals, 0), &interval);
  const double se = (interval.high - interval.low) / (2 * 1.959964);
  double sum = 0, squares = 0;
  const int draws = 200;
  for (int b = 0; b < draws; ++b) {
    std::vector<std::array<Hand, 2>> drawn;
    for (size_t i = 0; i < deals.size(); ++i) drawn.push_back(deals[random() % deals.size()]);
    const double d = hcpDelta(panelOf(drawn, static_cast<uint64_t>(b + 1)), nullptr);
    sum += d;
    squares += d * d;
  }
  const double mean = sum / draws, bootstrapSe = std::sqrt(squares / draws - mean * mean);
  EXPECT_GT(se, 0.0);
  EXPECT_NEAR(se / bootstrapSe, 1.0, 0.2) << se << " against " << bootstrapSe;
}

}  // namespace
