#include "language/lexer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace kestro::language {

namespace {

bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void Lexer::SkipBlanks() {
  while (position_ < source_.size()) {
    const char c = source_[position_];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      ++position_;
      continue;
    }
    // A `#` starts a comment line when only blanks stand before it on its line.
    if (c == '#') {
      size_t start = position_;
      while (start > 0 && (source_[start - 1] == ' ' || source_[start - 1] == '\t')) --start;
      if (start == 0 || source_[start - 1] == '\n' || source_[start - 1] == '\r') {
        while (position_ < source_.size() && source_[position_] != '\n') ++position_;
        continue;
      }
      return;
    }
    if (c == '/' && position_ + 1 < source_.size() && source_[position_ + 1] == '/') {
      while (position_ < source_.size() && source_[position_] != '\n') ++position_;
      continue;
    }
    if (c == '/' && position_ + 1 < source_.size() && source_[position_ + 1] == '*') {
      const size_t end = source_.find("*/", position_ + 2);
      if (end == std::string_view::npos) return;  // read as a bad token: the comment is not closed
      position_ = end + 2;
      continue;
    }
    return;
  }
}

Token Lexer::Read() {
  SkipBlanks();
  Token token;
  token.offset = static_cast<int>(position_);
  if (position_ >= source_.size()) return token;
  const char c = source_[position_];
  const size_t start = position_;
  if (IsDigit(c) || (c == '.' && position_ + 1 < source_.size() && IsDigit(source_[position_ + 1]))) {
    while (position_ < source_.size() && IsDigit(source_[position_])) ++position_;
    if (position_ < source_.size() && source_[position_] == '.') {
      token.decimal = true;
      ++position_;
      while (position_ < source_.size() && IsDigit(source_[position_])) ++position_;
    }
    token.kind = TokenKind::kNumber;
    token.text = source_.substr(start, position_ - start);
    std::from_chars(token.text.data(), token.text.data() + token.text.size(), token.number);
    return token;
  }
  if (IsWordStart(c)) {
    while (position_ < source_.size() && IsWordChar(source_[position_])) ++position_;
    token.kind = TokenKind::kWord;
    token.text = source_.substr(start, position_ - start);
    return token;
  }
  if (c == '"') {
    const size_t end = source_.find('"', position_ + 1);
    if (end == std::string_view::npos) {
      token.kind = TokenKind::kBad;
      token.text = "\"";
      position_ = source_.size();
      return token;
    }
    token.kind = TokenKind::kString;
    token.text = source_.substr(start + 1, end - start - 1);
    position_ = end + 1;
    return token;
  }
  if (c == '\\' && position_ + 1 < source_.size() && source_[position_ + 1] == 'n') {
    position_ += 2;
    token.kind = TokenKind::kNewline;
    token.text = source_.substr(start, 2);
    return token;
  }
  if (c == '/' && position_ + 1 < source_.size() && source_[position_ + 1] == '*') {
    token.kind = TokenKind::kBad;
    token.text = "/*";
    position_ = source_.size();
    return token;
  }
  static constexpr std::string_view kTwoCharSigns[] = {"&&", "||", "==", "!=", "<=", ">="};
  for (const std::string_view sign : kTwoCharSigns) {
    if (source_.substr(position_, 2) == sign) {
      position_ += 2;
      token.kind = TokenKind::kSign;
      token.text = source_.substr(start, 2);
      return token;
    }
  }
  static constexpr std::string_view kOneCharSigns = "+-*/%()<>!?:,=";
  if (kOneCharSigns.find(c) != std::string_view::npos) {
    ++position_;
    token.kind = TokenKind::kSign;
    token.text = source_.substr(start, 1);
    return token;
  }
  ++position_;
  token.kind = TokenKind::kBad;
  token.text = source_.substr(start, 1);
  return token;
}

const Token& Lexer::Peek() {
  if (!peeked_) {
    peek_ = Read();
    peeked_ = true;
  }
  return peek_;
}

Token Lexer::Next() {
  if (peeked_) {
    peeked_ = false;
    return peek_;
  }
  return Read();
}

int Lexer::NextOffset() { return Peek().offset; }

Token Lexer::RawWord() {
  if (peeked_) {
    position_ = static_cast<size_t>(peek_.offset);
    peeked_ = false;
  }
  SkipBlanks();
  Token token;
  token.offset = static_cast<int>(position_);
  const size_t start = position_;
  while (position_ < source_.size() && IsWordChar(source_[position_])) ++position_;
  token.kind = position_ > start ? TokenKind::kWord : TokenKind::kEnd;
  token.text = source_.substr(start, position_ - start);
  return token;
}

SourcePlace PlaceOf(std::string_view source, int offset) {
  SourcePlace place;
  size_t lineStart = 0;
  const size_t end = std::min(static_cast<size_t>(offset < 0 ? 0 : offset), source.size());
  for (size_t i = 0; i < end; ++i) {
    if (source[i] == '\n') {
      ++place.line;
      lineStart = i + 1;
    }
  }
  // The column counts characters: a UTF-8 character of several bytes is one.
  place.column = 1;
  for (size_t i = lineStart; i < end; ++i)
    if ((static_cast<unsigned char>(source[i]) & 0xC0u) != 0x80u) ++place.column;
  size_t lineEnd = source.find('\n', lineStart);
  if (lineEnd == std::string_view::npos) lineEnd = source.size();
  if (lineEnd > lineStart && source[lineEnd - 1] == '\r') --lineEnd;
  place.lineText = source.substr(lineStart, lineEnd - lineStart);
  return place;
}

}  // namespace kestro::language
