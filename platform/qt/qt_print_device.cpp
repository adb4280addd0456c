/*
 * Measures and draws one job's pages in device pixels. Fonts are measured against the paint device
 * itself, so a printout can select fonts and lay out text before any painter exists. Begin
 * attaches the painter and End detaches it; without one, the drawing calls do nothing, while font
 * and colour choices are still remembered.
 */
#include "platform/qt/qt_print_device.h"

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_fonts.h"

#include <QPaintDevice>
#include <QPainter>
#include <QStringList>

#include <algorithm>

// Font is built from Selected and Metrics from Font, so the three must stay declared in that
// order.
TQtPrintDevice::TQtPrintDevice(const QPaintDevice& device)
    : Device(device), Font(FontFromSpec(Selected, &device)), Metrics(Font, &device) {}

// Carries over the font and text colour chosen while there was no painter.
void TQtPrintDevice::Begin(QPainter& painter) {
    Painter = &painter;
    Painter->setFont(Font);
    Painter->setPen(TextColor);
}

TFontSpec TQtPrintDevice::SelectFont(const TFontSpec& font) {
    TFontSpec previous = Selected;
    if (font == Selected) return previous;
    Selected = font;
    auto cached = std::find_if(Fonts.begin(), Fonts.end(),
                               [&font](const auto& entry) { return entry.first == font; });
    if (cached == Fonts.end()) {
        Fonts.emplace_back(font, FontFromSpec(font, &Device));
        // Looked up again, as emplace_back may have moved the entries.
        cached = Fonts.end() - 1;
    }
    Font = cached->second;
    Metrics = QFontMetrics(Font, &Device);
    if (Painter) Painter->setFont(Font);
    return previous;
}

int TQtPrintDevice::FontHeight() {
    return Metrics.height();
}

void TQtPrintDevice::FillRect(const TRect& rect, TColor color) {
    if (Painter) Painter->fillRect(ToQRect(rect), ToQColor(color));
}

void TQtPrintDevice::SetTextColor(TColor color) {
    TextColor = ToQColor(color);
    if (Painter) Painter->setPen(TextColor);
}

void TQtPrintDevice::SetBackColor(TColor color) {
    BackColor = ToQColor(color);
}

void TQtPrintDevice::DrawText(const TRect& rect, std::string_view text, unsigned format) {
    const QRect box = ToQRect(rect);
    if (!Painter || box.isEmpty()) return;
    const QStringList lines = CanvasTextLines(text, format);

    const int lineHeight = Metrics.height();
    int top = box.top();
    for (const QString& line : lines) {
        // With a box 40 high from 0 and lines of 15, those at 0, 15 and 30 are drawn, the last one
        // clipped; 45 is past bottom 39.
        if (top > box.bottom()) break;
        const int width = Metrics.horizontalAdvance(line);
        int left = box.left();
        if (format & tfRight)
            left = box.left() + box.width() - width;
        else if (format & tfCenter)
            left = box.left() + (box.width() - width) / 2;
        const QRect cell(left, top, width, lineHeight);
        // Most texts fit their box; clipping only the others keeps a long job's pages small.
        const bool clip = !box.contains(cell);
        if (clip) {
            Painter->save();
            Painter->setClipRect(box, Qt::IntersectClip);
        }
        if (BackColor) Painter->fillRect(cell, *BackColor);
        // QPainter takes the baseline here, hence the ascent.
        Painter->drawText(QPoint(left, top + Metrics.ascent()), line);
        if (clip) Painter->restore();
        top += lineHeight;
    }
}

// Measures the text as a single line, without the splitting DrawText does.
TSize TQtPrintDevice::TextExtent(std::string_view text) {
    return TSize{Metrics.horizontalAdvance(ToQString(text)), Metrics.height()};
}

void TQtPrintDevice::DrawBitmap(const std::string& name, int x, int y) {
    if (!Painter) return;
    const QPixmap picture = TQtCanvas::Bitmap(name);
    if (!picture.isNull()) Painter->drawPixmap(x, y, picture);
}
