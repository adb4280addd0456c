// Fonts by the names the templates use, and dialog units measured in them.
#pragma once

#include "platform/mul_div.h"
#include "platform/window.h"

#include <QFont>
#include <QString>

#include <string>

// The installed face that stands in for a face name of the templates and settings.
QString ResolveFace(const std::string& face);
// The font of a window template ("MS Sans Serif" 8 means the desktop's sans font at 8 pt).
QFont TemplateFont(const std::string& face, int points);
class QPaintDevice;

// A font from a record whose negative height is a character height in pixels (without
// internal leading) and whose positive height is the height of the character cell (ascent +
// descent), both measured on the device: the screen when it is null, else a printer or a
// PDF page, where the rounded metrics are also kept from coming out above the cell asked for.
// Screen fonts fall back to a sans face when the face is missing.
QFont FontFromSpec(const TFontSpec& spec, const QPaintDevice* device = nullptr);

// Dialog units of a font: x = du * BaseWidth / 4, y = du * BaseHeight / 8.
struct TDialogUnits {
    int BaseWidth = 1;
    int BaseHeight = 1;
    int X(int du) const { return MulDiv(du, BaseWidth, 4); }
    int Y(int du) const { return MulDiv(du, BaseHeight, 8); }
};
// BaseWidth is the average width of the 52 letters A-Z a-z, BaseHeight the font's height.
TDialogUnits DialogUnitsOf(const QFont& font);
