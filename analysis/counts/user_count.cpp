/*
 * Turns the text of user-defined counts, NAME=EXPR, into a name with a compiled expression, or
 * into an error that points at a column of the text as typed. ParseUserCounts cuts a box into
 * lines and passes each definition to ParseUserCount, which finds the name and the '=', refuses
 * names already taken and compiles the rest. Both stop at the first error. Nothing is kept between
 * calls.
 */
#include "analysis/counts/user_count.h"

#include <algorithm>
#include <cctype>

#include "analysis/counts/count_id.h"

namespace kestro {

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 127 can have.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool NameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+' || c == '.' || c == '(' ||
         c == ')';
}

// Whether the name is one the program's own counts use.
bool TakenName(std::string_view name) {
  // Case is ignored, so a name that differs from a named count only in its capitals is taken as
  // well.
  for (NamedCount count : kAllNamedCounts)
    if (Lower(name) == Lower(NamedCountName(count))) return true;
  // One outer pair of parentheses is dropped, so "(DL)" and "DL" are both tested as DL. The name
  // "()" leaves no letters and is not taken by this test.
  std::string_view letters = name;
  if (letters.size() >= 2 && letters.front() == '(' && letters.back() == ')')
    letters = letters.substr(1, letters.size() - 2);
  return !letters.empty() && OptionSet::FromLetters(letters).has_value();
}

// Takes a column counted from 0 and stores it counted from 1.
language::SourceError ErrorAt(std::string_view sourceName, int line, size_t column, std::string message,
                              std::string_view sourceLine) {
  language::SourceError error;
  error.file = std::string(sourceName);
  error.line = line;
  error.column = static_cast<int>(column) + 1;
  error.message = std::move(message);
  error.sourceLine = std::string(sourceLine);
  return error;
}

bool Blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::variant<UserCount, language::SourceError> ParseUserCount(std::string_view definition,
                                                              std::string_view sourceName, int line) {
  const auto error = [&](size_t column, std::string message) {
    return ErrorAt(sourceName, line, column, std::move(message), definition);
  };
  // The name is [start, end) and equals is the first character after it that is not blank. In "pts
  // = hcp(north)" they are 0, 3 and 4.
  size_t start = 0;
  while (start < definition.size() && Blank(definition[start])) ++start;
  size_t end = start;
  while (end < definition.size() && NameCharacter(definition[end])) ++end;
  size_t equals = end;
  while (equals < definition.size() && Blank(definition[equals])) ++equals;
  // This has to come before the test for '=': in "=5" all three positions are 0 and the '=' would
  // be found, with an empty name before it.
  if (end == start) return error(start, "a count starts with its name: NAME = EXPR");
  // A name with a space inside ends up here: in "my count=1" the name stops at 2, equals lands on
  // the 'c' at 3, and the error gives column 4.
  if (equals >= definition.size() || definition[equals] != '=')
    return error(equals, "expected '=' after the count's name: NAME = EXPR");
  const std::string name(definition.substr(start, end - start));
  if (TakenName(name))
    return error(start, "'" + name + "' names one of the program's own counts; choose another name");
  // The expression is compiled in place, the name and '=' blanked out, so that the
  // columns of its errors are those of the definition.
  std::string body(definition);
  // Only characters are replaced, so the length and every later position stay the same. Tabs are
  // left as they are to keep the text lined up with the definition.
  for (size_t i = 0; i <= equals; ++i)
    if (body[i] != '\t') body[i] = ' ';
  size_t first = equals + 1;
  while (first < body.size() && Blank(body[first])) ++first;
  if (first >= body.size()) return error(first, "the count '" + name + "' has no expression after '='");
  auto compiled = language::CompileExpression(body, sourceName);
  if (auto* failure = std::get_if<language::SourceError>(&compiled)) {
    failure->line += line - 1;
    // The compiled text has its name blanked out, so the error shows the definition instead.
    failure->sourceLine = std::string(definition);
    return *failure;
  }
  return UserCount{name, std::get<language::Expression>(std::move(compiled))};
}

std::variant<std::vector<UserCount>, language::SourceError> ParseUserCounts(std::string_view lines,
                                                                            std::string_view sourceName) {
  std::vector<UserCount> counts;
  int number = 0;
  size_t start = 0;
  // With <= a text that is empty or ends in a newline still gets a last, empty line, which is
  // skipped. The break below ends the loop once no newline is left.
  while (start <= lines.size()) {
    const size_t newline = std::min(lines.find('\n', start), lines.size());
    std::string_view line = lines.substr(start, newline - start);
    // Lines that end in CR LF lose the CR here.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Skipped lines are numbered too, so that an error names the line as the box shows it.
    ++number;
    start = newline + 1;
    size_t first = 0;
    while (first < line.size() && Blank(line[first])) ++first;
    if (first < line.size() && line[first] != '#') {
      auto parsed = ParseUserCount(line, sourceName, number);
      if (auto* failure = std::get_if<language::SourceError>(&parsed)) return *failure;
      UserCount& count = std::get<UserCount>(parsed);
      // Names that differ only in case count as the same. The test comes before the move below,
      // which empties count.
      for (const UserCount& earlier : counts)
        if (Lower(earlier.name) == Lower(count.name))
          return ErrorAt(sourceName, number, first, "a count named '" + count.name + "' is defined already", line);
      counts.push_back(std::move(count));
    }
    if (newline == lines.size()) break;
  }
  return counts;
}

}  // namespace kestro
