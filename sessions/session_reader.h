// Reading a session from the PBN files a scoring or dealing program writes: one game per
// table (its Contract, Declarer, Result and Score, the players, the Scoring), or one game
// per board whose ScoreTable lists every table (the columns as the table's header names
// them, in any order) and maybe a TotalScoreTable of the pairs; the hand records with or
// without double-dummy tags. A tag of "#" takes the value of the same tag in the nearest
// earlier game of its file, one of "##text" gives text to this and every later game
// that lacks the tag. Games of one board are joined by their Board tag (the deal must be
// the same), across files too: results may come in one file and the deals in another.
//
// A file is read exactly or refused: a message names the file, the line and the board
// and says what is wrong (a contract that is no contract, a score that is not what the
// contract and tricks score, two deals for one board, ...). What is read but not counted
// (adjusted scores, unknown results) is said in the session's notes.
#pragma once

#include <filesystem>
#include <vector>

#include "sessions/session.h"
#include "base/status.h"

namespace kestro {

Status ReadSession(const std::vector<std::filesystem::path>& files, Session& session);

}  // namespace kestro
