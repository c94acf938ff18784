#include "stats/theory.h"

#include <algorithm>
#include <cstdint>

namespace kestro {

double Binomial(int n, int k) {
  const int m = std::min(static_cast<int16_t>(k), static_cast<int16_t>(n - k));
  if (m < 0) return 0.0;
  double result = 1.0;
  for (int i = 1; i <= m; ++i) {
    result *= n - m + i;
    result /= i;
  }
  return result;
}

HcpDistribution TheoreticalHcpDistribution() {
  const double all = Binomial(52, 26);
  HcpDistribution table{};
  for (int points = 0; points <= 40; ++points) {
    double ways = 0.0;
    for (int aces = 0; aces <= 4; ++aces)
      for (int kings = 0; kings <= 4; ++kings)
        for (int queens = 0; queens <= 4; ++queens)
          for (int jacks = 0; jacks <= 4; ++jacks) {
            if (4 * aces + 3 * kings + 2 * queens + jacks != points) continue;
            ways += Binomial(4, aces) * Binomial(4, kings) * Binomial(4, queens) * Binomial(4, jacks) *
                    Binomial(36, 26 - aces - kings - queens - jacks);
          }
    table[points] = static_cast<float>(ways / all);
  }
  return table;
}

void ComputeSuccessTable(const TrickTally& tally, SuccessTable& table) {
  for (int kind = kNotrumpContract; kind <= kSuitContract; ++kind)
    for (int points = 0; points < kPointColumns; ++points) {
      int64_t total = 0;
      for (int tricks = 0; tricks < kTrickRows; ++tricks) total += tally.Hands(kind, tricks, points);
      if (total == 0) continue;
      int64_t made = total;
      for (int threshold = 0; threshold < kTrickRows; ++threshold) {
        table.value[kind + 1][threshold][points] = static_cast<float>(static_cast<double>(made) / total);
        made -= tally.Hands(kind, threshold, points);
      }
    }
}

}  // namespace kestro
