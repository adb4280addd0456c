// Settings read and written from a table: each row names its section and key, how its value
// is written, and the variable it is read into and written from. The variable's value when
// the table is read is the key's default, so every default is written once, where the
// variable is declared. Subsystems contribute the rows of their own options; the order of
// the rows is the order of writing.
#pragma once

#include "platform/profile.h"
#include "platform/types.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum class TProfileKind : unsigned char {
    pkColour,  // unsigned decimal; anything but a whole number reads as 0
    pkFlag,    // "1" or "0"; only 1 counts as set
    pkInteger, // unsigned decimal; read as the digits at the start of the value
    pkRate,    // a decimal number with "." and two or more decimals; not a number reads as 0
    pkText,    // up to MaxLength characters; Windows-1252 in the file when it is not UTF-8
};

struct TProfileRow {
    const char* Section;
    const char* Key;
    TProfileKind Kind;
    std::variant<TColor*, bool*, int*, std::uint8_t*, long double*, std::string*> Value;
    // Texts: the most characters kept. Integers: a larger value reads as the default.
    std::size_t MaxLength = 0;
    int MaxValue = INT_MAX;
    // Integers: written without a sign.
    bool WriteMagnitude = false;
};

using TProfileTable = std::vector<TProfileRow>;

// Reads every row into its variable; an absent key leaves the variable as it was.
void ReadProfileRows(const TProfileFile& profile, const TProfileTable& rows);

// Writes every row from its variable, in the table's order; the caller saves the file. A text
// that reads the same as the one profile holds keeps the bytes it has there, so a
// Windows-1252 value the user did not change is not rewritten.
void WriteProfileRows(TProfileFile& profile, const TProfileTable& rows);

// Writes, in the table's order, the rows whose value is written otherwise than the same row of
// before would be, and every row whose key the profile lacks; the others keep what profile
// holds. before is the same table bound to the values as they were read: so a program writes
// only what it changed into a file that others may have changed since, and into a fresh file
// every row, as WriteProfileRows does.
// Rows whose index is set in chosen are written too, whatever before holds: values the user
// chose, even the one the program started with.
void WriteChangedProfileRows(TProfileFile& profile, const TProfileTable& rows,
                             const TProfileTable& before, const std::vector<bool>& chosen = {});
// The indexes of the rows that a and b (the same table bound to two sets of values) write
// otherwise, set.
std::vector<bool> DifferingRows(const TProfileTable& a, const TProfileTable& b);

// The most decimals a rate is written with.
constexpr int MaxRateDecimals = 6;

// A rate as the file stores it and the rate dialog shows it, always with ".": two decimals,
// or as many more (up to MaxRateDecimals) as it takes to read back as the same value. 17.5
// gives "17.50", 99.995 gives "99.995".
std::string RateText(long double rate);

// A rate text as the file holds it, "." always, whatever the locale; 0 when it is not a
// decimal number as a whole (leading spaces aside).
long double ParseRate(std::string_view text);
