// Puts back every process-wide option the calculator reads, for tests.
#pragma once

#include "core/options.h"

inline void ResetCalculatorGlobals() {
    CoreOptions = {};
}
