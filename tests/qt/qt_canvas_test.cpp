// Drawing on a QPainter through TCanvas: alignment, clipping, opaque text cells.
#include "platform/qt/qt_canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Columns compares pixels by exact value, so an antialiased pixel that mixes text and cell colours
// counts as neither White nor Green.
const QColor White(255, 255, 255);
const QColor Green(0, 128, 0);

// Each test draws through Canvas, calls Finish, then reads pixels back from Image.
class CanvasTest : public testing::Test {
protected:
    CanvasTest() : Image(200, 60, QImage::Format_RGB32) {
        // A new QImage holds undefined pixels, so the white must be laid down before anything is
        // drawn.
        Image.fill(White);
        Painter.begin(&Image);
        Painter.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    }
    ~CanvasTest() override {
        if (Painter.isActive()) Painter.end();
    }
    void Finish() { Painter.end(); }

    // Columns holding a pixel of this colour, within rows top..bottom.
    std::pair<int, int> Columns(const QColor& colour, int top = 0, int bottom = 59) const {
        // A result of {-1, -1} means no pixel matched. Columns run left to right, so first is set
        // once and last is overwritten by each later match.
        int first = -1, last = -1;
        for (int x = 0; x < Image.width(); ++x)
            for (int y = top; y <= bottom; ++y)
                if (Image.pixelColor(x, y) == colour) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }

    QImage Image;
    QPainter Painter;
    // Canvas is built while Painter is still inactive; the constructor body begins the painting
    // afterwards.
    TQtCanvas Canvas{Painter, Rgb(0, 0, 0), Rgb(255, 255, 255)};
};

TEST_F(CanvasTest, TextCellsAreFilledOnlyBehindTheText) {
    const TSize extent = Canvas.TextExtent("12.50");
    EXPECT_EQ(extent.Width, QFontMetrics(Painter.font()).horizontalAdvance("12.50"));
    EXPECT_EQ(extent.Height, QFontMetrics(Painter.font()).height());
    Canvas.SetBackColor(Rgb(0, 128, 0));
    // The right edge is exclusive: a cell aligned to 190 has its last filled column at 189.
    Canvas.DrawText({10, 5, 190, 55}, "12.50", tfRight);
    Canvas.DrawText({10, 5, 190, 55}, "(3)", tfLeft);
    Finish();
    // The right-aligned cell ends at the right edge, the left one starts at the left edge,
    // and nothing between them is filled.
    const auto [first, last] = Columns(Green);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(last, 189);
    // Columns gives only the outermost green columns of both cells together, so the gap between
    // them needs a pixel of its own.
    EXPECT_EQ(Image.pixelColor(100, 10), White);
    EXPECT_EQ(Image.pixelColor(189, 5), Green); // top-aligned
    EXPECT_EQ(Image.pixelColor(189, 5 + extent.Height), White);
}

TEST_F(CanvasTest, TextIsClippedToItsRectangle) {
    Canvas.SetTextColor(Rgb(0, 0, 0));
    Canvas.SetBackColor(Rgb(0, 128, 0));
    // The rectangle is 4 rows high and 20 columns wide, so the text is cut both ways: green may
    // show in columns 20 to 39 and rows 10 to 13.
    Canvas.DrawText({20, 10, 40, 14}, "a long text that does not fit", tfLeft);
    Finish();
    const auto [first, last] = Columns(Green);
    EXPECT_EQ(first, 20);
    EXPECT_EQ(last, 39);
    EXPECT_EQ(Image.pixelColor(25, 9), White);
    EXPECT_EQ(Image.pixelColor(25, 14), White);
}

TEST_F(CanvasTest, MultiLineTextBreaksAtLineFeeds) {
    const int line = Canvas.TextExtent("X").Height;
    Canvas.SetBackColor(Rgb(0, 128, 0));
    // "\r\n" must count as one break. Taken as two, it would put "second" at row 2 * line, where
    // the last check expects no green.
    Canvas.DrawText({0, 0, 200, 60}, "first\r\nsecond", tfLeft | tfMultiLine);
    Canvas.FillRect({0, 0, 200, line}, Rgb(255, 255, 255));
    Finish();
    // The second line sits one line lower; with the first painted over, it alone is left.
    EXPECT_EQ(Columns(Green, line, 2 * line - 1).first, 0);
    EXPECT_EQ(Columns(Green, 2 * line, 59).first, -1);
}

TEST_F(CanvasTest, SingleLineTextKeepsToOneLine) {
    const int line = Canvas.TextExtent("X").Height;
    Canvas.SetBackColor(Rgb(0, 128, 0));
    Canvas.DrawText({0, 0, 200, 60}, "first\nsecond", tfLeft);
    Finish();
    EXPECT_EQ(Columns(Green, line, 59).first, -1);
}

TEST_F(CanvasTest, FillRectAndAMissingBitmap) {
    Canvas.FillRect({5, 5, 15, 15}, Rgb(0, 128, 0));
    Canvas.DrawBitmap("NO_SUCH_PICTURE", 0, 0); // draws nothing, fails nothing
    Finish();
    EXPECT_EQ(Image.pixelColor(5, 5), Green);
    EXPECT_EQ(Image.pixelColor(14, 14), Green);
    // Both far edges are exclusive: a rectangle from 5 to 15 fills pixels 5 to 14.
    EXPECT_EQ(Image.pixelColor(15, 15), White);
    EXPECT_EQ(Image.pixelColor(0, 0), White);
    EXPECT_TRUE(TQtCanvas::Bitmap("NO_SUCH_PICTURE").isNull());
}

} // namespace
