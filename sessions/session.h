// A club's session as its scoring program exported it: the boards (the deal, dealer,
// vulnerability and the double-dummy tricks where the file gives them) and what every
// table made of each board (contract, declarer, tricks and score, or a pass-out, an
// adjusted score, an unknown result), with the pairs that sat there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/decisions/duplicate_score.h"
#include "library/board_conditions.h"
#include "library/record_writer.h"

namespace kestro {

// A contract as bid: level 1..7, denomination (kNotrump or a suit 0..3), doubling.
struct BidContract {
  int level = 0;
  int denomination = kNotrump;
  Doubling doubling = Doubling::kUndoubled;

  bool operator==(const BidContract&) const = default;
};

// "4S", "3NTX", "6HXX".
std::string BidContractText(const BidContract& contract);

// The score North-South get for a contract, its declarer and tricks, at a vulnerability.
int NorthSouthScore(const BidContract& contract, int declarer, int tricks, Vulnerability vulnerability);

// What one table made of a board.
enum class TableOutcome : uint8_t {
  kPlayed,     // a score in points: a contract with its declarer and tricks, or the score alone
  kPassedOut,  // four passes: 0 each way
  kAdjusted,   // an adjusted or artificial score ("A60", "40%", "^420"): said, never counted
  kUnknown,    // the file says the result is not known ("?"): said, never counted
};

struct TableResult {
  TableOutcome outcome = TableOutcome::kPlayed;
  // kPlayed: whether the contract is known (a table may give its score alone).
  bool hasContract = false;
  BidContract contract;
  int declarer = -1;  // seat 0 West .. 3 South
  int tricks = 0;     // taken by the declarer
  int scoreNorthSouth = 0;  // kPlayed and kPassedOut: the points North-South scored
  std::string adjusted;     // kAdjusted, kUnknown: the file's words, as written
  // The pairs as the file names them: their numbers (PairId) and the players' names.
  std::string pairNorthSouth, pairEastWest;
  std::string namesNorthSouth, namesEastWest;
  std::string table;  // the table or room, where the file says
  int multiplicity = 1;  // the file's Multiplicity: this result stands for so many tables
  int64_t line = 0;      // where the file gives it

  // Whether the score enters the field's comparisons (datum, matchpoints).
  bool Counted() const { return outcome == TableOutcome::kPlayed || outcome == TableOutcome::kPassedOut; }
};

struct SessionBoard {
  std::string number;  // the Board tag; the board's place in the session when it has none
  int dealer = kNorth;
  Vulnerability vulnerability = Vulnerability::kNone;
  // Dealer and vulnerability came from the board's number, the file giving neither.
  bool conditionsFromNumber = false;
  CardHolders cards{};
  TrickTable tricks{};
  bool hasTricks = false;  // the file's double-dummy tricks (DoubleDummyTricks, OptimumResultTable)
  bool solved = false;     // the tricks were solved here, the file giving none
  std::vector<TableResult> tables;
  std::filesystem::path file;
  int64_t line = 0;  // of the board's first game
};

// A pair as the session's TotalScoreTable names it.
struct SessionPair {
  std::string id;
  std::string names;
};

enum class SessionScoring : uint8_t { kMatchpoints, kImps };

// Something the reading left out or took on trust, for the reports to say.
struct SessionNote {
  enum class Kind : uint8_t {
    kAdjusted,              // an adjusted score, shown and not counted (words: as the file writes it)
    kUnknown,               // a table whose result is not known, shown and not counted
    kConditionsFromNumber,  // no Dealer or Vulnerable tag: taken from the board's number
  };
  Kind kind = Kind::kAdjusted;
  std::string board;  // the board's number
  std::string words;
  std::filesystem::path file;
  int64_t line = 0;
};

struct Session {
  std::vector<SessionBoard> boards;  // by board number
  std::string event, date;
  SessionScoring scoring = SessionScoring::kMatchpoints;
  bool scoringGiven = false;  // the files' Scoring tags said which
  std::vector<SessionPair> pairs;
  std::vector<SessionNote> notes;
};

}  // namespace kestro
