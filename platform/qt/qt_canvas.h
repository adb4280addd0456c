// TCanvas on a QPainter, for owner-drawn list lines and anything else drawn on demand.
#pragma once

#include "platform/canvas.h"
#include "platform/qt/qt_text_fit.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QStringList>

#include <memory>
#include <string_view>

class QPainter;

// The lines a text is drawn as: split at line breaks with tfMultiLine, else one line with
// the breaks shown as spaces; carriage returns dropped.
QStringList CanvasTextLines(std::string_view text, unsigned format);

class TQtCanvas : public TCanvas {
public:
    // Draws with the painter's current font; text starts in textColor on backColor. Sizes
    // for texts that must shrink and extents come from fitter, which may outlive the canvas
    // to remember them (a fitter of the canvas's own otherwise).
    TQtCanvas(QPainter& painter, TColor textColor, TColor backColor, TTextFitter* fitter = nullptr);
    TQtCanvas(const TQtCanvas&) = delete;
    TQtCanvas& operator=(const TQtCanvas&) = delete;

    void FillRect(const TRect& rect, TColor color) override;
    void SetTextColor(TColor color) override;
    void SetBackColor(TColor color) override;
    void DrawText(const TRect& rect, std::string_view text, unsigned format) override;
    TSize TextExtent(std::string_view text) override;
    void DrawBitmap(const std::string& name, int x, int y) override;

    // ":/<name>.png", loaded once; a null pixmap when there is no such picture.
    static QPixmap Bitmap(const std::string& name);

private:
    QPainter& Painter;
    QColor TextColor;
    QColor BackColor;
    TTextFitter& Fitter();

    TTextFitter* GivenFitter;
    std::unique_ptr<TTextFitter> OwnFitter; // made when first needed
};
