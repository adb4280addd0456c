// A page of a printer or a PDF as the printout's device: fonts measured on that device, text
// drawn with a QPainter once the job has started.
#pragma once

#include "platform/printing.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>

#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QPaintDevice;

class TQtPrintDevice : public TPrintDevice {
public:
    explicit TQtPrintDevice(const QPaintDevice& device);

    // Drawing goes to painter from now on, in the selected font.
    void Begin(QPainter& painter);
    void End() { Painter = nullptr; }

    TFontSpec SelectFont(const TFontSpec& font) override;
    int FontHeight() override;
    void FillRect(const TRect& rect, TColor color) override;
    void SetTextColor(TColor color) override;
    void SetBackColor(TColor color) override;
    void DrawText(const TRect& rect, std::string_view text, unsigned format) override;
    TSize TextExtent(std::string_view text) override;
    void DrawBitmap(const std::string& name, int x, int y) override;

private:
    const QPaintDevice& Device;
    QPainter* Painter = nullptr;
    TFontSpec Selected;
    QFont Font;
    QFontMetrics Metrics;
    QColor TextColor = Qt::black;
    // None: text is drawn without a background, as on paper.
    std::optional<QColor> BackColor;
    // A job selects the same few fonts on every page.
    std::vector<std::pair<TFontSpec, QFont>> Fonts;
};
