#include "base/json_text.h"

#include <cmath>

#include "base/number_text.h"

namespace kestro {

std::string JsonQuoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 15];
      out += kHex[c & 15];
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string JsonNumber(double value) { return std::isfinite(value) ? DecimalText(value) : "null"; }

}  // namespace kestro
