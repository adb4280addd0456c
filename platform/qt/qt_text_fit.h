// Texts that must fit a width: the largest size, at most a font's own, at which a line fits,
// measured with the font's real metrics, and lines drawn at that size from the layout that
// was measured.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

class QPainter;

// A line whose characters' own advances leave room to spare is taken as it is, unshaped;
// any other is laid out. Answers for lines that do not fit are kept by the width they take at
// the full size, so that a repaint of one lays it out once, at the remembered size.
class TTextFitter {
public:
    // The font to show line in. When finding it took laying the line out, layout holds the
    // line laid out in that font; otherwise it is empty.
    QFont Fit(const QFont& font, const QString& line, qreal width,
              std::unique_ptr<QTextLayout>& layout);
    QFont Fit(const QFont& font, const QString& line, qreal width);
    // Whether a line fits width in font beyond doubt without laying it out: its characters'
    // own advances leave room to spare.
    bool SurelyFits(const QFont& font, const QString& line, qreal width);
    // What a line takes across in a font: its advance, widened by any ink of its outer glyphs
    // that reaches past it.
    static qreal Width(const QFont& font, const QString& line);
    // The advance of a text in whole pixels, as QFontMetrics gives it; remembered for short
    // texts, such as the few counts a list measures on every line it draws.
    int Advance(const QFont& font, const QString& text);

private:
    // Of one character at the full size: its advance and how far its ink reaches past it on
    // the left and on the right.
    struct TGlyph {
        qreal Advance = -1; // not known yet
        qreal Left = 0, Right = 0;
    };
    void Remember(const QFont& font);
    const TGlyph& Glyph(QChar ch);
    qreal Estimate(const QString& line);
    QFont Search(const QFont& font, const QString& line, qreal width);

    QFont CachedFor;
    std::unique_ptr<QFontMetricsF> Metrics; // of CachedFor
    std::array<TGlyph, 128> Ascii;          // the characters of numbers, measured once
    TGlyph Other;
    std::unordered_map<long long, QFont> Sizes; // available and estimated width -> font
    QHash<QString, int> Advances;
};

// Lines of text, all at one size: the font's own or the largest smaller size at which the
// widest fits width.
class TTextLines {
public:
    TTextLines(const QStringList& lines, const QFont& font, TTextFitter& fitter, qreal width);

    const QFont& Font() const { return Shown; }
    int Count() const { return static_cast<int>(Lines.size()); }
    // Of the font shown, in whole pixels as its metrics give them.
    int Ascent() const { return LineAscent; }
    int Height() const { return LineHeight; }
    qreal Advance(int i) const;
    // Draws line i in row (its line box, as wide as it may be), aligned left, right or
    // centred as align says, in the painter's pen.
    void Draw(QPainter& painter, int i, const QRectF& row, Qt::Alignment align) const;

private:
    struct TLine {
        QString Text;
        std::unique_ptr<QTextLayout> Layout; // when it had to be laid out
    };
    QFont Shown;
    std::vector<TLine> Lines;
    int LineAscent = 0, LineHeight = 0;
};
