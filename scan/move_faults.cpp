// The programs' own build: no faults. This file defines these two functions alone, so
// that a test program that defines them itself links its own instead.
#include "scan/move_faults.h"

namespace kestro {

bool MoveFolderRefused() { return false; }
void BeforeMoveStep() {}

}  // namespace kestro
