// Numbers as the programs write them: whole numbers, the shortest text that reads back as
// the same double or float, a fixed number of decimals, and a 64-bit hash in hex. The
// decimal point is a point whatever the locale.
#pragma once

#include <cstdint>
#include <string>

namespace kestro {

// Decimal text without blanks, "-" in front of a negative number.
std::string IntToText(long long value);
// Digits in groups of three with commas: "1,234,567".
std::string ThousandsText(int64_t value);

// Shortest round-trip text, decimal point always ("0.5", "1e-07").
std::string DecimalText(double value);
std::string FloatText(float value);
// Fixed number of decimals ("0.512346").
std::string FixedText(double value, int decimals);

// The 16 lower-case hex digits of a hash: "0123456789abcdef".
std::string HashText(uint64_t hash);

}  // namespace kestro
