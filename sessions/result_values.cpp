/*
 * Turns the text of contract, declarer, result, score and scoring values into typed ones. Apart
 * from the scoring parser, which returns an optional, the parsers reset their output first and
 * return nullptr on success or a fixed reason for refusal, so a value that is merely absent is not
 * an error. IsAdjustedScore is shared by the contract and score parsers and runs before they read
 * ordinary values. The contract and declarer have to be read before the result, and the declarer
 * before a score tag, because relative tricks and unsided figures depend on them.
 */
#include "sessions/result_values.h"

#include <cctype>
#include <charconv>

#include "library/pbn_tags.h"

namespace kestro {
namespace {

using pbn::TrimBlanks;

bool SameWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  // The casts matter: toupper is undefined for a negative char, which bytes outside ASCII can be.
  for (size_t k = 0; k < text.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(text[k])) != std::toupper(static_cast<unsigned char>(word[k])))
      return false;
  return true;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// A whole number with an optional sign, nothing else.
std::optional<int> WholeNumber(std::string_view text) {
  // from_chars reads a minus sign but not a plus, so the plus is dropped here. A number too large
  // for int comes back as an error, and stopping before the end means trailing text; both give
  // nullopt.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

bool IsAdjustedScore(std::string_view value) {
  value = TrimBlanks(value);
  if (value.empty()) return false;
  if (value.front() == '^') return true;
  if (value.back() == '%') {
    std::string_view number = value.substr(0, value.size() - 1);
    // Either a point or a comma may mark the fraction, and digits are needed on both sides:
    // "47,5%" passes, "47.%" and ".5%" do not.
    const size_t point = number.find_first_of(".,");
    if (point != std::string_view::npos) {
      if (!AllDigits(number.substr(point + 1))) return false;
      number = number.substr(0, point);
    }
    return AllDigits(number);
  }
  std::string_view rest = value;
  // Longer words come first and the loop stops at the first hit. With "A" in front, "AVE+" would
  // leave "VE+" and be rejected; as it stands "AVE" leaves "+", and "A60" falls through to "A" and
  // leaves "60".
  for (const std::string_view word : {"AVG", "AVE", "AV", "A"})
    if (rest.size() >= word.size() && SameWord(rest.substr(0, word.size()), word)) {
      rest.remove_prefix(word.size());
      break;
    }
  // Nothing was removed, so the value does not begin with an average word. Without this test a
  // plain "420" would pass as an adjusted score on its digits.
  if (rest.size() == value.size()) return false;
  if (rest.empty() || rest == "+" || rest == "-" || rest == "=") return true;
  return AllDigits(rest) || (rest.size() > 1 && (rest.front() == '+' || rest.front() == '-') && AllDigits(rest.substr(1)));
}

const char* ParseContractValue(std::string_view value, ContractValue& parsed) {
  value = TrimBlanks(value);
  parsed = ContractValue();
  if (value.empty() || value == "-") return nullptr;
  if (value == "?") {
    parsed.kind = ContractValue::Kind::kUnknown;
    return nullptr;
  }
  if (SameWord(value, "Pass") || SameWord(value, "P") || SameWord(value, "AP") || SameWord(value, "Passed") ||
      SameWord(value, "PassedOut")) {
    parsed.kind = ContractValue::Kind::kPassedOut;
    return nullptr;
  }
  // This has to come before the level test: "40%" begins with a valid level and would otherwise be
  // refused for its denomination.
  if (IsAdjustedScore(value)) {
    parsed.kind = ContractValue::Kind::kAdjusted;
    return nullptr;
  }
  if (value.front() >= '1' && value.front() <= '7') {
    // The contract is filled in place, so a refusal further down can leave a level or denomination
    // behind. The kind is set last and stays kNone until the whole value is accepted.
    BidContract& contract = parsed.contract;
    contract.level = value.front() - '0';
    std::string_view rest = value.substr(1);
    // "NT" is taken before the single letter N, which would leave the T to be read as a doubling
    // mark. "3NTX" gives level 3, notrump, and then "X" for doubled.
    if (rest.size() >= 2 && SameWord(rest.substr(0, 2), "NT")) {
      contract.denomination = kNotrump;
      rest.remove_prefix(2);
    } else if (!rest.empty()) {
      switch (std::toupper(static_cast<unsigned char>(rest.front()))) {
        case 'N': contract.denomination = kNotrump; break;
        case 'S': contract.denomination = 0; break;
        case 'H': contract.denomination = 1; break;
        case 'D': contract.denomination = 2; break;
        case 'C': contract.denomination = 3; break;
        default: return "the contract's denomination is not S, H, D, C or NT";
      }
      rest.remove_prefix(1);
    } else {
      return "the contract has no denomination";
    }
    if (rest.empty()) contract.doubling = Doubling::kUndoubled;
    else if (SameWord(rest, "X") || rest == "*") contract.doubling = Doubling::kDoubled;
    else if (SameWord(rest, "XX") || rest == "**" || SameWord(rest, "R")) contract.doubling = Doubling::kRedoubled;
    else return "the contract ends in something other than X (doubled) or XX (redoubled)";
    parsed.kind = ContractValue::Kind::kContract;
    return nullptr;
  }
  return "the contract is not a level 1 to 7 and a denomination, Pass, or an adjusted score";
}

const char* ParseDeclarerValue(std::string_view value, int& seat) {
  value = TrimBlanks(value);
  seat = -1;
  if (value.empty() || value == "-" || value == "?") return nullptr;
  if (value.front() == '^') value.remove_prefix(1);
  // Longer text never reaches the lookup, so seat keeps its -1 and the value is refused below.
  if (value.size() == 1) seat = pbn::SeatOfLetter(value[0]);
  if (seat < 0) return "the declarer is not N, E, S or W";
  return nullptr;
}

const char* ParseResultValue(std::string_view value, const BidContract& contract, int declarer, int& tricks) {
  value = TrimBlanks(value);
  tricks = -1;
  if (value.empty() || value == "-" || value == "?") return nullptr;
  if (value.front() == '^') value = TrimBlanks(value.substr(1));
  const char* const outOfRange = "the result is not a number of tricks from 0 to 13";
  if (value.empty()) return outOfRange;
  // The size test keeps a lone "-" left after a "^" out of this branch, since it has no number to
  // apply.
  if (value == "=" || value.front() == '+' || (value.front() == '-' && value.size() > 1)) {
    if (contract.level == 0) return "the result is given against the contract, but there is no contract";
    int relative = 0;
    if (value != "=") {
      const std::optional<int> number = WholeNumber(value);
      if (!number) return "the result is neither a number of tricks nor =, +N or -N against the contract";
      relative = *number;
    }
    // A level counts tricks above six: "-2" against a level of 4 is 4 + 6 - 2 = 8, and "+1" at
    // level 7 comes to 14 and is refused.
    tricks = contract.level + 6 + relative;
    if (tricks < 0 || tricks > 13) return outOfRange;
    return nullptr;
  }
  if (AllDigits(value)) {
    const std::optional<int> number = WholeNumber(value);
    if (!number || *number > 13) return outOfRange;
    tricks = *number;
    return nullptr;
  }
  // "NS 9", "EW 4", or both in either order: the declaring side's count.
  int northSouth = -1, eastWest = -1;
  std::string_view rest = value;
  // Each round takes one side and its count off the front. "NS 9 EW 4" first yields NS and 9,
  // leaving "EW 4" for the second round. The value is not empty here, so at least one side is set
  // once the loop ends.
  while (!rest.empty()) {
    const size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) return "the result is not a number of tricks, nor NS n or EW n";
    const std::string_view side = rest.substr(0, blank);
    rest = TrimBlanks(rest.substr(blank + 1));
    const size_t next = rest.find(' ');
    const std::string_view count = rest.substr(0, next);
    rest = next == std::string_view::npos ? std::string_view() : TrimBlanks(rest.substr(next + 1));
    const std::optional<int> number = AllDigits(count) ? WholeNumber(count) : std::nullopt;
    if (!number || *number > 13) return outOfRange;
    if (SameWord(side, "NS")) northSouth = *number;
    else if (SameWord(side, "EW")) eastWest = *number;
    else return "the result names a side other than NS or EW";
  }
  if (northSouth >= 0 && eastWest >= 0 && northSouth + eastWest != 13)
    return "the result gives NS and EW tricks that do not add up to 13";
  if (declarer < 0) return "the result is given by side, but the declarer is not known";
  const bool northSouthDeclares = declarer == kNorth || declarer == kSouth;
  // When only the defenders' count is given, the declarer's is the rest of the 13 tricks: North
  // declaring with "EW 4" took 9.
  if (northSouthDeclares) tricks = northSouth >= 0 ? northSouth : 13 - eastWest;
  else tricks = eastWest >= 0 ? eastWest : 13 - northSouth;
  return nullptr;
}

const char* ParseScoreColumn(std::string_view value, ScoreValue& parsed) {
  value = TrimBlanks(value);
  parsed = ScoreValue();
  if (value.empty() || value == "-") return nullptr;
  if (value == "?") {
    parsed.kind = ScoreValue::Kind::kUnknown;
    return nullptr;
  }
  if (IsAdjustedScore(value)) {
    parsed.kind = ScoreValue::Kind::kAdjusted;
    return nullptr;
  }
  const std::optional<int> number = WholeNumber(value);
  // Duplicate bridge scores are multiples of ten, so "425" is refused; zero and negative tens
  // pass.
  if (!number || *number % 10 != 0) return "the score is not a number of points";
  parsed.kind = ScoreValue::Kind::kPoints;
  parsed.points = *number;
  return nullptr;
}

const char* ParseScoreTag(std::string_view value, int declarer, ScoreValue& northSouth) {
  value = TrimBlanks(value);
  northSouth = ScoreValue();
  if (value.empty() || value == "?" || value == "-") return ParseScoreColumn(value, northSouth);
  if (IsAdjustedScore(value)) {
    northSouth.kind = ScoreValue::Kind::kAdjusted;
    return nullptr;
  }
  if (const std::optional<int> number = WholeNumber(value)) {
    if (*number % 10 != 0) return "the score is not a number of points";
    if (declarer < 0) return "the score is the declarer's, but the declarer is not known";
    northSouth.kind = ScoreValue::Kind::kPoints;
    // A bare number belongs to the declaring side, so "420" with East as declarer is stored as
    // -420.
    northSouth.points = declarer == kNorth || declarer == kSouth ? *number : -*number;
    return nullptr;
  }
  std::optional<int> forNorthSouth, forEastWest;
  std::string_view rest = value;
  while (!rest.empty()) {
    const size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) return "the score is not a number of points, nor NS n or EW n";
    const std::string_view side = rest.substr(0, blank);
    rest = TrimBlanks(rest.substr(blank + 1));
    const size_t next = rest.find(' ');
    // Unlike a count of tricks, points may carry a sign, so WholeNumber is used without the digits
    // test.
    const std::optional<int> number = WholeNumber(rest.substr(0, next));
    rest = next == std::string_view::npos ? std::string_view() : TrimBlanks(rest.substr(next + 1));
    if (!number || *number % 10 != 0) return "the score is not a number of points";
    if (SameWord(side, "NS")) forNorthSouth = *number;
    else if (SameWord(side, "EW")) forEastWest = *number;
    else return "the score names a side other than NS or EW";
  }
  // Both figures describe one result, so "NS 420 EW -420" agrees while "NS 420 EW 420" is refused.
  if (forNorthSouth && forEastWest && *forNorthSouth != -*forEastWest)
    return "the score gives North-South and East-West points that are not opposite";
  northSouth.kind = ScoreValue::Kind::kPoints;
  // The loop has set at least one side, so East-West's value is present whenever North-South's is
  // absent.
  northSouth.points = forNorthSouth ? *forNorthSouth : -*forEastWest;
  return nullptr;
}

std::optional<SessionScoring> ParseScoringValue(std::string_view value) {
  // Without a ";" find returns npos and the whole value is kept.
  value = TrimBlanks(value.substr(0, value.find(';')));
  for (const std::string_view word : {"MP", "MatchPoints", "MP1", "MP2", "Matchpoint"})
    if (SameWord(value, word)) return SessionScoring::kMatchpoints;
  for (const std::string_view word : {"IMP", "IMPs", "Butler", "Cross-IMPs", "CrossImps", "Cross-IMP"})
    if (SameWord(value, word)) return SessionScoring::kImps;
  return std::nullopt;
}

}  // namespace kestro
