// Drawing surface handed to owner-drawn lines (screen and printer alike).
#pragma once

#include "platform/types.h"

#include <string>
#include <string_view>

enum TTextFormat : unsigned {
    tfLeft = 0,
    tfRight = 1u << 0,
    tfCenter = 1u << 1,
    tfMultiLine = 1u << 2, // break at "\n"; otherwise one line
    // Too wide for the rectangle: drawn whole at the largest smaller size that fits, on the
    // baseline of the full size.
    tfShrinkToFit = 1u << 3,
};

class TCanvas {
public:
    virtual ~TCanvas() = default;
    virtual void FillRect(const TRect& rect, TColor color) = 0;
    virtual void SetTextColor(TColor color) = 0;
    // Text is drawn on an opaque background of this colour.
    virtual void SetBackColor(TColor color) = 0;
    // Draws top-aligned and clipped to rect.
    virtual void DrawText(const TRect& rect, std::string_view text, unsigned format) = 0;
    virtual TSize TextExtent(std::string_view text) = 0;
    // Copies a named bitmap resource unchanged with its top left at (x, y).
    virtual void DrawBitmap(const std::string& name, int x, int y) = 0;
};
