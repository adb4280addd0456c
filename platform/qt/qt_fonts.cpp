#include "platform/qt/qt_fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>

// The match is exact and case-sensitive; a name outside the table passes through unchanged, and
// Qt's font matching then finds the nearest face.
QString ResolveFace(const std::string& face) {
    if (face == "MS Sans Serif" || face == "System" || face.empty())
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    // Liberation faces have the metrics of the faces the settings name.
    if (face == "Arial" || face == "Helvetica") return QStringLiteral("Liberation Sans");
    if (face == "Times New Roman" || face == "Times") return QStringLiteral("Liberation Serif");
    if (face == "Courier New" || face == "Courier") return QStringLiteral("Liberation Mono");
    return QString::fromStdString(face);
}

QFont TemplateFont(const std::string& face, int points) {
    // Takes the whole desktop font, weight and style included, where ResolveFace would give its
    // family alone.
    QFont font = face == "MS Sans Serif" || face.empty()
                     ? QFontDatabase::systemFont(QFontDatabase::GeneralFont)
                     : QFont(ResolveFace(face));
    font.setPointSize(points > 0 ? points : 8);
    return font;
}

QFont FontFromSpec(const TFontSpec& spec, const QPaintDevice* device) {
    QFont font(ResolveFace(spec.Face));
    if (!device) font.setStyleHint(QFont::SansSerif);
    // A weight of 0 or less keeps the font's default; Qt accepts only 1 to 1000.
    if (spec.Weight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(spec.Weight, 1, 1000)));
    font.setItalic(spec.Italic);
    // Captures the font by reference, so each call measures the size set last.
    auto cellHeight = [&font, device] {
        return device ? QFontMetrics(font, device).height() : QFontMetrics(font).height();
    };
    if (spec.Height < 0) {
        // A character height without internal leading is Qt's pixel size (the em).
        font.setPixelSize(-spec.Height);
    } else if (spec.Height > 0) {
        // A cell height: scale the em by how much taller than it the face's lines are.
        font.setPixelSize(spec.Height);
        const int cell = cellHeight();
        if (cell > 0 && cell != spec.Height) {
            // With a height of 20 whose lines measure 23, the em becomes 20 * 20 / 23, about 17.
            font.setPixelSize(std::max(1, MulDiv(spec.Height, spec.Height, cell)));
            // Rounding on a device can still leave the cell too tall, so up to three pixels come
            // off.
            for (int i = 0; device && i < 3 && font.pixelSize() > 1 && cellHeight() > spec.Height;
                 ++i)
                font.setPixelSize(font.pixelSize() - 1);
        }
    }
    return font;
}

TDialogUnits DialogUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    TDialogUnits units;
    // Letters 364 pixels wide in all give 7; the floor of 1 keeps the units from collapsing to
    // zero.
    units.BaseWidth = std::max(1, MulDiv(letters, 1, 52));
    units.BaseHeight = std::max(1, metrics.height());
    return units;
}
