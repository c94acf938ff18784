// The words of dealer's input language and what each means: seats, suits, the functions,
// the statements and the actions, as the compiler reads them.
#pragma once

#include <string>
#include <string_view>

#include "language/lexer.h"

namespace kestro::language::detail {

enum class Word {
  kNone,
  kSeat, kSuit, kNotrump,
  kHcp, kAltCount, kControl, kLoser, kCccc, kQuality, kShape, kHasCard, kTricks, kScore, kImps,
  kAnd, kOr, kNot, kAny, kNonVulnerable, kVulnerable,
  kGenerate, kProduce, kVulnerableCommand, kDealer, kPredeal, kPointCount, kAltCountCommand, kCondition,
  kAction,
  kPrintAll, kPrint, kPrintEw, kPrintPbn, kPrintCompact, kPrintOneLine, kPrintEs, kAverage, kFrequency,
};

struct WordMeaning {
  Word word = Word::kNone;
  int value = 0;  // seat, suit or altcount number
};

// The meaning of a word; Word::kNone for a word that is not the language's.
WordMeaning MeaningOf(std::string_view text);
bool IsStatementWord(Word word);
bool IsActionWord(Word word);
// A token as a message names it: "'foo'", "the end of the text", "a text in quotes".
std::string Describe(const Token& token);

}  // namespace kestro::language::detail
