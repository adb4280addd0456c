// The settings file: any bytes as TAPEWISE.INI. The file reads back byte for byte as long as
// nothing is changed; the options read from it survive a save (a rate as the text it is written
// as, the printer font's height without its sign, a text without blanks at its end); and
// from the second save on, saving again changes nothing.
#include "app/settings.h"
#include "fuzz/fuzz_check.h"
#include "platform/profile.h"
#include "platform/strings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const std::string Path = "/nonexistent/TAPEWISE.INI"; // never saved

struct TRead {
    TSettings Settings;
    TPrinterFont Font;
};

TRead Read(const TProfileFile& profile) {
    static const std::string a = LoadString(strTaxLegendA), b = LoadString(strTaxLegendB),
                             c = LoadString(strTaxLegendC);
    return {ReadSettings(profile, {a, b, c}), LoadPrinterFont(profile)};
}

std::string Saved(TProfileFile& profile, const TRead& read) {
    WriteSettings(profile, read.Settings, read.Font);
    return profile.Text();
}

// A value cut to its length can end in a blank, which the file cannot hold at the end of a
// value: it reads back without it, as any value does.
void DropEndBlanks(std::string& text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
}

// What a save may change: a rate to the text it is written as, the height's sign, blanks at
// the end of a text.
bool SurvivesASave(const TRead& before, const TRead& after) {
    TSettings s = before.Settings;
    for (long double& rate : s.Tally.TaxRate)
        rate = ParseRate(RateText(rate));
    TPrinterFont font = before.Font;
    font.lfHeight = std::abs(font.lfHeight);
    for (std::string* text :
         {&s.Tally.TaxLegend[0], &s.Tally.TaxLegend[1], &s.Tally.TaxLegend[2], &font.lfFaceName})
        DropEndBlanks(*text);
    return s == after.Settings && font == after.Font;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TProfileFile profile(Path, text);
    FUZZ_CHECK(profile.Text() == text, "an unchanged file does not read back as it was");
    const TRead first = Read(profile);

    const std::string once = Saved(profile, first);
    TProfileFile reread(Path, once);
    const TRead second = Read(reread);
    FUZZ_CHECK(SurvivesASave(first, second), "an option changed by a save");

    // A text cut after a blank loses it on the second save (see above); from then on saving
    // again changes nothing.
    const std::string twice = Saved(reread, second);
    TProfileFile third(Path, twice);
    FUZZ_CHECK(Saved(third, Read(third)) == twice, "a third save changes the file");
    return 0;
}
