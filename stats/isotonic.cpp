/*
 * Fits non-decreasing means to ordered cells by merging neighbours that fall out of order, and
 * turns the merged blocks into smoothed probabilities. IsotonicProbability calls Isotonic for the
 * rates and finds the blocks again by comparing them.
 */
#include "stats/isotonic.h"

#include <cmath>
#include <limits>

namespace kestro {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

std::vector<double> Isotonic(const std::vector<double>& weight, const std::vector<double>& sum) {
  struct Block {
    double w, s;
    size_t first, last;
  };
  std::vector<Block> blocks;
  for (size_t c = 0; c < weight.size(); ++c) {
    // A cell without weight has no mean to compare and would divide by zero; it gets its value
    // after the fit.
    if (weight[c] <= 0.0) continue;
    blocks.push_back({weight[c], sum[c], c, c});
    // A merge lowers the last mean, so the block before it must be tested again. Weights 1, 1, 1
    // with sums 1, 3, 2 give means 1, 3, 2; the last two merge to 2.5, and 1 <= 2.5 ends the loop.
    while (blocks.size() > 1) {
      Block& b = blocks.back();
      Block& a = blocks[blocks.size() - 2];
      if (a.s / a.w <= b.s / b.w) break;
      a.w += b.w;
      a.s += b.s;
      a.last = b.last;
      blocks.pop_back();
    }
  }
  std::vector<double> fitted(weight.size(), kNaN);
  for (const Block& b : blocks)
    for (size_t c = b.first; c <= b.last; ++c) fitted[c] = b.s / b.w;
  // A cell between blocks or outside them takes the nearest block below (else above).
  double last = blocks.empty() ? kNaN : blocks.front().s / blocks.front().w;
  for (size_t c = 0; c < fitted.size(); ++c) {
    if (std::isnan(fitted[c])) fitted[c] = last;
    else last = fitted[c];
  }
  return fitted;
}

std::vector<double> IsotonicProbability(const std::vector<double>& hands, const std::vector<double>& successes) {
  const std::vector<double> rate = Isotonic(hands, successes);
  // Recover the blocks: equal fitted rates over consecutive cells.
  std::vector<double> p(hands.size(), 0.5);
  size_t c = 0;
  while (c < hands.size()) {
    size_t end = c;
    double n = 0.0, s = 0.0;
    while (end < hands.size() && rate[end] == rate[c]) {
      n += hands[end];
      s += successes[end];
      ++end;
    }
    // The whole block shares one probability: 3 hands without a success give 1 / 5 = 0.2 in each
    // of its cells.
    for (size_t k = c; k < end; ++k) p[k] = (s + 1.0) / (n + 2.0);
    c = end;
  }
  return p;
}

}  // namespace kestro
