// Numbers, their texts and the five display modes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum TDisplayMode : std::uint8_t {
    dmCurrency = 0,
    dmFloating = 1,
    dmTwoPlaces = 2,
    dmFourPlaces = 3,
    dmSixPlaces = 4,
};

// Operator codes; the numbers are stored in tally files.
enum TTallyOp : std::uint8_t {
    opNone = 0,
    opAdd = 1,
    opSubtract = 2,
    opMultiply = 3,
    opDivide = 4,
    opPercent = 5,
    opEquals = 6,
    opStart = 7,
    opTotal = 8,
    opTaxAAdd = 9,
    opTaxASub = 10,
    opTaxBAdd = 11,
    opTaxBSub = 12,
    opTaxCAdd = 13,
    opTaxCSub = 14,
    opSqrt = 15,
};

// How numbers are read and shown: the display mode and the decimal separator the user
// types and sees. Every internal text uses "."; the separator appears only in texts shown to
// or typed by the user.
struct TNumberFormat {
    TDisplayMode Mode = dmFloating;
    char DecimalSeparator = '.';
    bool operator==(const TNumberFormat&) const = default;
};

// Decimals shown by a fixed mode (2, 4 or 6); -1 for Floating.
int ModeDecimals(TDisplayMode mode);

// Reads a number text. Gives 0 and sets value on success; otherwise the 1-based position of
// the first character refused, with value 0 (the empty text gives 1 and leaves value alone).
// A number beyond the extended range is refused at its first character (sign or digit);
// positions past 65535 are given as 65535. The format's separator stands for the point.
std::uint16_t ParseNumber(std::string_view text, long double& value, TNumberFormat format);

// The text of x: the 15-character fixed rendering shaped by the mode, with the operator
// prefix of `prefix`. fullPrecision keeps every digit Floating would show. A value that
// shows as zero has no minus sign; one whose integer digits do not fit in 15 characters is
// written as a rounded mantissa and exponent ("-1.23456789E+14", "1E+15") in every mode;
// infinities and NaN as "Inf", "-Inf" and "NaN".
std::string FormatNumber(long double x, TTallyOp prefix, bool fullPrecision, TNumberFormat format);

// Rounds half away from zero to the decimals of the mode (unchanged in Floating).
long double RoundToMode(long double x, TDisplayMode mode);

// The same rounding by its text definition: render with 12 decimals, cut, read back.
// Slow; kept as the reference the fast path is checked against.
long double RoundToModeText(long double x, TDisplayMode mode);

// Keyed digits read as cents: "1234" shows as 12.34. A keyed minus is kept even on zero.
std::string CurrencyEntryText(std::string_view keyed, TNumberFormat format,
                              long double* value = nullptr);

// A finite x rounded to 18 significant decimal digits (ties to even), the digits every
// number text is made from: 18 digits keep any keyed value up to 18 digits exactly and drop
// the noise of its binary form (941970.03 is stored as 941970.0299999...).
struct TDecimalDigits {
    bool Negative = false;
    char Digits[18] = {}; // '0' to '9'; the first is not '0' unless x is zero
    int Exponent = 0;     // the power of ten of Digits[0]
};

// Exact integer arithmetic on the binary significand where it can (1e-10 <= |x| < 2^50),
// the library's conversion elsewhere.
TDecimalDigits DecimalDigits(long double x);

// The same by std::to_chars alone: the reference the fast path is checked against.
TDecimalDigits DecimalDigitsText(long double x);
