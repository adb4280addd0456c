// The calculator's process-wide options, kept together so that a test resets them all with
// one assignment.
#pragma once

#include "core/numbers.h"
#include "core/speech.h"

#include <string>

inline constexpr long double DefaultTaxRate[3] = {17.5L, 10.0L, 20.0L};

struct TCoreOptions {
    // The current display mode and the user's decimal separator. Every internal text uses ".";
    // the separator appears only in texts shown to or typed by the user.
    TDisplayMode DisplayMode = dmFloating;
    char DecimalSeparator = '.';
    bool AutoSubtotal = true;
    bool MacroRunning = false;
    // Tax rates a, b, c in percent, and the captions of the three tax keys; an empty legend
    // hides its key.
    long double TaxRate[3] = {DefaultTaxRate[0], DefaultTaxRate[1], DefaultTaxRate[2]};
    std::string TaxLegend[3];
    // The kinds of speech switched on (Options > Sound Mode).
    TSayOptions Say;
};
inline TCoreOptions CoreOptions;
