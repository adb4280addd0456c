// Puts back every process-wide option the calculator reads, for tests.
#pragma once

#include "core/calculator.h"

inline void ResetCalculatorGlobals() {
    DisplayMode = dmFloating;
    DecimalSeparator = '.';
    AutoSubtotal = true;
    MacroRunning = false;
    Say = TSayOptions{};
    TaxRate[0] = 17.5L;
    TaxRate[1] = 10.0L;
    TaxRate[2] = 20.0L;
    TaxLegend[0].clear();
    TaxLegend[1].clear();
    TaxLegend[2].clear();
}
