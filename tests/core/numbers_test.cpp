/*
 * Checks the conversions between long double values and calculator text: parsing, formatting,
 * digit extraction, rounding to a display mode and cents entry. Expected results come from tables
 * of literal cases and from comparing the fast integer paths with slower text or library versions
 * of the same operation, often bit for bit. Tests set the mode and separator in the fixture's
 * Format before each call. Random inputs use fixed seeds, so a failure repeats on the next run,
 * and the bulk comparisons count each mismatch but print just the first few. The bit comparisons
 * rely on the 80-bit extended long double.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Every test starts from Floating with ".".
class NumbersTest : public ::testing::Test {
protected:
    TNumberFormat Format;
};

constexpr TDisplayMode kAllModes[] = {dmCurrency, dmFloating, dmTwoPlaces, dmFourPlaces,
                                      dmSixPlaces};

// The 80 bits of the value; padding bytes are not compared.
bool SameBits(long double a, long double b) {
    // Unlike ==, this tells minus zero from zero and finds a NaN equal to another with the same
    // bits.
    return std::memcmp(&a, &b, 10) == 0;
}

std::string Hex(long double x) {
    char buf[64];
    // Hexadecimal floating point shows the exact value, so two numbers one unit apart in the last
    // place print differently.
    std::snprintf(buf, sizeof buf, "%La", x);
    return buf;
}

// Moves x by that many neighbouring representable values: up for positive ulps, down for negative,
// whatever the sign of x. Zero ulps returns x as it is, and stepping up from the largest finite
// value gives infinity.
long double Step(long double x, int ulps) {
    const long double toward = ulps < 0 ? -std::numeric_limits<long double>::infinity()
                                        : std::numeric_limits<long double>::infinity();
    for (int i = 0; i < std::abs(ulps); ++i)
        x = std::nextafter(x, toward);
    return x;
}

// ---------------------------------------------------------------------------------------
// ParseNumber

struct TParseCase {
    char Separator;
    const char* Text;
    long double Value;
};

TEST_F(NumbersTest, ParseReadsEveryFormOfTheGrammar) {
    // Leading blanks are accepted, digits may be missing on either side of the point, and a bare
    // point reads as 0. A zero with a huge exponent is still 0, while 1e5000 in the error table is
    // refused.
    const TParseCase cases[] = {
        {'.', "12", 12},
        {'.', "12.", 12},
        {'.', " -5", -5},
        {'.', "   +3.25", 3.25L},
        {'.', ".", 0},
        {'.', ".5", 0.5L},
        {'.', "-.5", -0.5L},
        {'.', "00012.50", 12.5L},
        {'.', "1e3", 1000},
        {'.', "1E-3", 1e-3L},
        {'.', "2.5e+2", 250},
        {'.', "0.1", 0.1L},
        {'.', "941970.03", 941970.03L},
        {'.', "8480918169.8", 8480918169.8L},
        {'.', "99999999999999.99", 99999999999999.99L},
        {'.', "1234567890123456789", 1234567890123456789.0L},
        // Past 19 significant digits or far exponents the library reads the digits.
        {'.', "12345678901234567890123", 12345678901234567890123.0L},
        {'.', "0.1000000000000000000000001", 0.1000000000000000000000001L},
        {'.', "0.000000000000000000000000000001", 1e-30L},
        {'.', "1e-30", 1e-30L},
        {'.', "1e4932", 1e4932L},
        {'.', "-1.23456789E+14", -1.23456789e14L},
        {'.', "0e99999", 0},
        {',', "3,25", 3.25L},
        {',', " -0,5", -0.5L},
        {',', "3.25", 3.25L}, // the point still reads as a point
        {',', "-1,23456789E+14", -1.23456789e14L},
    };
    for (const auto& c : cases) {
        Format.DecimalSeparator = c.Separator;
        // Starting from 7, a value that no row expects, shows up a parse that reports success
        // without storing a result.
        long double value = 7;
        EXPECT_EQ(ParseNumber(c.Text, value, Format), 0) << c.Text;
        EXPECT_TRUE(SameBits(value, c.Value)) << c.Text << " read as " << Hex(value);
    }
}

TEST_F(NumbersTest, ParseKeepsTheSignOfZero) {
    long double value = 7;
    ASSERT_EQ(ParseNumber("-0", value, Format), 0);
    EXPECT_EQ(value, 0);
    // Minus zero equals zero under ==, so the sign needs a check of its own.
    EXPECT_TRUE(std::signbit(value));
}

struct TErrorCase {
    char Separator;
    const char* Text;
    // Counted from 1, since 0 means success.
    int Position;
};

TEST_F(NumbersTest, ParseGivesThePositionOfTheFirstCharacterRefused) {
    // A text that ends too soon gives the position just past its end: "1e" gives 3 and three
    // blanks give 4. A number outside the range gives the position where it starts, after any
    // blanks, so "  -1e5000" gives 3. Too small counts as outside the range as well, as 1e-5000
    // shows.
    const TErrorCase cases[] = {
        {'.', "-", 2},       {'.', "+", 2},
        {'.', "1e", 3},      {'.', "1e+", 4},
        {'.', "1.2.3", 4},   {'.', "abc", 1},
        {'.', "   ", 4},     {'.', "- 5", 2},
        {'.', "--1", 2},     {'.', "1 ", 2},
        {'.', "1x", 2},      {'.', "1e5x", 4},
        {'.', "1..2", 3},    {'.', "e5", 1},
        {'.', "  x", 3},     {'.', "1,5", 2},
        {',', "1,2,3", 4},   {',', "1,2.3", 4},
        {'.', "1e5000", 1},  {'.', "  -1e5000", 3},
        {'.', "1e-5000", 1}, {'.', "1e99999999999999999999", 1},
    };
    for (const auto& c : cases) {
        Format.DecimalSeparator = c.Separator;
        long double value = 7;
        EXPECT_EQ(ParseNumber(c.Text, value, Format), c.Position) << '"' << c.Text << '"';
        // A refused text sets the value to 0, so a caller that needs the old value must keep its
        // own copy. Only the empty text, tested next, leaves it alone.
        EXPECT_EQ(value, 0) << c.Text;
    }
}

TEST_F(NumbersTest, ParseOfTheEmptyTextLeavesTheValueAlone) {
    long double value = 7;
    // The empty text is still an error, at position 1, although the value stays 7.
    EXPECT_EQ(ParseNumber("", value, Format), 1);
    EXPECT_EQ(value, 7);
}

TEST_F(NumbersTest, ParsePositionOfAVeryLongTextNeverReadsAsSuccess) {
    long double value = 7;
    // The position is returned in 16 bits and is held at 65535 when it would be larger. Without
    // that limit, the x after 65535 digits would be at position 65536, which wraps to 0 and reads
    // as success; 70001 would wrap to 4465.
    EXPECT_EQ(ParseNumber(std::string(70000, ' '), value, Format), 65535);
    EXPECT_EQ(ParseNumber(std::string(65535, '1') + "x", value, Format), 65535);
    EXPECT_EQ(ParseNumber(std::string(70000, '1') + "x", value, Format), 65535);
}

// Our exact short path against the library's reader on the same digits.
TEST_F(NumbersTest, ParseRoundsLikeTheLibraryReader) {
    std::mt19937_64 rng(20240601);
    auto digits = [&](int count) {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += static_cast<char>('0' + rng() % 10);
        return s;
    };
    int mismatches = 0;
    for (int i = 0; i < 100000; ++i) {
        const bool negative = rng() % 2;
        // Up to 20 digits on each side of the point and exponents from -40 to 40 give texts on
        // both sides of the 19-digit limit of the short path.
        std::string integer = digits(static_cast<int>(rng() % 21));
        const std::string fraction = digits(static_cast<int>(rng() % 21));
        // With no digits at all the text would be a bare sign or exponent, which is an error and
        // not a number to compare.
        if (integer.empty() && fraction.empty()) integer = "1";
        std::string exponent;
        if (rng() % 2) exponent = "e" + std::to_string(static_cast<int>(rng() % 81) - 40);
        const std::string text =
            (negative ? "-" : "") + integer + (fraction.empty() ? "" : "." + fraction) + exponent;
        // The same number, with a 0 written before a bare point. ParseNumber still gets the short
        // form, so ".5" is tested as well as "0.5".
        const std::string library = (negative ? "-" : "") + (integer.empty() ? "0" : integer) +
                                    (fraction.empty() ? "" : "." + fraction) + exponent;
        long double ours = 0, theirs = 0;
        ASSERT_EQ(ParseNumber(text, ours, Format), 0) << text;
        // from_chars ignores the locale and rounds to the nearest value, which makes it a fit
        // reference for the last bit.
        std::from_chars(library.data(), library.data() + library.size(), theirs);
        // The count goes up only when the bits differ, because && stops earlier otherwise. Five
        // mismatches are printed; the check after the loop catches the rest.
        if (!SameBits(ours, theirs) && ++mismatches <= 5)
            ADD_FAILURE() << text << ": " << Hex(ours) << " against " << Hex(theirs);
    }
    EXPECT_EQ(mismatches, 0);
}

// ---------------------------------------------------------------------------------------
// FormatNumber

struct TFormatCase {
    TDisplayMode Mode;
    long double Value;
    TTallyOp Prefix;
    // With Full set, the mode's decimals are a minimum instead of a cut: in Two places 12.5 gives
    // 12.50 and 12.3456 stays whole. Without it, Four places cuts 1.23456789 to 1.2345.
    bool Full;
    const char* Text;
};

TEST_F(NumbersTest, FormatShapesByTheMode) {
    // In Currency a positive result gets 0.00049 added before the cut: 2.99952 becomes 3.00001 and
    // shows 3.00, while 2.9995 becomes 2.99999 and shows 2.99. Negative results get nothing, so
    // -1.999 shows -1.99. When the integer part leaves room for the point alone, fixed modes keep
    // that point and Floating drops it.
    const TFormatCase cases[] = {
        {dmTwoPlaces, 2.5L, opNone, false, "2.50"},
        {dmFloating, 1 / 3.0L, opNone, false, "0.3333333333333"},
        {dmFloating, 100, opNone, false, "100"},
        {dmTwoPlaces, 12.3456L, opAdd, true, "+ 12.3456"},
        {dmTwoPlaces, 12.5L, opAdd, true, "+ 12.50"},
        {dmCurrency, 1.999L, opNone, false, "1.99"},
        {dmCurrency, 2.99952L, opNone, false, "3.00"},
        {dmCurrency, 2.9995L, opNone, false, "2.99"},
        {dmCurrency, -1.5L, opNone, false, "-1.50"},
        {dmCurrency, -1.999L, opNone, false, "-1.99"},
        {dmCurrency, 12.3456L, opAdd, true, "+ 12.3456"}, // keyed values get nothing added
        {dmCurrency, 1.999L, opNone, true, "1.999"},
        {dmFloating, 0, opNone, false, "0"},
        {dmCurrency, 0, opNone, false, "0.00"},
        {dmTwoPlaces, 0, opNone, false, "0.00"},
        {dmFourPlaces, 0, opNone, false, "0.0000"},
        {dmSixPlaces, 0, opNone, false, "0.000000"},
        {dmSixPlaces, 2.5L, opNone, true, "2.500000"},
        {dmFourPlaces, 1.23456789L, opNone, true, "1.23456789"},
        {dmFourPlaces, 1.23456789L, opNone, false, "1.2345"}, // cut, not rounded
        {dmFourPlaces, 1.23456789L, opEquals, false, "1.2345"},
        // Binary noise below the 18th digit never shows.
        {dmTwoPlaces, 941970.03L, opNone, false, "941970.03"},
        {dmFloating, 941970.03L, opNone, false, "941970.03"},
        {dmFloating, 8480918169.8L, opNone, false, "8480918169.8"},
        {dmFloating, 0.1L + 0.2L, opNone, false, "0.3"},
        {dmFloating, 2.675L, opNone, false, "2.675"},
        // Rounded at the 14th decimal, then cut to 15 characters.
        {dmFloating, 0.99999999999999999L, opNone, false, "1"},
        {dmFloating, 9.999999999999996L, opNone, false, "10"},
        {dmFloating, 5e-15L, opNone, false, "0"},
        {dmFloating, 1e-11L, opNone, false, "0.00000000001"},
        {dmFloating, 123456.7890123456L, opNone, false, "123456.78901234"},
        // 14 integer digits leave only the point.
        {dmTwoPlaces, 12345678901234.0L, opNone, false, "12345678901234."},
        {dmSixPlaces, 12345678901234.56L, opNone, false, "12345678901234."},
        {dmFloating, 12345678901234.56L, opNone, false, "12345678901234"},
        {dmSixPlaces, 1234567890123.45L, opNone, false, "1234567890123.4"},
        {dmFloating, 99999999999999.99L, opNone, false, "99999999999999"},
        {dmFloating, 9999999999999.99L, opNone, false, "9999999999999.9"},
        {dmFloating, 100000000000000, opNone, false, "100000000000000"},
        {dmTwoPlaces, 999999999999999, opNone, false, "999999999999999"},
        // Negatives down to -1e14: 15 characters of integer, no point.
        {dmTwoPlaces, -12345678901234.56L, opNone, false, "-12345678901234"},
        {dmFloating, -99999999999999.99L, opNone, false, "-99999999999999"},
        {dmCurrency, -10000000000000, opNone, false, "-10000000000000"},
    };
    for (const auto& c : cases) {
        Format.Mode = c.Mode;
        EXPECT_EQ(FormatNumber(c.Value, c.Prefix, c.Full, Format), c.Text)
            << "mode " << int(c.Mode) << " value " << Hex(c.Value) << " full " << c.Full;
    }
}

TEST_F(NumbersTest, FormatWritesThePrefixOfEachOperator) {
    // Indexed by the operator's own value, so the order must follow the enumeration from opNone to
    // opTaxCSub, and an operator added in that range needs an entry here. The empty strings stand
    // for operators that write no prefix.
    const char* prefixes[] = {"", "+ ", "- ", "x ", "/ ", "", "", "", "", "", "", "", "", "", ""};
    for (int op = opNone; op <= opTaxCSub; ++op)
        EXPECT_EQ(FormatNumber(12, static_cast<TTallyOp>(op), false, Format),
                  std::string(prefixes[op]) + "12")
            << op;
    for (TDisplayMode mode : kAllModes) {
        Format.Mode = mode;
        // For opSqrt the text is the word alone. Neither the value, the mode nor Full has any
        // effect, even for a NaN or a value too large for plain digits.
        for (long double x : {0.0L, -3.5L, 1e300L, std::numeric_limits<long double>::quiet_NaN()}) {
            EXPECT_EQ(FormatNumber(x, opSqrt, false, Format), "Sqrt");
            EXPECT_EQ(FormatNumber(x, opSqrt, true, Format), "Sqrt");
        }
    }
}

TEST_F(NumbersTest, FormatUsesTheUsersSeparator) {
    Format.DecimalSeparator = ',';
    Format.Mode = dmTwoPlaces;
    EXPECT_EQ(FormatNumber(3.25L, opNone, false, Format), "3,25");
    EXPECT_EQ(FormatNumber(12.3456L, opAdd, true, Format), "+ 12,3456");
    // The separator is written even when no decimal fits after it, and the exponent form below
    // uses the same one in its mantissa.
    EXPECT_EQ(FormatNumber(12345678901234.0L, opNone, false, Format), "12345678901234,");
    EXPECT_EQ(FormatNumber(-123456789012345.0L, opNone, false, Format), "-1,23456789E+14");
    Format.Mode = dmCurrency;
    EXPECT_EQ(FormatNumber(-1.5L, opNone, false, Format), "-1,50");
    Format.Mode = dmFloating;
    EXPECT_EQ(FormatNumber(100, opNone, false, Format), "100");
}

TEST_F(NumbersTest, FormatNeverShowsMinusZero) {
    // These come to minus zero, -0.001, minus zero again, and two small negatives. What a mode
    // cannot show must appear as its plain zero, with no sign.
    const long double zeros[] = {-0.0L, 0.001L - 0.002L, 0 * -5.0L, -0.004L, -1e-20L};
    for (TDisplayMode mode : kAllModes) {
        Format.Mode = mode;
        const std::string zero = FormatNumber(0, opNone, false, Format);
        for (long double x : zeros) {
            // Only those below the last decimal the mode shows (Floating shows 13).
            const int shown = mode == dmFloating ? 13 : ModeDecimals(mode);
            // In Two places -0.004 is below 0.01 and must show as zero. In Four places it is a
            // visible -0.0040, so it is left out there.
            if (std::fabs(x) >= std::pow(10.0L, -shown)) continue;
            EXPECT_EQ(FormatNumber(x, opNone, false, Format), zero) << int(mode) << " " << Hex(x);
        }
        // The leading minus here is the prefix of the subtract operator, not a sign on the zero.
        EXPECT_EQ(FormatNumber(-0.0L, opSubtract, true, Format), "- " + zero);
    }
    Format.Mode = dmFloating;
    EXPECT_EQ(FormatNumber(-0.004L, opNone, false, Format), "-0.004");
    EXPECT_EQ(FormatNumber(-1e-20L, opNone, false, Format), "0");
}

// What a keyed decimal should show: its own digits, as many as 15 characters hold, cut to
// the decimals asked (-1: Floating, trailing zeros dropped).
std::string KeyedShown(const std::string& integer, std::string fraction, int decimals) {
    // The integer text includes any minus sign, and the point takes one place. "-123" leaves 15 -
    // 4 - 1 = 10 decimals, 14 digits leave none, and 14 digits with a sign leave -1, which means
    // that not even the point fits.
    const int room = 15 - static_cast<int>(integer.size()) - 1;
    if (room < 0) return integer;
    // Padding comes first so that the cuts below find enough digits: room is at most 13, for a
    // one-character integer. With "-12", "5" and 4 decimals the result is "-12.5000".
    fraction.resize(14, '0');
    if (decimals < 0) {
        std::string f = fraction.substr(0, static_cast<std::size_t>(room));
        while (!f.empty() && f.back() == '0')
            f.pop_back();
        return f.empty() ? integer : integer + "." + f;
    }
    return integer + "." + fraction.substr(0, static_cast<std::size_t>(std::min(decimals, room)));
}

TEST_F(NumbersTest, FormatShowsTheDigitsThatWereKeyedAtEveryMagnitude) {
    std::mt19937_64 rng(7);
    int failures = 0;
    for (int integerDigits = 1; integerDigits <= 14; ++integerDigits) {
        for (int fractionDigits = 0; fractionDigits <= 4; ++fractionDigits) {
            for (int sample = 0; sample < 40; ++sample) {
                // A first digit from 1 to 9 keeps the integer at its full length and the number
                // away from zero, so KeyedShown needs no rule for leading zeros or minus zero.
                std::string integer(1, static_cast<char>('1' + rng() % 9));
                for (int i = 1; i < integerDigits; ++i)
                    integer += static_cast<char>('0' + rng() % 10);
                std::string fraction;
                for (int i = 0; i < fractionDigits; ++i)
                    fraction += static_cast<char>('0' + rng() % 10);
                // Odd samples are negative, which costs one of the 15 characters and also exempts
                // them from the Currency addition skipped below.
                if (sample % 2) integer = "-" + integer;
                const std::string keyed = fraction.empty() ? integer : integer + "." + fraction;
                long double x = 0;
                ASSERT_EQ(ParseNumber(keyed, x, Format), 0);
                for (TDisplayMode mode : kAllModes) {
                    Format.Mode = mode;
                    const std::string asMode = KeyedShown(integer, fraction, ModeDecimals(mode));
                    const std::string asFloating = KeyedShown(integer, fraction, -1);
                    // Full shows whichever form is longer. In Two places 12.5 gives "12.50" over
                    // "12.5", and 12.3456 gives "12.3456" over "12.34".
                    const std::string full =
                        asMode.size() > asFloating.size() ? asMode : asFloating;
                    if (FormatNumber(x, opNone, true, Format) != full && ++failures <= 10)
                        ADD_FAILURE() << keyed << " mode " << int(mode)
                                      << " full: " << FormatNumber(x, opNone, true, Format)
                                      << " not " << full;
                    // Currency adds 0.00049 to positive results, which holds cents alone.
                    if (mode == dmCurrency && sample % 2 == 0 && fractionDigits > 2) continue;
                    if (FormatNumber(x, opNone, false, Format) != asMode && ++failures <= 10)
                        ADD_FAILURE()
                            << keyed << " mode " << int(mode) << ": "
                            << FormatNumber(x, opNone, false, Format) << " not " << asMode;
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST_F(NumbersTest, FormatWritesHugeValuesInAFormThatReadsBack) {
    // Exponent form starts where the integer part no longer fits in 15 characters: at 1e15, or at
    // -1e14 because of the sign. The mantissa takes the digits that remain, so a longer exponent
    // leaves fewer. Rounding can carry into a new power, as 9.9999999999e99 does to become 1E+100.
    // The operator prefix is not counted in the 15.
    const TFormatCase cases[] = {
        {dmTwoPlaces, 1e15L, opNone, false, "1E+15"},
        {dmFloating, 1234567890123456.0L, opNone, false, "1.23456789E+15"},
        {dmFloating, 9876543210987654321.0L, opAdd, true, "+ 9.876543211E+18"},
        {dmTwoPlaces, -1e14L, opNone, false, "-1E+14"},
        {dmSixPlaces, -123456789012345.0L, opNone, false, "-1.23456789E+14"},
        {dmFloating, -99999999999999.99999L, opNone, false, "-1E+14"},
        {dmCurrency, -999999999999999.9L, opNone, false, "-1E+15"},
        {dmFloating, 999999999999999.9L, opNone, false, "999999999999999"},
        {dmFloating, 999999999999999.99999L, opNone, false, "1E+15"},
        {dmFloating, 9.9999999999e99L, opNone, false, "1E+100"},
        {dmFloating, -1.234567890123e100L, opNone, false, "-1.2345679E+100"},
        {dmFloating, std::numeric_limits<long double>::max(), opNone, false, "1.1897314E+4932"},
        {dmFloating, -std::numeric_limits<long double>::max(), opNone, false, "-1.189731E+4932"},
        {dmFloating, std::numeric_limits<long double>::infinity(), opNone, false, "Inf"},
        {dmTwoPlaces, -std::numeric_limits<long double>::infinity(), opAdd, false, "+ -Inf"},
        {dmFloating, std::numeric_limits<long double>::quiet_NaN(), opNone, false, "NaN"},
    };
    for (const auto& c : cases) {
        Format.Mode = c.Mode;
        EXPECT_EQ(FormatNumber(c.Value, c.Prefix, c.Full, Format), c.Text) << Hex(c.Value);
    }

    std::mt19937_64 rng(11);
    for (int i = 0; i < 2000; ++i) {
        const bool negative = i % 2;
        // Powers from 14 to 4932 times a factor from 1 up to just under 2 reach the top of the
        // extended range.
        const long double magnitude = std::pow(10.0L, 14 + static_cast<int>(rng() % 4919)) *
                                      (1 + static_cast<long double>(rng() % 1000000) / 1e6L);
        // At power 4932 the product can overflow to infinity, and a positive value below 1e15
        // still has a plain form, so neither belongs in this check.
        if (!std::isfinite(magnitude) || (!negative && magnitude < 1e15L)) continue;
        const long double x = negative ? -magnitude : magnitude;
        Format.Mode = kAllModes[i % 5];
        const std::string text = FormatNumber(x, opNone, false, Format);
        ASSERT_LE(text.size(), 15U) << text;
        long double back = 0;
        ASSERT_EQ(ParseNumber(text, back, Format), 0) << text;
        // The shortest mantissa, in a negative number with a four-digit exponent, has 7 digits.
        // Rounding to 7 digits errs by at most 5e-7 of the value, just inside this limit.
        EXPECT_LE(std::fabs(back - x), std::fabs(x) * 6e-7L) << text;
        // Formatting the value that was read back must give the same text, so repeated round trips
        // do not drift.
        EXPECT_EQ(FormatNumber(back, opNone, false, Format), text);
    }
}

// Rounded to the digits that fit, the largest values would read as more than the largest
// extended value; there the mantissa is rounded down.
TEST_F(NumbersTest, FormatAtTheTopOfTheRangeReadsBack) {
    const long double max = std::numeric_limits<long double>::max();
    // The largest value is about 1.189731495E+4932. Rounded to the nearest 8 digits it would be
    // written 1.1897315E+4932, which lies above the range and would be refused when read. The
    // minus sign costs a digit, so there the text ends in 1.189731 and not 1.189732.
    const struct {
        long double Value;
        const char* Text;
    } cases[] = {
        {max, "1.1897314E+4932"},
        {std::nextafter(max, 0.0L), "1.1897314E+4932"},
        {1.18973149e4932L, "1.1897314E+4932"},
        {1.189731495e4932L, "1.1897314E+4932"}, // rounds up twice: 8 and 7 digits
        {1.18973145e4932L, "1.1897314E+4932"},
        {1.18973144e4932L, "1.1897314E+4932"}, // rounds down by itself
        {1.1897313e4932L, "1.1897313E+4932"},
        {1.18973e4932L, "1.18973E+4932"},
        {-max, "-1.189731E+4932"},
        {-std::nextafter(max, 0.0L), "-1.189731E+4932"},
        {-1.18973149e4932L, "-1.189731E+4932"},
    };
    for (TDisplayMode mode : kAllModes) {
        Format.Mode = mode;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Text);
            const std::string text = FormatNumber(c.Value, opNone, false, Format);
            EXPECT_EQ(text, c.Text);
            long double back = 0;
            EXPECT_EQ(ParseNumber(text, back, Format), 0);
            // Each expected text is at or below its value in size, so reading it back can land on
            // the value or nearer zero, but not beyond it.
            EXPECT_LE(std::fabs(back), std::fabs(c.Value));
        }
    }
    // Every neighbour of the largest value down to 1 part in 10^7 below it reads back too.
    Format.Mode = dmFloating;
    // Each step lowers the value by 5e-12 of the maximum, so 20000 steps cover the 1 part in 10^7.
    for (int step = 0; step < 20000; ++step) {
        const long double x = max * (1 - step * 5e-12L);
        for (long double v : {x, -x}) {
            const std::string text = FormatNumber(v, opAdd, true, Format);
            long double back = 0;
            // The first two characters are the "+ " prefix, which ParseNumber would refuse because
            // of the blank after the sign.
            ASSERT_EQ(ParseNumber(text.substr(2), back, Format), 0) << text;
            // Wider than the 6e-7 used for other huge values, because a mantissa rounded down can
            // be off by nearly a whole unit of its seventh digit instead of half a unit.
            EXPECT_LE(std::fabs(back - v), std::fabs(v) * 1e-6L) << text;
        }
    }
}

// ---------------------------------------------------------------------------------------
// DecimalDigits: the integer path against the library

TEST_F(NumbersTest, DecimalDigitsMatchTheLibraryConversion) {
    // 1000 + 2^-15 is 1000.000030517578125, which has 19 digits ending in 5. Its 18th digit is an
    // even 2, so it must stay; rounding halves up would make it 3. The other two ties are built
    // the same way.
    std::vector<long double> values = {0.1L, 941970.03L, 8480918169.8L, 1 / 3.0L,
                                       // Exact ties at the 18th digit go to even.
                                       1000 + std::ldexp(1.0L, -15), 100 + std::ldexp(1.0L, -16),
                                       -(10 + std::ldexp(1.0L, -17))};
    // The spacing of representable values changes at each power of two, so the neighbours on both
    // sides are tested as well.
    for (int e = -40; e <= 55; ++e) {
        const long double p = std::ldexp(1.0L, e);
        for (int u = -2; u <= 2; ++u)
            values.push_back(Step(p, u));
    }
    // Around a power of ten the digits go from nines to 1 followed by zeros and the exponent moves
    // by one, which is where a wrong estimate of the exponent would show.
    for (int e = -12; e <= 16; ++e) {
        const long double p = std::pow(10.0L, e);
        for (int u = -3; u <= 3; ++u)
            values.push_back(Step(p, u));
    }
    std::mt19937_64 rng(3);
    for (int i = 0; i < 300000; ++i) {
        // Setting the top bit gives a normalised 64-bit significand, which long double holds
        // exactly. With the scaling below, the value lies between 2^e and 2^(e+1), for e from -40
        // to 55.
        const std::uint64_t significand = rng() | (1ULL << 63);
        const int e = static_cast<int>(rng() % 96) - 40;
        const long double x = std::ldexp(static_cast<long double>(significand), e - 63);
        values.push_back(i % 2 ? -x : x);
    }
    int mismatches = 0;
    for (long double x : values) {
        const TDecimalDigits fast = DecimalDigits(x);
        const TDecimalDigits text = DecimalDigitsText(x);
        // Digits, exponent and sign must all agree. Digits is compared and printed with an
        // explicit length of 18, so no terminating zero is relied on.
        if ((std::memcmp(fast.Digits, text.Digits, 18) != 0 || fast.Exponent != text.Exponent ||
             fast.Negative != text.Negative) &&
            ++mismatches <= 5)
            ADD_FAILURE() << Hex(x) << ": " << std::string(fast.Digits, 18) << "e" << fast.Exponent
                          << " against " << std::string(text.Digits, 18) << "e" << text.Exponent;
    }
    EXPECT_EQ(mismatches, 0);
}

// ---------------------------------------------------------------------------------------
// RoundToMode

struct TRoundCase {
    TDisplayMode Mode;
    long double Value;
    long double Rounded;
};

TEST_F(NumbersTest, RoundToModeRoundsHalfAwayFromZero) {
    // The value is first rendered with 12 decimals and then rounded. 2.6749999999999999 renders as
    // 2.675000000000 and so gives 2.68, while 2.674999999999 is already exact at 12 decimals,
    // stays below the half and gives 2.67.
    const TRoundCase cases[] = {
        {dmTwoPlaces, 2.675L, 2.68L},
        {dmTwoPlaces, -2.675L, -2.68L},
        {dmCurrency, 2.675L, 2.68L},
        {dmTwoPlaces, 2.6749L, 2.67L},
        {dmTwoPlaces, 2.6799999999999999L, 2.68L},
        // Within half a unit of the 12th decimal below a half, the rendering carries.
        {dmTwoPlaces, 2.6749999999999999L, 2.68L},
        {dmTwoPlaces, 2.674999999999L, 2.67L},
        {dmTwoPlaces, 0.004L, 0},
        {dmFourPlaces, 1.00005L, 1.0001L},
        {dmFourPlaces, -1.00004L, -1.0L},
        {dmSixPlaces, 0.0000005L, 0.000001L},
        {dmSixPlaces, 12345.1234565L, 12345.123457L},
        {dmTwoPlaces, 99999999999999.995L, 100000000000000},
        {dmTwoPlaces, 1e20L, 1e20L},
    };
    for (const auto& c : cases) {
        Format.Mode = c.Mode;
        // A bit comparison asks for exactly the long double that the decimal literal gives, not
        // just one close to it.
        EXPECT_TRUE(SameBits(RoundToMode(c.Value, Format.Mode), c.Rounded))
            << int(c.Mode) << " " << Hex(c.Value) << " gave "
            << Hex(RoundToMode(c.Value, Format.Mode));
        // The text version goes through the same table, so the reference used by the bulk
        // comparisons is itself checked against literal results.
        EXPECT_TRUE(SameBits(RoundToModeText(c.Value, Format.Mode), c.Rounded)) << Hex(c.Value);
    }
}

TEST_F(NumbersTest, RoundToModeLeavesFloatingAndNonFiniteValuesAlone) {
    // The format is still Floating here, where rounding must return the same bits. That includes
    // the sign of minus zero, which fixed modes drop, and the subnormal 1e-4940.
    for (long double x : {1 / 3.0L, -0.0L, 1e-4940L, 2.675L}) {
        EXPECT_TRUE(SameBits(RoundToMode(x, Format.Mode), x));
        EXPECT_TRUE(SameBits(RoundToModeText(x, Format.Mode), x));
    }
    Format.Mode = dmTwoPlaces;
    const long double inf = std::numeric_limits<long double>::infinity();
    EXPECT_EQ(RoundToMode(inf, Format.Mode), inf);
    EXPECT_EQ(RoundToMode(-inf, Format.Mode), -inf);
    // A NaN is unequal to itself, so it cannot be checked with EXPECT_EQ like the infinities.
    EXPECT_TRUE(
        std::isnan(RoundToMode(std::numeric_limits<long double>::quiet_NaN(), Format.Mode)));
    EXPECT_EQ(RoundToModeText(-inf, Format.Mode), -inf);
}

TEST_F(NumbersTest, RoundToModeKeepsTheSignOfTheRenderedText) {
    Format.Mode = dmTwoPlaces;
    // -0.001 renders as "-0.00", which reads back as minus zero; -0 itself counts as 0 or more.
    EXPECT_TRUE(std::signbit(RoundToMode(-0.001L, Format.Mode)));
    EXPECT_FALSE(std::signbit(RoundToMode(-0.0L, Format.Mode)));
    // Rounding may hand on a minus zero, and formatting is the step that hides it from the user.
    EXPECT_EQ(FormatNumber(RoundToMode(-0.001L, Format.Mode), opNone, false, Format), "0.00");
}

// Uses RoundToModeText as the definition and requires the fast version to match its bits, the sign
// of zero included. Reports up to five differences itself and returns the full count, which
// callers expect to be 0.
int CompareFastAndText(const std::vector<long double>& values, TDisplayMode mode) {
    int mismatches = 0;
    for (long double x : values) {
        const long double fast = RoundToMode(x, mode);
        const long double text = RoundToModeText(x, mode);
        if (!SameBits(fast, text) && ++mismatches <= 5)
            ADD_FAILURE() << "mode " << int(mode) << " " << Hex(x) << ": " << Hex(fast)
                          << " against " << Hex(text);
    }
    return mismatches;
}

TEST_F(NumbersTest, RoundToModeMatchesTheTextDefinitionOnBoundaries) {
    const long double max = std::numeric_limits<long double>::max();
    for (TDisplayMode mode : {dmCurrency, dmTwoPlaces, dmFourPlaces, dmSixPlaces}) {
        const int d = ModeDecimals(mode);
        // One unit of the last decimal the mode keeps, 0.01 for Two places; the points below are
        // built from it and its half.
        const long double unit = 1 / std::pow(10.0L, d);
        const long double half = unit / 2;
        std::vector<long double> points = {0, -0.0L, std::numeric_limits<long double>::denorm_min(),
                                           std::numeric_limits<long double>::min(), 1e-30L, half,
                                           2.675L, 2.6799999999999999L, 2.6749999999999999L, 1e13L,
                                           1e14L, std::ldexp(1.0L, 62), std::ldexp(1.0L, 63),
                                           std::ldexp(1.0L, 64),
                                           // Where n * 10^-d needs more than 64 bits.
                                           std::ldexp(1.0L, 64) * unit, 1e20L, 1e300L, max};
        // The last factor is scaled by 10^d so that, times the unit, it comes back to
        // 99999999999999, the largest integer of 14 digits.
        for (long double k : {0.0L, 1.0L, 2.0L, 267.0L, 12345.0L, 999999.0L, 123456789.0L,
                              98765432109.0L, 99999999999999.0L * std::pow(10.0L, d)}) {
            // With k = 267 in Two places, this line gives 2.675. The next gives 2.68 - 0.005 -
            // 0.0000000000005 = 2.6749999999995, halfway between two 12-decimal renderings, of
            // which the upper one carries to 2.675.
            points.push_back((k + 0.5L) * unit);                // on a half
            points.push_back((k + 1) * unit - 0.5e-12L - half); // where 12 decimals carry
        }
        std::vector<long double> values;
        for (long double p : points)
            for (int u = -6; u <= 6; ++u) {
                // Six neighbours on each side and both signs cover the last-bit errors in building
                // the points. Stepping up from the largest value adds infinity, on which both
                // versions must agree too.
                values.push_back(Step(p, u));
                values.push_back(-Step(p, u));
            }
        EXPECT_EQ(CompareFastAndText(values, mode), 0);
    }
}

// A million values, a third each of raw bits, short decimals and points near a half unit or
// a 12-decimal carry, each nudged by a few units in the last place.
std::vector<long double> RandomValues(TDisplayMode mode, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    const int d = ModeDecimals(mode);
    const long double unit = 1 / std::pow(10.0L, d);
    std::vector<long double> values;
    values.reserve(1000000);
    while (values.size() < 1000000) {
        long double x;
        // One value is added per pass, so the remainder takes the three kinds in turn.
        switch (values.size() % 3) {
        case 0: {
            const std::uint64_t significand = rng() | (1ULL << 63);
            // The scaled values run from 2^-30 to just under 2^70, which goes beyond the point
            // where the count of units still fits in 64 bits.
            x = std::ldexp(static_cast<long double>(significand),
                           static_cast<int>(rng() % 100) - 30 - 63);
            break;
        }
        case 1: {
            // At most 15 digits with 1 to 8 decimals, much like numbers a user would key.
            const long double n = static_cast<long double>(rng() % 1000000000000000ULL);
            x = n / std::pow(10.0L, 1 + static_cast<int>(rng() % 8));
            break;
        }
        default: {
            // The random shift spreads k over all bit lengths. Unshifted values would nearly all
            // be close to 2^64, leaving small numbers untested.
            const long double k = static_cast<long double>(rng() >> (rng() % 64));
            // The same two shapes as in the boundary test: exactly on a half, or just below it
            // where the 12-decimal rendering decides.
            x = rng() % 2 ? (k + 0.5L) * unit : (k + 1) * unit - 0.5e-12L - unit / 2;
            break;
        }
        }
        x = Step(x, static_cast<int>(rng() % 9) - 4);
        values.push_back(rng() % 2 ? -x : x);
    }
    return values;
}

class RoundToModeRandomTest : public NumbersTest,
                              public ::testing::WithParamInterface<TDisplayMode> {};

TEST_P(RoundToModeRandomTest, MatchesTheTextDefinition) {
    // Adding the mode to the seed gives each mode its own sequence of values.
    EXPECT_EQ(CompareFastAndText(RandomValues(GetParam(), 1234 + GetParam()), GetParam()), 0);
}

// Currency rounds as Two places does.
INSTANTIATE_TEST_SUITE_P(FixedModes, RoundToModeRandomTest,
                         ::testing::Values(dmTwoPlaces, dmFourPlaces, dmSixPlaces),
                         [](const auto& info) {
                             // Test names within a suite must differ. Currency also has 2
                             // decimals, so adding it to the list would produce a second
                             // "Decimals2".
                             return "Decimals" + std::to_string(ModeDecimals(info.param));
                         });

// ---------------------------------------------------------------------------------------
// CurrencyEntryText

TEST_F(NumbersTest, CurrencyEntryReadsKeyedDigitsAsCents) {
    Format.Mode = dmCurrency;
    for (char separator : {'.', ','}) {
        Format.DecimalSeparator = separator;
        const std::string sep(1, separator);
        std::string shown;
        const std::string expected[] = {"0" + sep + "01", "0" + sep + "12", "1" + sep + "23",
                                        "12" + sep + "34"};
        for (int i = 0; i < 4; ++i) {
            // The new digit is appended to the text already shown, and the whole is read again as
            // cents: "0.12" and 3 make "0.123", the digits 123, shown as 1.23.
            shown = CurrencyEntryText(shown + static_cast<char>('1' + i), Format);
            EXPECT_EQ(shown, expected[i]);
        }
        // Removing a character from 12.34 leaves "12.3", and reading its digits 123 as cents moves
        // the point back to give 1.23.
        shown.pop_back(); // backspace
        EXPECT_EQ(CurrencyEntryText(shown, Format), "1" + sep + "23");
    }
    Format.DecimalSeparator = '.';
    long double value = 7;
    // The separator's place in the input does not matter: 12.345 holds the digits 12345, which is
    // 123.45. The third argument is optional and receives the number.
    EXPECT_EQ(CurrencyEntryText("12.345", Format, &value), "123.45");
    EXPECT_EQ(value, 12345 / 100.0L);
    EXPECT_EQ(CurrencyEntryText("", Format, &value), "0.00");
    EXPECT_EQ(value, 0);
    // Text that is not a number shows as zero instead of keeping its leading digits.
    EXPECT_EQ(CurrencyEntryText("12x", Format, &value), "0.00");
    EXPECT_EQ(CurrencyEntryText("-5", Format, &value), "-0.05");
}

// ---------------------------------------------------------------------------------------
// The window toolkit sets the C locale from the environment; no conversion may follow it.

TEST_F(NumbersTest, TextsDoNotDependOnTheCLocale) {
    // Copied into a string because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* comma = nullptr;
    // A name that is not installed makes setlocale return null and leaves the locale unchanged, so
    // when all four fail the skip below has nothing to restore.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
        if (std::setlocale(LC_ALL, name)) {
            comma = name;
            break;
        }
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed";
    long double value = 0;
    const std::uint16_t error = ParseNumber("3.25", value, Format);
    // More than 19 significant digits send this text to the library reader, the path where a
    // locale could matter. The lambda is there because ParseNumber returns its number through a
    // reference.
    const long double longValue = [this] {
        long double v = 0;
        ParseNumber("0.1000000000000000000000001", v, Format);
        return v;
    }();
    Format.Mode = dmTwoPlaces;
    // The values chosen cover the exponent form, a small plain decimal and the rounding that goes
    // through text.
    const std::string text = FormatNumber(-123456789012345.0L, opNone, false, Format);
    const std::string small = FormatNumber(1e-11L, opNone, true, Format);
    const long double rounded = RoundToModeText(2.675L, Format.Mode);
    // Restored before the first check, so neither failure messages nor later tests run under the
    // comma locale. Conversions added to this test belong above this line.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(error, 0);
    EXPECT_EQ(value, 3.25L);
    EXPECT_EQ(longValue, 0.1000000000000000000000001L);
    EXPECT_EQ(text, "-1.23456789E+14");
    EXPECT_EQ(small, "0.00000000001");
    EXPECT_EQ(rounded, 2.68L);
}

} // namespace
