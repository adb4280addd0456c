#include "files/extended.h"

#include <cmath>
#include <limits>

namespace {

constexpr int ExponentBias = 16383;
constexpr unsigned MaxExponent = 0x7FFF;
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;
// A denormal's significand counts units of 2^-16445: the smallest normal exponent, 1 - bias,
// less the 63 fraction bits.
constexpr int DenormalScale = ExponentBias - 1 + 63;

TExtendedBytes Pack(bool negative, unsigned exponent, std::uint64_t significand) {
    TExtendedBytes bytes{};
    for (int i = 0; i < 8; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(significand >> (8 * i));
    const unsigned top = (negative ? 0x8000u : 0u) | exponent;
    bytes[8] = static_cast<std::uint8_t>(top & 0xFF);
    bytes[9] = static_cast<std::uint8_t>(top >> 8);
    return bytes;
}

} // namespace

TExtendedBytes EncodeExtended(long double x) {
    const bool negative = std::signbit(x);
    if (std::isnan(x)) return Pack(negative, MaxExponent, IntegerBit | (IntegerBit >> 1));
    if (std::isinf(x)) return Pack(negative, MaxExponent, IntegerBit);
    const long double magnitude = std::fabs(x);
    if (magnitude == 0) return Pack(negative, 0, 0);

    int exponent = 0;
    const long double fraction = std::frexp(magnitude, &exponent); // in [0.5, 1)
    const int biased = exponent - 1 + ExponentBias;
    if (biased <= 0) {
        // Denormal: the significand is the value in units of 2^-16445, an exact integer.
        const long double units = std::ldexp(magnitude, DenormalScale);
        return Pack(negative, 0, static_cast<std::uint64_t>(units));
    }
    // Scaling by 2^64 is exact and gives an integer of 64 bits with its top bit set.
    const long double units = fraction * 18446744073709551616.0L;
    return Pack(negative, static_cast<unsigned>(biased), static_cast<std::uint64_t>(units));
}

long double DecodeExtended(const TExtendedBytes& bytes) {
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i)
        significand = (significand << 8) | bytes[static_cast<std::size_t>(i)];
    const unsigned top = bytes[8] | (static_cast<unsigned>(bytes[9]) << 8);
    const bool negative = top & 0x8000u;
    const unsigned exponent = top & MaxExponent;
    const bool integerBit = significand & IntegerBit;

    long double magnitude = 0;
    if (exponent == MaxExponent) {
        const bool infinity = integerBit && (significand & ~IntegerBit) == 0;
        magnitude = infinity ? std::numeric_limits<long double>::infinity()
                             : std::numeric_limits<long double>::quiet_NaN();
    } else if (exponent == 0) {
        // Denormals, zero and pseudo-denormals alike: the significand in units of 2^-16445.
        magnitude = std::ldexp(static_cast<long double>(significand), -DenormalScale);
    } else if (!integerBit) {
        magnitude = std::numeric_limits<long double>::quiet_NaN(); // an unnormal
    } else {
        magnitude = std::ldexp(static_cast<long double>(significand),
                               static_cast<int>(exponent) - ExponentBias - 63);
    }
    return negative ? -magnitude : magnitude;
}
