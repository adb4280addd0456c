// The seven colours of the displays and the roll.
#pragma once

#include "platform/types.h"

struct TColorSet {
    TColor DisplayBackground = Rgb(0, 0, 0);
    TColor DisplayColor = Rgb(255, 0, 0);
    TColor PaperColor = Rgb(255, 255, 255);
    TColor PositiveColor = Rgb(0, 0, 0);
    TColor NegativeColor = Rgb(255, 0, 0);
    TColor EntriesColor = Rgb(0, 0, 255);
    TColor CountColor = Rgb(128, 128, 128);
    bool operator==(const TColorSet&) const = default;
};
