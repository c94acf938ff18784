// The parser of dealer's input language, which emits the flat program as it reads:
// recursive descent over C's precedence, each operator's instructions appended once its
// operands' are in. Identifiers are compiled once and their code copied wherever they
// are named, which is what dealer means by "exactly equivalent to using the expressions
// they denote".

#include "language/compiler.h"

#include "language/deep_stack.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <utility>

namespace kestro::language {

std::variant<Expression, SourceError> Compiler::CompileOne() {
  try {
    std::optional<Expression> result;
    while (true) {
      if (TakeCountSetting() || TakeDefinition()) continue;
      const Token& next = lexer_->Peek();
      if (next.kind == TokenKind::kEnd) {
        if (!result) Fail(next.offset, "expected an expression, found the end of the text");
        break;
      }
      if (result) Fail(next.offset, "expected the end of the expression, found " + Describe(next));
      result = ParseExpressionObject();
    }
    Finish();
    // The caption names the whole text: its identifiers are part of what it means.
    std::string_view whole = source_->text;
    while (!whole.empty() && std::isspace(static_cast<unsigned char>(whole.front()))) whole.remove_prefix(1);
    while (!whole.empty() && std::isspace(static_cast<unsigned char>(whole.back()))) whole.remove_suffix(1);
    programs_.back()->text = std::string(whole);
    return *std::move(result);
  } catch (const CompileFailure& failure) {
    return ErrorAt(failure.offset, failure.message);
  }
}

std::variant<QueryFile, SourceError> Compiler::CompileFile() {
  try {
    QueryFile file;
    while (lexer_->Peek().kind != TokenKind::kEnd) Statement(file);
    Finish();
    return file;
  } catch (const CompileFailure& failure) {
    return ErrorAt(failure.offset, failure.message);
  }
}

SourceError Compiler::ErrorAt(int offset, std::string message) const {
  const SourcePlace place = PlaceOf(source_->text, offset);
  SourceError error;
  error.file = source_->name;
  error.line = place.line;
  error.column = place.column;
  error.message = std::move(message);
  error.sourceLine = std::string(place.lineText);
  return error;
}

Token Compiler::Expect(std::string_view sign, std::string_view what) {
  const Token token = lexer_->Next();
  if (token.kind != TokenKind::kSign || token.text != sign)
    Fail(token.offset, "expected " + std::string(what) + ", found " + Describe(token));
  return token;
}

bool Compiler::TakeSign(std::string_view sign) {
  const Token& token = lexer_->Peek();
  if (token.kind == TokenKind::kSign && token.text == sign) {
    lexer_->Next();
    return true;
  }
  return false;
}

Word Compiler::PeekWord() {
  const Token& token = lexer_->Peek();
  return token.kind == TokenKind::kWord ? MeaningOf(token.text).word : Word::kNone;
}

void Compiler::Finish() {
  tables_->Prepare();
  uint32_t realTables = 0;
  for (size_t table = 0; table < tables_->values.size(); ++table)
    for (const double value : tables_->values[table])
      if (value != std::trunc(value)) realTables |= 1u << (1 + table);
  for (const auto& program : programs_)
    for (Instruction& instruction : program->code)
      if (instruction.op == Op::kDivide)
        instruction.arg = (static_cast<uint32_t>(instruction.value) & (realTables | 1u)) != 0 ? 1 : 0;
}

std::variant<Expression, SourceError> CompileExpression(std::string_view text, std::string_view sourceName) {
  std::optional<std::variant<Expression, SourceError>> result;
  detail::RunOnDeepStack([&] { result.emplace(Compiler(text, sourceName, true).CompileOne()); });
  return *std::move(result);
}

std::variant<QueryFile, SourceError> CompileQueryFile(std::string_view text, std::string_view sourceName,
                                                      DealOrigin origin) {
  std::optional<std::variant<QueryFile, SourceError>> result;
  detail::RunOnDeepStack([&] { result.emplace(Compiler(text, sourceName, false, origin).CompileFile()); });
  return *std::move(result);
}

TrickRequest TricksAskedByCondition(const QueryFile& file) {
  return file.condition ? file.condition->TricksAsked() : TrickRequest{};
}

TrickRequest TricksAsked(const QueryFile& file) {
  TrickRequest request = TricksAskedByCondition(file);
  for (const Action& action : file.actions)
    for (const Expression& expression : action.expressions) request |= expression.TricksAsked();
  return request;
}

}  // namespace kestro::language
