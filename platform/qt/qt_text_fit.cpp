#include "platform/qt/qt_text_fit.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

// A window has a handful of widths and texts of a handful of widths, and a list shows a few
// hundred counts at most: enough for all of them.
constexpr std::size_t MaxCachedSizes = 512;
constexpr qreal Unbounded = 1e6;
// Kerning moves a line of plain characters by far less than this share of its width.
constexpr qreal SureShare = 0.95;

QFont AtPixelSize(const QFont& font, int pixels) {
    QFont sized = font;
    sized.setPixelSize(pixels);
    return sized;
}

int PixelSizeOf(const QFont& font) {
    return font.pixelSize() > 0 ? font.pixelSize() : std::max(1, QFontInfo(font).pixelSize());
}

// One line of unbounded width, its glyphs kept for drawing.
void LayOut(QTextLayout& layout, const QFont& font) {
    layout.setCacheEnabled(true);
    layout.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLineWidth(Unbounded);
    layout.endLayout();
}

qreal Width(const QTextLayout& layout) {
    const QString& text = layout.text();
    if (text.isEmpty() || layout.lineCount() == 0) return 0;
    const QFontMetricsF metrics(layout.font());
    return layout.lineAt(0).horizontalAdvance() -
           std::min<qreal>(0, metrics.leftBearing(text.front())) -
           std::min<qreal>(0, metrics.rightBearing(text.back()));
}

// Characters whose own advances add up to a line's width, but for kerning: no marks, no
// joining, no reordering.
bool IsPlain(const QString& line) {
    return std::all_of(line.begin(), line.end(),
                       [](QChar ch) { return ch.unicode() >= 0x20 && ch.unicode() < 0x7f; });
}

} // namespace

qreal TTextFitter::Width(const QFont& font, const QString& line) {
    QTextLayout layout(line);
    LayOut(layout, font);
    return ::Width(layout);
}

void TTextFitter::Remember(const QFont& font) {
    if (Metrics && font == CachedFor) return;
    CachedFor = font;
    Metrics = std::make_unique<QFontMetricsF>(font);
    Ascii.fill(TGlyph{});
    Sizes.clear();
    Advances.clear();
}

int TTextFitter::Advance(const QFont& font, const QString& text) {
    constexpr qsizetype shortText = 16;
    if (text.size() > shortText) return QFontMetrics(font).horizontalAdvance(text);
    Remember(font);
    if (auto known = Advances.constFind(text); known != Advances.cend()) return *known;
    if (static_cast<std::size_t>(Advances.size()) >= MaxCachedSizes) Advances.clear();
    return *Advances.insert(text, QFontMetrics(font).horizontalAdvance(text));
}

const TTextFitter::TGlyph& TTextFitter::Glyph(QChar ch) {
    TGlyph& glyph = ch.unicode() < Ascii.size() ? Ascii[ch.unicode()] : Other;
    if (glyph.Advance < 0 || &glyph == &Other) {
        glyph.Advance = Metrics->horizontalAdvance(ch);
        glyph.Left = -std::min<qreal>(0, Metrics->leftBearing(ch));
        glyph.Right = -std::min<qreal>(0, Metrics->rightBearing(ch));
    }
    return glyph;
}

// The sum of the characters' own advances, with the ink of the outer ones: no shaping.
qreal TTextFitter::Estimate(const QString& line) {
    qreal sum = Glyph(line.front()).Left + Glyph(line.back()).Right;
    for (const QChar ch : line)
        sum += Glyph(ch).Advance;
    return sum;
}

bool TTextFitter::SurelyFits(const QFont& font, const QString& line, qreal width) {
    if (line.isEmpty()) return true;
    Remember(font);
    return IsPlain(line) && Estimate(line) <= SureShare * width;
}

QFont TTextFitter::Fit(const QFont& font, const QString& line, qreal width) {
    std::unique_ptr<QTextLayout> layout;
    return Fit(font, line, width, layout);
}

QFont TTextFitter::Fit(const QFont& font, const QString& line, qreal width,
                       std::unique_ptr<QTextLayout>& layout) {
    layout.reset();
    if (line.isEmpty() || width <= 0) return font;
    Remember(font);
    const qreal estimate = Estimate(line);
    const bool plain = IsPlain(line);
    if (plain && estimate <= SureShare * width) return font;
    layout = std::make_unique<QTextLayout>(line);
    if (!plain || estimate <= width) {
        LayOut(*layout, font);
        if (::Width(*layout) <= width) return font;
    }
    const long long key = (std::llround(width * 8) << 32) | std::llround(estimate * 8);
    auto known = Sizes.find(key);
    if (known == Sizes.end()) {
        if (Sizes.size() >= MaxCachedSizes) Sizes.clear();
        known = Sizes.emplace(key, Search(font, line, width)).first;
    }
    // Lines of one estimated width can still differ a little in their real one: check, and
    // step down for this one if it must.
    QFont fitted = known->second;
    LayOut(*layout, fitted);
    for (int size = PixelSizeOf(fitted); size > 1 && ::Width(*layout) > width;) {
        fitted = AtPixelSize(font, --size);
        LayOut(*layout, fitted);
    }
    return fitted;
}

QFont TTextFitter::Search(const QFont& font, const QString& line, qreal width) {
    const qreal needed = Width(font, line);
    if (needed <= width) return font;
    // Widths follow the size closely: start from the proportion, then step to the largest
    // size that fits.
    const int full = PixelSizeOf(font);
    int size = std::clamp(static_cast<int>(full * width / needed), 1, std::max(1, full - 1));
    while (size > 1 && Width(AtPixelSize(font, size), line) > width)
        --size;
    while (size + 1 < full && Width(AtPixelSize(font, size + 1), line) <= width)
        ++size;
    return AtPixelSize(font, size);
}

TTextLines::TTextLines(const QStringList& lines, const QFont& font, TTextFitter& fitter,
                       qreal width)
    : Shown(font) {
    Lines.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& text : lines) {
        TLine& line = Lines.emplace_back(TLine{text, nullptr});
        const QFont fitted = fitter.Fit(font, text, width, line.Layout);
        if (!(fitted == font) && (Shown == font || fitted.pixelSize() < Shown.pixelSize()))
            Shown = fitted;
    }
    // One size for all: the one the widest line needs.
    for (TLine& line : Lines)
        if (line.Layout && !(line.Layout->font() == Shown)) LayOut(*line.Layout, Shown);
    const QFontMetrics metrics(Shown);
    LineAscent = metrics.ascent();
    LineHeight = metrics.height();
}

qreal TTextLines::Advance(int i) const {
    const TLine& line = Lines[static_cast<std::size_t>(i)];
    if (!line.Layout) return QFontMetricsF(Shown).horizontalAdvance(line.Text);
    return line.Layout->lineCount() > 0 ? line.Layout->lineAt(0).horizontalAdvance() : 0;
}

void TTextLines::Draw(QPainter& painter, int i, const QRectF& row, Qt::Alignment align) const {
    const TLine& line = Lines[static_cast<std::size_t>(i)];
    if (!line.Layout) {
        painter.setFont(Shown);
        if (align & (Qt::AlignRight | Qt::AlignHCenter))
            painter.drawText(
                row, static_cast<int>(align | Qt::AlignTop) | Qt::TextSingleLine | Qt::TextDontClip,
                line.Text);
        else
            painter.drawText(QPointF(row.left(), row.top() + LineAscent), line.Text);
        return;
    }
    qreal left = row.left();
    if (align & Qt::AlignRight)
        left += row.width() - Advance(i);
    else if (align & Qt::AlignHCenter)
        left += (row.width() - Advance(i)) / 2;
    line.Layout->draw(&painter, QPointF(left, row.top()));
}
