// The options kept between runs in TAPEWISE.INI, and the printer font stored with them.
#pragma once

#include "core/numbers.h"
#include "core/options.h"
#include "core/speech.h"
#include "platform/profile.h"
#include "platform/profile_table.h"
#include "platform/types.h"
#include "print/printer_font.h"
#include "roll/colors.h"
#include "roll/roll_options.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The main window's own options: kept on top of other windows, and the pixels the user made it
// taller by.
struct TWindowOptions {
    bool OnTop = false;
    int ExtraHeight = 0;
    bool operator==(const TWindowOptions&) const = default;
};

// The option structs of the parts of the program that own them, as one value: what the settings
// file is read into and written from. SettingsTable binds each key to its owner's field, whose
// initial value is the key's default, so a setting is a field of its owner and a row of the
// table, and the main window moves the structs in and out whole. A default-constructed one
// holds the defaults, except the legends, whose defaults come from the string table; fields no
// key names (the fixed backgrounds, the decimal separator, the measured line height ...) are
// carried along and neither read nor written. Texts are UTF-8; in the file, a text that is not
// UTF-8 is Windows-1252.
struct TSettings {
    TColorSet Colors;
    TWindowOptions Window;
    // Its legends as the file holds them: a default one in English (see the main window).
    TTallyOptions Tally;
    TRollOptions Paper;
    TSayOptions Say;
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
// The same into settings, whose values are the defaults of the keys the file lacks.
void ReadSettingsInto(const TProfileFile& profile, TSettings& settings);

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
