// The statements of a dealer input file and its actions.
#include "language/compiler.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <utility>

namespace kestro::language {

// Handles a statement that sets the card values of a point count. It returns false without
// consuming anything when another statement follows, so that Statement can try the next kind.
bool Compiler::TakeCountSetting() {
  const Word word = PeekWord();
  if (word != Word::kPointCount && word != Word::kAltCountCommand) return false;
  const Token command = lexer_->Next();
  int table = 0;
  if (word == Word::kAltCountCommand) {
    const Token number = lexer_->Next();
    if (number.kind != TokenKind::kNumber || number.decimal || number.number > 9)
      Fail(number.offset, "expected the number of an alternative count, 0 to 9, found " + Describe(number));
    // Table 0 belongs to the main count, so alternative count n goes to table n + 1.
    table = 1 + static_cast<int>(number.number);
  }
  // Starts from zeros, so cards not listed count nothing: 4 3 2 1 values the ace to the jack and
  // leaves the ten and below at 0. The whole table is replaced, not merged with earlier values.
  CardValues values{};
  int count = 0;
  while (lexer_->Peek().kind == TokenKind::kNumber ||
         (lexer_->Peek().kind == TokenKind::kSign && lexer_->Peek().text == "-")) {
    const bool negative = TakeSign("-");
    const Token number = lexer_->Next();
    if (number.kind != TokenKind::kNumber) Fail(number.offset, "expected a number, found " + Describe(number));
    // Tested before the store, so the index stays within 0 to 12.
    if (count == 13) Fail(number.offset, "a count gives values to 13 cards at most, from the ace to the two");
    values[count++] = negative ? -number.number : number.number;
  }
  if (count == 0) Fail(lexer_->NextOffset(), "expected the values of the cards from the ace down after '" +
                                                 std::string(command.text) + "'");
  // Written once the whole list has been accepted. The table is changed in place, and compiled
  // programs hold a pointer to the same tables.
  tables_->values[table] = values;
  return true;
}

// Handles "name = expression". It compiles the expression into an Identifier, whose code
// ParsePrimary later copies into each use. If the tokens turn out not to be a definition, the
// lexer is put back and nothing has changed.
bool Compiler::TakeDefinition() {
  const Token& first = lexer_->Peek();
  if (first.kind != TokenKind::kWord) return false;
  // Telling a definition from a condition that begins with a name takes two tokens, and Peek shows
  // one. The whole lexer is therefore copied and restored if no "=" follows. "==" is a different
  // sign, so "a == b" is left to be a condition.
  Lexer saved = *lexer_;
  const Token name = lexer_->Next();
  const Token& sign = lexer_->Peek();
  if (sign.kind != TokenKind::kSign || sign.text != "=") {
    *lexer_ = saved;
    return false;
  }
  // Checked after the "=" has been seen, because a condition may well begin with a word of the
  // language, as in "hcp(north) > 15".
  if (MeaningOf(name.text).word != Word::kNone)
    Fail(name.offset, "'" + std::string(name.text) + "' is a word of the language and cannot name an identifier");
  // As in dealer, a name is defined once: a second definition would leave the uses
  // before it with the first meaning and those after with the second.
  if (const auto earlier = identifiers_.find(std::string(name.text)); earlier != identifiers_.end()) {
    const SourcePlace first = PlaceOf(source_->text, earlier->second.offset);
    Fail(name.offset, "'" + std::string(name.text) + "' is defined again; it is defined at line " +
                          std::to_string(first.line) + ", column " + std::to_string(first.column));
  }
  lexer_->Next();
  Identifier identifier;
  identifier.offset = name.offset;
  // The expression is compiled into the same members that other expressions use, so their contents
  // are set aside and put back afterwards. Starting from empty code and depth 0 makes the
  // identifier's code and peak depth independent of where it is defined.
  std::vector<Instruction> outer;
  std::swap(outer, code_);
  const int outerDepth = depth_, outerMax = maxDepth_;
  const bool outerContract = usesContractSeats_;
  std::vector<uint32_t> outerMasks;
  std::swap(outerMasks, masks_);
  depth_ = maxDepth_ = 0;
  usesContractSeats_ = false;
  ParseExpression(0);
  // ParseExpression leaves one mask, that of the result; it has to be read before the outer masks
  // come back.
  identifier.mask = masks_.back();
  masks_ = std::move(outerMasks);
  identifier.code = std::move(code_);
  identifier.maxDepth = maxDepth_;
  identifier.usesContractSeats = usesContractSeats_;
  code_ = std::move(outer);
  depth_ = outerDepth;
  maxDepth_ = outerMax;
  usesContractSeats_ = outerContract;
  // Registered after its expression has been parsed, so a name cannot refer to itself: "a = a + 1"
  // fails with a not defined.
  identifiers_[std::string(name.text)] = std::move(identifier);
  return true;
}

// Parses one statement and stores its effect in file. Count settings and definitions are tried
// first, since they change the compiler rather than the file. What no case recognises is taken as
// a condition, so a new kind of statement must be handled before the end of this method.
void Compiler::Statement(QueryFile& file) {
  if (TakeCountSetting() || TakeDefinition()) return;
  const Token& next = lexer_->Peek();
  const Word word = PeekWord();
  switch (word) {
    case Word::kGenerate:
    case Word::kProduce: {
      lexer_->Next();
      const Token number = lexer_->Next();
      // The number arrives as a double. It is capped at 9e18 before the cast because int64_t ends
      // near 9.22e18 and converting a larger double is undefined.
      if (number.kind != TokenKind::kNumber || number.decimal)
        Fail(number.offset, "expected a whole number of deals, found " + Describe(number));
      (word == Word::kGenerate ? file.generate : file.produce) =
          static_cast<int64_t>(std::min(number.number, 9e18));
      return;
    }
    case Word::kVulnerableCommand: {
      lexer_->Next();
      const Token value = lexer_->Next();
      // Lowered so that NS, ns and Ns are all accepted.
      std::string lower(value.text);
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // A token that is not a word, such as a quoted "ns", must not match. Emptying the text sends
      // it to the error below.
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
      // The seat's number is stored, and the flag beside it records that the input named a dealer.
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
      // ParsePredeal takes the word predeal itself, so it is not consumed here as in the other
      // cases.
      ParsePredeal(file.predeal);
      return;
    case Word::kCondition:
      lexer_->Next();
      // A later condition replaces an earlier one; the two are not combined.
      file.condition = ParseExpressionObject();
      return;
    case Word::kAction:
      lexer_->Next();
      // A later action statement likewise replaces the actions of an earlier one.
      file.actions.clear();
      ParseActions(file.actions);
      return;
    default:
      break;
  }
  // An action without its keyword would otherwise be parsed as a condition and give a less helpful
  // error.
  if (IsActionWord(word))
    Fail(next.offset, "expected 'action' before '" + std::string(next.text) + "'");
  // "The word condition can actually be omitted."
  file.condition = ParseExpressionObject();
}

// Reads one or more seats, each with a comma-separated list of holdings, as in "predeal north SAQ,
// HKJ south DA". It stops without consuming at the first token that is not a seat, but at least
// one seat must have been given.
void Compiler::ParsePredeal(Predeal& predeal) {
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
    // A comma promises another holding for the same seat. The seat was copied into meaning, so it
    // outlives the lookahead that the lexer replaces here.
    do TakeHolding(predeal, meaning.value, lexer_->RawWord());
    while (TakeSign(","));
    // "SAQ HKJ": a holding without its comma reads as the start of a condition.
    const Token& after = lexer_->Peek();
    // A name that is already defined is left alone, because it can rightly start the condition
    // after the predeal.
    if (after.kind == TokenKind::kWord && LooksLikeHolding(after.text) &&
        identifiers_.find(std::string(after.text)) == identifiers_.end()) {
      // "HKJ = ..." may also define a new identifier. One token more is read to see whether "="
      // follows, then the lexer is restored, so this check consumes nothing.
      Lexer saved = *lexer_;
      const Token holding = lexer_->Next();
      const bool definition = lexer_->Peek().kind == TokenKind::kSign && lexer_->Peek().text == "=";
      *lexer_ = saved;
      if (!definition)
        Fail(holding.offset, "expected ',' between the holdings of a seat, found '" + std::string(holding.text) + "'");
    }
  }
}

// True for a suit letter followed by nothing but rank letters. A bare "S" counts too, as all_of
// holds for an empty range.
bool Compiler::LooksLikeHolding(std::string_view text) {
  if (text.empty() || std::string_view("SHDC").find(text[0]) == std::string_view::npos) return false;
  return std::all_of(text.begin() + 1, text.end(), [](char c) {
    return std::find(std::begin(kRankLetters), std::end(kRankLetters), c) != std::end(kRankLetters);
  });
}

// Assigns the cards of one holding to a seat, one at a time, with an error for a card given twice
// or a hand that grows too large. A suit letter on its own is accepted and assigns no card.
void Compiler::TakeHolding(Predeal& predeal, int seat, const Token& holding) {
  static constexpr std::string_view kSuitLetters = "SHDC";
  // These arrays are indexed by the seat, suit and rank numbers, so their order must follow that
  // numbering: west is 0, spades 0 and the ace 0.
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
    // Offsets are worked out for each character, so an error points at the card itself and not at
    // the start of the holding.
    const int offset = holding.offset + static_cast<int>(i);
    const char* found = std::find(std::begin(kRankLetters), std::end(kRankLetters), holding.text[i]);
    if (found == std::end(kRankLetters))
      Fail(offset, "'" + std::string(1, holding.text[i]) + "' is not a card: the cards are A K Q J T 9 8 7 6 5 4 3 2");
    const int rank = static_cast<int>(found - std::begin(kRankLetters));
    // Cards are numbered 13 * suit + rank. HKJ sets index 13 + 1 = 14 for the king and 13 + 3 = 16
    // for the jack.
    uint8_t& holder = predeal.holders[static_cast<size_t>(13 * suit + static_cast<size_t>(rank))];
    const std::string card = std::string("the ") + kRankWords[rank] + " of " + kSuitWords[suit];
    // The same seat is tested first to give its own message. After the next test the card is known
    // to be open, so the assignment overwrites no other seat's card.
    if (holder == seat) Fail(offset, card + " is predealt to " + kSeatWords[seat] + " twice");
    if (holder != Predeal::kOpen)
      Fail(offset, card + " is predealt to " + kSeatWords[holder] + " and to " + kSeatWords[seat]);
    holder = static_cast<uint8_t>(seat);
    // Counted after the card has been entered, so 13 cards pass and the fourteenth fails.
    if (predeal.Cards(seat) > 13)
      Fail(offset, std::string("more than 13 cards are predealt to ") + kSeatWords[seat] + ": a hand holds 13");
  }
  lastEnd_ = holding.offset + static_cast<int>(holding.text.size());
}

// Reads a comma-separated list of at least one action. A comma also ends the list when the input
// ends or a statement word comes after it.
void Compiler::ParseActions(std::vector<Action>& actions) {
  while (true) {
    actions.push_back(ParseAction());
    if (!TakeSign(",")) break;
    // dealer takes a comma after the last action.
    if (lexer_->Peek().kind == TokenKind::kEnd || IsStatementWord(PeekWord())) break;
  }
}

// Decides whether an optional expression is present by ruling out what may come after an action:
// the end, a comma, a statement or action word, or a definition. It leaves the lexer where it was.
bool Compiler::ExpressionFollows() {
  const Token& next = lexer_->Peek();
  if (next.kind == TokenKind::kEnd || (next.kind == TokenKind::kSign && next.text == ",")) return false;
  if (next.kind == TokenKind::kWord) {
    const Word word = MeaningOf(next.text).word;
    if (IsStatementWord(word) || IsActionWord(word)) return false;
    // `name = ...` starts a definition.
    Lexer saved = *lexer_;
    // Reads past the name to look for "=", on a lexer that is restored straight after.
    lexer_->Next();
    const bool definition = lexer_->Peek().kind == TokenKind::kSign && lexer_->Peek().text == "=";
    *lexer_ = saved;
    if (definition) return false;
  }
  return true;
}

// Returns an empty string when there is no label, so a caller that must tell a missing label from
// an empty one has to peek first, as the average action does.
std::string Compiler::OptionalLabel() {
  if (lexer_->Peek().kind != TokenKind::kString) return {};
  return std::string(lexer_->Next().text);
}

// The minus is a token of its own, so it is taken before the number: "-5" is the sign and then 5.
double Compiler::BoundNumber() {
  const bool negative = TakeSign("-");
  const Token number = lexer_->Next();
  if (number.kind != TokenKind::kNumber || number.decimal)
    Fail(number.offset, "expected a whole number for the bound, found " + Describe(number));
  return negative ? -number.number : number.number;
}

// Reads one action with its arguments and leaves the comma after it to ParseActions. Expressions
// are compiled on the spot into action.expressions, in the order they appear.
Action Compiler::ParseAction() {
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
      // dealer prints each seat named once, north, east, south, west.
      std::vector<int> named = std::move(action.seats);
      // The list was moved from and its contents are unspecified until it is cleared. It is then
      // refilled in a fixed order, so print(south, north, south) gives north, south.
      action.seats.clear();
      for (const int seat : {kNorth, kEast, kSouth, kWest})
        if (std::find(named.begin(), named.end(), seat) != named.end()) action.seats.push_back(seat);
      return action;
    }
    case Word::kPrintCompact:
    case Word::kPrintOneLine:
      action.kind = word == Word::kPrintCompact ? Action::Kind::kPrintCompact : Action::Kind::kPrintOneLine;
      // The expression is optional, and parsing one without this test would report an error at the
      // next action or statement.
      if (ExpressionFollows()) action.expressions.push_back(ParseExpressionObject());
      return action;
    case Word::kPrintEs: {
      action.kind = Action::Kind::kPrintEs;
      // The list may stand in brackets or without them. In brackets the end is plain; without them
      // a comma may separate items of this list or actions of the outer list, which has to be
      // worked out below.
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
          // The index is taken before the push, so it is the place the expression is about to get.
          // For a label, hcp(north) and hcp(south), the items are the text, value 0 and value 1.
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
        // The comma must be passed to see what follows it. If that is an action word, a statement
        // word or the end, the comma is not part of this list.
        Lexer saved = *lexer_;
        lexer_->Next();
        const Word after = PeekWord();
        const bool itemFollows = lexer_->Peek().kind != TokenKind::kEnd && !IsActionWord(after) &&
                                 !IsStatementWord(after);
        // Puts the comma back, so that ParseActions finds it and goes on with the next action.
        if (!itemFollows) {
          *lexer_ = saved;
          break;
        }
      }
      return action;
    }
    case Word::kAverage:
      action.kind = Action::Kind::kAverage;
      // Noted before OptionalLabel consumes the string, because an empty label and no label both
      // come back as an empty string.
      action.labelGiven = lexer_->Peek().kind == TokenKind::kString;
      action.label = OptionalLabel();
      action.expressions.push_back(ParseExpressionObject());
      return action;
    case Word::kFrequency: {
      action.kind = Action::Kind::kFrequency;
      action.label = OptionalLabel();
      Expect("(", "'(' and the expression to count");
      // One round reads an expression and its two bounds. A comma after the first upper bound
      // starts a second round and makes the table two-dimensional; after the second round the loop
      // ends whatever follows.
      for (int dimension = 0; dimension < 2; ++dimension) {
        action.expressions.push_back(ParseExpressionObject());
        Expect(",", "',' and the lower bound");
        action.low[dimension] = BoundNumber();
        Expect(",", "',' and the upper bound");
        action.high[dimension] = BoundNumber();
        // Equal bounds are allowed and cover a single value. The range is limited for each
        // dimension here, and for the two together below.
        if (action.high[dimension] < action.low[dimension])
          Fail(lexer_->NextOffset(), "the upper bound is below the lower bound");
        if (action.high[dimension] - action.low[dimension] > 100000)
          Fail(lexer_->NextOffset(), "a frequency table may have 100,000 rows at most");
        if (dimension == 1 || !TakeSign(",")) break;
      }
      // A range from low to high has high - low + 1 values, and two more lines are counted for
      // each dimension. Two ranges of 0 to 997 come to 1000 * 1000 cells and just pass; widening
      // one of them by 1 fails.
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

}  // namespace kestro::language
