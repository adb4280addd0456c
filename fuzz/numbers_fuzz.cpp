// Number texts: ParseNumber on any text under either decimal separator, and what FormatNumber
// and RoundToMode make of every number it accepts and of every 80-bit pattern a file can hold.
#include "core/numbers.h"
#include "core/options.h"
#include "files/extended.h"
#include "fuzz/fuzz_check.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool SameBits(long double a, long double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

bool SameDigits(const TDecimalDigits& a, const TDecimalDigits& b) {
    return a.Negative == b.Negative && a.Exponent == b.Exponent &&
           std::memcmp(a.Digits, b.Digits, sizeof a.Digits) == 0;
}

// The format every check of one input reads and writes in.
TNumberFormat Format;

// A rendering that reads as zero but carries a sign ("-0", "-0.00").
bool IsMinusZero(std::string_view text) {
    return !text.empty() && text.front() == '-' &&
           text.find_first_not_of(std::string("-0") + Format.DecimalSeparator) ==
               std::string_view::npos;
}

constexpr TTallyOp Prefixes[] = {opNone,   opAdd,    opSubtract, opMultiply,
                                 opDivide, opEquals, opTotal};
constexpr TDisplayMode Modes[] = {dmCurrency, dmFloating, dmTwoPlaces, dmFourPlaces, dmSixPlaces};

// Whatever the mode: at most 15 characters behind the operator's prefix, never a minus zero,
// and a finite value's text reads back as a number whose text is the same again.
void CheckText(long double x, TTallyOp prefix, bool fullPrecision) {
    const std::string text = FormatNumber(x, prefix, fullPrecision, Format);
    std::string_view number = text;
    if (prefix == opAdd || prefix == opSubtract || prefix == opMultiply || prefix == opDivide) {
        FUZZ_CHECK(number.size() >= 2 && number[1] == ' ', "the prefix is missing");
        number.remove_prefix(2);
    }
    FUZZ_CHECK(!number.empty() && number.size() <= 15, "a number text of more than 15 characters");
    FUZZ_CHECK(!IsMinusZero(number), "a number shown as minus zero");
    if (!std::isfinite(x)) return;
    long double back = 0;
    FUZZ_CHECK(ParseNumber(number, back, Format) == 0, "a number text that does not read back");
    FUZZ_CHECK(FormatNumber(back, opNone, fullPrecision, Format) == number,
               "a number text that reads back as another text");
}

void CheckNumber(long double x) {
    if (std::isfinite(x))
        FUZZ_CHECK(SameDigits(DecimalDigits(x), DecimalDigitsText(x)),
                   "the decimal digits differ from the library's");
    const TDisplayMode keep = Format.Mode;
    for (TDisplayMode mode : Modes) {
        Format.Mode = mode;
        const long double rounded = RoundToMode(x, Format.Mode);
        FUZZ_CHECK(SameBits(rounded, RoundToModeText(x, Format.Mode)),
                   "RoundToMode differs from its text definition");
        // Zero's sign aside (-0 rounds to +0, as its text "0.00" reads), and where the mode's
        // unit is well above the last bit: from 2^43 on, half a millionth is more than half a
        // unit of the last place, so each rounding to six places may add one.
        if (!std::isnan(rounded) && std::fabs(rounded) < 1e12L)
            FUZZ_CHECK(RoundToMode(rounded, Format.Mode) == rounded,
                       "rounding a rounded value changes it");
        CheckText(x, opNone, false);
        CheckText(rounded, opNone, false);
        CheckText(x, opNone, true);
    }
    Format.Mode = keep;
    for (TTallyOp prefix : Prefixes)
        CheckText(x, prefix, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (char separator : {'.', ','}) {
        Format.DecimalSeparator = separator;
        constexpr long double Untouched = 12345.25L;
        long double value = Untouched;
        const std::uint16_t refused = ParseNumber(text, value, Format);
        if (text.empty()) {
            FUZZ_CHECK(refused == 1 && value == Untouched, "the empty text is not refused at 1");
        } else if (refused == 0) {
            FUZZ_CHECK(std::isfinite(value), "a text read as a number that is not finite");
            CheckNumber(value);
        } else {
            FUZZ_CHECK(value == 0 && !std::signbit(value), "a refused text leaves a value");
            FUZZ_CHECK(refused <= std::min<std::size_t>(size + 1, 65535),
                       "a refused position past the end of the text");
        }
        // The first ten bytes as a number a file holds: infinities, NaNs, denormals, the
        // pseudo-denormals and unnormals the decoder maps.
        if (size >= sizeof(TExtendedBytes)) {
            TExtendedBytes stored{};
            std::memcpy(stored.data(), data, stored.size());
            CheckNumber(DecodeExtended(stored));
        }
    }
    Format.DecimalSeparator = '.';
    return 0;
}
