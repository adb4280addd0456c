// The 10-byte extended number of the files: a 64-bit significand with its integer bit in
// bytes 0 to 7, then a 15-bit biased exponent and the sign in bytes 8 and 9, little-endian.
#pragma once

#include <array>
#include <cstdint>

using TExtendedBytes = std::array<std::uint8_t, 10>;

// The bytes of x, made from its parts so that they are the same on any machine. A NaN is
// written as the quiet NaN of its sign.
TExtendedBytes EncodeExtended(long double x);

// The number the bytes hold. A pseudo-denormal (exponent 0 with the integer bit set) reads as
// its value; encodings that are no number at all (an exponent without its integer bit, a
// pseudo-infinity) read as NaN, like the NaNs, so that one test for a finite value refuses
// them all.
long double DecodeExtended(const TExtendedBytes& bytes);
