// The parser of dealer's input language, which emits the flat program as it reads:
// recursive descent over C's precedence, each operator's instructions appended once its
// operands' are in. Identifiers are compiled once and their code copied wherever they
// are named, which is what dealer means by "exactly equivalent to using the expressions
// they denote".

#include <algorithm>
#include <bit>
#include <iterator>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "language/expression.h"
#include "language/lexer.h"
#include "language/program.h"
#include "language/query_file.h"

namespace kestro::language {

using detail::CardValues;
using detail::Instruction;
using detail::Op;

namespace {

// The longest program an expression may expand to, identifiers copied in.
constexpr size_t kMaxInstructions = 1 << 20;
// How deeply brackets and operators may nest.
constexpr int kMaxNesting = 200;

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

WordMeaning MeaningOf(std::string_view text) {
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
    both("notrump", "notrumps", {Word::kNotrump, -1});
    both("hcp", "hcps", {Word::kHcp, 0});
    for (int n = 0; n < 10; ++n) {
      static const char* const kNames[] = {"pt0", "pt1", "pt2", "pt3", "pt4", "pt5", "pt6", "pt7", "pt8", "pt9"};
      words[kNames[n]] = {Word::kAltCount, n};
    }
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

bool IsActionWord(Word word) { return word >= Word::kPrintAll && word <= Word::kFrequency; }

std::string Describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::kEnd: return "the end of the text";
    case TokenKind::kString: return "a text in quotes";
    case TokenKind::kNewline: return "\\n";
    case TokenKind::kBad:
      if (token.text == "\"") return "a text in quotes that is not closed";
      if (token.text == "/*") return "a comment that is not closed";
      return "'" + std::string(token.text) + "'";
    default: return "'" + std::string(token.text) + "'";
  }
}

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
};

}  // namespace

namespace detail {

PointTables::PointTables() {
  const auto set = [&](int table, std::initializer_list<double> values) {
    CardValues card{};
    int i = 0;
    for (const double v : values) card[i++] = v;
    this->values[table] = card;
  };
  set(0, {4, 3, 2, 1});
  set(1, {0, 0, 0, 0, 1});        // tens
  set(2, {0, 0, 0, 1});           // jacks
  set(3, {0, 0, 1});              // queens
  set(4, {0, 1});                 // kings
  set(5, {1});                    // aces
  set(6, {1, 1});                 // top2
  set(7, {1, 1, 1});              // top3
  set(8, {1, 1, 1, 1});           // top4
  set(9, {1, 1, 1, 1, 1});        // top5
  set(10, {6, 4, 2, 1});          // c13
}

void PointTables::Prepare() {
  for (size_t table = 0; table < values.size(); ++table) {
    // Each holding is the one without its lowest bit, plus that bit's card.
    for (unsigned ranks = 1; ranks < 128; ++ranks)
      high[table][ranks] = high[table][ranks & (ranks - 1)] + values[table][static_cast<size_t>(std::countr_zero(ranks))];
    for (unsigned ranks = 1; ranks < 64; ++ranks)
      low[table][ranks] = low[table][ranks & (ranks - 1)] + values[table][7 + static_cast<size_t>(std::countr_zero(ranks))];
  }
  usualHcp = values[0] == CardValues{4, 3, 2, 1};
}

}  // namespace detail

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

  std::variant<Expression, SourceError> CompileOne() {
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

  std::variant<QueryFile, SourceError> CompileFile() {
    try {
      QueryFile file;
      while (lexer_->Peek().kind != TokenKind::kEnd) Statement(file);
      Finish();
      return file;
    } catch (const CompileFailure& failure) {
      return ErrorAt(failure.offset, failure.message);
    }
  }

 private:
  [[noreturn]] void Fail(int offset, std::string message) { throw CompileFailure{offset, std::move(message)}; }

  SourceError ErrorAt(int offset, std::string message) const {
    const SourcePlace place = PlaceOf(source_->text, offset);
    SourceError error;
    error.file = source_->name;
    error.line = place.line;
    error.column = place.column;
    error.message = std::move(message);
    error.sourceLine = std::string(place.lineText);
    return error;
  }

  Token Expect(std::string_view sign, std::string_view what) {
    const Token token = lexer_->Next();
    if (token.kind != TokenKind::kSign || token.text != sign)
      Fail(token.offset, "expected " + std::string(what) + ", found " + Describe(token));
    return token;
  }

  bool TakeSign(std::string_view sign) {
    const Token& token = lexer_->Peek();
    if (token.kind == TokenKind::kSign && token.text == sign) {
      lexer_->Next();
      return true;
    }
    return false;
  }

  Word PeekWord() {
    const Token& token = lexer_->Peek();
    return token.kind == TokenKind::kWord ? MeaningOf(token.text).word : Word::kNone;
  }

  // Once the card tables are final: a division is exact when an operand depends on a
  // decimal number or on a card table with a value that is not whole, and truncates as
  // dealer's does otherwise.
  void Finish() {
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

  // --- statements -------------------------------------------------------------------

  // pointcount and altcount: the card values from the ace down; cards left out count 0.
  bool TakeCountSetting() {
    const Word word = PeekWord();
    if (word != Word::kPointCount && word != Word::kAltCountCommand) return false;
    const Token command = lexer_->Next();
    int table = 0;
    if (word == Word::kAltCountCommand) {
      const Token number = lexer_->Next();
      if (number.kind != TokenKind::kNumber || number.decimal || number.number > 9)
        Fail(number.offset, "expected the number of an alternative count, 0 to 9, found " + Describe(number));
      table = 1 + static_cast<int>(number.number);
    }
    CardValues values{};
    int count = 0;
    while (lexer_->Peek().kind == TokenKind::kNumber ||
           (lexer_->Peek().kind == TokenKind::kSign && lexer_->Peek().text == "-")) {
      const bool negative = TakeSign("-");
      const Token number = lexer_->Next();
      if (number.kind != TokenKind::kNumber) Fail(number.offset, "expected a number, found " + Describe(number));
      if (count == 13) Fail(number.offset, "a count gives values to 13 cards at most, from the ace to the two");
      values[count++] = negative ? -number.number : number.number;
    }
    if (count == 0) Fail(lexer_->NextOffset(), "expected the values of the cards from the ace down after '" +
                                                   std::string(command.text) + "'");
    tables_->values[table] = values;
    return true;
  }

  // `name = expression`.
  bool TakeDefinition() {
    const Token& first = lexer_->Peek();
    if (first.kind != TokenKind::kWord) return false;
    Lexer saved = *lexer_;
    const Token name = lexer_->Next();
    const Token& sign = lexer_->Peek();
    if (sign.kind != TokenKind::kSign || sign.text != "=") {
      *lexer_ = saved;
      return false;
    }
    if (MeaningOf(name.text).word != Word::kNone)
      Fail(name.offset, "'" + std::string(name.text) + "' is a word of the language and cannot name an identifier");
    lexer_->Next();
    Identifier identifier;
    std::vector<Instruction> outer;
    std::swap(outer, code_);
    const int outerDepth = depth_, outerMax = maxDepth_;
    const bool outerContract = usesContractSeats_;
    std::vector<uint32_t> outerMasks;
    std::swap(outerMasks, masks_);
    depth_ = maxDepth_ = 0;
    usesContractSeats_ = false;
    ParseExpression(0);
    identifier.mask = masks_.back();
    masks_ = std::move(outerMasks);
    identifier.code = std::move(code_);
    identifier.maxDepth = maxDepth_;
    identifier.usesContractSeats = usesContractSeats_;
    code_ = std::move(outer);
    depth_ = outerDepth;
    maxDepth_ = outerMax;
    usesContractSeats_ = outerContract;
    identifiers_[std::string(name.text)] = std::move(identifier);
    return true;
  }

  void Statement(QueryFile& file) {
    if (TakeCountSetting() || TakeDefinition()) return;
    const Token& next = lexer_->Peek();
    const Word word = PeekWord();
    switch (word) {
      case Word::kGenerate:
      case Word::kProduce: {
        lexer_->Next();
        const Token number = lexer_->Next();
        if (number.kind != TokenKind::kNumber || number.decimal)
          Fail(number.offset, "expected a whole number of deals, found " + Describe(number));
        (word == Word::kGenerate ? file.generate : file.produce) =
            static_cast<int64_t>(std::min(number.number, 9e18));
        return;
      }
      case Word::kVulnerableCommand: {
        lexer_->Next();
        const Token value = lexer_->Next();
        std::string lower(value.text);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (value.kind != TokenKind::kWord) lower.clear();
        if (lower == "none") file.vulnerable = Vulnerability::kNone;
        else if (lower == "ns") file.vulnerable = Vulnerability::kNorthSouth;
        else if (lower == "ew") file.vulnerable = Vulnerability::kEastWest;
        else if (lower == "all") file.vulnerable = Vulnerability::kAll;
        else Fail(value.offset, "expected none, NS, EW or all after vulnerable, found " + Describe(value));
        file.vulnerableGiven = true;
        return;
      }
      case Word::kDealer: {
        lexer_->Next();
        const Token seat = lexer_->Next();
        const WordMeaning meaning = seat.kind == TokenKind::kWord ? MeaningOf(seat.text) : WordMeaning{};
        if (meaning.word != Word::kSeat)
          Fail(seat.offset, "expected north, east, south or west after dealer, found " + Describe(seat));
        file.dealer = meaning.value;
        file.dealerGiven = true;
        return;
      }
      case Word::kPredeal:
        if (origin_ == DealOrigin::kLibrary)
          Fail(next.offset,
               "predeal cannot be used here: it hands cards to a player before the rest are dealt at random, "
               "but the library's deals are dealt already; select the deals with a condition "
               "(hascard, shape, suit lengths) instead, or deal them with kestro-simulate");
        ParsePredeal(file.predeal);
        return;
      case Word::kCondition:
        lexer_->Next();
        file.condition = ParseExpressionObject();
        return;
      case Word::kAction:
        lexer_->Next();
        file.actions.clear();
        ParseActions(file.actions);
        return;
      default:
        break;
    }
    if (IsActionWord(word))
      Fail(next.offset, "expected 'action' before '" + std::string(next.text) + "'");
    // "The word condition can actually be omitted."
    file.condition = ParseExpressionObject();
  }

  // predeal SEAT HOLDING, HOLDING ... [SEAT HOLDING, ...]: a holding is a suit letter
  // and its cards ("SAQ542"; "S" alone gives none). Several statements add up.
  void ParsePredeal(Predeal& predeal) {
    lexer_->Next();
    bool seatGiven = false;
    while (true) {
      const Token& next = lexer_->Peek();
      const WordMeaning meaning = next.kind == TokenKind::kWord ? MeaningOf(next.text) : WordMeaning{};
      if (meaning.word != Word::kSeat) {
        if (!seatGiven) Fail(next.offset, "expected a seat (north, east, south or west) after predeal, found " + Describe(next));
        return;
      }
      lexer_->Next();
      seatGiven = true;
      do TakeHolding(predeal, meaning.value, lexer_->RawWord());
      while (TakeSign(","));
      // "SAQ HKJ": a holding without its comma reads as the start of a condition.
      const Token& after = lexer_->Peek();
      if (after.kind == TokenKind::kWord && LooksLikeHolding(after.text) &&
          identifiers_.find(std::string(after.text)) == identifiers_.end()) {
        Lexer saved = *lexer_;
        const Token holding = lexer_->Next();
        const bool definition = lexer_->Peek().kind == TokenKind::kSign && lexer_->Peek().text == "=";
        *lexer_ = saved;
        if (!definition)
          Fail(holding.offset, "expected ',' between the holdings of a seat, found '" + std::string(holding.text) + "'");
      }
    }
  }

  static bool LooksLikeHolding(std::string_view text) {
    if (text.empty() || std::string_view("SHDC").find(text[0]) == std::string_view::npos) return false;
    return std::all_of(text.begin() + 1, text.end(), [](char c) {
      return std::find(std::begin(kRankLetters), std::end(kRankLetters), c) != std::end(kRankLetters);
    });
  }

  void TakeHolding(Predeal& predeal, int seat, const Token& holding) {
    static constexpr std::string_view kSuitLetters = "SHDC";
    static const char* const kSeatWords[kSeats] = {"west", "north", "east", "south"};
    static const char* const kSuitWords[kSuits] = {"spades", "hearts", "diamonds", "clubs"};
    static const char* const kRankWords[13] = {"ace", "king", "queen", "jack", "ten", "nine", "eight",
                                               "seven", "six", "five", "four", "three", "two"};
    const size_t suit = holding.text.empty() ? std::string_view::npos : kSuitLetters.find(holding.text[0]);
    if (suit == std::string_view::npos)
      Fail(holding.offset, "expected a suit and its cards, such as SAQ542 (S, H, D or C, then the cards "
                           "A K Q J T 9 .. 2), found " + (holding.text.empty() ? Describe(lexer_->Peek())
                                                                               : "'" + std::string(holding.text) + "'"));
    for (size_t i = 1; i < holding.text.size(); ++i) {
      const int offset = holding.offset + static_cast<int>(i);
      const char* found = std::find(std::begin(kRankLetters), std::end(kRankLetters), holding.text[i]);
      if (found == std::end(kRankLetters))
        Fail(offset, "'" + std::string(1, holding.text[i]) + "' is not a card: the cards are A K Q J T 9 8 7 6 5 4 3 2");
      const int rank = static_cast<int>(found - std::begin(kRankLetters));
      uint8_t& holder = predeal.holders[static_cast<size_t>(13 * suit + static_cast<size_t>(rank))];
      const std::string card = std::string("the ") + kRankWords[rank] + " of " + kSuitWords[suit];
      if (holder == seat) Fail(offset, card + " is predealt to " + kSeatWords[seat] + " twice");
      if (holder != Predeal::kOpen)
        Fail(offset, card + " is predealt to " + kSeatWords[holder] + " and to " + kSeatWords[seat]);
      holder = static_cast<uint8_t>(seat);
      if (predeal.Cards(seat) > 13)
        Fail(offset, std::string("more than 13 cards are predealt to ") + kSeatWords[seat] + ": a hand holds 13");
    }
    lastEnd_ = holding.offset + static_cast<int>(holding.text.size());
  }

  void ParseActions(std::vector<Action>& actions) {
    while (true) {
      actions.push_back(ParseAction());
      if (!TakeSign(",")) break;
      // dealer takes a comma after the last action.
      if (lexer_->Peek().kind == TokenKind::kEnd || IsStatementWord(PeekWord())) break;
    }
  }

  // Whether an optional expression follows (printcompact, printoneline).
  bool ExpressionFollows() {
    const Token& next = lexer_->Peek();
    if (next.kind == TokenKind::kEnd || (next.kind == TokenKind::kSign && next.text == ",")) return false;
    if (next.kind == TokenKind::kWord) {
      const Word word = MeaningOf(next.text).word;
      if (IsStatementWord(word) || IsActionWord(word)) return false;
      // `name = ...` starts a definition.
      Lexer saved = *lexer_;
      lexer_->Next();
      const bool definition = lexer_->Peek().kind == TokenKind::kSign && lexer_->Peek().text == "=";
      *lexer_ = saved;
      if (definition) return false;
    }
    return true;
  }

  std::string OptionalLabel() {
    if (lexer_->Peek().kind != TokenKind::kString) return {};
    return std::string(lexer_->Next().text);
  }

  double BoundNumber() {
    const bool negative = TakeSign("-");
    const Token number = lexer_->Next();
    if (number.kind != TokenKind::kNumber || number.decimal)
      Fail(number.offset, "expected a whole number for the bound, found " + Describe(number));
    return negative ? -number.number : number.number;
  }

  Action ParseAction() {
    const Token token = lexer_->Next();
    const Word word = token.kind == TokenKind::kWord ? MeaningOf(token.text).word : Word::kNone;
    Action action;
    switch (word) {
      case Word::kPrintAll: action.kind = Action::Kind::kPrintAll; return action;
      case Word::kPrintEw: action.kind = Action::Kind::kPrintEw; return action;
      case Word::kPrintPbn: action.kind = Action::Kind::kPrintPbn; return action;
      case Word::kPrint: {
        action.kind = Action::Kind::kPrint;
        Expect("(", "'(' and the seats to print");
        do {
          const Token seat = lexer_->Next();
          const WordMeaning meaning = seat.kind == TokenKind::kWord ? MeaningOf(seat.text) : WordMeaning{};
          if (meaning.word != Word::kSeat)
            Fail(seat.offset, "expected north, east, south or west, found " + Describe(seat));
          action.seats.push_back(meaning.value);
        } while (TakeSign(","));
        Expect(")", "')' after the seats");
        return action;
      }
      case Word::kPrintCompact:
      case Word::kPrintOneLine:
        action.kind = word == Word::kPrintCompact ? Action::Kind::kPrintCompact : Action::Kind::kPrintOneLine;
        if (ExpressionFollows()) action.expressions.push_back(ParseExpressionObject());
        return action;
      case Word::kPrintEs: {
        action.kind = Action::Kind::kPrintEs;
        const bool bracketed = TakeSign("(");
        while (true) {
          const Token& next = lexer_->Peek();
          PrintItem item;
          if (next.kind == TokenKind::kString) {
            item.text = std::string(lexer_->Next().text);
          } else if (next.kind == TokenKind::kNewline) {
            lexer_->Next();
            item.kind = PrintItem::Kind::kNewline;
          } else {
            item.kind = PrintItem::Kind::kValue;
            item.expression = static_cast<int>(action.expressions.size());
            action.expressions.push_back(ParseExpressionObject());
          }
          action.items.push_back(std::move(item));
          if (bracketed) {
            if (TakeSign(")")) break;
            Expect(",", "',' or ')' in the printes list");
            continue;
          }
          // Without brackets the list goes on while a comma is followed by an item.
          const Token& comma = lexer_->Peek();
          if (comma.kind != TokenKind::kSign || comma.text != ",") break;
          Lexer saved = *lexer_;
          lexer_->Next();
          const Word after = PeekWord();
          const bool itemFollows = lexer_->Peek().kind != TokenKind::kEnd && !IsActionWord(after) &&
                                   !IsStatementWord(after);
          if (!itemFollows) {
            *lexer_ = saved;
            break;
          }
        }
        return action;
      }
      case Word::kAverage:
        action.kind = Action::Kind::kAverage;
        action.label = OptionalLabel();
        action.expressions.push_back(ParseExpressionObject());
        return action;
      case Word::kFrequency: {
        action.kind = Action::Kind::kFrequency;
        action.label = OptionalLabel();
        Expect("(", "'(' and the expression to count");
        for (int dimension = 0; dimension < 2; ++dimension) {
          action.expressions.push_back(ParseExpressionObject());
          Expect(",", "',' and the lower bound");
          action.low[dimension] = BoundNumber();
          Expect(",", "',' and the upper bound");
          action.high[dimension] = BoundNumber();
          if (action.high[dimension] < action.low[dimension])
            Fail(lexer_->NextOffset(), "the upper bound is below the lower bound");
          if (action.high[dimension] - action.low[dimension] > 100000)
            Fail(lexer_->NextOffset(), "a frequency table may have 100,000 rows at most");
          if (dimension == 1 || !TakeSign(",")) break;
        }
        if (action.expressions.size() == 2 &&
            (action.high[0] - action.low[0] + 3) * (action.high[1] - action.low[1] + 3) > 1e6)
          Fail(token.offset, "a frequency table may have a million cells at most");
        Expect(")", "')' after the frequency's bounds");
        return action;
      }
      default:
        Fail(token.offset, "expected an action (printall, print, printew, printpbn, printcompact, printoneline, "
                           "printes, average or frequency), found " + Describe(token));
    }
  }

  // --- expressions ------------------------------------------------------------------

  Expression ParseExpressionObject() {
    const int start = lexer_->NextOffset();
    code_.clear();
    masks_.clear();
    depth_ = maxDepth_ = 0;
    usesContractSeats_ = false;
    ParseExpression(0);
    size_t end = static_cast<size_t>(lastEnd_);
    auto program = std::make_shared<detail::Program>();
    program->code = std::move(code_);
    code_.clear();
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

  Token NextToken() {
    const Token token = lexer_->Next();
    lastEnd_ = token.offset + static_cast<int>(token.text.size()) + (token.kind == TokenKind::kString ? 2 : 0);
    return token;
  }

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

  void Nest(int offset) {
    if (++nesting_ > kMaxNesting) Fail(offset, "the expression nests too deeply");
  }

  // Levels: 0 ?:, 1 ||, 2 &&, 3 == !=, 4 < <= > >=, 5 + -, 6 * / %.
  void ParseExpression(int level) {
    const int offset = lexer_->NextOffset();
    Nest(offset);
    if (level == 0) {
      ParseExpression(1);
      if (TakeSignTracked("?")) {
        const size_t jump = code_.size();
        Emit(Op::kJumpIfZeroPop, -1, 0, 0, 0, 0, offset);
        ParseExpression(0);
        const size_t skip = code_.size();
        Emit(Op::kJump, 0);
        Patch(jump);
        depth_ -= 1;
        const uint32_t thenMask = masks_.back();
        masks_.pop_back();
        ExpectTracked(":", "':' of the '?' before it");
        ParseExpression(0);
        masks_.back() |= thenMask;
        Patch(skip);
      }
    } else if (level == 1 || level == 2) {
      ParseExpression(level + 1);
      while (TakeLogical(level == 1)) {
        const size_t jump = code_.size();
        Emit(level == 1 ? Op::kJumpIfNonZeroElsePop : Op::kJumpIfZeroElsePop, -1);
        ParseExpression(level + 1);
        Emit(Op::kTruth, 0);
        Patch(jump);
      }
    } else if (level <= 6) {
      static constexpr std::string_view kSigns[7][4] = {
          {}, {}, {}, {"==", "!="}, {"<", "<=", ">", ">="}, {"+", "-"}, {"*", "/", "%"}};
      ParseExpression(level + 1);
      while (true) {
        const Token& next = lexer_->Peek();
        if (next.kind != TokenKind::kSign) break;
        int found = -1;
        for (int i = 0; i < 4; ++i)
          if (!kSigns[level][i].empty() && next.text == kSigns[level][i]) found = i;
        if (found < 0) break;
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

  bool TakeSignTracked(std::string_view sign) {
    const Token& token = lexer_->Peek();
    if (token.kind == TokenKind::kSign && token.text == sign) {
      NextToken();
      return true;
    }
    return false;
  }

  void ExpectTracked(std::string_view sign, std::string_view what) {
    const Token& token = lexer_->Peek();
    if (token.kind != TokenKind::kSign || token.text != sign)
      Fail(token.offset, "expected " + std::string(what) + ", found " + Describe(token));
    NextToken();
  }

  bool TakeLogical(bool orLevel) {
    const Token& token = lexer_->Peek();
    const bool match = (token.kind == TokenKind::kSign && token.text == (orLevel ? "||" : "&&")) ||
                       (token.kind == TokenKind::kWord && token.text == (orLevel ? "or" : "and"));
    if (match) NextToken();
    return match;
  }

  void ParseUnary() {
    const Token& token = lexer_->Peek();
    const int offset = token.offset;
    if ((token.kind == TokenKind::kSign && (token.text == "-" || token.text == "!" || token.text == "+")) ||
        (token.kind == TokenKind::kWord && token.text == "not")) {
      const std::string sign(token.text);
      NextToken();
      Nest(offset);
      ParseUnary();
      --nesting_;
      if (sign == "-") Emit(Op::kNegate, 0);
      else if (sign != "+") Emit(Op::kNot, 0);
      return;
    }
    ParsePrimary();
  }

  // A seat argument: a seat, or declarer / dummy where a contract is tallied.
  int8_t ParseSeat() {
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

  int8_t ParseSuit(bool allowNotrump) {
    const Token suit = NextToken();
    if (suit.kind == TokenKind::kWord) {
      const WordMeaning meaning = MeaningOf(suit.text);
      if (meaning.word == Word::kSuit) return static_cast<int8_t>(meaning.value);
      if (allowNotrump && meaning.word == Word::kNotrump) return -1;
    }
    Fail(suit.offset, std::string("expected a suit (spades, hearts, diamonds, clubs") +
                          (allowNotrump ? ", notrump" : "") + "), found " + Describe(suit));
  }

  void ParseShapeList(int8_t seat, int offset) {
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
        pattern[i] = word.text[i] == 'x' ? -1 : word.text[i] - '0';
        if (pattern[i] > 0) fixedSum += pattern[i];
      }
      if (fixedSum > 13 || (std::none_of(pattern, pattern + 4, [](int p) { return p < 0; }) && fixedSum != 13))
        Fail(word.offset, "the shape '" + std::string(word.text) + "' does not add up to 13 cards");
      for (int s = 0; s <= 13; ++s)
        for (int h = 0; s + h <= 13; ++h)
          for (int d = 0; s + h + d <= 13; ++d) {
            const int lengths[4] = {s, h, d, 13 - s - h - d};
            bool match = false;
            if (!any) {
              match = true;
              for (int i = 0; i < 4; ++i) match = match && (pattern[i] < 0 || pattern[i] == lengths[i]);
            } else {
              // Some order of the suits fits the pattern: its fixed lengths are among the hand's.
              int left[4] = {lengths[0], lengths[1], lengths[2], lengths[3]};
              match = true;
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
    shapes_->push_back(set);
    Emit(Op::kShape, 1, seat, 0, static_cast<int32_t>(shapes_->size() - 1), 0, offset);
  }

  void ParseCall(const Token& name, WordMeaning meaning) {
    const int offset = name.offset;
    ExpectTracked("(", "'(' after '" + std::string(name.text) + "'");
    switch (meaning.word) {
      case Word::kSuit: {
        const int8_t seat = ParseSeat();
        Emit(Op::kLength, 1, seat, static_cast<int8_t>(meaning.value), 0, 0, offset);
        break;
      }
      case Word::kHcp:
      case Word::kAltCount:
      case Word::kControl:
      case Word::kLoser: {
        const int8_t seat = ParseSeat();
        int8_t suit = detail::kAllSuits;
        if (TakeSignTracked(",")) suit = ParseSuit(false);
        const Op op = meaning.word == Word::kControl ? Op::kControl
                      : meaning.word == Word::kLoser ? Op::kLoser
                                                     : Op::kPoints;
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
        return;
      }
      case Word::kHasCard: {
        const int8_t seat = ParseSeat();
        ExpectTracked(",", "',' and a card (such as TC, the ten of clubs)");
        const Token card = lexer_->RawWord();
        lastEnd_ = card.offset + static_cast<int>(card.text.size());
        static constexpr std::string_view kSuitLetters = "SHDC";
        int rank = -1, suit = -1;
        if (card.text.size() == 2) {
          for (int r = 0; r < 13; ++r)
            if (card.text[0] == kRankLetters[r]) rank = r;
          const size_t s = kSuitLetters.find(card.text[1]);
          if (s != std::string_view::npos) suit = static_cast<int>(s);
        }
        if (rank < 0 || suit < 0)
          Fail(card.offset, "expected a card: its rank (A K Q J T 9 .. 2) and suit (S H D C), such as TC");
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

  void ParsePrimary() {
    const Token token = NextToken();
    switch (token.kind) {
      case TokenKind::kNumber:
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
            const Identifier& identifier = found->second;
            if (code_.size() + identifier.code.size() > kMaxInstructions)
              Fail(token.offset, "the expression is too large: with its identifiers it comes to more than a million steps");
            if (depth_ + identifier.maxDepth > detail::kMaxStackDepth) Fail(token.offset, "the expression nests too deeply");
            maxDepth_ = std::max(maxDepth_, depth_ + identifier.maxDepth);
            code_.insert(code_.end(), identifier.code.begin(), identifier.code.end());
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

std::variant<Expression, SourceError> CompileExpression(std::string_view text, std::string_view sourceName) {
  return Compiler(text, sourceName, true).CompileOne();
}

std::variant<QueryFile, SourceError> CompileQueryFile(std::string_view text, std::string_view sourceName,
                                                      DealOrigin origin) {
  return Compiler(text, sourceName, false, origin).CompileFile();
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
