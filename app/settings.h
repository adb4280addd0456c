// The options kept between runs in TAPEWISE.INI, and the printer font stored with them.
#pragma once

#include "core/numbers.h"
#include "core/speech.h"
#include "core/tally_roll.h"
#include "platform/profile.h"
#include "platform/profile_table.h"
#include "platform/types.h"
#include "print/printer_font.h"
#include "roll/colors.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Carries the stored options between the file and the parts of the program that own the live
// values. Members are named after their keys; a default-constructed one holds the defaults,
// taken from where the live values start out, except the legends, whose defaults come from
// the string table. Texts are UTF-8; in the file, a text that is not UTF-8 is Windows-1252.
struct TSettings {
    // Colors
    TColor Display = TColorSet{}.DisplayColor;
    TColor Positive = TColorSet{}.PositiveColor;
    TColor Negative = TColorSet{}.NegativeColor;
    TColor Entries = TColorSet{}.EntriesColor;
    TColor ColorCount = TColorSet{}.CountColor; // key Count of Colors
    // Options
    bool OnTop = false;
    bool AutoSub = true;
    bool OptionCount = true; // key Count of Options: the entry-count paper mode
    bool SubTotals = false;
    TSayOptions Say;       // keys SayDigits, SayResults, SayOperators, SayMacros
    int Mode = dmFloating; // a TDisplayMode
    long double Tax = DefaultTaxRate[0];
    long double Tax2 = DefaultTaxRate[1];
    long double Tax3 = DefaultTaxRate[2];
    std::string TaxALegend; // at most 16 characters each
    std::string TaxBLegend;
    std::string TaxCLegend;
    // Of ours, after the others: the pixels the user made the window taller by.
    int ExtraHeight = 0;
    bool operator==(const TSettings&) const = default;
};

constexpr std::size_t LegendLength = 16;
// Taller than any screen; the window keeps to the one it is on.
constexpr int MaxExtraHeight = 32767;

// Section Font; absent keys give the defaults.
TPrinterFont LoadPrinterFont(const TProfileFile& profile);

// Sections Colors and Options; absent keys give the defaults, and legendDefaults[0..2] for the
// legends of tax keys a, b and c.
TSettings ReadSettings(const TProfileFile& profile,
                       const std::array<std::string_view, 3>& legendDefaults);

// The rows of the settings file, in the order of writing, bound to settings and font.
TProfileTable SettingsTable(TSettings& settings, TPrinterFont& font);

// Writes every key into profile in the order a fresh file shows them; the caller saves it. A
// text that reads the same as the one profile holds keeps the bytes it has there.
void WriteSettings(TProfileFile& profile, const TSettings& settings,
                   const TPrinterFont& printerFont);

// What a run read at its start and what it holds now.
struct TStoredOptions {
    TSettings Settings;
    TPrinterFont PrinterFont;
};

// Writes into profile the keys whose values now differs from what the run started with, and
// every key profile lacks, in the order of WriteSettings; the others keep what profile holds,
// which another copy of the program may have written meanwhile. A fresh file gets every key.
// chosen: the rows of SettingsTable (by index) the user set during the run, which are written
// even where the value is the one the run started with.
void WriteChangedSettings(TProfileFile& profile, const TStoredOptions& atStart,
                          const TStoredOptions& now, const std::vector<bool>& chosen = {});
// Marks in chosen (grown to the table's rows) the rows whose value differs between before and
// now.
void NoteChangedSettings(std::vector<bool>& chosen, const TStoredOptions& before,
                         const TStoredOptions& now);
