#include "platform/profile_table.h"

#include "platform/ansi_text.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace {

// Colour and rate values are read as texts of this length before conversion.
constexpr std::size_t ValueLength = 30;

std::string_view SkipSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return s;
}

// A whole unsigned decimal integer, else 0.
TColor ParseColor(std::string_view text) {
    text = SkipSpaces(text);
    TColor value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether s is a decimal number as a whole: sign, digits with an optional "." and fraction
// (digits on at least one side of it), optional exponent. from_chars alone would also take
// "inf" and "nan".
bool IsDecimalNumber(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i)
        ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && IsDigit(s[i]); ++i)
            ++digits;
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i)
            ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == s.size();
}

// A text as the file holds it, and as the program shows it.
struct TFileText {
    std::string Bytes;
    std::string Text; // UTF-8
};

// The first maxLength characters of a value: UTF-8 when the value is UTF-8, else
// Windows-1252, one character a byte, as files from the old platform hold them.
TFileText CutFileText(std::string_view value, std::size_t maxLength) {
    if (IsUtf8(value)) {
        std::string cut(CutToCharacters(value, maxLength));
        return {cut, cut};
    }
    std::string cut(value.substr(0, maxLength));
    return {cut, AnsiToUtf8(cut)};
}

constexpr std::size_t Whole = std::numeric_limits<std::size_t>::max();

template <typename T> T& Target(const TProfileRow& row) {
    return *std::get<T*>(row.Value);
}

// Integers are bound to an int or to a byte.
int IntegerOf(const TProfileRow& row) {
    if (auto* byte = std::get_if<std::uint8_t*>(&row.Value)) return **byte;
    return Target<int>(row);
}
void SetInteger(const TProfileRow& row, int value) {
    if (auto* byte = std::get_if<std::uint8_t*>(&row.Value))
        **byte = static_cast<std::uint8_t>(value);
    else
        Target<int>(row) = value;
}

void ReadRow(const TProfileFile& profile, const TProfileRow& row) {
    switch (row.Kind) {
    case TProfileKind::pkColour: {
        TColor& colour = Target<TColor>(row);
        colour = ParseColor(
            profile.ReadString(row.Section, row.Key, std::to_string(colour), ValueLength));
        return;
    }
    case TProfileKind::pkFlag: {
        bool& flag = Target<bool>(row);
        flag = profile.ReadInteger(row.Section, row.Key, flag ? 1 : 0) == 1;
        return;
    }
    case TProfileKind::pkInteger: {
        const int defaultValue = IntegerOf(row);
        const int value = profile.ReadInteger(row.Section, row.Key, defaultValue);
        SetInteger(row, value > row.MaxValue ? defaultValue : value);
        return;
    }
    case TProfileKind::pkRate: {
        long double& rate = Target<long double>(row);
        rate = ParseRate(profile.ReadString(row.Section, row.Key, RateText(rate), ValueLength));
        // A rate whose text is longer than a value read could not come back from the next
        // save as itself (each save would read a shorter one): it is no rate, and reads as 0.
        if (RateText(rate).size() > ValueLength) rate = 0;
        return;
    }
    case TProfileKind::pkText: {
        std::string& text = Target<std::string>(row);
        text =
            CutFileText(profile.ReadString(row.Section, row.Key, text, Whole), row.MaxLength).Text;
        return;
    }
    }
}

// The value of a row as it would be written, told apart by what it reads as.
std::string RowText(const TProfileRow& row) {
    switch (row.Kind) {
    case TProfileKind::pkColour:
        return std::to_string(Target<TColor>(row));
    case TProfileKind::pkFlag:
        return Target<bool>(row) ? "1" : "0";
    case TProfileKind::pkInteger: {
        long long value = IntegerOf(row);
        if (row.WriteMagnitude) value = std::llabs(value);
        return std::to_string(value);
    }
    case TProfileKind::pkRate:
        return RateText(Target<long double>(row));
    case TProfileKind::pkText:
        return std::string(CutToCharacters(Target<std::string>(row), row.MaxLength));
    }
    return {};
}

void WriteRow(TProfileFile& profile, const TProfileRow& row) {
    switch (row.Kind) {
    case TProfileKind::pkColour:
    case TProfileKind::pkFlag:
    case TProfileKind::pkInteger:
    case TProfileKind::pkRate:
        profile.WriteString(row.Section, row.Key, RowText(row));
        return;
    case TProfileKind::pkText: {
        const std::string_view cut = CutToCharacters(Target<std::string>(row), row.MaxLength);
        const TFileText stored =
            CutFileText(profile.ReadString(row.Section, row.Key, cut, Whole), row.MaxLength);
        // The bytes kept must read back as the same text on their own: Windows-1252 bytes
        // that were told apart from UTF-8 only by what followed the cut would not.
        const bool keepBytes = stored.Text == cut && CutFileText(stored.Bytes, Whole).Text == cut;
        profile.WriteString(row.Section, row.Key, keepBytes ? std::string_view(stored.Bytes) : cut);
        return;
    }
    }
}

} // namespace

long double ParseRate(std::string_view text) {
    text = SkipSpaces(text);
    if (!IsDecimalNumber(text)) return 0;
    if (text.front() == '+') text.remove_prefix(1);
    long double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

std::string RateText(long double rate) {
    // Room for the widest long double in fixed notation.
    char buffer[5000];
    std::string_view text = "0.00";
    for (int decimals = 2; decimals <= MaxRateDecimals; ++decimals) {
        auto [end, error] =
            std::to_chars(buffer, buffer + sizeof buffer, rate, std::chars_format::fixed, decimals);
        if (error != std::errc()) return "0.00";
        text = std::string_view(buffer, static_cast<std::size_t>(end - buffer));
        if (ParseRate(text) == rate) break;
    }
    return std::string(text);
}

void ReadProfileRows(const TProfileFile& profile, const TProfileTable& rows) {
    for (const TProfileRow& row : rows)
        ReadRow(profile, row);
}

void WriteProfileRows(TProfileFile& profile, const TProfileTable& rows) {
    for (const TProfileRow& row : rows)
        WriteRow(profile, row);
}

void WriteChangedProfileRows(TProfileFile& profile, const TProfileTable& rows,
                             const TProfileTable& before, const std::vector<bool>& chosen) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TProfileRow& row = rows[i];
        const bool changed = i >= before.size() || (i < chosen.size() && chosen[i]) ||
                             RowText(row) != RowText(before[i]);
        if (changed || !profile.HasKey(row.Section, row.Key)) WriteRow(profile, row);
    }
}

std::vector<bool> DifferingRows(const TProfileTable& a, const TProfileTable& b) {
    std::vector<bool> differ(a.size(), true);
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        differ[i] = RowText(a[i]) != RowText(b[i]);
    return differ;
}
