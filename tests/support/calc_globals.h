// Puts back every process-wide option the calculator reads, for tests.
#pragma once

#include "core/calculator.h"

inline void ResetCalculatorGlobals() {
    DisplayMode = dmFloating;
    DecimalSeparator = '.';
    AutoSubtotal = true;
    MacroRunning = false;
    Say = TSayOptions{};
    for (int i = 0; i < 3; ++i)
        TaxRate[i] = DefaultTaxRate[i];
    TaxLegend[0].clear();
    TaxLegend[1].clear();
    TaxLegend[2].clear();
}
