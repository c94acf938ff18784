#include "analysis/questions/question_condition.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "evaluation/hand_shape.h"
#include "language/lexer.h"

namespace kestro {
namespace {

using language::Lexer;
using language::Token;
using language::TokenKind;

constexpr std::string_view kSuitWords[kSuits] = {"spades", "hearts", "diamonds", "clubs"};

// "any 4333 + any 4432 + any 5332" from a list of patterns.
std::string AnyOf(std::initializer_list<std::string_view> lists) {
  std::string text;
  for (const std::string_view pattern : lists) {
    if (!text.empty()) text += " + ";
    text += "any ";
    text += pattern;
  }
  return text;
}

std::string BalancedList() { return AnyOf({kBalancedPatterns[0], kBalancedPatterns[1], kBalancedPatterns[2]}); }
std::string BalancedOrSemiBalancedList() {
  return BalancedList() + " + " + AnyOf({kSemiBalancedPatterns[0], kSemiBalancedPatterns[1]});
}

// "spades(north) + spades(south)"
std::string PairLength(int suit) {
  const std::string word(kSuitWords[suit]);
  return word + "(north) + " + word + "(south)";
}

// "(a || b || c || d)" over the four suits, or the two majors.
template <typename Each>
std::string AnySuit(int suits, Each each) {
  std::string text = "(";
  for (int suit = 0; suit < suits; ++suit) {
    if (suit > 0) text += " || ";
    text += each(suit);
  }
  return text + ")";
}

// ---- Reading ----

// The spelling a word is compared by: one of each pair of synonyms.
std::string_view CanonicalWord(std::string_view word) {
  static constexpr std::pair<std::string_view, std::string_view> kSynonyms[] = {
      {"and", "&&"},          {"or", "||"},        {"not", "!"},         {"spade", "spades"},
      {"heart", "hearts"},    {"diamond", "diamonds"}, {"club", "clubs"}, {"hcps", "hcp"},
      {"controls", "control"}, {"losers", "loser"}, {"notrumps", "notrump"}};
  for (const auto& [word_, canonical] : kSynonyms)
    if (word == word_) return canonical;
  return word;
}

struct Clause {
  std::vector<std::string> tokens;  // canonical spellings
  std::string text;                 // as typed
};

// The canonical tokens of a clause's text. The shapes inside shape(seat, ...) are read
// as the language reads them (raw words such as 4333 and 5xxx) and, when only joined by
// +, sorted, since their order does not matter.
std::vector<std::string> CanonicalTokens(std::string_view text, bool stripEnclosing = true) {
  std::vector<std::string> tokens;
  Lexer lexer(text);
  for (;;) {
    const Token token = lexer.Next();
    if (token.kind == TokenKind::kEnd) break;
    if (token.kind == TokenKind::kNumber) {
      tokens.push_back(DecimalText(token.number));
      continue;
    }
    tokens.emplace_back(token.kind == TokenKind::kWord ? CanonicalWord(token.text) : token.text);
    if (token.kind != TokenKind::kWord || token.text != "shape") continue;
    // shape ( seat , items )
    for (int i = 0; i < 3; ++i) tokens.emplace_back(CanonicalWord(lexer.Next().text));
    std::vector<std::string> items;
    bool sortable = true;
    for (;;) {
      Token word = lexer.RawWord();
      std::string item(word.text);
      if (word.text == "any") item += " " + std::string(lexer.RawWord().text);
      items.push_back(item);
      const Token next = lexer.Next();
      if (next.text == ")" || next.kind == TokenKind::kEnd) break;
      if (next.text != "+") sortable = false;
      items.push_back(std::string(next.text));
    }
    if (sortable) {
      std::vector<std::string> shapes;
      for (size_t i = 0; i < items.size(); i += 2) shapes.push_back(items[i]);
      std::sort(shapes.begin(), shapes.end());
      items.clear();
      for (size_t i = 0; i < shapes.size(); ++i) {
        if (i > 0) items.emplace_back("+");
        items.push_back(shapes[i]);
      }
    }
    tokens.insert(tokens.end(), items.begin(), items.end());
    tokens.emplace_back(")");
  }
  // Brackets around the whole clause say nothing.
  while (stripEnclosing && tokens.size() >= 2 && tokens.front() == "(" && tokens.back() == ")") {
    int depth = 0;
    bool enclosing = true;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
      if (tokens[i] == "(") ++depth;
      if (tokens[i] == ")") --depth;
      if (depth == 0) enclosing = false;
    }
    if (!enclosing) break;
    tokens.erase(tokens.begin());
    tokens.pop_back();
  }
  return tokens;
}

// The top-level clauses of a text, or nothing when its top level is not a conjunction.
std::optional<std::vector<Clause>> SplitClauses(std::string_view text) {
  std::vector<Clause> clauses;
  Lexer lexer(text);
  int depth = 0;
  int start = -1, end = 0;
  const auto close = [&] {
    if (start < 0) return;
    Clause clause;
    clause.text = std::string(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    clause.tokens = CanonicalTokens(clause.text);
    clauses.push_back(std::move(clause));
    start = -1;
  };
  for (;;) {
    const Token token = lexer.Next();
    if (token.kind == TokenKind::kEnd) break;
    if (token.kind == TokenKind::kBad || token.kind == TokenKind::kString) return std::nullopt;
    const std::string_view word = token.kind == TokenKind::kWord || token.kind == TokenKind::kSign
                                      ? CanonicalWord(token.text)
                                      : std::string_view();
    if (word == "(") ++depth;
    if (word == ")") --depth;
    if (word == "pointcount" || word == "altcount" || word == "=") return std::nullopt;
    if (depth == 0 && (word == "||" || word == "?" || word == ":")) return std::nullopt;
    if (depth == 0 && word == "&&") {
      close();
      continue;
    }
    if (start < 0) start = token.offset;
    end = token.offset + static_cast<int>(token.text.size()) + (token.kind == TokenKind::kString ? 2 : 0);
  }
  close();
  return clauses;
}

std::optional<double> NumberOf(const std::string& text) {
  Lexer lexer(text);
  const Token token = lexer.Next();
  if (token.kind != TokenKind::kNumber || lexer.Next().kind != TokenKind::kEnd) return std::nullopt;
  return token.number;
}

}  // namespace

std::string ShapeClause(HandShapeChoice choice, std::string_view seatName) {
  const std::string seat(seatName);
  switch (choice) {
    case HandShapeChoice::kAny: return "";
    case HandShapeChoice::kBalanced: return "shape(" + seat + ", " + BalancedList() + ")";
    case HandShapeChoice::kBalancedOrSemiBalanced: return "shape(" + seat + ", " + BalancedOrSemiBalancedList() + ")";
    case HandShapeChoice::kUnbalanced: return "not shape(" + seat + ", " + BalancedOrSemiBalancedList() + ")";
    case HandShapeChoice::kFiveCardMajor:
      return AnySuit(2, [&](int suit) {
        return std::string(kSuitWords[suit]) + "(" + seat + ") >= " + IntToText(kFiveCardMajor);
      });
    case HandShapeChoice::kSingletonOrVoid:
      return "shape(" + seat + ", any 0xxx + any " + IntToText(kShortSuit) + "xxx)";
    case HandShapeChoice::kSixCardSuit:
      return AnySuit(kSuits, [&](int suit) {
        return std::string(kSuitWords[suit]) + "(" + seat + ") >= " + IntToText(kSixCardSuit);
      });
  }
  return "";
}

std::string FitClause(FitChoice choice, int fitLength) {
  const auto majorAtLeast = [](int length) {
    return AnySuit(2, [&](int suit) { return PairLength(suit) + " >= " + IntToText(length); });
  };
  const std::string n = IntToText(fitLength);
  switch (choice) {
    case FitChoice::kAny: return "";
    case FitChoice::kMajorFit: return majorAtLeast(kMajorFit);
    case FitChoice::kLongMajorFit: return majorAtLeast(kMajorFit + 1);
    case FitChoice::kNoMajorFit: return "not " + majorAtLeast(kMajorFit);
    case FitChoice::kFourFourMajorFit:
    case FitChoice::kFourFourFit:
      return AnySuit(choice == FitChoice::kFourFourMajorFit ? 2 : kSuits, [](int suit) {
        const std::string word(kSuitWords[suit]);
        return "(" + word + "(north) == 4 && " + word + "(south) == 4)";
      });
    case FitChoice::kFitOfAtLeast:
      return AnySuit(kSuits, [&](int suit) { return PairLength(suit) + " >= " + n; });
    case FitChoice::kLongestFitOf: {
      std::string text = "(" + AnySuit(kSuits, [&](int suit) { return PairLength(suit) + " == " + n; });
      for (int suit = 0; suit < kSuits; ++suit) text += " && " + PairLength(suit) + " <= " + n;
      return text + ")";
    }
  }
  return "";
}

std::string ConditionText(const QuestionCondition& condition, const CountExpression& count, bool withRange) {
  std::vector<std::string> clauses;
  if (withRange && !count.expression.empty()) {
    if (condition.low && condition.high && *condition.low == *condition.high) {
      clauses.push_back(count.expression + " == " + DecimalText(*condition.low));
    } else {
      if (condition.low) clauses.push_back(count.expression + " >= " + DecimalText(*condition.low));
      if (condition.high) clauses.push_back(count.expression + " <= " + DecimalText(*condition.high));
    }
  }
  for (const std::string& clause : {ShapeClause(condition.north, "north"), ShapeClause(condition.south, "south"),
                                    FitClause(condition.fit, condition.fitLength)})
    if (!clause.empty()) clauses.push_back(clause);
  for (const std::string& clause : condition.kept) clauses.push_back(clause);
  std::string text;
  for (size_t i = 0; i < clauses.size(); ++i) {
    if (i > 0) text += "\n&& ";
    text += clauses[i];
  }
  return text;
}

QuestionCondition ReadConditionText(std::string_view text, const CountExpression& count) {
  QuestionCondition condition;
  const std::optional<std::vector<Clause>> clauses = SplitClauses(text);
  if (!clauses) {
    std::string whole(text);
    while (!whole.empty() && (whole.back() == '\n' || whole.back() == ' ' || whole.back() == '\r')) whole.pop_back();
    if (!whole.empty()) condition.kept.push_back(whole);
    return condition;
  }
  const std::vector<std::string> countTokens =
      count.expression.empty() ? std::vector<std::string>() : CanonicalTokens(count.expression, false);
  // The canonical tokens of every clause a picker writes.
  struct Known {
    std::vector<std::string> tokens;
    int seat;  // 0 north, 1 south, -1 the fit
    int choice;
  };
  std::vector<Known> known;
  for (int choice = 1; choice < kHandShapeChoices; ++choice)
    for (int seat = 0; seat < 2; ++seat)
      known.push_back({CanonicalTokens(ShapeClause(static_cast<HandShapeChoice>(choice), seat == 0 ? "north" : "south")),
                       seat, choice});
  bool northSet = false, southSet = false, fitSet = false, lowSet = false, highSet = false;
  for (const Clause& clause : *clauses) {
    const std::vector<std::string>& tokens = clause.tokens;
    // A bound of the count's range: EXPR op NUMBER.
    if (!countTokens.empty() && tokens.size() == countTokens.size() + 2 &&
        std::equal(countTokens.begin(), countTokens.end(), tokens.begin())) {
      const std::string& op = tokens[countTokens.size()];
      const std::optional<double> number = NumberOf(tokens.back());
      const bool whole = number && std::floor(*number) == *number;
      if (number) {
        if (op == "==" && !lowSet && !highSet) {
          condition.low = condition.high = *number;
          lowSet = highSet = true;
          continue;
        }
        const bool strict = op == ">" || op == "<";
        if (!strict || (count.whole && whole)) {
          if ((op == ">=" || op == ">") && !lowSet) {
            condition.low = *number + (strict ? 1 : 0);
            lowSet = true;
            continue;
          }
          if ((op == "<=" || op == "<") && !highSet) {
            condition.high = *number - (strict ? 1 : 0);
            highSet = true;
            continue;
          }
        }
      }
    }
    bool taken = false;
    for (const Known& shape : known) {
      if (shape.tokens != tokens) continue;
      bool& set = shape.seat == 0 ? northSet : southSet;
      if (set) break;
      (shape.seat == 0 ? condition.north : condition.south) = static_cast<HandShapeChoice>(shape.choice);
      set = taken = true;
      break;
    }
    if (!taken && !fitSet) {
      for (int choice = 1; choice < kFitChoices && !taken; ++choice) {
        const FitChoice fit = static_cast<FitChoice>(choice);
        const bool withLength = fit == FitChoice::kLongestFitOf || fit == FitChoice::kFitOfAtLeast;
        for (int length = withLength ? 1 : 8; length <= (withLength ? 13 : 8) && !taken; ++length) {
          if (CanonicalTokens(FitClause(fit, length)) != tokens) continue;
          condition.fit = fit;
          if (withLength) condition.fitLength = length;
          fitSet = taken = true;
        }
      }
    }
    if (!taken) condition.kept.push_back(clause.text);
  }
  return condition;
}

}  // namespace kestro
