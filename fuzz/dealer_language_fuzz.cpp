// dealer's input language: a text compiles as a whole input file and as one expression
// or is refused with a place inside the text; every compiled expression evaluates on a
// few deals without fault unless it reports one, and the compile is the same twice.
#include <cmath>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz/fuzz_support.h"
#include "language/expression.h"
#include "language/query_file.h"
#include "library/deal.h"

namespace {

using namespace kestro;
using namespace kestro::language;

// Deals made from the input's last bytes, so that values vary with it.
Deal DealFromBytes(const uint8_t* data, size_t size, unsigned salt) {
  uint8_t record[kBinaryRecordLength] = {};
  uint32_t state = 2166136261u ^ salt;
  for (size_t i = 0; i < size; ++i) state = (state ^ data[i]) * 16777619u;
  // A shuffle of the 52 cards by the state.
  int holders[52];
  for (int card = 0; card < 52; ++card) holders[card] = card / 13;
  for (int card = 51; card > 0; --card) {
    state = state * 1103515245u + 12345u;
    const int other = static_cast<int>((state >> 8) % static_cast<uint32_t>(card + 1));
    std::swap(holders[card], holders[other]);
  }
  for (int suit = 0; suit < kSuits; ++suit)
    for (int rank = 0; rank < 13; ++rank) {
      // The binary record's card fields: byte 3 holds A K Q J from its lowest bits.
      const int field = rank;  // 0 the ace
      const int byte = 3 - field / 4, shift = 2 * (field % 4);
      record[4 * suit + byte] = static_cast<uint8_t>(record[4 * suit + byte] | (holders[13 * suit + rank] << shift));
    }
  for (int i = 16; i < kBinaryRecordLength; ++i) record[i] = static_cast<uint8_t>(0x76 + (state >> i) % 3);
  Deal deal;
  if (DecodeBinaryRecord(record, deal) != nullptr) fuzz::Fail("the made-up deal does not decode");
  return deal;
}

void CheckError(const SourceError& error, std::string_view text) {
  if (error.line < 1 || error.column < 1) fuzz::Fail("an error without a place");
  if (error.message.empty()) fuzz::Fail("an error without a message");
  if (error.sourceLine.size() > text.size()) fuzz::Fail("the error's line is longer than the text");
  if (error.Format().find(error.message) == std::string::npos) fuzz::Fail("the error's text lacks its message");
}

void CheckEvaluation(const Expression& expression, const Deal* deals, int count) {
  if (expression.Size() > 200000) return;  // identifiers multiplied: slow, not wrong
  for (int i = 0; i < count; ++i)
    for (int pair = 0; pair < 2; ++pair) {
      EvaluationFault fault;
      const DealContext context{&deals[i], pair, pair + 2, pair};
      const double value = expression.Evaluate(context, fault);
      if (std::isnan(value) != static_cast<bool>(fault)) fuzz::Fail("no value without a fault, or a fault with one");
      if (fault) {
        const SourceError error = expression.FaultError(fault, "deal");
        if (error.line < 1 || error.column < 1) fuzz::Fail("a fault without a place");
      }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 20000) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Deal deals[3] = {DealFromBytes(data, size, 1), DealFromBytes(data, size, 2), DealFromBytes(data, size, 3)};

  const auto file = CompileQueryFile(text, "fuzz.dl");
  if (const auto* error = std::get_if<SourceError>(&file)) {
    CheckError(*error, text);
  } else {
    const QueryFile& query = std::get<QueryFile>(file);
    if (query.condition) CheckEvaluation(*query.condition, deals, 3);
    for (const Action& action : query.actions)
      for (const Expression& expression : action.expressions) CheckEvaluation(expression, deals, 3);
  }

  // For deals dealt at random a file may hold predeal: a predeal compiled leaves no seat
  // more than 13 cards and every card to one seat at most.
  const auto dealt = CompileQueryFile(text, "fuzz.dl", kestro::language::DealOrigin::kDealtAtRandom);
  if (const auto* error = std::get_if<SourceError>(&dealt)) {
    CheckError(*error, text);
  } else {
    const kestro::Predeal& predeal = std::get<QueryFile>(dealt).predeal;
    for (int seat = 0; seat < kestro::kSeats; ++seat)
      if (predeal.Cards(seat) > 13) fuzz::Fail("a seat predealt more than 13 cards");
  }

  const auto one = CompileExpression(text, "fuzz");
  const auto again = CompileExpression(text, "fuzz");
  if (one.index() != again.index()) fuzz::Fail("the same text compiles once and not again");
  if (const auto* error = std::get_if<SourceError>(&one)) {
    CheckError(*error, text);
    if (error->Format() != std::get<SourceError>(again).Format()) fuzz::Fail("another error the second time");
    return 0;
  }
  const Expression& expression = std::get<Expression>(one);
  if (text.find(expression.Text()) == std::string_view::npos) fuzz::Fail("the expression's text is not in the input");
  CheckEvaluation(expression, deals, 3);
  const DealContext context{&deals[0]};
  const double a = expression.Evaluate(context), b = std::get<Expression>(again).Evaluate(context);
  if (!(a == b || (std::isnan(a) && std::isnan(b)))) fuzz::Fail("the same expression gives two values");
  return 0;
}
