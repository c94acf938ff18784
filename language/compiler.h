// The compiler of dealer's input language (compiler.cpp: the entry points and the
// tokens; compile_statements.cpp: the statements and actions of an input file;
// compile_expressions.cpp: the expressions, which it emits as the flat program). Internal
// to the language: the rest of the program calls CompileExpression and CompileQueryFile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "language/expression.h"
#include "language/lexer.h"
#include "language/program.h"
#include "language/query_file.h"
#include "language/words.h"

namespace kestro::language {

namespace detail {

// The longest program an expression may expand to, identifiers copied in.
constexpr size_t kMaxInstructions = 1 << 20;
// How deeply brackets and operators may nest: each parenthesis takes about ten levels
// (one per step of C's precedence), so this is some 10,000 parentheses, twice what
// dealer takes, within the compiler's stack (deep_stack.h).
constexpr int kMaxNesting = 100'000;

struct CompileFailure {
  int offset;
  std::string message;
};

// One identifier's code, compiled where it is defined.
struct Identifier {
  std::vector<Instruction> code;
  int maxDepth = 0;
  bool usesContractSeats = false;
  uint32_t mask = 0;  // what its value depends on (see Compiler::Emit)
  int offset = 0;     // where its name is defined
};

}  // namespace detail

using detail::CardValues;
using detail::CompileFailure;
using detail::Describe;
using detail::Identifier;
using detail::Instruction;
using detail::IsActionWord;
using detail::IsStatementWord;
using detail::kMaxInstructions;
using detail::kMaxNesting;
using detail::MeaningOf;
using detail::Op;
using detail::Word;
using detail::WordMeaning;

class Compiler {
 public:
  Compiler(std::string_view text, std::string_view sourceName, bool allowContractSeats,
           DealOrigin origin = DealOrigin::kLibrary)
      : allowContractSeats_(allowContractSeats), origin_(origin) {
    auto source = std::make_shared<detail::Source>();
    source->name = std::string(sourceName);
    source->text = std::string(text);
    source_ = source;
    lexer_.emplace(source_->text);
    tables_ = std::make_shared<detail::PointTables>();
    shapes_ = std::make_shared<std::vector<detail::ShapeSet>>();
  }

  std::variant<Expression, SourceError> CompileOne();

  std::variant<QueryFile, SourceError> CompileFile();

 private:
  [[noreturn]] void Fail(int offset, std::string message) { throw CompileFailure{offset, std::move(message)}; }

  SourceError ErrorAt(int offset, std::string message) const;

  Token Expect(std::string_view sign, std::string_view what);

  bool TakeSign(std::string_view sign);

  Word PeekWord();

  // Once the card tables are final: a division is exact when an operand depends on a
  // decimal number or on a card table with a value that is not whole, and truncates as
  // dealer's does otherwise.
  void Finish();

  // --- statements -------------------------------------------------------------------

  // pointcount and altcount: the card values from the ace down; cards left out count 0.
  bool TakeCountSetting();

  // `name = expression`.
  bool TakeDefinition();

  void Statement(QueryFile& file);

  // predeal SEAT HOLDING, HOLDING ... [SEAT HOLDING, ...]: a holding is a suit letter
  // and its cards ("SAQ542"; "S" alone gives none). Several statements add up.
  void ParsePredeal(Predeal& predeal);
  void TakeHolding(Predeal& predeal, int seat, const Token& holding);
  static bool LooksLikeHolding(std::string_view text);

  void ParseActions(std::vector<Action>& actions);

  // Whether an optional expression follows (printcompact, printoneline).
  bool ExpressionFollows();

  std::string OptionalLabel();

  double BoundNumber();

  Action ParseAction();

  // --- expressions ------------------------------------------------------------------

  Expression ParseExpressionObject();

  Token NextToken();

  void Emit(Op op, int depthChange, int8_t seat = 0, int8_t suit = 0, int32_t arg = 0, double value = 0,
            int offset = 0) {
    if (code_.size() >= kMaxInstructions)
      Fail(offset, "the expression is too large: with its identifiers it comes to more than a million steps");
    Instruction instruction;
    instruction.op = op;
    instruction.seat = seat;
    instruction.suit = suit;
    instruction.arg = arg;
    instruction.value = value;
    instruction.offset = offset;
    // What each stack entry depends on, for the division's choice between truncating
    // and exact: bit 0 a decimal number, bit 1 + t the card table t.
    switch (op) {
      case Op::kPush: masks_.push_back(arg != 0 ? 1u : 0u); break;
      case Op::kPoints: masks_.push_back(1u << (1 + arg)); break;
      case Op::kLength: case Op::kControl: case Op::kLoser: case Op::kQuality: case Op::kCccc: case Op::kShape:
      case Op::kHasCard: case Op::kTricks:
        masks_.push_back(0);
        break;
      case Op::kScore: case Op::kImps: case Op::kNot: case Op::kTruth: masks_.back() = 0; break;
      case Op::kNegate: case Op::kJump: break;
      case Op::kJumpIfZeroElsePop: case Op::kJumpIfNonZeroElsePop: case Op::kJumpIfZeroPop: masks_.pop_back(); break;
      case Op::kAdd: case Op::kSubtract: case Op::kMultiply: case Op::kDivide: case Op::kRemainder: {
        const uint32_t right = masks_.back();
        masks_.pop_back();
        masks_.back() |= right;
        instruction.value = masks_.back();
        break;
      }
      default:  // comparisons
        masks_.pop_back();
        masks_.back() = 0;
        break;
    }
    code_.push_back(instruction);
    depth_ += depthChange;
    maxDepth_ = std::max(maxDepth_, depth_);
    if (maxDepth_ > detail::kMaxStackDepth) Fail(offset, "the expression nests too deeply");
  }

  void Patch(size_t jump) { code_[jump].arg = static_cast<int32_t>(code_.size() - jump - 1); }

  void Nest(int offset);

  // Levels: 0 ?:, 1 ||, 2 &&, 3 == !=, 4 < <= > >=, 5 + -, 6 * / %.
  void ParseExpression(int level);

  bool TakeSignTracked(std::string_view sign);

  void ExpectTracked(std::string_view sign, std::string_view what);

  bool TakeLogical(bool orLevel);

  void ParseUnary();

  // A seat argument: a seat, or declarer / dummy where a contract is tallied.
  int8_t ParseSeat();

  int8_t ParseSuit(bool allowNotrump);

  void ParseShapeList(int8_t seat, int offset);

  void ParseCall(const Token& name, WordMeaning meaning);

  void ParsePrimary();

  std::shared_ptr<const detail::Source> source_;
  std::optional<Lexer> lexer_;
  std::shared_ptr<detail::PointTables> tables_;
  std::shared_ptr<std::vector<detail::ShapeSet>> shapes_;
  std::map<std::string, Identifier> identifiers_;
  std::vector<Instruction> code_;
  std::vector<uint32_t> masks_;
  std::vector<std::shared_ptr<detail::Program>> programs_;
  int depth_ = 0, maxDepth_ = 0, nesting_ = 0, lastEnd_ = 0;
  bool usesContractSeats_ = false;
  bool allowContractSeats_;
  DealOrigin origin_;
};

}  // namespace kestro::language
