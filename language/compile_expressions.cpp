// The expressions of dealer's input language, emitted as the flat program.
#include "language/compiler.h"
#include "language/deep_stack.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace kestro::language {

// Compiles one full expression into a program of its own. The compiler's working state (code_,
// masks_, the depths, the contract flag) is reset first, so nothing of the expression before it
// leaks in. ParseExpression(0) then appends instructions, and the finished code is moved out.
Expression Compiler::ParseExpressionObject() {
  const int start = lexer_->NextOffset();
  code_.clear();
  masks_.clear();
  depth_ = maxDepth_ = 0;
  usesContractSeats_ = false;
  ParseExpression(0);
  // lastEnd_ is where the last consumed token ended. The lexer may already have peeked at the
  // token after the expression, so its own position would not do: in "condition hcp(north) > 15
  // action" the text kept is "hcp(north) > 15".
  size_t end = static_cast<size_t>(lastEnd_);
  auto program = std::make_shared<detail::Program>();
  program->code = std::move(code_);
  code_.clear();
  // The shape sets and value tables are handed over as pointers, not copied. A kShape instruction
  // refers to its set by index, so sets may be appended to the list but not removed or reordered.
  program->shapes = shapes_;
  program->tables = tables_;
  program->source = source_;
  program->maxDepth = maxDepth_;
  program->usesContractSeats = usesContractSeats_;
  program->text = source_->text.substr(static_cast<size_t>(start), end - static_cast<size_t>(start));
  programs_.push_back(program);
  Expression expression;
  expression.program_ = std::move(program);
  return expression;
}

// Takes a token and records its end in lastEnd_, which the text of the expression depends on. A
// string's text lacks its two quotes, so they are added back: a two-letter string at offset 10
// ends at 14. Code here that reads with RawWord bypasses this and must set lastEnd_ itself.
Token Compiler::NextToken() {
  const Token token = lexer_->Next();
  lastEnd_ = token.offset + static_cast<int>(token.text.size()) + (token.kind == TokenKind::kString ? 2 : 0);
  return token;
}

// Guards the recursive descent by a nesting count and by the stack really used. Whoever calls it
// must decrement nesting_ when done. One pair of brackets costs eight levels, because
// ParseExpression goes through levels 0 to 7 before it reaches the operand: "(1)" reaches 16.
void Compiler::Nest(int offset) {
  if (++nesting_ > kMaxNesting || detail::DeepStackUsed() > detail::kCompilerStackBudget)
    Fail(offset, "the expression nests too deeply");
}

// Precedence climbing, where a higher level binds tighter: 0 is ?:, 1 or, 2 and, 3 equality, 4
// comparison, 5 sums, 6 products, 7 the unary signs. A level parses its operands one level up,
// then loops on its own operators, so they group from the left: 10 - 3 - 2 is 5. The call leaves
// one value on the stack and one mask in masks_.
void Compiler::ParseExpression(int level) {
  const int offset = lexer_->NextOffset();
  Nest(offset);
  if (level == 0) {
    ParseExpression(1);
    if (TakeSignTracked("?")) {
      // "a ? b : c" becomes a, jump-if-zero, b, jump, c. The first jump goes to c and the second
      // past it. Neither target is known when the jump is emitted, so its index is kept and
      // patched once the code between has been written.
      const size_t jump = code_.size();
      Emit(Op::kJumpIfZeroPop, -1, 0, 0, 0, 0, offset);
      ParseExpression(0);
      const size_t skip = code_.size();
      Emit(Op::kJump, 0);
      Patch(jump);
      // Just one branch runs, yet both are emitted in a row. The value of the first is therefore
      // taken off the depth count, and its mask set aside, before the second is compiled.
      // Otherwise the ?: would seem to leave two values.
      depth_ -= 1;
      const uint32_t thenMask = masks_.back();
      masks_.pop_back();
      ExpectTracked(":", "':' of the '?' before it");
      // The else part is parsed at level 0, so chains group from the right: a ? b : c ? d : e is a
      // ? b : (c ? d : e). The result may come from either branch, so its mask is the union of
      // both.
      ParseExpression(0);
      masks_.back() |= thenMask;
      Patch(skip);
    }
  } else if (level == 1 || level == 2) {
    ParseExpression(level + 1);
    // Short circuit: when the left value settles the result, the jump skips the right operand.
    // Otherwise the left value is popped and the right one takes its place, which is why the jump
    // counts as -1 on the depth.
    while (TakeLogical(level == 1)) {
      const size_t jump = code_.size();
      Emit(level == 1 ? Op::kJumpIfNonZeroElsePop : Op::kJumpIfZeroElsePop, -1);
      ParseExpression(level + 1);
      // Turns the right operand into a truth value. The patch comes after this instruction, so a
      // taken jump lands beyond it.
      Emit(Op::kTruth, 0);
      Patch(jump);
    }
  } else if (level <= 6) {
    // Rows are indexed by level and columns match those of kOps below, so an operator must be
    // added at the same place in both. Rows 0 to 2 are empty because those levels are handled
    // above; unused columns are empty strings, which the search skips.
    static constexpr std::string_view kSigns[7][4] = {
        {}, {}, {}, {"==", "!="}, {"<", "<=", ">", ">="}, {"+", "-"}, {"*", "/", "%"}};
    ParseExpression(level + 1);
    while (true) {
      const Token& next = lexer_->Peek();
      if (next.kind != TokenKind::kSign) break;
      int found = -1;
      for (int i = 0; i < 4; ++i)
        if (!kSigns[level][i].empty() && next.text == kSigns[level][i]) found = i;
      // A sign of another level, or a closing bracket or comma, is left unread for the caller.
      if (found < 0) break;
      // The sign is copied because parsing the right operand moves the lexer on. Its instruction
      // follows both operands, takes two values and leaves one, hence -1.
      const Token sign = NextToken();
      ParseExpression(level + 1);
      static constexpr Op kOps[7][4] = {
          {}, {}, {}, {Op::kEqual, Op::kNotEqual},
          {Op::kLess, Op::kLessEqual, Op::kGreater, Op::kGreaterEqual},
          {Op::kAdd, Op::kSubtract}, {Op::kMultiply, Op::kDivide, Op::kRemainder}};
      Emit(kOps[level][found], -1, 0, 0, 0, 0, sign.offset);
    }
  } else {
    ParseUnary();
  }
  --nesting_;
}

// Takes the sign if it is next and otherwise consumes nothing, so callers can try one sign after
// another. It goes through NextToken to keep lastEnd_ right.
bool Compiler::TakeSignTracked(std::string_view sign) {
  const Token& token = lexer_->Peek();
  if (token.kind == TokenKind::kSign && token.text == sign) {
    NextToken();
    return true;
  }
  return false;
}

void Compiler::ExpectTracked(std::string_view sign, std::string_view what) {
  const Token& token = lexer_->Peek();
  if (token.kind != TokenKind::kSign || token.text != sign)
    Fail(token.offset, "expected " + std::string(what) + ", found " + Describe(token));
  NextToken();
}

// Accepts the sign or the word for the same operator, so "||" and "or" have the same precedence,
// as do "&&" and "and".
bool Compiler::TakeLogical(bool orLevel) {
  const Token& token = lexer_->Peek();
  const bool match = (token.kind == TokenKind::kSign && token.text == (orLevel ? "||" : "&&")) ||
                     (token.kind == TokenKind::kWord && token.text == (orLevel ? "or" : "and"));
  if (match) NextToken();
  return match;
}

// Prefix operators bind tighter than the binary ones, "not" included: "not a == b" is read as (not
// a) == b. The operand is parsed first and the operator emitted after it.
void Compiler::ParseUnary() {
  const Token& token = lexer_->Peek();
  const int offset = token.offset;
  if ((token.kind == TokenKind::kSign && (token.text == "-" || token.text == "!" || token.text == "+")) ||
      (token.kind == TokenKind::kWord && token.text == "not")) {
    // Copied before NextToken, since token refers to the lexer's lookahead.
    const std::string sign(token.text);
    NextToken();
    // This recursion does not pass through ParseExpression, so a long run of signs has to be
    // counted here.
    Nest(offset);
    ParseUnary();
    --nesting_;
    if (sign == "-") Emit(Op::kNegate, 0);
    else if (sign != "+") Emit(Op::kNot, 0);
    return;
  }
  ParsePrimary();
}

// Returns a fixed seat, or a placeholder code for declarer or dummy, which depend on the contract
// being tallied. Using a placeholder sets usesContractSeats_, which the finished program or
// identifier carries along.
int8_t Compiler::ParseSeat() {
  const Token seat = NextToken();
  if (seat.kind == TokenKind::kWord) {
    const WordMeaning meaning = MeaningOf(seat.text);
    if (meaning.word == Word::kSeat) return static_cast<int8_t>(meaning.value);
    if (seat.text == "declarer" || seat.text == "dummy") {
      if (!allowContractSeats_)
        Fail(seat.offset, "'" + std::string(seat.text) +
                              "' names a seat of the contract being tallied, and there is none here");
      usesContractSeats_ = true;
      return seat.text == "declarer" ? detail::kDeclarerSeat : detail::kDummySeat;
    }
  }
  Fail(seat.offset, std::string("expected a seat (north, east, south, west") +
                        (allowContractSeats_ ? ", declarer, dummy" : "") + "), found " + Describe(seat));
}

// Returns the suit number, or -1 for notrump where the caller allows it. ParseCall uses the same
// -1 for the strain of a score.
int8_t Compiler::ParseSuit(bool allowNotrump) {
  const Token suit = NextToken();
  if (suit.kind == TokenKind::kWord) {
    const WordMeaning meaning = MeaningOf(suit.text);
    if (meaning.word == Word::kSuit) return static_cast<int8_t>(meaning.value);
    if (allowNotrump && meaning.word == Word::kNotrump) return -1;
  }
  Fail(suit.offset, std::string("expected a suit (spades, hearts, diamonds, clubs") +
                        (allowNotrump ? ", notrump" : "") + "), found " + Describe(suit));
}

// Reads a list such as "any 4333 + 5431 - 55xx" into a bit set with one bit for each of the 560
// ways to split 13 cards over four suits. Terms apply from left to right, so a shape removed by
// "-" can be put back by a later "+".
void Compiler::ParseShapeList(int8_t seat, int offset) {
  detail::ShapeSet set{};
  bool first = true;
  while (true) {
    bool exclude = false;
    if (!first) {
      if (TakeSignTracked("-")) exclude = true;
      else if (!TakeSignTracked("+") && !TakeSignTracked(",")) break;
    }
    first = false;
    bool any = false;
    // Read as a raw word so that 5431 and 55xx both arrive whole, not as numbers.
    Token word = lexer_->RawWord();
    if (word.text == "any") {
      any = true;
      word = lexer_->RawWord();
    }
    lastEnd_ = word.offset + static_cast<int>(word.text.size());
    if (word.text.size() != 4 ||
        !std::all_of(word.text.begin(), word.text.end(), [](char c) { return (c >= '0' && c <= '9') || c == 'x'; }))
      Fail(word.offset, "expected a shape: four lengths in the order spades, hearts, diamonds, clubs, "
                        "each a digit or x (such as 5431 or 55xx)");
    int pattern[4];
    int fixedSum = 0;
    for (int i = 0; i < 4; ++i) {
      // An x is stored as -1 and matches whatever length is left. One digit reaches 9 at most, so
      // longer suits are written with an x: x000 is a 13-card spade suit.
      pattern[i] = word.text[i] == 'x' ? -1 : word.text[i] - '0';
      if (pattern[i] > 0) fixedSum += pattern[i];
    }
    // With an x the fixed lengths may total up to 13; without one they must make exactly 13. So
    // 55xx passes with 10 and 5432 fails with 14.
    if (fixedSum > 13 || (std::none_of(pattern, pattern + 4, [](int p) { return p < 0; }) && fixedSum != 13))
      Fail(word.offset, "the shape '" + std::string(word.text) + "' does not add up to 13 cards");
    for (int s = 0; s <= 13; ++s)
      for (int h = 0; s + h <= 13; ++h)
        for (int d = 0; s + h + d <= 13; ++d) {
          // Clubs take what the other three suits leave, so the index below needs just spades,
          // hearts and diamonds.
          const int lengths[4] = {s, h, d, 13 - s - h - d};
          bool match = false;
          if (!any) {
            match = true;
            for (int i = 0; i < 4; ++i) match = match && (pattern[i] < 0 || pattern[i] == lengths[i]);
          } else {
            // Some order of the suits fits the pattern: its fixed lengths are among the hand's.
            int left[4] = {lengths[0], lengths[1], lengths[2], lengths[3]};
            match = true;
            // A length that has been matched is crossed out with -1, so a repeated digit needs two
            // suits: for "any 55xx" the hand 5-4-3-1 uses up its 5 on the first digit and fails on
            // the second. The lengths left over go to the x's.
            for (int i = 0; i < 4 && match; ++i) {
              if (pattern[i] < 0) continue;
              int* found = std::find(left, left + 4, pattern[i]);
              if (found == left + 4) match = false;
              else *found = -1;
            }
          }
          if (!match) continue;
          const int bit = detail::ShapeIndex(s, h, d);
          if (exclude) set[bit / 64] &= ~(uint64_t{1} << (bit % 64));
          else set[bit / 64] |= uint64_t{1} << (bit % 64);
        }
  }
  ExpectTracked(")", "')' or '+' or '-' and another shape");
  // The set is stored before the instruction is emitted, so size() - 1 is its index.
  shapes_->push_back(set);
  Emit(Op::kShape, 1, seat, 0, static_cast<int32_t>(shapes_->size() - 1), 0, offset);
}

// Parses the arguments of a function and emits its instruction. The name has been taken already.
// Except for shape, score and imps, the arguments are constants packed into the instruction, so
// nothing is computed for them at run time.
void Compiler::ParseCall(const Token& name, WordMeaning meaning) {
  const int offset = name.offset;
  ExpectTracked("(", "'(' after '" + std::string(name.text) + "'");
  switch (meaning.word) {
    case Word::kSuit: {
      // The seat is parsed in a statement of its own wherever another argument follows, because
      // C++ does not fix the order in which the arguments of one call are evaluated.
      const int8_t seat = ParseSeat();
      Emit(Op::kLength, 1, seat, static_cast<int8_t>(meaning.value), 0, 0, offset);
      break;
    }
    case Word::kHcp:
    case Word::kAltCount:
    case Word::kControl:
    case Word::kLoser: {
      const int8_t seat = ParseSeat();
      // Without a suit the count covers the whole hand.
      int8_t suit = detail::kAllSuits;
      if (TakeSignTracked(",")) suit = ParseSuit(false);
      const Op op = meaning.word == Word::kControl ? Op::kControl
                    : meaning.word == Word::kLoser ? Op::kLoser
                                                   : Op::kPoints;
      // Table 0 holds the main point count and table 1 + n the alternative count n, the same
      // numbering that TakeCountSetting uses when it fills them.
      const int table = meaning.word == Word::kAltCount ? 1 + meaning.value : 0;
      Emit(op, 1, seat, suit, table, 0, offset);
      break;
    }
    case Word::kCccc:
      Emit(Op::kCccc, 1, ParseSeat(), 0, 0, 0, offset);
      break;
    case Word::kQuality: {
      const int8_t seat = ParseSeat();
      ExpectTracked(",", "',' and a suit");
      Emit(Op::kQuality, 1, seat, ParseSuit(false), 0, 0, offset);
      break;
    }
    case Word::kShape: {
      const int8_t seat = ParseSeat();
      ExpectTracked(",", "',' and a list of shapes");
      ParseShapeList(seat, offset);
      // Returns at once, since ParseShapeList has already taken the closing bracket that the end
      // of this method expects.
      return;
    }
    case Word::kHasCard: {
      const int8_t seat = ParseSeat();
      ExpectTracked(",", "',' and a card (such as TC, the ten of clubs)");
      const Token card = lexer_->RawWord();
      lastEnd_ = card.offset + static_cast<int>(card.text.size());
      static constexpr std::string_view kSuitLetters = "SHDC";
      int rank = -1, suit = -1;
      // A card is exactly two characters, so the ten is T: "10C" is refused.
      if (card.text.size() == 2) {
        for (int r = 0; r < 13; ++r)
          if (card.text[0] == kRankLetters[r]) rank = r;
        const size_t s = kSuitLetters.find(card.text[1]);
        if (s != std::string_view::npos) suit = static_cast<int>(s);
      }
      if (rank < 0 || suit < 0)
        Fail(card.offset, "expected a card: its rank (A K Q J T 9 .. 2) and suit (S H D C), such as TC");
      // The rank travels in the instruction's value field, next to the seat and suit.
      Emit(Op::kHasCard, 1, seat, static_cast<int8_t>(suit), rank, 0, offset);
      break;
    }
    case Word::kTricks: {
      const int8_t seat = ParseSeat();
      ExpectTracked(",", "',' and a strain");
      Emit(Op::kTricks, 1, seat, ParseSuit(true), 0, 0, offset);
      break;
    }
    case Word::kScore: {
      const Token vulnerability = NextToken();
      const Word word = vulnerability.kind == TokenKind::kWord ? MeaningOf(vulnerability.text).word : Word::kNone;
      if (word != Word::kVulnerable && word != Word::kNonVulnerable)
        Fail(vulnerability.offset, "expected the vulnerability, nv or vul, found " + Describe(vulnerability));
      ExpectTracked(",", "',' and a contract");
      const Token contract = lexer_->RawWord();
      lastEnd_ = contract.offset + static_cast<int>(contract.text.size());
      static constexpr std::string_view kStrains = "NSHDC";
      // -2 means no strain was found, because -1 already stands for notrump. "x3N" gives level 3
      // and strain 0 - 1 = -1; "x4S" gives level 4 and strain 0.
      int level = 0, strain = -2;
      if (contract.text.size() == 3 && contract.text[0] == 'x' && contract.text[1] >= '1' &&
          contract.text[1] <= '7') {
        level = contract.text[1] - '0';
        const size_t s = kStrains.find(contract.text[2]);
        if (s != std::string_view::npos) strain = static_cast<int>(s) - 1;
      }
      if (strain == -2) Fail(contract.offset, "expected a contract: x, a level 1 to 7 and a strain N S H D C, such as x3N");
      ExpectTracked(",", "',' and the tricks taken");
      ParseExpression(0);
      // The tricks expression has left its value on the stack and the score replaces it, so the
      // depth does not change. Vulnerability takes the field that holds the seat in other
      // instructions. Imps below works on its argument in the same way.
      Emit(Op::kScore, 0, word == Word::kVulnerable ? 1 : 0, static_cast<int8_t>(strain), level, 0, offset);
      break;
    }
    case Word::kImps:
      ParseExpression(0);
      Emit(Op::kImps, 0, 0, 0, 0, 0, offset);
      break;
    default:
      Fail(offset, "'" + std::string(name.text) + "' is not a function");
  }
  ExpectTracked(")", "')' after the arguments of '" + std::string(name.text) + "'");
}

// Parses an operand: a number, a bracketed expression, a function call or an identifier. Cases
// that break out of the switch end in the error at the bottom.
void Compiler::ParsePrimary() {
  const Token token = NextToken();
  switch (token.kind) {
    case TokenKind::kNumber:
      // The value field records whether the number was written as a decimal.
      Emit(Op::kPush, 1, 0, 0, token.decimal ? 1 : 0, token.number, token.offset);
      return;
    case TokenKind::kSign:
      if (token.text == "(") {
        ParseExpression(0);
        ExpectTracked(")", "')'");
        return;
      }
      break;
    case TokenKind::kWord: {
      const WordMeaning meaning = MeaningOf(token.text);
      switch (meaning.word) {
        case Word::kNone: {
          const auto found = identifiers_.find(std::string(token.text));
          if (found == identifiers_.end())
            Fail(token.offset, "'" + std::string(token.text) + "' is not defined (an identifier is defined by "
                               "'name = expression' before it is used)");
          // An identifier is expanded in place: its compiled code is copied to each use. The copy
          // lands at a new position unchanged, so its jumps must not depend on absolute positions
          // in code_.
          const Identifier& identifier = found->second;
          // Checked before the copy because nested definitions can double in size: a = hcp(north)
          // has 1 instruction, b = a + a has 3, c = b + b has 7, and the twentieth in such a chain
          // would have 1,048,575.
          if (code_.size() + identifier.code.size() > kMaxInstructions)
            Fail(token.offset, "the expression is too large: with its identifiers it comes to more than a million steps");
          // The identifier was compiled from depth 0, so its peak sits on top of what is on the
          // stack here. With 2 values waiting and a peak of 3, the expression needs 5.
          if (depth_ + identifier.maxDepth > detail::kMaxStackDepth) Fail(token.offset, "the expression nests too deeply");
          maxDepth_ = std::max(maxDepth_, depth_ + identifier.maxDepth);
          code_.insert(code_.end(), identifier.code.begin(), identifier.code.end());
          // The copy bypasses Emit, so the one value it leaves, its mask and its contract flag are
          // entered by hand.
          depth_ += 1;
          masks_.push_back(identifier.mask);
          usesContractSeats_ = usesContractSeats_ || identifier.usesContractSeats;
          return;
        }
        case Word::kSuit: case Word::kHcp: case Word::kAltCount: case Word::kControl: case Word::kLoser:
        case Word::kCccc: case Word::kQuality: case Word::kShape: case Word::kHasCard: case Word::kTricks:
        case Word::kScore: case Word::kImps:
          ParseCall(token, meaning);
          return;
        // Other words of the language, such as a seat name on its own, are not values and go on to
        // the error.
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  Fail(token.offset, "expected a number, a function or an identifier, found " + Describe(token));
}

}  // namespace kestro::language
