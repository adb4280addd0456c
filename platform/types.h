// Plain value types shared by every platform interface.
#pragma once

#include <cstdint>

// 0x00BBGGRR: red in the low byte, as stored in the settings file.
using TColor = std::uint32_t;
constexpr TColor Rgb(unsigned r, unsigned g, unsigned b) {
    return r | (g << 8) | (b << 16);
}
constexpr unsigned RedOf(TColor c) {
    return c & 0xff;
}
constexpr unsigned GreenOf(TColor c) {
    return (c >> 8) & 0xff;
}
constexpr unsigned BlueOf(TColor c) {
    return (c >> 16) & 0xff;
}

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

struct TSize {
    int Width = 0, Height = 0;
    bool operator==(const TSize&) const = default;
};
