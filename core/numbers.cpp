#include "core/numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Half of the last unit a fixed mode keeps.
long double HalfUnit(TDisplayMode mode) {
    switch (mode) {
    case dmCurrency:
    case dmTwoPlaces: return 0.005L;
    case dmFourPlaces: return 0.00005L;
    case dmSixPlaces: return 0.0000005L;
    default: return 0;
    }
}

const char* PrefixText(TTallyOp op) {
    switch (op) {
    case opAdd: return "+ ";
    case opSubtract: return "- ";
    case opMultiply: return "x ";
    case opDivide: return "/ ";
    default: return "";
    }
}

// Cuts or trims a rendering to the shape of a mode.
std::string Shape(const std::string& t, TDisplayMode mode) {
    std::size_t point = t.find('.');
    if (point == std::string::npos) return t;
    int decimals = ModeDecimals(mode);
    if (decimals < 0) {
        std::size_t end = t.size();
        while (end > point + 1 && t[end - 1] == '0') --end;
        if (end == point + 1) end = point;
        return t.substr(0, end);
    }
    if (t.size() - point - 1 < static_cast<std::size_t>(decimals)) return t;
    return t.substr(0, point + 1 + decimals);
}

// Fixed rendering of x with 14 decimals, from x rounded to 18 significant digits: the
// decimal digits of the binary value past the 18th are noise that must not turn
// 941970.03 into 941970.0299999...
std::string Render14(long double x) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 17);
    *r.ptr = 0;
    const char* p = buf;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    // Mantissa digits d0.d1...d17, exponent e: digit i has weight 10^(e - i).
    char digits[18];
    int n = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits[n++] = *p;
    int e = std::atoi(p + 1);
    // Fixed digits from weight 10^max(e,0) down to 10^-14.
    int top = e > 0 ? e : 0;
    int count = top + 15; // integer digits (top + 1) and 14 decimals
    std::string fixed(static_cast<std::size_t>(count), '0');
    for (int i = 0; i < n; ++i) {
        int weight = e - i;
        int pos = top - weight;
        if (pos >= 0 && pos < count) fixed[static_cast<std::size_t>(pos)] = digits[i];
    }
    // Round at the 14th decimal on the digit that follows it.
    int next = top + 15; // position of weight 10^-15
    int idx = e - (top - next);
    (void)idx;
    int digitIndex = e + 15; // digit i with weight 10^-15
    if (digitIndex >= 0 && digitIndex < n && digits[digitIndex] >= '5') {
        int pos = count - 1;
        while (pos >= 0) {
            if (fixed[static_cast<std::size_t>(pos)] == '9') {
                fixed[static_cast<std::size_t>(pos)] = '0';
                --pos;
            } else {
                ++fixed[static_cast<std::size_t>(pos)];
                break;
            }
        }
        if (pos < 0) fixed.insert(fixed.begin(), '1');
    }
    std::string out = negative ? "-" : "";
    out.append(fixed, 0, fixed.size() - 14);
    out += '.';
    out.append(fixed, fixed.size() - 14, 14);
    return out;
}

bool AllZero(const std::string& t) {
    for (char c : t)
        if (c != '0' && c != '.' && c != '-') return false;
    return true;
}

} // namespace

int ModeDecimals(TDisplayMode mode) {
    switch (mode) {
    case dmCurrency:
    case dmTwoPlaces: return 2;
    case dmFourPlaces: return 4;
    case dmSixPlaces: return 6;
    default: return -1;
    }
}

std::uint16_t ParseNumber(std::string_view text, long double& value) {
    if (text.empty()) return 1;
    std::string s(text);
    if (DecimalSeparator != '.') {
        std::size_t at = s.find(DecimalSeparator);
        if (at != std::string::npos) s[at] = '.';
    }
    const std::size_t n = s.size();
    std::size_t i = 0;
    auto fail = [&](std::size_t at) {
        value = 0;
        return static_cast<std::uint16_t>(at + 1);
    };
    while (i < n && s[i] == ' ') ++i;
    std::size_t start = i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    bool any = false;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, any = true;
    if (i < n && s[i] == '.') {
        any = true;
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
    }
    if (!any) return fail(i);
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        if (i >= n || s[i] < '0' || s[i] > '9') return fail(i);
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
    }
    if (i < n) return fail(i);
    // from_chars takes no "+" and no bare "." forms; hand it a tidy copy.
    std::string clean;
    std::size_t j = start;
    if (s[j] == '+') ++j;
    else if (s[j] == '-') clean += s[j++];
    if (s[j] == '.') clean += '0';
    for (; j < n; ++j) {
        clean += s[j];
        if (s[j] == '.' && (j + 1 == n || s[j + 1] < '0' || s[j + 1] > '9')) clean += '0';
    }
    long double v = 0;
    auto r = std::from_chars(clean.data(), clean.data() + clean.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v)) return fail(start);
    value = v;
    return 0;
}

std::string FormatNumber(long double x, TTallyOp prefix, bool fullPrecision) {
    if (prefix == opSqrt) return "Sqrt";
    TDisplayMode m = fullPrecision ? dmFloating : DisplayMode;
    if (m == dmCurrency && x > 0) x += 0.00049L;
    std::string t = Render14(x);
    if (t.size() > 15) t.resize(15);
    std::string a = Shape(t, m);
    if (fullPrecision) {
        std::string b = Shape(t, DisplayMode);
        if (b.size() > a.size()) a = b;
    }
    if (!a.empty() && a[0] == '-' && AllZero(a)) a.erase(0, 1);
    std::string out = PrefixText(prefix) + a;
    if (DecimalSeparator != '.') {
        std::size_t at = out.find('.');
        if (at != std::string::npos) out[at] = DecimalSeparator;
    }
    return out;
}

long double RoundToModeText(long double x) {
    if (DisplayMode == dmFloating) return x;
    long double half = HalfUnit(DisplayMode);
    long double sum = x >= 0 ? x + half : x - half;
    char buf[128];
    auto r = std::to_chars(buf, buf + sizeof buf - 1, sum, std::chars_format::fixed, 12);
    *r.ptr = 0;
    char* point = std::strchr(buf, '.');
    if (point) point[1 + ModeDecimals(DisplayMode)] = 0;
    long double v = 0;
    std::from_chars(buf, buf + std::strlen(buf), v);
    return v;
}

long double RoundToMode(long double x) { return RoundToModeText(x); }

std::string CurrencyEntryText(std::string_view keyed, long double* value) {
    std::string digits;
    for (char c : keyed)
        if (c != DecimalSeparator) digits += c;
    long double v = 0;
    if (ParseNumber(digits, v) != 0) v = 0;
    v /= 100;
    if (value) *value = v;
    return FormatNumber(v, opStart, false);
}
