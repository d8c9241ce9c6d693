// The native driver's harness: the shared checks, cases, waits and medians
// of tests/e2e/common/. Its waits keep the X event queue drained through
// SetPump (the driver sets the display's pump once it has one).
#pragma once

#include "common/Cases.h"
#include "common/Check.h"
#include "common/Median.h"
