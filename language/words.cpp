/*
 * Turns the spellings of the input language into Word values with a number, through one table that
 * is built on first use and only read afterwards. Several spellings can share a meaning, so code
 * past the lookup can work on the Word and its value instead of the text. Two predicates sort a
 * Word into statements or actions, and a separate helper phrases a token for messages without
 * consulting the table.
 */
#include "language/words.h"

#include <map>

namespace kestro::language::detail {

WordMeaning MeaningOf(std::string_view text) {
  // The keys are views of string literals, which live as long as the program; a key made from a
  // temporary string would dangle. Matching is exact, case included, so "Hcp" is not found.
  static const std::map<std::string_view, WordMeaning> kWords = [] {
    std::map<std::string_view, WordMeaning> words;
    const auto both = [&](std::string_view singular, std::string_view plural, WordMeaning meaning) {
      words[singular] = meaning;
      words[plural] = meaning;
    };
    words["west"] = {Word::kSeat, 0};
    words["north"] = {Word::kSeat, 1};
    words["east"] = {Word::kSeat, 2};
    words["south"] = {Word::kSeat, 3};
    both("spade", "spades", {Word::kSuit, 0});
    both("heart", "hearts", {Word::kSuit, 1});
    both("diamond", "diamonds", {Word::kSuit, 2});
    both("club", "clubs", {Word::kSuit, 3});
    // The -1 keeps notrump apart from the suits, where 0 already means spades.
    both("notrump", "notrumps", {Word::kNotrump, -1});
    both("hcp", "hcps", {Word::kHcp, 0});
    for (int n = 0; n < 10; ++n) {
      static const char* const kNames[] = {"pt0", "pt1", "pt2", "pt3", "pt4", "pt5", "pt6", "pt7", "pt8", "pt9"};
      words[kNames[n]] = {Word::kAltCount, n};
    }
    // From here to "c13" the names reuse the numbers of pt0 to pt9: "tens" and "pt0" both give 0,
    // "c13" and "pt9" both give 9.
    words["tens"] = {Word::kAltCount, 0};
    both("jack", "jacks", {Word::kAltCount, 1});
    both("queen", "queens", {Word::kAltCount, 2});
    both("king", "kings", {Word::kAltCount, 3});
    both("ace", "aces", {Word::kAltCount, 4});
    words["top2"] = {Word::kAltCount, 5};
    words["top3"] = {Word::kAltCount, 6};
    words["top4"] = {Word::kAltCount, 7};
    words["top5"] = {Word::kAltCount, 8};
    words["c13"] = {Word::kAltCount, 9};
    both("control", "controls", {Word::kControl});
    both("loser", "losers", {Word::kLoser});
    words["cccc"] = {Word::kCccc};
    words["quality"] = {Word::kQuality};
    words["shape"] = {Word::kShape};
    words["hascard"] = {Word::kHasCard};
    both("trick", "tricks", {Word::kTricks});
    words["score"] = {Word::kScore};
    both("imp", "imps", {Word::kImps});
    words["and"] = {Word::kAnd};
    words["or"] = {Word::kOr};
    words["not"] = {Word::kNot};
    words["any"] = {Word::kAny};
    words["nv"] = {Word::kNonVulnerable};
    words["vul"] = {Word::kVulnerable};
    words["generate"] = {Word::kGenerate};
    words["produce"] = {Word::kProduce};
    words["vulnerable"] = {Word::kVulnerableCommand};
    words["dealer"] = {Word::kDealer};
    words["predeal"] = {Word::kPredeal};
    words["pointcount"] = {Word::kPointCount};
    words["altcount"] = {Word::kAltCountCommand};
    words["condition"] = {Word::kCondition};
    words["action"] = {Word::kAction};
    words["printall"] = {Word::kPrintAll};
    words["print"] = {Word::kPrint};
    words["printew"] = {Word::kPrintEw};
    words["printpbn"] = {Word::kPrintPbn};
    words["printcompact"] = {Word::kPrintCompact};
    words["printoneline"] = {Word::kPrintOneLine};
    words["printes"] = {Word::kPrintEs};
    words["average"] = {Word::kAverage};
    words["frequency"] = {Word::kFrequency};
    return words;
  }();
  const auto found = kWords.find(text);
  return found == kWords.end() ? WordMeaning{} : found->second;
}

bool IsStatementWord(Word word) {
  switch (word) {
    case Word::kGenerate: case Word::kProduce: case Word::kVulnerableCommand: case Word::kDealer:
    case Word::kPredeal: case Word::kPointCount: case Word::kAltCountCommand: case Word::kCondition:
    case Word::kAction:
      return true;
    default:
      return false;
  }
}

// Relies on the order of the enum: the actions must stay contiguous from kPrintAll to kFrequency,
// and any other word inserted between them would count as an action.
bool IsActionWord(Word word) { return word >= Word::kPrintAll && word <= Word::kFrequency; }

std::string Describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::kEnd: return "the end of the text";
    case TokenKind::kString: return "a text in quotes";
    // Yields a visible backslash and n, so the message itself is not split by a line break.
    case TokenKind::kNewline: return "\\n";
    case TokenKind::kBad:
      // A bad token whose text is just an opening mark stands for a quote or comment that never
      // ends.
      if (token.text == "\"") return "a text in quotes that is not closed";
      if (token.text == "/*") return "a comment that is not closed";
      return "'" + std::string(token.text) + "'";
    default: return "'" + std::string(token.text) + "'";
  }
}

}  // namespace kestro::language::detail
