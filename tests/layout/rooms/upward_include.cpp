// A source of the files room that includes a header of scan, a room above it: it must
// not build (see expect_refused_include.cmake).
#include "scan/scan_driver.h"

int UpwardIncludeProbe() { return 0; }
