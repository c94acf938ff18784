/*
 * Runs a compiled program on one deal with a small stack machine, and words the errors that
 * compiling or evaluating can give. Evaluate walks the instructions in order: operands are pushed,
 * operators replace them by their result, and jumps skip code that is not to run. A step that has
 * no value ends the walk with NaN and records its kind and source offset, which FaultError turns
 * into a line and column for Format to print. The program is only read, and the changing state of
 * a run is local to the call.
 */
#include "language/expression.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "evaluation/contract_rule.h"
#include "evaluation/duplicate_score.h"
#include "evaluation/imp_scale.h"
#include "language/bridge_functions.h"
#include "language/lexer.h"
#include "language/program.h"

namespace kestro::language {

using detail::Instruction;
using detail::Op;

namespace {

// Suit quality of every holding, computed once.
const std::array<int16_t, 8192>& QualityTable() {
  // Built on the first call; the language makes that initialization safe when several threads
  // arrive together. The index is a 13-bit set of ranks, hence 8192 entries.
  static const std::array<int16_t, 8192> table = [] {
    std::array<int16_t, 8192> values{};
    for (unsigned ranks = 0; ranks < values.size(); ++ranks)
      values[ranks] = static_cast<int16_t>(SuitQuality(static_cast<uint16_t>(ranks)));
    return values;
  }();
  return table;
}

}  // namespace

std::string SourceError::Format() const {
  std::string text = file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message + "\n";
  // The line's characters (UTF-8: a lead byte and its continuations), of which a window
  // of kShown around the caret is shown, "..." marking what is left out on either side.
  constexpr size_t kShown = 100;
  std::vector<size_t> starts;
  // Continuation bytes have the form 10xxxxxx and start no character, so starts holds one byte
  // offset per character.
  for (size_t i = 0; i < sourceLine.size(); ++i)
    if ((static_cast<unsigned char>(sourceLine[i]) & 0xC0u) != 0x80u) starts.push_back(i);
  const size_t characters = starts.size();
  // The column counts from 1. The caret may stand one past the last character, for an error at the
  // end of the line.
  const size_t caret = std::min(static_cast<size_t>(std::max(column, 1) - 1), characters);
  size_t first = 0, last = characters;
  // With 300 characters and column 200 the caret is 199 and the window 149 to 249. With column 295
  // the window would start at 244 and pass the end, so last stops at 300 and first moves back to
  // 200, which keeps the window full.
  if (characters > kShown) {
    first = caret > kShown / 2 ? caret - kShown / 2 : 0;
    last = std::min(characters, first + kShown);
    first = last - kShown;
  }
  // One past the last character maps to the line's size, so the window's end can be looked up like
  // its start.
  const auto byteOf = [&](size_t character) { return character < characters ? starts[character] : sourceLine.size(); };
  const std::string lead = first > 0 ? "..." : "";
  text += lead + sourceLine.substr(byteOf(first), byteOf(last) - byteOf(first)) + (last < characters ? "..." : "") + "\n";
  text += std::string(lead.size(), ' ');
  // Tabs are repeated as tabs, so the caret lines up however wide the terminal draws them.
  for (size_t c = first; c < caret; ++c) text += sourceLine[byteOf(c)] == '\t' ? '\t' : ' ';
  text += '^';
  return text;
}

namespace {

// score() and imps() take whole numbers that fit an int: a value beyond these bounds is
// taken at the bound, which means the same (every difference past 3990 is 24 IMPs, and a
// trick count past a million is as meaningless as one of a million).
constexpr double kMostTricks = 1'000'000, kLargestImpsDifference = 1'000'000'000;

// The clamp comes before the cast because converting a double that does not fit an int is
// undefined. The cast drops the fraction, so 9.7 becomes 9. The value must not be NaN, which the
// clamp would let through; the arithmetic steps stop on NaN before it can get here.
int WholeNumberWithin(double value, double bound) { return static_cast<int>(std::clamp(value, -bound, bound)); }

}  // namespace

double Expression::Evaluate(const DealContext& context) const {
  EvaluationFault fault;
  return Evaluate(context, fault);
}

// Writes to fault only when a step fails, so a fault left from an earlier call stays set unless
// the caller passes a fresh one.
double Expression::Evaluate(const DealContext& context, EvaluationFault& fault) const {
  const detail::Program& program = *program_;
  const Deal& deal = *context.deal;
  // Maps the seat in an instruction to a library seat. The four named seats are turned with the
  // pair; declarer and dummy are library seats already and are copied as they are, -1 included.
  int seats[6];
  for (int seat = 0; seat < kSeats; ++seat) seats[seat] = SeatOfTurnedDeal(context.pair, seat);
  seats[detail::kDeclarerSeat] = context.declarer;
  seats[detail::kDummySeat] = context.dummy;
  const detail::ShapeSet* shapes = program.shapes->data();

  double shallow[detail::kShallowStackDepth + 1];
  std::unique_ptr<double[]> deep;
  double* stack = shallow;
  // Pushes are not checked against the stack's size, so maxDepth, which the compiler tracks as it
  // emits, must cover the deepest point of the program. Only programs too deep for the local array
  // allocate.
  if (program.maxDepth > detail::kShallowStackDepth) {
    deep = std::make_unique<double[]>(static_cast<size_t>(program.maxDepth) + 1);
    stack = deep.get();
  }
  int top = -1;
  const Instruction* code = program.code.data();
  const int size = static_cast<int>(program.code.size());
  const auto failed = [&](EvaluationFault::Kind kind, int offset) {
    fault.kind = kind;
    fault.offset = offset;
    return std::numeric_limits<double>::quiet_NaN();
  };
  for (int i = 0; i < size; ++i) {
    const Instruction& step = code[i];
    int seat = 0;
    // Relies on the order of Op: the steps that read a hand must lie between kLength and kTricks.
    // For the others seat stays 0, and the hand taken below is not used.
    if (step.op >= Op::kLength && step.op <= Op::kTricks) {
      seat = seats[step.seat];
      if (seat < 0) return failed(EvaluationFault::Kind::kNoContract, step.offset);
    }
    const SuitText* hand = deal.hands[seat];
    switch (step.op) {
      case Op::kPush: stack[++top] = step.value; break;
      case Op::kLength: stack[++top] = hand[step.suit].length; break;
      case Op::kPoints: {
        const detail::PointTables& points = *program.tables;
        const auto& high = points.high[static_cast<size_t>(step.arg)];
        const auto& low = points.low[static_cast<size_t>(step.arg)];
        const auto suitPoints = [&](int suit) {
          const unsigned ranks = hand[suit].ranks;
          // The 13-bit rank set is split into its low 7 and upper 6 bits, so two small tables
          // replace one of 8192 entries. Ranks 129 (bits 7 and 0) gives high[1] + low[1].
          return high[ranks & 127u] + low[(ranks >> 7) & 63u];
        };
        double total = 0;
        if (step.suit != detail::kAllSuits) total = suitPoints(step.suit);
        else if (step.arg == 0 && points.usualHcp) total = deal.hcp[seat];
        else total = suitPoints(0) + suitPoints(1) + suitPoints(2) + suitPoints(3);
        stack[++top] = total;
        break;
      }
      case Op::kControl: {
        int total = 0;
        if (step.suit == detail::kAllSuits)
          for (int suit = 0; suit < kSuits; ++suit) total += SuitControls(hand[suit].ranks);
        else
          total = SuitControls(hand[step.suit].ranks);
        stack[++top] = total;
        break;
      }
      case Op::kLoser: {
        int total = 0;
        if (step.suit == detail::kAllSuits)
          for (int suit = 0; suit < kSuits; ++suit) total += SuitLosers(hand[suit].ranks);
        else
          total = SuitLosers(hand[step.suit].ranks);
        stack[++top] = total;
        break;
      }
      case Op::kQuality: stack[++top] = QualityTable()[hand[step.suit].ranks & 8191u]; break;
      case Op::kCccc: {
        const uint16_t ranks[4] = {hand[0].ranks, hand[1].ranks, hand[2].ranks, hand[3].ranks};
        stack[++top] = HandCccc(ranks);
        break;
      }
      case Op::kShape: {
        // Three lengths are enough, since the fourth suit holds the rest of the thirteen cards.
        // The shape set is a row of 64-bit words: index 200 is bit 8 of word 3.
        const int bit = detail::ShapeIndex(hand[0].length, hand[1].length, hand[2].length);
        stack[++top] = (shapes[step.arg][static_cast<size_t>(bit / 64)] >> (bit % 64)) & 1u;
        break;
      }
      case Op::kHasCard: stack[++top] = Holds(hand[step.suit].ranks, step.arg); break;
      case Op::kTricks:
        // Four bits per denomination, one for each library seat: denomination index 2 and seat 3
        // is bit 11. Tested before the count is read, as an unknown count must not pass for a real
        // one.
        if ((context.unknownTricks >> (4 * DenominationIndex(step.suit) + seat)) & 1u)
          return failed(EvaluationFault::Kind::kTricksUnknown, step.offset);
        stack[++top] = deal.Tricks(seat, step.suit);
        break;
      case Op::kScore:
        if (std::isinf(stack[top])) return failed(EvaluationFault::Kind::kInfiniteTricks, step.offset);
        // Here step.seat is a flag and not a seat, which works because kScore lies outside the
        // range whose seats are looked up above.
        stack[top] = DuplicateScore(step.arg, step.suit, step.seat != 0, WholeNumberWithin(stack[top], kMostTricks));
        break;
      // Beyond 3990 every difference is 24 IMPs, an infinite one too.
      case Op::kImps: stack[top] = Imps(WholeNumberWithin(stack[top], kLargestImpsDifference)); break;
      case Op::kNegate: stack[top] = -stack[top]; break;
      case Op::kNot: stack[top] = stack[top] == 0; break;
      case Op::kTruth: stack[top] = stack[top] != 0; break;
      // For every two-operand step the right operand is on top and the left below it; the result
      // takes the left one's place. For 7 - 2 the stack goes from 7, 2 to 5.
      case Op::kAdd:
        --top;
        stack[top] += stack[top + 1];
        if (std::isnan(stack[top])) return failed(EvaluationFault::Kind::kNotANumber, step.offset);
        break;
      case Op::kSubtract:
        --top;
        stack[top] -= stack[top + 1];
        if (std::isnan(stack[top])) return failed(EvaluationFault::Kind::kNotANumber, step.offset);
        break;
      case Op::kMultiply:
        --top;
        stack[top] *= stack[top + 1];
        if (std::isnan(stack[top])) return failed(EvaluationFault::Kind::kNotANumber, step.offset);
        break;
      case Op::kDivide: {
        --top;
        const double divisor = stack[top + 1];
        if (divisor == 0) return failed(EvaluationFault::Kind::kDivisionByZero, step.offset);
        const double quotient = stack[top] / divisor;
        // Whole numbers divide as dealer divides them, truncating (arg 0); an operand
        // with a decimal number in it divides exactly (arg 1).
        stack[top] = step.arg != 0 ? quotient : std::trunc(quotient);
        if (std::isnan(stack[top])) return failed(EvaluationFault::Kind::kNotANumber, step.offset);
        break;
      }
      case Op::kRemainder: {
        --top;
        const double divisor = stack[top + 1];
        if (divisor == 0) return failed(EvaluationFault::Kind::kRemainderByZero, step.offset);
        // fmod keeps fractions and takes the sign of the left operand: 7.5 % 2 is 1.5 and -7 % 3
        // is -1.
        stack[top] = std::fmod(stack[top], divisor);
        if (std::isnan(stack[top])) return failed(EvaluationFault::Kind::kNotANumber, step.offset);
        break;
      }
      case Op::kEqual: --top; stack[top] = stack[top] == stack[top + 1]; break;
      case Op::kNotEqual: --top; stack[top] = stack[top] != stack[top + 1]; break;
      case Op::kLess: --top; stack[top] = stack[top] < stack[top + 1]; break;
      case Op::kLessEqual: --top; stack[top] = stack[top] <= stack[top + 1]; break;
      case Op::kGreater: --top; stack[top] = stack[top] > stack[top + 1]; break;
      case Op::kGreaterEqual: --top; stack[top] = stack[top] >= stack[top + 1]; break;
      // On zero the value stays as the result and the jump skips the code after it; otherwise it
      // is popped to make room for what follows. The loop still adds one to i, so arg counts the
      // instructions skipped: a jump at 4 patched when the code has 9 gets arg 4 and goes on at 9.
      case Op::kJumpIfZeroElsePop:
        if (stack[top] == 0) i += step.arg;
        else --top;
        break;
      case Op::kJumpIfNonZeroElsePop:
        if (stack[top] != 0) {
          // A kept value becomes 1, so that a left operand of 5 still gives a Boolean.
          stack[top] = 1;
          i += step.arg;
        } else {
          --top;
        }
        break;
      // Pops the tested value whether or not it jumps, unlike the two steps above.
      case Op::kJumpIfZeroPop:
        if (stack[top--] == 0) i += step.arg;
        break;
      case Op::kJump: i += step.arg; break;
    }
  }
  // A complete program leaves its one value at the bottom of the stack, so it must have pushed at
  // least one.
  return stack[0];
}

const std::string& Expression::Text() const { return program_->text; }

bool Expression::UsesContractSeats() const { return program_->usesContractSeats; }

// Reads the code without running it, so tricks() in a part that a jump may skip counts too. The
// seats are those of the expression, before a context's pair turns them.
TrickRequest Expression::TricksAsked() const {
  TrickRequest request;
  for (const Instruction& step : program_->code) {
    if (step.op != Op::kTricks) continue;
    if (step.seat < kSeats) request.Add(step.seat, step.suit);
    else request.declarers[DenominationIndex(step.suit)] = TrickRequest::kEverySeat;
  }
  return request;
}

size_t Expression::Size() const { return program_->code.size(); }

// The offset is looked up in this program's own source, so the fault must come from evaluating
// this same expression.
SourceError Expression::FaultError(const EvaluationFault& fault, std::string_view where) const {
  const SourcePlace place = PlaceOf(program_->source->text, fault.offset);
  SourceError error;
  error.file = program_->source->name;
  error.line = place.line;
  error.column = place.column;
  error.sourceLine = std::string(place.lineText);
  switch (fault.kind) {
    case EvaluationFault::Kind::kDivisionByZero: error.message = "division by zero"; break;
    case EvaluationFault::Kind::kRemainderByZero: error.message = "remainder of a division by zero"; break;
    case EvaluationFault::Kind::kNoContract: error.message = "no contract is tallied here, so no declarer or dummy"; break;
    case EvaluationFault::Kind::kTricksUnknown: error.message = "the deal has no double-dummy count of these tricks"; break;
    case EvaluationFault::Kind::kNotANumber:
      error.message = "the result is no number (infinity less infinity, infinity times 0 or over infinity)";
      break;
    case EvaluationFault::Kind::kInfiniteTricks: error.message = "score() of an infinite number of tricks"; break;
    case EvaluationFault::Kind::kNone: error.message = "no fault"; break;
  }
  if (!where.empty()) error.message += " (" + std::string(where) + ")";
  return error;
}

}  // namespace kestro::language
