#include "core/numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

// Every conversion below is either our own integer code or std::to_chars/from_chars: the
// window toolkit sets the C locale from the environment, and printf/strtold would then
// expect "," as the point.

namespace {

static_assert(std::numeric_limits<long double>::digits == 64,
              "numbers are 80-bit extended reals with a 64-bit significand");
static_assert(std::endian::native == std::endian::little, "the significand is read from memory");

__extension__ typedef unsigned __int128 TUint128;

constexpr std::uint64_t kPow10[] = {1ULL,
                                    10ULL,
                                    100ULL,
                                    1000ULL,
                                    10000ULL,
                                    100000ULL,
                                    1000000ULL,
                                    10000000ULL,
                                    100000000ULL,
                                    1000000000ULL,
                                    10000000000ULL,
                                    100000000000ULL,
                                    1000000000000ULL,
                                    10000000000000ULL,
                                    100000000000000ULL,
                                    1000000000000000ULL,
                                    10000000000000000ULL,
                                    100000000000000000ULL,
                                    1000000000000000000ULL,
                                    10000000000000000000ULL};

// 5^27 is the last power of five below 2^63, so significand * 5^s fits in 128 bits.
constexpr int kMaxPow5 = 27;
constexpr std::array<std::uint64_t, kMaxPow5 + 1> kPow5 = [] {
    std::array<std::uint64_t, kMaxPow5 + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= kMaxPow5; ++i)
        p[i] = p[i - 1] * 5;
    return p;
}();

// 10^0 to 10^27 are exact in long double (5^27 < 2^64), so one multiplication or division
// by them rounds correctly.
constexpr int kMaxExactPow10 = 27;
constexpr std::array<long double, kMaxExactPow10 + 1> kPow10L = [] {
    std::array<long double, kMaxExactPow10 + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= kMaxExactPow10; ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();

// The 80-bit layout: 64-bit significand with explicit integer bit, then sign and 15-bit
// biased exponent.
struct TBits {
    std::uint64_t Significand;
    int BiasedExponent;
    bool Negative;
};

// Reading them costs a trip through memory (x87 to integer registers), a good part of the
// time of RoundToMode; there is no cheaper way to reach the significand.
TBits Bits(long double x) {
    const auto* raw = reinterpret_cast<const unsigned char*>(&x);
    TBits b{};
    std::memcpy(&b.Significand, raw, 8);
    std::uint16_t se = 0;
    std::memcpy(&se, raw + 8, 2);
    b.BiasedExponent = se & 0x7fff;
    b.Negative = (se & 0x8000) != 0;
    return b;
}

constexpr int kExponentBias = 16383;

// Half of the last unit a fixed mode keeps.
long double HalfUnit(TDisplayMode mode) {
    switch (mode) {
    case dmCurrency:
    case dmTwoPlaces:
        return 0.005L;
    case dmFourPlaces:
        return 0.00005L;
    case dmSixPlaces:
        return 0.0000005L;
    default:
        return 0;
    }
}

const char* PrefixText(TTallyOp op) {
    switch (op) {
    case opAdd:
        return "+ ";
    case opSubtract:
        return "- ";
    case opMultiply:
        return "x ";
    case opDivide:
        return "/ ";
    default:
        return "";
    }
}

// Cuts or trims a rendering to the shape of a mode.
std::string_view Shape(std::string_view t, TDisplayMode mode) {
    const std::size_t point = t.find('.');
    if (point == std::string_view::npos) return t;
    const int decimals = ModeDecimals(mode);
    if (decimals < 0) {
        std::size_t end = t.size();
        while (end > point + 1 && t[end - 1] == '0')
            --end;
        if (end == point + 1) end = point;
        return t.substr(0, end);
    }
    if (t.size() - point - 1 < static_cast<std::size_t>(decimals)) return t;
    return t.substr(0, point + 1 + decimals);
}

void WriteDigits(std::uint64_t v, char* digits, int count) {
    for (int i = count - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
}

// Room for a fixed rendering of any |x| < 1e15 with 14 decimals: sign, carry digit, 16
// integer digits, point, 14 decimals.
constexpr std::size_t kFixedSize = 40;

// Fixed rendering with 14 decimals (rounded half up at the 14th) of x rounded to 18
// significant digits. Only for |x| < 1e15; gives the length written to out.
std::size_t Render14(long double x, char* out) {
    const TDecimalDigits d = DecimalDigits(x);
    const int e = d.Exponent;
    const int top = e > 0 ? e : 0;
    // fixed[0] is a spare for a carry, then the digits of weight 10^top down to 10^-14.
    char fixed[kFixedSize];
    const int count = top + 16;
    std::memset(fixed, '0', static_cast<std::size_t>(count));
    for (int i = 0; i < 18; ++i) {
        const int weight = e - i;
        if (weight < -14) break;
        fixed[1 + top - weight] = d.Digits[i];
    }
    const int next = e + 15; // the digit of weight 10^-15
    if (next >= 0 && next < 18 && d.Digits[next] >= '5') {
        int pos = count - 1;
        while (fixed[pos] == '9')
            fixed[pos--] = '0';
        ++fixed[pos];
    }
    const int first = fixed[0] == '0' ? 1 : 0;
    std::size_t n = 0;
    if (d.Negative) out[n++] = '-';
    const int integerEnd = count - 14;
    for (int i = first; i < integerEnd; ++i)
        out[n++] = fixed[i];
    out[n++] = '.';
    std::memcpy(out + n, fixed + integerEnd, 14);
    return n + 14;
}

// One unit less in the last mantissa digit of a to_chars scientific text. Only called when
// that digit was rounded up, so the borrow never reaches the first digit.
void LowerLastDigit(char* text, char* exponentMark) {
    for (char* p = exponentMark - 1; p >= text; --p) {
        if (*p == '.') continue;
        if (*p > '0') {
            --*p;
            return;
        }
        *p = '9';
    }
}

// For values whose integer digits would not survive the 15-character cut: a correctly
// rounded mantissa with as many digits as fit, in a form ParseNumber reads back.
std::string Scientific(long double x) {
    const bool negative = std::signbit(x);
    for (int precision = negative ? 8 : 9; precision >= 0; --precision) {
        char buf[64];
        const auto r =
            std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, precision);
        // Near the largest value the rounded mantissa can lie above it and would not read
        // back: there the mantissa is cut instead (rounded down).
        long double back = 0;
        if (std::from_chars(buf, r.ptr, back).ec == std::errc::result_out_of_range)
            LowerLastDigit(buf + (negative ? 1 : 0), std::find(buf, r.ptr, 'e'));
        const std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
        const std::size_t e = s.find('e');
        std::string_view mantissa = s.substr(0, e);
        if (mantissa.find('.') != std::string_view::npos) {
            while (mantissa.back() == '0')
                mantissa.remove_suffix(1);
            if (mantissa.back() == '.') mantissa.remove_suffix(1);
        }
        std::string_view exponent = s.substr(e + 2); // past "e+" or "e-"
        while (exponent.size() > 1 && exponent.front() == '0')
            exponent.remove_prefix(1);
        std::string out(mantissa);
        out += 'E';
        out += s[e + 1];
        out += exponent;
        if (out.size() <= 15) return out;
    }
    return negative ? "-Inf" : "Inf"; // not reached for finite x
}

} // namespace

int ModeDecimals(TDisplayMode mode) {
    switch (mode) {
    case dmCurrency:
    case dmTwoPlaces:
        return 2;
    case dmFourPlaces:
        return 4;
    case dmSixPlaces:
        return 6;
    default:
        return -1;
    }
}

TDecimalDigits DecimalDigitsText(long double x) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 17);
    TDecimalDigits d;
    const char* p = buf;
    if (*p == '-') {
        d.Negative = true;
        ++p;
    }
    int n = 0;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.') d.Digits[n++] = *p;
    ++p; // 'e'
    const bool negativeExponent = *p++ == '-';
    std::from_chars(p, r.ptr, d.Exponent);
    if (negativeExponent) d.Exponent = -d.Exponent;
    return d;
}

TDecimalDigits DecimalDigits(long double x) {
    const TBits b = Bits(x);
    const int e2 = b.BiasedExponent - kExponentBias; // 2^e2 <= |x| < 2^(e2+1)
    if (b.BiasedExponent == 0 || e2 < -34 || e2 >= 50) return DecimalDigitsText(x);
    // |x| = Significand / 2^k. The decimal exponent of |x| is est or est + 1 (78913 / 2^18
    // is log10(2) to seven places, ample for this range).
    const int k = 63 - e2;
    const int est = (e2 * 78913) >> 18;
    constexpr std::uint64_t kLow = 100000000000000000ULL; // 10^17
    constexpr std::uint64_t kHigh = kLow * 10;
    int s = 17 - est; // scale so that |x| * 10^s has 18 integer digits
    if (s > kMaxPow5) return DecimalDigitsText(x);
    // |x| * 10^s = Significand * 5^s / 2^(k - s).
    TUint128 product = static_cast<TUint128>(b.Significand) * kPow5[s];
    int shift = k - s;
    TUint128 q = product >> shift;
    if (q >= kHigh) {
        --s;
        product = static_cast<TUint128>(b.Significand) * kPow5[s];
        ++shift;
        q = product >> shift;
    }
    const TUint128 rest = product & ((static_cast<TUint128>(1) << shift) - 1);
    const TUint128 half = static_cast<TUint128>(1) << (shift - 1);
    auto y = static_cast<std::uint64_t>(q);
    if (rest > half || (rest == half && (y & 1))) ++y;
    if (y == kHigh) {
        y = kLow;
        --s;
    }
    TDecimalDigits d;
    d.Negative = b.Negative;
    d.Exponent = 17 - s;
    WriteDigits(y, d.Digits, 18);
    return d;
}

std::uint16_t ParseNumber(std::string_view text, long double& value, TNumberFormat format) {
    if (text.empty()) return 1;
    // The first user's separator stands for the point; no copy of the text is needed.
    const std::size_t separatorAt = format.DecimalSeparator != '.'
                                        ? text.find(format.DecimalSeparator)
                                        : std::string_view::npos;
    auto at = [&](std::size_t i) { return i == separatorAt ? '.' : text[i]; };
    auto isDigit = [&](std::size_t i) { return at(i) >= '0' && at(i) <= '9'; };
    auto fail = [&](std::size_t i) {
        value = 0;
        // A position past 65535 must not wrap round to 0, which would mean success.
        return static_cast<std::uint16_t>(std::min<std::size_t>(i + 1, 65535));
    };

    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && at(i) == ' ')
        ++i;
    const std::size_t start = i;
    bool negative = false;
    if (i < n && (at(i) == '+' || at(i) == '-')) negative = at(i++) == '-';

    // Up to 19 significant digits gather in an integer; more send the text to the library.
    std::uint64_t significand = 0;
    int significant = 0;
    bool exact = true;
    long long scale = 0; // value = significand * 10^(scale + exponent)
    bool any = false;
    const std::size_t digitsStart = i;
    auto take = [&](int digit, bool fraction) {
        if (significant < 19) {
            if (significand != 0 || digit != 0) {
                significand = significand * 10 + static_cast<std::uint64_t>(digit);
                ++significant;
            }
            if (fraction) --scale;
        } else {
            if (digit != 0) exact = false;
            if (!fraction) ++scale;
        }
    };
    for (; i < n && isDigit(i); ++i) {
        any = true;
        take(at(i) - '0', false);
    }
    if (i < n && at(i) == '.') {
        any = true;
        for (++i; i < n && isDigit(i); ++i)
            take(at(i) - '0', true);
    }
    if (!any) return fail(i);
    const std::size_t digitsEnd = i;

    long long exponent = 0;
    if (i < n && (at(i) == 'e' || at(i) == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (at(i) == '+' || at(i) == '-')) negativeExponent = at(i++) == '-';
        if (i >= n || !isDigit(i)) return fail(i);
        // Saturates far beyond any range; no text is long enough to bring it back.
        for (; i < n && isDigit(i); ++i)
            if (exponent < 1000000000000LL) exponent = exponent * 10 + (at(i) - '0');
        if (negativeExponent) exponent = -exponent;
    }
    if (i < n) return fail(i);

    long double v = 0;
    const long long e10 = scale + exponent;
    if (significand == 0 && exact) {
        v = 0;
    } else if (exact && e10 >= -kMaxExactPow10 && e10 <= kMaxExactPow10) {
        // Both operands exact, so the one rounding of the operation is the correct one.
        const auto m = static_cast<long double>(significand);
        v = e10 >= 0 ? m * kPow10L[e10] : m / kPow10L[-e10];
    } else {
        std::string clean;
        clean.reserve(digitsEnd - digitsStart + 24);
        long long fractionDigits = 0;
        bool inFraction = false;
        for (std::size_t j = digitsStart; j < digitsEnd; ++j) {
            if (at(j) == '.') {
                inFraction = true;
                continue;
            }
            clean += at(j);
            if (inFraction) ++fractionDigits;
        }
        clean += 'e';
        clean += std::to_string(exponent - fractionDigits);
        const auto r = std::from_chars(clean.data(), clean.data() + clean.size(), v);
        // Beyond the largest extended value, or so small that it would read as zero.
        if (r.ec != std::errc() || !std::isfinite(v)) return fail(start);
    }
    value = negative ? -v : v;
    return 0;
}

std::string FormatNumber(long double x, TTallyOp prefix, bool fullPrecision, TNumberFormat format) {
    if (prefix == opSqrt) return "Sqrt";
    std::string out = PrefixText(prefix);
    if (std::isnan(x)) return out + "NaN";
    if (std::isinf(x)) return out + (x < 0 ? "-Inf" : "Inf");

    const TDisplayMode m = fullPrecision ? dmFloating : format.Mode;
    if (m == dmCurrency && x > 0) x += 0.00049L;
    char fixed[kFixedSize];
    std::size_t length = 0;
    if (std::fabs(x) < 1e15L) length = Render14(x, fixed);
    const std::string_view whole(fixed, length);
    const std::size_t point = whole.find('.');
    if (length == 0 || point > 15) {
        // Integer digits beyond the 15-character cut.
        out += Scientific(x);
    } else {
        const std::string_view t = whole.substr(0, 15);
        std::string_view a = Shape(t, m);
        if (fullPrecision) {
            const std::string_view b = Shape(t, format.Mode);
            if (b.size() > a.size()) a = b;
        }
        // A value too small to show is shown as zero, not as "-0.00".
        if (a.front() == '-' && a.find_first_not_of("-0.") == std::string_view::npos)
            a.remove_prefix(1);
        out += a;
    }
    if (format.DecimalSeparator != '.') {
        const std::size_t at = out.find('.');
        if (at != std::string::npos) out[at] = format.DecimalSeparator;
    }
    return out;
}

long double RoundToModeText(long double x, TDisplayMode mode) {
    if (mode == dmFloating || !std::isfinite(x)) return x;
    const long double half = HalfUnit(mode);
    const long double sum = x >= 0 ? x + half : x - half;
    // The largest extended value has 4933 integer digits.
    char buf[5000];
    const auto r = std::to_chars(buf, buf + sizeof buf, sum, std::chars_format::fixed, 12);
    const std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t point = s.find('.');
    const std::size_t end = point + 1 + static_cast<std::size_t>(ModeDecimals(mode));
    long double v = 0;
    std::from_chars(buf, buf + end, v);
    return v;
}

namespace {

// n / 10^decimals correctly rounded, for n of 2^64 and more (up to 2^84).
long double DivideByPow10(TUint128 n, int decimals) {
    constexpr int kShift = 40; // n << 40 stays below 2^124 and the quotient keeps 85+ bits
    const TUint128 numerator = n << kShift;
    const TUint128 q = numerator / kPow10[decimals];
    const bool sticky = numerator % kPow10[decimals] != 0;
    const auto high = static_cast<std::uint64_t>(q >> 64);
    const int bits = 128 - std::countl_zero(high);
    int drop = bits - 64;
    auto significand = static_cast<std::uint64_t>(q >> drop);
    const TUint128 rest = q & ((static_cast<TUint128>(1) << drop) - 1);
    const TUint128 half = static_cast<TUint128>(1) << (drop - 1);
    if (rest > half || (rest == half && (sticky || (significand & 1)))) {
        if (++significand == 0) {
            significand = 1ULL << 63;
            ++drop;
        }
    }
    return std::ldexp(static_cast<long double>(significand), drop - kShift);
}

} // namespace

// The text definition computed exactly on the binary significand. With s the sum from the
// same long double addition, the 12-decimal rendering round(s * 10^12) cut to d decimals is
// floor(s * 10^d), one more when the rendering carries into the next unit, that is when
// frac(s * 10^d) * 10^(12-d) >= 10^(12-d) - 1/2 (a tie there renders upward under both
// half-even and half-up, 10^(12-d) being even). Reading "n.dd" back is n / 10^d correctly
// rounded, which one division of two exact long doubles gives.
long double RoundToMode(long double x, TDisplayMode mode) {
    if (mode == dmFloating || !std::isfinite(x)) return x;
    const long double half = HalfUnit(mode);
    const long double sum = x >= 0 ? x + half : x - half;
    const TBits b = Bits(sum);
    // |sum| = Significand / 2^k; |sum| >= half unit > 2^-22 keeps k <= 85.
    const int k = kExponentBias + 63 - b.BiasedExponent;
    if (k <= 0) return sum; // an integer renders and reads back as itself
    const int decimals = ModeDecimals(mode);
    const TUint128 product = static_cast<TUint128>(b.Significand) * kPow10[decimals];
    TUint128 n = product >> k;
    const TUint128 fraction = product & ((static_cast<TUint128>(1) << k) - 1);
    const TUint128 unit = kPow10[12 - decimals]; // one unit of the mode in 10^-12
    if (fraction * (2 * unit) >= (2 * unit - 1) << k) ++n;
    long double v;
    if (n >> 64 == 0)
        v = static_cast<long double>(static_cast<std::uint64_t>(n)) / kPow10L[decimals];
    else
        v = DivideByPow10(n, decimals);
    return b.Negative ? -v : v;
}

std::string CurrencyEntryText(std::string_view keyed, TNumberFormat format, long double* value) {
    std::string digits;
    for (char c : keyed)
        if (c != format.DecimalSeparator) digits += c;
    long double v = 0;
    if (ParseNumber(digits, v, format) != 0) v = 0;
    v /= 100;
    if (value) *value = v;
    std::string text = FormatNumber(v, opStart, false, format);
    // FormatNumber never shows "-0.00", but a keyed minus must outlive digits that read as
    // zero ("-0.05" then backspace, or "0", sign, "0"): the next digit is still negative.
    const std::size_t first = keyed.find_first_not_of(' ');
    if (first != std::string_view::npos && keyed[first] == '-' && text.front() != '-')
        text.insert(0, 1, '-');
    return text;
}
