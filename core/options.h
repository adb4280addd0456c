// The calculator's process-wide options, kept together so that a test resets them all with
// one assignment.
#pragma once

#include "core/numbers.h"
#include "core/speech.h"

#include <string>

inline constexpr long double DefaultTaxRate[3] = {17.5L, 10.0L, 20.0L};

struct TCoreOptions {
    // The display mode the user chose and the user's decimal separator (see TNumberFormat).
    // A macro run never changes them; it keys in a format of its own (CurrentFormat).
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

// The format numbers are keyed, computed and shown in now: the user's, except that a macro
// run keys Currency as two places (its digits are whole numbers, not cents), with nothing on
// screen saying so.
inline TNumberFormat CurrentFormat() {
    TNumberFormat format{CoreOptions.DisplayMode, CoreOptions.DecimalSeparator};
    if (CoreOptions.MacroRunning && format.Mode == dmCurrency) format.Mode = dmTwoPlaces;
    return format;
}
