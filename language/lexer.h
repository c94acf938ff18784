// The words and signs of dealer's input language, read on demand from the source text.
// Comments (`#` at the start of a line, `//` to the end of a line, `/* */`) and blanks are
// skipped. A few places of the grammar read raw words instead (a shape such as 5xxx, a
// card such as TC, a contract such as x3N), which the parser asks for by name.
#pragma once

#include <string>
#include <string_view>

namespace kestro::language {

enum class TokenKind {
  kEnd,
  kNumber,
  kWord,      // a name: keyword or identifier
  kString,    // "text", without the quotes (it may run over lines)
  kNewline,   // \n, printes's end of line
  kSign,      // an operator or bracket: text holds it
  kBad,       // a character the language does not know, or an unclosed string or comment
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string_view text;  // a view into the source
  double number = 0;
  bool decimal = false;   // the number has a decimal point
  int offset = 0;         // where the token starts in the source
};

class Lexer {
 public:
  explicit Lexer(std::string_view source) : source_(source) {}

  const Token& Peek();
  Token Next();
  // Where the next token starts (blanks and comments skipped).
  int NextOffset();

  // A raw word of letters and digits at the next place (blanks and comments skipped
  // first): shapes, cards, contracts. Empty when none is there.
  Token RawWord();

  std::string_view source() const { return source_; }

 private:
  void SkipBlanks();
  Token Read();

  std::string_view source_;
  size_t position_ = 0;
  bool peeked_ = false;
  Token peek_;
};

// Line (1-based), column (1-based) and the text of the line of an offset in the source.
struct SourcePlace {
  int line = 1, column = 1;
  std::string_view lineText;
};
SourcePlace PlaceOf(std::string_view source, int offset);

}  // namespace kestro::language
