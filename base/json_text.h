// The pieces of text every JSON report of the analysis is written from: a string with
// JSON's escapes, and a number (with a decimal point whatever the locale) or null.
#pragma once

#include <string>

namespace kestro {

std::string JsonQuoted(const std::string& text);
// null for a value that is not finite.
std::string JsonNumber(double value);

}  // namespace kestro
