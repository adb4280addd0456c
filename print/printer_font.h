// The printer font: the description the user chose for the screen, and the font made from it
// for the printer.
#pragma once

#include "platform/mul_div.h"
#include "platform/profile_table.h"
#include "platform/window.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::size_t FaceNameLength = 31;

// A logical font description. The settings keep lfHeight, lfWeight, lfItalic and lfFaceName;
// the other fields stay zero.
struct TPrinterFont {
    int lfHeight = -20; // negative: the character height in screen pixels
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = 400;
    std::uint8_t lfItalic = 0; // non-zero: italic
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    std::string lfFaceName = "Courier New"; // at most FaceNameLength characters
    bool operator==(const TPrinterFont&) const = default;
};

// The same description with its height made a cell height in printer units (1/300 inch on
// the printers this program drives): |height| screen pixels at screenPixelsPerInch, taken
// through tenths of a millimetre. A height of 0 (none set, or unreadable in the settings)
// means the default 20 pixels; any other is held to 1..1000 pixels.
// Section Font of the settings: the printer font's part of the settings table.
TProfileTable PrinterFontRows(TPrinterFont& font);

TPrinterFont ScaleFontForPrinter(const TPrinterFont& font, int screenPixelsPerInch);

// The font printing uses: the scaled description as the font the device selects.
TFontSpec CreatePrinterFont(const TPrinterFont& font, int screenPixelsPerInch);
