// The roll as the text of a paper tape, as the clipboard and the command-line tool give it.
#pragma once

#include "core/tally_roll.h"

#include <cstddef>
#include <string>
#include <vector>

// One space in front for each character the text falls short of width; never cuts.
std::string PadLeft(std::string text, std::size_t width);

// The rows of the tape one entry makes, without line ends: its count, value and marks, then
// its result with "s" or "t" where the rule shows a result line. None for an entry without
// an operation (a blank line on the tape).
std::vector<std::string> EntryAsText(const TTallyEntry& entry, bool isLast, bool displayEntryCount,
                                     bool allSubTotals, TResultLineRule rule, TNumberFormat format);

// The roll laid out as the paper tape, CR LF lines: counts in 6 columns, values in 15 and
// results right-aligned on the 21st, numbers in the given format. Grows as needed, so a
// long roll is never cut.
std::string RollAsText(const TTallyRoll& roll, bool displayEntryCount, bool allSubTotals,
                       TNumberFormat format);

// A row of the tape as words: the columns' padding taken out ("   (2)           + 30" reads
// "(2) + 30").
std::string WithoutPadding(const std::string& row);
