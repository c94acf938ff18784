// A field of the CSV files the programs write: as it is, or between quotes with each
// quote doubled when it holds a comma, a quote or a line end.
#pragma once

#include <string>
#include <string_view>

namespace kestro {

inline std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace kestro
