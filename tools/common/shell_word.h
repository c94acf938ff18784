// A text as one word of a POSIX shell, for the commands a tool prints for its user to
// run (the command that continues a stopped run): as it is when it holds only safe
// characters, else in single quotes.
#pragma once

#include <string>

namespace kestro::tools {

inline std::string ShellWord(const std::string& text) {
  if (!text.empty() &&
      text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+./=:,@%") == std::string::npos)
    return text;
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace kestro::tools
