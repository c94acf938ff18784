#include "language/program.h"

#include <bit>

namespace kestro::language {

namespace detail {

PointTables::PointTables() {
  const auto set = [&](int table, std::initializer_list<double> values) {
    CardValues card{};
    int i = 0;
    for (const double v : values) card[i++] = v;
    this->values[table] = card;
  };
  set(0, {4, 3, 2, 1});
  set(1, {0, 0, 0, 0, 1});        // tens
  set(2, {0, 0, 0, 1});           // jacks
  set(3, {0, 0, 1});              // queens
  set(4, {0, 1});                 // kings
  set(5, {1});                    // aces
  set(6, {1, 1});                 // top2
  set(7, {1, 1, 1});              // top3
  set(8, {1, 1, 1, 1});           // top4
  set(9, {1, 1, 1, 1, 1});        // top5
  set(10, {6, 4, 2, 1});          // c13
}

void PointTables::Prepare() {
  for (size_t table = 0; table < values.size(); ++table) {
    // Each holding is the one without its lowest bit, plus that bit's card.
    for (unsigned ranks = 1; ranks < 128; ++ranks)
      high[table][ranks] = high[table][ranks & (ranks - 1)] + values[table][static_cast<size_t>(std::countr_zero(ranks))];
    for (unsigned ranks = 1; ranks < 64; ++ranks)
      low[table][ranks] = low[table][ranks & (ranks - 1)] + values[table][7 + static_cast<size_t>(std::countr_zero(ranks))];
  }
  usualHcp = values[0] == CardValues{4, 3, 2, 1};
}

}  // namespace detail

}  // namespace kestro::language
