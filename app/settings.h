// The options kept between runs in TAPEWISE.INI, and the printer font stored with them.
#pragma once

#include "core/numbers.h"
#include "platform/profile.h"
#include "platform/types.h"
#include "print/printer_font.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Carries the stored options between the file and the parts of the program that own the live
// values. Members are named after their keys; a default-constructed one holds the defaults,
// except the legends, whose defaults come from the string table.
struct TSettings {
    // Colors
    TColor Display = 255;
    TColor Positive = 0;
    TColor Negative = 255;
    TColor Entries = 16711680;
    TColor ColorCount = 8421504; // key Count of Colors
    // Options
    bool OnTop = false;
    bool AutoSub = true;
    bool OptionCount = true; // key Count of Options: the entry-count paper mode
    bool SubTotals = false;
    bool SayDigits = false;
    bool SayResults = false;
    bool SayOperators = false;
    bool SayMacros = false;
    TDisplayMode Mode = dmFloating;
    long double Tax = 17.5L;
    long double Tax2 = 10;
    long double Tax3 = 20;
    std::string TaxALegend; // at most 16 characters each
    std::string TaxBLegend;
    std::string TaxCLegend;
    bool operator==(const TSettings&) const = default;
};

constexpr std::size_t LegendLength = 16;

// Section Font; absent keys give the defaults.
TPrinterFont LoadPrinterFont(const TProfileFile& profile);

// Sections Colors and Options; absent keys give the defaults, and legendDefaults[0..2] for the
// legends of tax keys a, b and c.
TSettings ReadSettings(const TProfileFile& profile,
                       const std::array<std::string_view, 3>& legendDefaults);

// Writes every key into profile in the order a fresh file shows them; the caller saves it.
void WriteSettings(TProfileFile& profile, const TSettings& settings,
                   const TPrinterFont& printerFont);
