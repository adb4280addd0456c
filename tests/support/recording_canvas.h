// A canvas that records every drawing call and measures text with fixed metrics, so tests
// can compute the rectangles they expect.
#pragma once

#include "platform/canvas.h"

#include <string>
#include <string_view>
#include <vector>

// Characters of a UTF-8 text (each counts one cell of the fixed metrics).
int CodePointCount(std::string_view text);
// "#rrggbb", red first.
std::string ColorText(TColor color);
// "left,top,right,bottom".
std::string RectText(const TRect& rect);

class TRecordingCanvas : public TCanvas {
public:
    static constexpr int CharWidth = 7;
    static constexpr int CharHeight = 13;

    struct TCall {
        enum TKind { ckFill, ckTextColor, ckBackColor, ckText, ckBitmap };
        TKind Kind = ckFill;
        TRect Rect;           // fill, text
        TColor Color = 0;     // fill, text colour, back colour
        std::string Text;     // text; the bitmap's name
        unsigned Format = 0;  // text
        TColor TextColor = 0; // text: the colours in force when it was drawn
        TColor BackColor = 0;
        int X = 0, Y = 0; // bitmap

        // "fill 0,0,157,13 #ffffff", "textcolor #ff0000", "backcolor #ffffff",
        // "text 2,0,150,13 right \"12.50\"", "bitmap PIN 3,0".
        std::string Describe() const;
    };

    std::vector<TCall> Calls;
    TColor CurrentTextColor = 0;
    TColor CurrentBackColor = Rgb(255, 255, 255);

    std::vector<std::string> Log() const;
    // Only the text drawing calls, in order.
    std::vector<TCall> Texts() const;

    void FillRect(const TRect& rect, TColor color) override;
    void SetTextColor(TColor color) override;
    void SetBackColor(TColor color) override;
    void DrawText(const TRect& rect, std::string_view text, unsigned format) override;
    TSize TextExtent(std::string_view text) override;
    void DrawBitmap(const std::string& name, int x, int y) override;
};
