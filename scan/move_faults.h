// Faults in the moves of results set aside (results_origin.cpp) that the tests bring
// about at a chosen moment, which nothing else can: the folder for the results refused,
// or the process killed at one step of the journaled moves. The programs' own build
// has none (move_faults.cpp); the tests' programs link another definition of these two
// functions (tests/support/move_faults_for_tests.cpp), which takes them from the
// environment.
#pragma once

namespace kestro {

// Whether the folder for results set aside is to be refused as if its creation failed.
bool MoveFolderRefused();
// Called before each step of the journaled moves: before a move's journal is written,
// before each file, before the journal is removed.
void BeforeMoveStep();

}  // namespace kestro
