// A made-up club session on deals of a library, for the benchmarks, the README's sample
// and the window's pictures: boards numbered from 1 (dealer and vulnerability by the
// usual cycle), each played at every table of a field of pairs. At each table the side
// with more HCP declares in its best double-dummy strain (a major or notrump before a
// minor that scores the same) at about the level it makes, now one level too high or
// too low, now in game or slam when it is there; the tricks are the double-dummy ones,
// now one more or one fewer; a contract two or more down is often doubled. Written as
// one game per board with a ScoreTable of every table (the scores as the program's own
// scoring gives them), with or without the double-dummy tags, and the pairs' names in a
// TotalScoreTable. The names are made up.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "library/board_conditions.h"
#include "library/pbn_tags.h"
#include "sessions/session.h"

namespace kestro_bench {

struct MadeSessionOptions {
  int tables = 7;               // pairs 1..tables North-South, tables+1..2*tables East-West
  uint64_t seed = 1;
  bool withTricks = true;       // DoubleDummyTricks on every board
  std::string event = "Club Pairs";
  std::string date = "2026.03.10";
};

inline const char* const kMadeUpNames[] = {
    "Ada Alder",  "Ben Birch",   "Cy Cedar",    "Di Dogwood", "Ed Elm",     "Flo Fir",   "Gus Gum",
    "Hal Hazel",  "Ivy Ilex",    "Jo Juniper",  "Kit Kauri",  "Lou Larch",  "Mo Maple",  "Ned Nutmeg",
    "Oz Oak",     "Pip Pine",    "Quin Quince", "Rae Rowan",  "Sam Sumac",  "Tess Teak", "Una Umber",
    "Vic Violet", "Wyn Walnut",  "Xan Xylem",   "Yul Yew",    "Zed Zelkova", "Amy Aspen", "Bo Baobab"};

inline std::string MadeSessionPbn(const std::vector<kestro::CardHolders>& deals,
                                  const std::vector<kestro::TrickTable>& tricks, const MadeSessionOptions& options) {
  using namespace kestro;
  std::mt19937_64 random(options.seed);
  const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
  const int pairs = 2 * options.tables;
  const auto names = [&](int pair) {
    const int count = static_cast<int>(std::size(kMadeUpNames));
    return std::string(kMadeUpNames[(2 * (pair - 1)) % count]) + ";" + kMadeUpNames[(2 * (pair - 1) + 1) % count];
  };
  std::string text = "% PBN 2.1\n% EXPORT\n% A made-up session: the deals of a library, the results and the names\n"
                     "% invented by KestroPlay's session maker.\n";
  text += "[Event \"" + options.event + "\"]\n[Date \"" + options.date + "\"]\n[Scoring \"MP1\"]\n";
  text += "[TotalScoreTable \"PairId\\2R;Names\"]\n";
  for (int pair = 1; pair <= pairs; ++pair) text += std::to_string(pair) + " \"" + names(pair) + "\"\n";
  text += "\n";
  static constexpr const char* kSeatLetters = "WNES";
  for (size_t b = 0; b < deals.size(); ++b) {
    const int number = static_cast<int>(b + 1);
    const Vulnerability vulnerability = VulnerabilityOfBoard(number);
    const CardHolders& cards = deals[b];
    const TrickTable& table = tricks[b];
    text += "[Event \"#\"]\n[Date \"#\"]\n[Board \"" + std::to_string(number) + "\"]\n[Dealer \"" +
            kSeatLetters[DealerOfBoard(number)] + "\"]\n[Vulnerable \"" + PbnVulnerabilityName(vulnerability) + "\"]\n" +
            "[Deal \"" + PbnDealText(cards) + "\"]\n[Scoring \"#\"]\n";
    if (options.withTricks) {
      text += "[DoubleDummyTricks \"";
      for (const int seat : {kNorth, kSouth, kEast, kWest})
        for (int d = 0; d < kDenominations; ++d) text += "0123456789ABCDEF"[table.tricks[seat][d]];
      text += "\"]\n";
    }
    text += "[ScoreTable \"PairId_NS\\2R;PairId_EW\\2R;Contract\\5L;Declarer\\1R;Result\\2R;Score_NS\\6R\"]\n";
    int hcp[kSeats] = {};
    for (int card = 0; card < kCards; ++card)
      if (card % 13 < 4) hcp[cards[card]] += 4 - card % 13;
    const int side = hcp[kNorth] + hcp[kSouth] >= hcp[kWest] + hcp[kEast] ? 1 : 0;  // 1: North-South
    for (int t = 0; t < options.tables; ++t) {
      // A Mitchell-like rotation: East-West pairs move one table a board.
      const int northSouth = t + 1, eastWest = options.tables + 1 + (t + static_cast<int>(b)) % options.tables;
      // The declaring side's best strain double dummy, and the seat of it that takes most.
      int bestScore = -100000, bestDenomination = kNotrump, declarer = side;
      for (int d = kNotrump; d < kSuits; ++d)
        for (const int seat : {side, side + 2}) {
          const int taken = table.Tricks(seat, d);
          const int level = std::max(1, taken - 6);
          int score = DuplicateScore(level, d, IsVulnerable(vulnerability, seat), taken);
          if (d >= 2) score -= 5;  // a minor yields to a major or notrump that scores the same
          if (score > bestScore) {
            bestScore = score;
            bestDenomination = d;
            declarer = seat;
          }
        }
      const int madeTricks = table.Tricks(declarer, bestDenomination);
      int level = std::clamp(madeTricks - 6, 1, 7);
      const int gameLevel = bestDenomination == kNotrump ? 3 : bestDenomination <= 1 ? 4 : 5;
      if (level > gameLevel && level < 6) level = gameLevel;
      if (level < gameLevel && chance(0.2)) ++level;                          // a stretch to the next level
      else if (level == gameLevel && madeTricks >= 11 && chance(0.1)) level = 6;  // a slam tried
      else if (level > 1 && chance(0.15)) --level;                           // a stop one short
      const bool passedOut = madeTricks <= 7 && chance(0.05);
      int taken = madeTricks;
      if (chance(0.2)) taken = std::min(13, taken + 1);
      else if (chance(0.25)) taken = std::max(0, taken - 1);
      Doubling doubling = Doubling::kUndoubled;
      if (taken <= level + 4 && chance(0.5)) doubling = Doubling::kDoubled;
      text += std::to_string(northSouth) + " " + std::to_string(eastWest) + " ";
      if (passedOut) {
        text += "Pass - - 0\n";
        continue;
      }
      const BidContract contract{level, bestDenomination, doubling};
      text += BidContractText(contract) + " " + kSeatLetters[declarer] + " " + std::to_string(taken) + " " +
              std::to_string(NorthSouthScore(contract, declarer, taken, vulnerability)) + "\n";
    }
    text += "\n";
  }
  return text;
}

}  // namespace kestro_bench
