// The tally's options: how its numbers are keyed, computed and shown, and its tax keys. The
// calculator owns them; whatever computes, draws or reads a tally's numbers is given them (or
// the format they make), so that two tallies can differ and nothing reads a process-wide one.
#pragma once

#include "core/numbers.h"

#include <string>

inline constexpr long double DefaultTaxRate[3] = {17.5L, 10.0L, 20.0L};

struct TTallyOptions {
    // The display mode the user chose and the user's decimal separator (see TNumberFormat).
    // A macro run never changes them; it keys in a format of its own (Format).
    TDisplayMode DisplayMode = dmFloating;
    char DecimalSeparator = '.';
    bool AutoSubtotal = true;
    bool MacroRunning = false;
    // Tax rates a, b, c in percent, and the captions of the three tax keys; an empty legend
    // hides its key.
    long double TaxRate[3] = {DefaultTaxRate[0], DefaultTaxRate[1], DefaultTaxRate[2]};
    std::string TaxLegend[3];

    // The format numbers are keyed, computed and shown in now: the user's, except that a macro
    // run keys Currency as two places (its digits are whole numbers, not cents), with nothing
    // on screen saying so.
    TNumberFormat Format() const {
        TNumberFormat format{DisplayMode, DecimalSeparator};
        if (MacroRunning && format.Mode == dmCurrency) format.Mode = dmTwoPlaces;
        return format;
    }
    bool operator==(const TTallyOptions&) const = default;
};
