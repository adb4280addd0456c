// Windows-1252 and UTF-8: every byte both ways, malformed UTF-8, what the code page lacks.
#include "platform/ansi_text.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

namespace {

std::string Byte(int b) {
    return std::string(1, static_cast<char>(b));
}

// The row 0x80 to 0x9F, where the code page differs from Latin-1; the five holes stay C1
// controls.
const char* const HighRow[32] = {
    "\u20AC",   "\xC2\x81", "\u201A", "\u0192", "\u201E", "\u2026",   "\u2020", "\u2021",
    "\u02C6",   "\u2030",   "\u0160", "\u2039", "\u0152", "\xC2\x8D", "\u017D", "\xC2\x8F",
    "\xC2\x90", "\u2018",   "\u2019", "\u201C", "\u201D", "\u2022",   "\u2013", "\u2014",
    "\u02DC",   "\u2122",   "\u0161", "\u203A", "\u0153", "\xC2\x9D", "\u017E", "\u0178",
};

// The system's converter, as a second opinion; empty when it refuses the byte.
std::string SystemConversion(int b) {
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    char in = static_cast<char>(b);
    char out[8];
    char* inPtr = &in;
    char* outPtr = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    return ok ? std::string(out, outPtr) : std::string();
}

TEST(AnsiText, EveryByteDecodesAndComesBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        all += Byte(b);
        std::string expected;
        if (b < 0x80)
            expected = Byte(b);
        else if (b < 0xA0)
            expected = HighRow[b - 0x80];
        else // Latin-1 in two bytes
            expected = Byte(0xC0 | (b >> 6)) + Byte(0x80 | (b & 0x3F));
        const std::string utf8 = AnsiToUtf8(Byte(b));
        EXPECT_EQ(utf8, expected);
        EXPECT_TRUE(IsUtf8(utf8));
        const std::string system = SystemConversion(b);
        if (!system.empty()) {
            EXPECT_EQ(utf8, system);
        }
        bool lossless = false;
        EXPECT_EQ(Utf8ToAnsi(utf8, &lossless), Byte(b));
        EXPECT_TRUE(lossless);
    }
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
    EXPECT_EQ(AnsiToUtf8("Mwst \xE4 7%"), "Mwst \u00E4 7%");
}

TEST(AnsiText, TellsUtf8FromOtherBytes) {
    const struct {
        const char* Text;
        bool Utf8;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"\u00E4\u20AC\U0001F600", true},
        {"\xF4\x8F\xBF\xBF", true},      // U+10FFFF, the last code point
        {"Mwst \xE4 7%", false},         // a Windows-1252 letter
        {"\x80", false},                 // a lone continuation byte
        {"\xC3", false},                 // cut short
        {"\xE2\x82", false},             // cut short
        {"\xC0\x80", false},             // overlong NUL
        {"\xE0\x80\xAF", false},         // overlong "/"
        {"\xED\xA0\x80", false},         // a surrogate
        {"\xF4\x90\x80\x80", false},     // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", false}, // five bytes
        {"\xFF", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsUtf8(c.Text), c.Utf8) << c.Text;
}

TEST(AnsiText, WhatTheCodePageLacksBecomesAQuestionMark) {
    const struct {
        std::string Utf8;
        std::string Ansi;
        bool Lossless;
    } cases[] = {
        {"\u20AC 5 \u00FF", "\x80 5 \xFF", true},
        {"\u65E5\u672C", "??", false},
        {"a\U0001F600b", "a?b", false},
        {"\xC2\x80", "?", false}, // a C1 control where the code page has a letter
        {"\xE4 x", "? x", false}, // malformed: one mark per byte
        {"\xE2\x82", "??", false},
    };
    for (const auto& c : cases) {
        bool lossless = !c.Lossless;
        EXPECT_EQ(Utf8ToAnsi(c.Utf8, &lossless), c.Ansi) << c.Utf8;
        EXPECT_EQ(lossless, c.Lossless) << c.Utf8;
    }
}

TEST(AnsiText, FileTextsAreUtf8OrElseWindows1252) {
    EXPECT_EQ(FileTextToUtf8("Tax \u00E4 7%"), "Tax \u00E4 7%");
    EXPECT_EQ(FileTextToUtf8("Tax \xE4 7%"), "Tax \u00E4 7%");
    EXPECT_EQ(FileTextToUtf8("\xC3\xA4\xE4"), "\u00C3\u00A4\u00E4"); // not UTF-8 as a whole
    EXPECT_EQ(FileTextToUtf8(""), "");
}

} // namespace
