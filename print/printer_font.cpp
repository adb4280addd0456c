#include "print/printer_font.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

TPrinterFont ScaleFontForPrinter(const TPrinterFont& font, int screenPixelsPerInch) {
    constexpr std::int64_t DefaultHeight = 20;
    constexpr std::int64_t MaxHeight = 1000;
    // INT_MIN has no positive int: take the size in 64 bits.
    std::int64_t pixels = std::llabs(std::int64_t{font.lfHeight});
    if (pixels == 0) pixels = DefaultHeight;
    pixels = std::min(pixels, MaxHeight);
    const int dpi = screenPixelsPerInch > 0 ? screenPixelsPerInch : 96;

    TPrinterFont scaled = font;
    const int tenthsOfMillimetre = MulDiv(static_cast<int>(pixels), 254, dpi);
    // A height of 0 would ask the device for its default size: the smallest is 1.
    scaled.lfHeight = std::max(1, MulDiv(tenthsOfMillimetre, 100, 72));
    return scaled;
}

TFontSpec CreatePrinterFont(const TPrinterFont& font, int screenPixelsPerInch) {
    const TPrinterFont scaled = ScaleFontForPrinter(font, screenPixelsPerInch);
    return TFontSpec{scaled.lfFaceName, scaled.lfHeight, scaled.lfWeight, scaled.lfItalic != 0};
}

TProfileTable PrinterFontRows(TPrinterFont& font) {
    using K = TProfileKind;
    return {
        // The height is stored without its sign; printing uses only its size.
        {"Font", "lfHeight", K::pkInteger, &font.lfHeight, 0, INT_MAX, true},
        {"Font", "lfWeight", K::pkInteger, &font.lfWeight},
        {"Font", "lfItalic", K::pkInteger, &font.lfItalic},
        {"Font", "lfFaceName", K::pkText, &font.lfFaceName, FaceNameLength},
    };
}
