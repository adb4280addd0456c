/*
 * Turns drawing calls into TCall records, and those into text a test can compare. Each drawing
 * method appends one record with the fields its kind uses. The colour setters also update the
 * current colours, which DrawText copies into its record, so a text can be checked without
 * replaying the calls before it.
 */
#include "tests/support/recording_canvas.h"

#include <cstdio>

int CodePointCount(std::string_view text) {
    int n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts
    // characters: c3 a9 is two bytes but one character.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++n;
    return n;
}

std::string ColorText(TColor color) {
    // Exactly enough for "#", six hex digits and the terminating null.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", RedOf(color), GreenOf(color),
                  BlueOf(color));
    return buffer;
}

std::string RectText(const TRect& rect) {
    return std::to_string(rect.Left) + "," + std::to_string(rect.Top) + "," +
           std::to_string(rect.Right) + "," + std::to_string(rect.Bottom);
}

namespace {

std::string FormatText(unsigned format) {
    // Right wins when both alignment bits are set, and left means neither is. tfRight with
    // tfShrinkToFit gives "right|fit".
    std::string s = (format & tfRight) ? "right" : (format & tfCenter) ? "center" : "left";
    if (format & tfMultiLine) s += "|multiline";
    if (format & tfShrinkToFit) s += "|fit";
    return s;
}

} // namespace

std::string TRecordingCanvas::TCall::Describe() const {
    switch (Kind) {
    case ckFill:
        return "fill " + RectText(Rect) + " " + ColorText(Color);
    case ckTextColor:
        return "textcolor " + ColorText(Color);
    case ckBackColor:
        return "backcolor " + ColorText(Color);
    case ckText:
        return "text " + RectText(Rect) + " " + FormatText(Format) + " \"" + Text + "\"";
    case ckBitmap:
        return "bitmap " + Text + " " + std::to_string(X) + "," + std::to_string(Y);
    }
    return {};
}

std::vector<std::string> TRecordingCanvas::Log() const {
    std::vector<std::string> log;
    for (const auto& call : Calls)
        log.push_back(call.Describe());
    return log;
}

// Gives copies, which stay valid when further drawing makes Calls reallocate.
std::vector<TRecordingCanvas::TCall> TRecordingCanvas::Texts() const {
    std::vector<TCall> texts;
    for (const auto& call : Calls)
        if (call.Kind == TCall::ckText) texts.push_back(call);
    return texts;
}

void TRecordingCanvas::FillRect(const TRect& rect, TColor color) {
    TCall call;
    call.Kind = TCall::ckFill;
    call.Rect = rect;
    call.Color = color;
    Calls.push_back(call);
}

void TRecordingCanvas::SetTextColor(TColor color) {
    CurrentTextColor = color;
    TCall call;
    call.Kind = TCall::ckTextColor;
    call.Color = color;
    Calls.push_back(call);
}

void TRecordingCanvas::SetBackColor(TColor color) {
    CurrentBackColor = color;
    TCall call;
    call.Kind = TCall::ckBackColor;
    call.Color = color;
    Calls.push_back(call);
}

void TRecordingCanvas::DrawText(const TRect& rect, std::string_view text, unsigned format) {
    TCall call;
    call.Kind = TCall::ckText;
    call.Rect = rect;
    // The record needs its own copy, since a string_view does not keep the caller's characters
    // alive.
    call.Text = std::string(text);
    call.Format = format;
    call.TextColor = CurrentTextColor;
    call.BackColor = CurrentBackColor;
    Calls.push_back(call);
}

TSize TRecordingCanvas::TextExtent(std::string_view text) {
    // "12.50" measures 35 by 13; an empty text is 0 wide but still 13 tall.
    return {CharWidth * CodePointCount(text), CharHeight};
}

void TRecordingCanvas::DrawBitmap(const std::string& name, int x, int y) {
    TCall call;
    call.Kind = TCall::ckBitmap;
    call.Text = name;
    call.X = x;
    call.Y = y;
    Calls.push_back(call);
}
