// A source of the scan room that includes headers of rooms it uses, directly (tally) and
// through them (files, base): it builds.
#include "base/status.h"
#include "files/atomic_file.h"
#include "tally/tally.h"

int DownwardIncludeProbe() { return 0; }
