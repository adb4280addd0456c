#include "print/printer_font.h"

#include <gtest/gtest.h>

#include <climits>

// From a screen height to a printer cell height: 20 pixels at 96 dpi are 53 tenths of a
// millimetre, which come out as 74.
TEST(ScaleFontForPrinter, MakesTheScreenHeightACellHeightOnThePrinter) {
    struct TCase {
        int Height, Dpi, Scaled;
    } cases[] = {
        {-20, 96, 74},       {20, 96, 74}, // the settings keep the height without its sign
        {-20, 120, 58},      {-10, 96, 36},     {-1, 96, 4},
        {-1, 600, 1}, // rounds to nothing, but a font has a height
        {0, 96, 74},  // none set, or not a number in the settings: the default 20
        {-1000, 96, 3675},   {-5000, 96, 3675}, {INT_MAX, 96, 3675},
        {INT_MIN, 96, 3675}, {-20, 0, 74}, // a screen that reports no resolution counts as 96 dpi
    };
    for (const TCase& c : cases) {
        TPrinterFont font;
        font.lfHeight = c.Height;
        EXPECT_EQ(ScaleFontForPrinter(font, c.Dpi).lfHeight, c.Scaled)
            << c.Height << " at " << c.Dpi << " dpi";
    }
}

TEST(ScaleFontForPrinter, KeepsEverythingButTheHeight) {
    TPrinterFont font;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfUnderline = 1;
    font.lfPitchAndFamily = 49;
    font.lfFaceName = "Liberation Serif";
    TPrinterFont scaled = ScaleFontForPrinter(font, 96);
    EXPECT_EQ(scaled.lfHeight, 74);
    scaled.lfHeight = font.lfHeight;
    EXPECT_EQ(scaled, font);

    EXPECT_EQ(CreatePrinterFont(font, 96), (TFontSpec{"Liberation Serif", 74, 700, true}));
}
