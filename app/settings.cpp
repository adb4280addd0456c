#include "app/settings.h"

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

// A rate always uses ".", whatever the user's separator and the process locale; anything that
// is not a number as a whole (or is out of range) reads as 0.
long double ParseRate(std::string_view text) {
    text = SkipSpaces(text);
    if (!IsDecimalNumber(text)) return 0;
    if (text.front() == '+') text.remove_prefix(1);
    long double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

TColor ReadColor(const TProfileFile& profile, const char* key, TColor defaultValue) {
    return ParseColor(profile.ReadString("Colors", key, std::to_string(defaultValue), ValueLength));
}

bool ReadFlag(const TProfileFile& profile, const char* key, bool defaultValue) {
    return profile.ReadInteger("Options", key, defaultValue ? 1 : 0) == 1;
}

long double ReadRate(const TProfileFile& profile, const char* key, long double defaultValue) {
    return ParseRate(profile.ReadString("Options", key, RateText(defaultValue), ValueLength));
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

std::string ReadText(const TProfileFile& profile, const char* section, const char* key,
                     std::string_view defaultValue, std::size_t maxLength) {
    const std::string value =
        profile.ReadString(section, key, defaultValue, std::numeric_limits<std::size_t>::max());
    return CutFileText(value, maxLength).Text;
}

// A text that still reads as what the file holds is left in the file's own bytes, so that a
// Windows-1252 value the user did not change is not rewritten; a changed one goes in UTF-8.
void WriteText(TProfileFile& profile, const char* section, const char* key, std::string_view text,
               std::size_t maxLength) {
    const std::string_view cut = CutToCharacters(text, maxLength);
    const TFileText stored = CutFileText(
        profile.ReadString(section, key, cut, std::numeric_limits<std::size_t>::max()), maxLength);
    profile.WriteString(section, key, stored.Text == cut ? std::string_view(stored.Bytes) : cut);
}

const char* FlagText(bool flag) {
    return flag ? "1" : "0";
}

} // namespace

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

TPrinterFont LoadPrinterFont(const TProfileFile& profile) {
    const TPrinterFont defaults;
    TPrinterFont font;
    font.lfHeight = profile.ReadInteger("Font", "lfHeight", defaults.lfHeight);
    font.lfWeight = profile.ReadInteger("Font", "lfWeight", defaults.lfWeight);
    font.lfItalic =
        static_cast<std::uint8_t>(profile.ReadInteger("Font", "lfItalic", defaults.lfItalic));
    font.lfFaceName = ReadText(profile, "Font", "lfFaceName", defaults.lfFaceName, FaceNameLength);
    return font;
}

TSettings ReadSettings(const TProfileFile& profile,
                       const std::array<std::string_view, 3>& legendDefaults) {
    const TSettings defaults;
    TSettings settings;

    settings.Display = ReadColor(profile, "Display", defaults.Display);
    settings.Positive = ReadColor(profile, "Positive", defaults.Positive);
    settings.Negative = ReadColor(profile, "Negative", defaults.Negative);
    settings.Entries = ReadColor(profile, "Entries", defaults.Entries);
    settings.ColorCount = ReadColor(profile, "Count", defaults.ColorCount);

    // Only Mode is checked: an unknown mode would leave the display without a format.
    int mode = profile.ReadInteger("Options", "Mode", defaults.Mode);
    settings.Mode =
        mode >= dmCurrency && mode <= dmSixPlaces ? static_cast<TDisplayMode>(mode) : dmFloating;
    settings.OptionCount = ReadFlag(profile, "Count", defaults.OptionCount);
    settings.SubTotals = ReadFlag(profile, "SubTotals", defaults.SubTotals);
    settings.OnTop = ReadFlag(profile, "OnTop", defaults.OnTop);
    settings.AutoSub = ReadFlag(profile, "AutoSub", defaults.AutoSub);
    settings.SayDigits = ReadFlag(profile, "SayDigits", defaults.SayDigits);
    settings.SayResults = ReadFlag(profile, "SayResults", defaults.SayResults);
    settings.SayOperators = ReadFlag(profile, "SayOperators", defaults.SayOperators);
    settings.SayMacros = ReadFlag(profile, "SayMacros", defaults.SayMacros);

    settings.Tax = ReadRate(profile, "Tax", defaults.Tax);
    settings.Tax2 = ReadRate(profile, "Tax2", defaults.Tax2);
    settings.Tax3 = ReadRate(profile, "Tax3", defaults.Tax3);

    settings.TaxALegend =
        ReadText(profile, "Options", "TaxALegend", legendDefaults[0], LegendLength);
    settings.TaxBLegend =
        ReadText(profile, "Options", "TaxBLegend", legendDefaults[1], LegendLength);
    settings.TaxCLegend =
        ReadText(profile, "Options", "TaxCLegend", legendDefaults[2], LegendLength);
    return settings;
}

void WriteSettings(TProfileFile& profile, const TSettings& settings,
                   const TPrinterFont& printerFont) {
    profile.WriteString("Colors", "Display", std::to_string(settings.Display));
    profile.WriteString("Colors", "Positive", std::to_string(settings.Positive));
    profile.WriteString("Colors", "Negative", std::to_string(settings.Negative));
    profile.WriteString("Colors", "Entries", std::to_string(settings.Entries));
    profile.WriteString("Colors", "Count", std::to_string(settings.ColorCount));

    profile.WriteString("Options", "OnTop", FlagText(settings.OnTop));
    profile.WriteString("Options", "AutoSub", FlagText(settings.AutoSub));
    profile.WriteString("Options", "Count", FlagText(settings.OptionCount));
    profile.WriteString("Options", "SubTotals", FlagText(settings.SubTotals));
    profile.WriteString("Options", "SayDigits", FlagText(settings.SayDigits));
    profile.WriteString("Options", "SayResults", FlagText(settings.SayResults));
    profile.WriteString("Options", "SayOperators", FlagText(settings.SayOperators));
    profile.WriteString("Options", "SayMacros", FlagText(settings.SayMacros));
    profile.WriteString("Options", "Mode", std::to_string(static_cast<unsigned>(settings.Mode)));

    // The height is stored without its sign; printing uses only its size.
    profile.WriteString("Font", "lfHeight",
                        std::to_string(std::llabs(static_cast<long long>(printerFont.lfHeight))));
    profile.WriteString("Font", "lfWeight", std::to_string(printerFont.lfWeight));
    profile.WriteString("Font", "lfItalic", std::to_string(unsigned{printerFont.lfItalic}));
    WriteText(profile, "Font", "lfFaceName", printerFont.lfFaceName, FaceNameLength);

    profile.WriteString("Options", "Tax", RateText(settings.Tax));
    profile.WriteString("Options", "Tax2", RateText(settings.Tax2));
    profile.WriteString("Options", "Tax3", RateText(settings.Tax3));

    WriteText(profile, "Options", "TaxALegend", settings.TaxALegend, LegendLength);
    WriteText(profile, "Options", "TaxBLegend", settings.TaxBLegend, LegendLength);
    WriteText(profile, "Options", "TaxCLegend", settings.TaxCLegend, LegendLength);
}
