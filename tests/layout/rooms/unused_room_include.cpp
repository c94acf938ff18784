// A source of the tally room that includes a header of library, a room below it that
// tally does not name among the rooms it uses: it must not build either.
#include "library/deal.h"

int UnusedRoomIncludeProbe() { return 0; }
