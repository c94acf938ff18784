// How DDS numbers what this program numbers otherwise, for the calls into DDS.
#pragma once

namespace kestro::dds_numbering {

// DDS numbers the hands North 0, East 1, South 2, West 3, and the denominations
// spades 0, hearts 1, diamonds 2, clubs 3, notrump 4.
constexpr int DdsHand(int seat) { return (seat + 3) % 4; }
constexpr int DdsStrain(int denominationIndex) { return denominationIndex == 0 ? 4 : denominationIndex - 1; }

// A holding is a mask of rank bits: the two is bit 2, the ace bit 14.
constexpr unsigned RankBit(int rank) { return 1u << (14 - rank); }

}  // namespace kestro::dds_numbering
