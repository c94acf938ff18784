// Isotonic regression by pool-adjacent-violators: the non-decreasing fit of a mean over
// ordered cells (tricks or successes by the value of a count), and the success
// probability of each cell from the pooled blocks, add-one smoothed.
#pragma once

#include <vector>

namespace kestro {

// The non-decreasing fit of y (sums / weights) over ordered cells; returns the fitted
// value of each cell. Cells without weight take their block's; a cell between blocks or
// outside them the nearest block below (else above); NaN for every cell when no cell
// has weight.
std::vector<double> Isotonic(const std::vector<double>& weight, const std::vector<double>& sum);

// The isotonic success probability of each cell: the pooled blocks of the rates, each
// block's probability (s + 1) / (n + 2), so no prediction is 0 or 1.
std::vector<double> IsotonicProbability(const std::vector<double>& hands, const std::vector<double>& successes);

}  // namespace kestro
