// The roll as the text of a paper tape, as the clipboard and the command-line tool give it.
#pragma once

#include "core/tally_roll.h"

#include <cstddef>
#include <string>

// One space in front for each character the text falls short of width; never cuts.
std::string PadLeft(std::string text, std::size_t width);

// The roll laid out as the paper tape, CR LF lines: counts in 6 columns, values in 15 and
// results right-aligned on the 21st, numbers in the given format. Grows as needed, so a
// long roll is never cut.
std::string RollAsText(const TTallyRoll& roll, bool displayEntryCount, bool allSubTotals,
                       TNumberFormat format);
