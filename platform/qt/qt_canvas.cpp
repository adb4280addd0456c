/*
 * Draws text, filled rectangles and bitmaps through a QPainter that the caller owns and that must
 * outlive the canvas. The text colours stay set from one call to the next. DrawText turns the text
 * into lines, asks the fitter for a smaller layout when shrinking is wanted, then paints line by
 * line from the top down. TextExtent measures through the same fitter, and bitmaps come from Qt's
 * shared pixmap cache.
 */
#include "platform/qt/qt_canvas.h"

#include "platform/qt/qt_convert.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmapCache>
#include <QStringList>

#include <algorithm>
#include <optional>

TQtCanvas::TQtCanvas(QPainter& painter, TColor textColor, TColor backColor, TTextFitter* fitter)
    : Painter(painter), TextColor(ToQColor(textColor)), BackColor(ToQColor(backColor)),
      GivenFitter(fitter) {}

TTextFitter& TQtCanvas::Fitter() {
    if (GivenFitter) return *GivenFitter;
    if (!OwnFitter) OwnFitter = std::make_unique<TTextFitter>();
    return *OwnFitter;
}

void TQtCanvas::FillRect(const TRect& rect, TColor color) {
    Painter.fillRect(ToQRect(rect), ToQColor(color));
}

void TQtCanvas::SetTextColor(TColor color) {
    TextColor = ToQColor(color);
}

void TQtCanvas::SetBackColor(TColor color) {
    BackColor = ToQColor(color);
}

QStringList CanvasTextLines(std::string_view text, unsigned format) {
    QString all = ToQString(text);
    // Removed before the breaks are handled, so "a\r\nb" becomes two lines with tfMultiLine and "a
    // b" without it.
    all.remove(QLatin1Char('\r'));
    if (format & tfMultiLine) return all.split(QLatin1Char('\n'));
    return {all.replace(QLatin1Char('\n'), QLatin1Char(' '))};
}

void TQtCanvas::DrawText(const TRect& rect, std::string_view text, unsigned format) {
    const QRect box = ToQRect(rect);
    if (box.isEmpty()) return;
    const QStringList lines = CanvasTextLines(text, format);

    // Text that may shrink is laid out to fit, unless it fits beyond doubt; any other is drawn
    // as it is.
    const QFont full = Painter.font();
    // Stays empty when the text is drawn plainly in the full font; the steps below test it to
    // choose between the two ways.
    std::optional<TTextLines> fitted;
    if ((format & tfShrinkToFit) &&
        !std::all_of(lines.cbegin(), lines.cend(), [&](const QString& line) {
            // One doubtful line sends the whole text to the layout, so all lines share one font.
            return Fitter().SurelyFits(full, line, box.width());
        }))
        fitted.emplace(lines, full, Fitter(), box.width());
    const QFontMetrics metrics(fitted ? fitted->Font() : full);
    const int lineHeight = metrics.height();
    Painter.save();
    // Intersecting keeps any clip the caller has already set.
    Painter.setClipRect(box, Qt::IntersectClip);
    Painter.setPen(TextColor);
    // A smaller size stands on the baseline of the full one.
    int top = box.top();
    // With a full ascent of 12 and a smaller one of 9, the first line starts 3 pixels lower.
    if (fitted && !(fitted->Font() == full)) top += QFontMetrics(full).ascent() - metrics.ascent();
    for (int i = 0; i < lines.size(); ++i) {
        // QRect's bottom() is the last row inside the box. A line that is only partly inside is
        // still drawn, and clipped.
        if (top >= box.bottom() + 1) break;
        const int width = fitted ? qRound(fitted->Advance(i)) : metrics.horizontalAdvance(lines[i]);
        int left = box.left();
        // In a box 100 wide, a text of 40 starts at 60 (right) or 30 (centred); one of 120 starts
        // at -20 or -10 and the clip cuts it.
        if (format & tfRight)
            left = box.left() + box.width() - width;
        else if (format & tfCenter)
            left = box.left() + (box.width() - width) / 2;
        // The background goes only behind the text itself, as an opaque text cell.
        const QRect cell(left, top, width, lineHeight);
        Painter.fillRect(cell, BackColor);
        if (fitted)
            fitted->Draw(Painter, i, cell, Qt::AlignLeft);
        else
            Painter.drawText(QPoint(left, top + metrics.ascent()), lines[i]);
        top += lineHeight;
    }
    Painter.restore();
}

TSize TQtCanvas::TextExtent(std::string_view text) {
    const QFont font = Painter.font();
    // Line breaks are not split here: the height is that of one line.
    return TSize{Fitter().Advance(font, ToQString(text)), QFontMetrics(font).height()};
}

void TQtCanvas::DrawBitmap(const std::string& name, int x, int y) {
    const QPixmap picture = Bitmap(name);
    if (!picture.isNull()) Painter.drawPixmap(x, y, picture);
}

QPixmap TQtCanvas::Bitmap(const std::string& name) {
    // Lines are drawn over and over; decode each picture once. Qt's cache goes with the
    // application, so no pixmap outlives it.
    const QString path = QStringLiteral(":/") + ToQString(name) + QStringLiteral(".png");
    QPixmap picture;
    // A failed load is not cached, so a missing picture is looked for again at each call.
    if (!QPixmapCache::find(path, &picture) && picture.load(path))
        QPixmapCache::insert(path, picture);
    return picture;
}
