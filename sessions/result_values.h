// The values that say what a table made of a board, as PBN writes them in a game's
// Contract, Declarer, Result and Score tags and in a ScoreTable's columns: each read,
// or refused with the reason. In a table, "?" is an element not known, "-" one that does
// not apply and a leading "^" marks an artificial value.
#pragma once

#include <optional>
#include <string_view>

#include "sessions/session.h"

namespace kestro {

// What a Contract value says.
struct ContractValue {
  enum class Kind {
    kContract,   // level, denomination, doubling: "4S", "3NTX", "6HXX"
    kPassedOut,  // "Pass" (also "PASS", "P", "AP")
    kAdjusted,   // an adjusted score in the contract's place ("A", "A60", "AVE+", "40%")
    kUnknown,    // "?"
    kNone,       // "-" or empty: no contract given
  };
  Kind kind = Kind::kNone;
  BidContract contract;
};
// Returns nullptr, or the reason the value is no contract.
const char* ParseContractValue(std::string_view value, ContractValue& parsed);

// A Declarer value: "N", "E", "S", "W", or "^N" (the partner declared by mistake; the
// seat that did is given). seat is -1 for "?", "-" and empty.
const char* ParseDeclarerValue(std::string_view value, int& seat);

// A Result value: the tricks the declarer took, "10" (or "^10"); "NS 9" / "EW 4" (and
// both) give them by side; "=", "+1", "-2" relative to the contract, as some scoring
// programs write them. tricks is -1 for "?", "-" and empty.
const char* ParseResultValue(std::string_view value, const BidContract& contract, int declarer, int& tricks);

// A score as a ScoreTable's Score_NS or Score_EW column gives it.
struct ScoreValue {
  enum class Kind { kPoints, kAdjusted, kUnknown, kNone };
  Kind kind = Kind::kNone;
  int points = 0;
};
const char* ParseScoreColumn(std::string_view value, ScoreValue& parsed);

// A Score tag: "420" (the declarer's side), "NS 420", "EW -50", "NS 420 EW -420"; the
// points North-South scored. declarer may be -1 when the value names its side.
const char* ParseScoreTag(std::string_view value, int declarer, ScoreValue& northSouth);

// Whether a value is an adjusted or artificial score rather than a result: "A", "A+",
// "A-", "A60", "AV", "AVE", "AVG" (with + or -), "40%", or any value starting with "^".
bool IsAdjustedScore(std::string_view value);

// The Scoring tag's first part (before any ";"): matchpoints ("MP", "MatchPoints",
// "MP1", "MP2") or IMPs ("IMP", "IMPs", "Butler", "Cross-IMPs", "CrossImps"), in any
// letters. Nothing for any other scoring (board-a-match, total points, rubber).
std::optional<SessionScoring> ParseScoringValue(std::string_view value);

}  // namespace kestro
