/*
 * Ties each stored setting to a section and key of the profile, and reads, writes and compares
 * settings through that one table. SettingsTable holds pointers into the objects it is given, so
 * reading through it changes them, and they must outlive it. The writing and comparing functions
 * take const values and therefore bind the table to local copies. Row numbers carry meaning too:
 * chosen marks rows by index, so the order of the rows must not vary during a run.
 */
#include "app/settings.h"

#include "sound/sound_commands.h"

#include <cstdint>
#include <type_traits>

namespace {

using K = TProfileKind;

void Append(TProfileTable& table, TProfileTable rows) {
    table.insert(table.end(), rows.begin(), rows.end());
}

// A one-byte enumeration is stored as its number; any object may be read and written as bytes.
template <typename E> std::uint8_t* NumberOf(E& value) {
    // The row for Mode takes a pointer to a single byte, so an enumeration of another size is
    // refused at compile time.
    static_assert(std::is_enum_v<E> && std::is_same_v<std::underlying_type_t<E>, std::uint8_t>);
    return reinterpret_cast<std::uint8_t*>(&value);
}

} // namespace

TProfileTable SettingsTable(TSettings& s, TPrinterFont& font) {
    TTallyOptions& tally = s.Tally;
    TProfileTable table = {
        {"Colors", "Display", K::pkColour, &s.Colors.DisplayColor},
        {"Colors", "Positive", K::pkColour, &s.Colors.PositiveColor},
        {"Colors", "Negative", K::pkColour, &s.Colors.NegativeColor},
        {"Colors", "Entries", K::pkColour, &s.Colors.EntriesColor},
        {"Colors", "Count", K::pkColour, &s.Colors.CountColor},
        {"Options", "OnTop", K::pkFlag, &s.Window.OnTop},
        {"Options", "AutoSub", K::pkFlag, &tally.AutoSubtotal},
        {"Options", "Count", K::pkFlag, &s.Paper.DisplayEntryCount},
        {"Options", "SubTotals", K::pkFlag, &s.Paper.AllSubTotals},
    };
    Append(table, SpeechRows(s.Say));
    // Only Mode is checked: an unknown mode would leave the display without a format.
    table.push_back({"Options", "Mode", K::pkInteger, NumberOf(tally.DisplayMode), 0, dmSixPlaces});
    Append(table, PrinterFontRows(font));
    Append(table,
           {
               {"Options", "Tax", K::pkRate, &tally.TaxRate[0]},
               {"Options", "Tax2", K::pkRate, &tally.TaxRate[1]},
               {"Options", "Tax3", K::pkRate, &tally.TaxRate[2]},
               {"Options", "TaxALegend", K::pkText, &tally.TaxLegend[0], LegendLength},
               {"Options", "TaxBLegend", K::pkText, &tally.TaxLegend[1], LegendLength},
               {"Options", "TaxCLegend", K::pkText, &tally.TaxLegend[2], LegendLength},
               {"Options", "ExtraHeight", K::pkInteger, &s.Window.ExtraHeight, 0, MaxExtraHeight},
           });
    return table;
}

TPrinterFont LoadPrinterFont(const TProfileFile& profile) {
    TPrinterFont font;
    ReadProfileRows(profile, PrinterFontRows(font));
    return font;
}

void ReadSettingsInto(const TProfileFile& profile, TSettings& settings) {
    TPrinterFont font; // read on its own by LoadPrinterFont
    TProfileTable table = SettingsTable(settings, font);
    // The font rows point at the local font, which is dropped on return, so they are removed
    // before reading. The string_view makes this a comparison of text.
    std::erase_if(table,
                  [](const TProfileRow& row) { return row.Section == std::string_view("Font"); });
    ReadProfileRows(profile, table);
}

TSettings ReadSettings(const TProfileFile& profile,
                       const std::array<std::string_view, 3>& legendDefaults) {
    TSettings settings;
    // Set before the read, because a key the file lacks leaves its field as it is. Set afterwards,
    // they would overwrite the user's own legends.
    for (std::size_t i = 0; i < legendDefaults.size(); ++i)
        settings.Tally.TaxLegend[i] = legendDefaults[i];
    ReadSettingsInto(profile, settings);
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
    // Both tables come from SettingsTable, so one index means the same key in both and in chosen.
    WriteChangedProfileRows(profile, SettingsTable(after.Settings, after.PrinterFont),
                            SettingsTable(before.Settings, before.PrinterFont), chosen);
}

void NoteChangedSettings(std::vector<bool>& chosen, const TStoredOptions& before,
                         const TStoredOptions& now) {
    TStoredOptions a = before, b = now;
    const std::vector<bool> differ = DifferingRows(SettingsTable(a.Settings, a.PrinterFont),
                                                   SettingsTable(b.Settings, b.PrinterFont));
    // Marks are added and never cleared here, so they build up over calls: an option noted when
    // turned on and again when turned off stays marked, though it ends where it began.
    if (chosen.size() < differ.size()) chosen.resize(differ.size(), false);
    for (std::size_t i = 0; i < differ.size(); ++i)
        if (differ[i]) chosen[i] = true;
}
