#include "app/settings.h"

#include "sound/sound_commands.h"

namespace {

using K = TProfileKind;

void Append(TProfileTable& table, TProfileTable rows) {
    table.insert(table.end(), rows.begin(), rows.end());
}

} // namespace

TProfileTable SettingsTable(TSettings& s, TPrinterFont& font) {
    TProfileTable table = {
        {"Colors", "Display", K::pkColour, &s.Display},
        {"Colors", "Positive", K::pkColour, &s.Positive},
        {"Colors", "Negative", K::pkColour, &s.Negative},
        {"Colors", "Entries", K::pkColour, &s.Entries},
        {"Colors", "Count", K::pkColour, &s.ColorCount},
        {"Options", "OnTop", K::pkFlag, &s.OnTop},
        {"Options", "AutoSub", K::pkFlag, &s.AutoSub},
        {"Options", "Count", K::pkFlag, &s.OptionCount},
        {"Options", "SubTotals", K::pkFlag, &s.SubTotals},
    };
    Append(table, SpeechRows(s.Say));
    // Only Mode is checked: an unknown mode would leave the display without a format.
    table.push_back({"Options", "Mode", K::pkInteger, &s.Mode, 0, dmSixPlaces});
    Append(table, PrinterFontRows(font));
    Append(table, {
                      {"Options", "Tax", K::pkRate, &s.Tax},
                      {"Options", "Tax2", K::pkRate, &s.Tax2},
                      {"Options", "Tax3", K::pkRate, &s.Tax3},
                      {"Options", "TaxALegend", K::pkText, &s.TaxALegend, LegendLength},
                      {"Options", "TaxBLegend", K::pkText, &s.TaxBLegend, LegendLength},
                      {"Options", "TaxCLegend", K::pkText, &s.TaxCLegend, LegendLength},
                      {"Options", "ExtraHeight", K::pkInteger, &s.ExtraHeight, 0, MaxExtraHeight},
                  });
    return table;
}

TPrinterFont LoadPrinterFont(const TProfileFile& profile) {
    TPrinterFont font;
    ReadProfileRows(profile, PrinterFontRows(font));
    return font;
}

TSettings ReadSettings(const TProfileFile& profile,
                       const std::array<std::string_view, 3>& legendDefaults) {
    TSettings settings;
    settings.TaxALegend = legendDefaults[0];
    settings.TaxBLegend = legendDefaults[1];
    settings.TaxCLegend = legendDefaults[2];
    TPrinterFont font; // read on its own by LoadPrinterFont
    TProfileTable table = SettingsTable(settings, font);
    std::erase_if(table,
                  [](const TProfileRow& row) { return row.Section == std::string_view("Font"); });
    ReadProfileRows(profile, table);
    return settings;
}

void WriteSettings(TProfileFile& profile, const TSettings& settings,
                   const TPrinterFont& printerFont) {
    // The table binds variables; writing only reads them.
    TSettings s = settings;
    TPrinterFont font = printerFont;
    WriteProfileRows(profile, SettingsTable(s, font));
}

void WriteChangedSettings(TProfileFile& profile, const TStoredOptions& atStart,
                          const TStoredOptions& now, const std::vector<bool>& chosen) {
    TStoredOptions before = atStart, after = now;
    WriteChangedProfileRows(profile, SettingsTable(after.Settings, after.PrinterFont),
                            SettingsTable(before.Settings, before.PrinterFont), chosen);
}

void NoteChangedSettings(std::vector<bool>& chosen, const TStoredOptions& before,
                         const TStoredOptions& now) {
    TStoredOptions a = before, b = now;
    const std::vector<bool> differ = DifferingRows(SettingsTable(a.Settings, a.PrinterFont),
                                                   SettingsTable(b.Settings, b.PrinterFont));
    if (chosen.size() < differ.size()) chosen.resize(differ.size(), false);
    for (std::size_t i = 0; i < differ.size(); ++i)
        if (differ[i]) chosen[i] = true;
}
