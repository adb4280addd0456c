// Texts wider than their place are drawn smaller, never cut: the two displays, button captions
// and canvas text, looked at in the pixels they leave, at several screen densities.
#include "app/command_ids.h"
#include "app/menu_table.h"
#include "app/templates.h"
#include "core/keypad_ids.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_text_fit.h"
#include "platform/qt/qt_window.h"
#include "tests/qt/recording_events.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Where ink lies in a picture, and how many glyphs it makes: runs of columns holding ink,
// separated by at least one column without.
struct TInk {
    int Left = -1, Right = -1, Top = -1, Bottom = -1;
    int Glyphs = 0;
};

TInk InkOf(const QImage& image, const QRect& within, const std::function<bool(QColor)>& isInk) {
    TInk ink;
    bool inGlyph = false;
    for (int x = within.left(); x <= within.right(); ++x) {
        bool column = false;
        for (int y = within.top(); y <= within.bottom(); ++y) {
            if (!isInk(image.pixelColor(x, y))) continue;
            column = true;
            if (ink.Top < 0 || y < ink.Top) ink.Top = y;
            ink.Bottom = std::max(ink.Bottom, y);
        }
        if (column) {
            if (ink.Left < 0) ink.Left = x;
            ink.Right = x;
            if (!inGlyph) ++ink.Glyphs;
        }
        inGlyph = column;
    }
    return ink;
}

bool IsRed(QColor c) {
    return c.red() >= 128 && c.green() < 96 && c.blue() < 96;
}

// A rectangle in widget coordinates as device pixels of a picture taken at ratio dpr.
QRect DevicePixels(const QRect& r, qreal dpr) {
    return QRect(QPoint(static_cast<int>(std::floor(r.left() * dpr)),
                        static_cast<int>(std::floor(r.top() * dpr))),
                 QPoint(static_cast<int>(std::ceil((r.right() + 1) * dpr)) - 1,
                        static_cast<int>(std::ceil((r.bottom() + 1) * dpr)) - 1));
}

std::string Scale() {
    return "device pixel ratio " + std::to_string(qApp->devicePixelRatio());
}

// Run at another density (below), the ratio the setting gives, so that a setting Qt ignored
// cannot pass for one it took.
void ExpectTheAskedScale() {
    if (!qEnvironmentVariableIsSet("FIT_TEST_RATIO")) return;
    EXPECT_NEAR(qApp->devicePixelRatio(), qEnvironmentVariable("FIT_TEST_RATIO").toDouble(), 0.001);
}

class TextFitTest : public testing::Test {
protected:
    TextFitTest() : Window(TapewiseTemplate(), &MainMenu(), Events) {
        Events.Colors = TControlColors{Rgb(255, 0, 0), Rgb(0, 0, 0)};
        // The main window's rule: a font whose characters are as tall as the display's box.
        Window.SetControlFont(idMainDisplay,
                              {"Arial", -Window.FormattingRect(idMainDisplay).Height(), 0, false});
        Window.Show();
        QApplication::processEvents();
        ExpectTheAskedScale();
    }
    QWidget* Widget(int id) { return Window.Controls().Widget(id); }

    TRecordingEvents Events;
    TQtWindow Window;
};

const char* const LongTexts[] = {"-99999999999999", "0.3333333333333", "-1.23456789E+14"};

TEST_F(TextFitTest, DisplaysShowEveryGlyphOfTheLongestTexts) {
    for (int id : {idMainDisplay, idMemoryDisplay}) {
        for (const char* text : LongTexts) {
            Window.SetText(id, text);
            const QImage image = Widget(id)->grab().toImage();
            const qreal dpr = image.devicePixelRatio();
            const QRect box = DevicePixels(ToQRect(Window.FormattingRect(id)), dpr);
            const TInk ink = InkOf(image, image.rect(), IsRed);
            const std::string what = std::to_string(id) + " \"" + text + "\", " + Scale();
            EXPECT_EQ(ink.Glyphs, 15) << what;
            EXPECT_GT(ink.Left, box.left()) << what; // a cut glyph ends on the edge
            EXPECT_LE(ink.Right, box.right()) << what;
            EXPECT_GT(ink.Top, 0) << what;
            EXPECT_LT(ink.Bottom, image.height() - 1) << what;
        }
    }
}

TEST_F(TextFitTest, AShortTextKeepsTheFullHeight) {
    // "8" and the eights of a long text: the long one is smaller, the short one fills the box.
    Window.SetText(idMainDisplay, "8");
    const QImage one = Widget(idMainDisplay)->grab().toImage();
    Window.SetText(idMainDisplay, "-88888888888888");
    const QImage many = Widget(idMainDisplay)->grab().toImage();
    const TInk big = InkOf(one, one.rect(), IsRed);
    const TInk small = InkOf(many, many.rect(), IsRed);
    const qreal dpr = one.devicePixelRatio();
    const QFont full = FontFromSpec({"Arial", -Window.FormattingRect(idMainDisplay).Height()});
    EXPECT_NEAR((big.Bottom - big.Top + 1) / dpr, QFontMetricsF(full).capHeight(), 2) << Scale();
    EXPECT_LT(small.Bottom - small.Top, big.Bottom - big.Top) << Scale();
    // The figures stand on the same line whatever their size.
    EXPECT_NEAR(small.Bottom, big.Bottom, 1.5 * dpr) << Scale();
}

// The name dialog takes 16 characters; a button shows all of them.
TEST_F(TextFitTest, TaxButtonCaptionsShowWhole) {
    for (const char* caption : {"ABCDEFGHIJKLMNOP", "Tax &B 10%", "WWWWWWWWWWWWWWWW"}) {
        Window.SetText(idTaxA + 1, caption);
        EXPECT_EQ(Window.Text(idTaxA + 1), caption);
        auto* button = qobject_cast<QAbstractButton*>(Widget(idTaxA + 1));
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect label =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QImage image = button->grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        const QRect inside = DevicePixels(label, dpr);
        // The caption's ink (dark on a light button, light on a dark one) keeps off the edges
        // of the label area.
        const int back = button->palette().color(QPalette::Button).lightness();
        const TInk ink =
            InkOf(image, inside, [back](QColor c) { return std::abs(c.lightness() - back) > 100; });
        const std::string what = std::string("\"") + caption + "\", " + Scale();
        ASSERT_GT(ink.Glyphs, 0) << what;
        EXPECT_GT(ink.Left, inside.left()) << what;
        EXPECT_LT(ink.Right, inside.right()) << what;
    }
}

// The display modes' and memories' captions beside their circles, every glyph drawn inside the
// button, clear of the circle, whatever size of circle the style has.
TEST_F(TextFitTest, RadioCaptionsAreDrawnWholeBesideTheirCircles) {
    std::vector<int> radios;
    for (int i = 0; i < 5; ++i)
        radios.push_back(idModeFirst + i);
    for (int n = 0; n < 10; ++n)
        radios.push_back(idMemoryFirst + n);
    for (const int id : radios) {
        auto* radio = qobject_cast<QAbstractButton*>(Widget(id));
        ASSERT_TRUE(radio);
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        const QRect label =
            radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
        const QImage image = radio->grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        const int back = radio->palette().color(QPalette::Window).lightness();
        const auto isInk = [back](QColor c) { return std::abs(c.lightness() - back) > 100; };
        const QString caption = radio->text().remove(QLatin1Char('&'));
        const std::string what = "\"" + caption.toStdString() + "\", " + Scale();
        const QRect inside = DevicePixels(label, dpr) & image.rect();
        const TInk ink = InkOf(image, inside, isInk);
        // About as wide as the caption (its advance holds the space after the last glyph).
        EXPECT_GE(ink.Right - ink.Left + 1,
                  0.5 * dpr * radio->fontMetrics().horizontalAdvance(caption))
            << what;
        // Nothing of the caption is cut by the button's right edge.
        const TInk whole = InkOf(image, image.rect(), isInk);
        EXPECT_LT(whole.Right, image.width() - 1) << what;
        EXPECT_EQ(whole.Right, ink.Right) << what;
    }
}

// Canvas text marked to shrink: the largest size that fits, drawn whole inside its rectangle.
TEST(CanvasFitTest, TextMarkedToShrinkFitsItsRectangleWhole) {
    ExpectTheAskedScale();
    const qreal scale = qApp->devicePixelRatio();
    QImage image(QSize(320, 80) * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QFont font = FontFromSpec({"Arial", -30});
    painter.setFont(font);
    TTextFitter fitter;
    TQtCanvas canvas(painter, Rgb(255, 0, 0), Rgb(255, 255, 255), &fitter);
    const std::string text = "- 0.6363636363636";
    const int natural = canvas.TextExtent(text).Width;
    const TRect narrow{10, 2, 10 + natural * 2 / 3, 38};
    canvas.DrawText(narrow, text, tfRight | tfShrinkToFit);
    // A text that fits keeps its size and place.
    const TRect wide{10, 40, 10 + natural, 78};
    canvas.DrawText(wide, "12.50", tfRight | tfShrinkToFit);
    painter.end();

    const qreal dpr = image.devicePixelRatio();
    const TInk shrunk = InkOf(image, DevicePixels(QRect(0, 0, 320, 40), dpr), IsRed);
    EXPECT_EQ(shrunk.Glyphs, 16) << Scale(); // the blank makes no glyph
    EXPECT_GT(shrunk.Left, DevicePixels(ToQRect(narrow), dpr).left()) << Scale();
    EXPECT_LE(shrunk.Right, DevicePixels(ToQRect(narrow), dpr).right()) << Scale();
    const TInk kept = InkOf(image, DevicePixels(QRect(0, 40, 320, 40), dpr), IsRed);
    const qreal width = QFontMetricsF(font).tightBoundingRect(QStringLiteral("12.50")).width();
    EXPECT_NEAR(kept.Right - kept.Left + 1, width * dpr, 2 * dpr) << Scale();
    EXPECT_LE(kept.Right, DevicePixels(ToQRect(wide), dpr).right()) << Scale();
}

TEST(TextFitterTest, GivesTheLargestSizeThatFits) {
    const QFont font = FontFromSpec({"Arial", -40});
    TTextFitter fitter;
    EXPECT_EQ(fitter.Fit(font, QStringLiteral("8"), 200), font);
    for (const char* text : LongTexts) {
        const QString line = QString::fromLatin1(text);
        const QFont fitted = fitter.Fit(font, line, 200);
        EXPECT_LT(fitted.pixelSize(), 40) << text;
        EXPECT_LE(TTextFitter::Width(fitted, line), 200) << text;
        QFont larger = fitted;
        larger.setPixelSize(fitted.pixelSize() + 1);
        EXPECT_GT(TTextFitter::Width(larger, line), 200) << text;
        // Asked again, from its memory: the same answer.
        EXPECT_EQ(fitter.Fit(font, line, 200), fitted) << text;
    }
}

// The same checks in processes of their own, at the densities of common screens: Qt fixes
// a process's scale when it starts.
TEST(TextFitScales, HoldAtOtherDensities) {
    // Qt 6 takes a screen's density as a scale of 96 dpi, as X11's Xft.dpi does.
    struct TCase {
        const char* Name;
        const char* Value;
        double Ratio;
    };
    for (const TCase c :
         {TCase{"QT_FONT_DPI", "100", 100 / 96.0}, TCase{"QT_FONT_DPI", "120", 1.25},
          TCase{"QT_FONT_DPI", "144", 1.5}, TCase{"QT_SCALE_FACTOR", "2", 2}}) {
        const std::string setting = std::string(c.Name) + "=" + c.Value;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(c.Name), QString::fromLatin1(c.Value));
        env.insert(QStringLiteral("FIT_TEST_RATIO"), QString::number(c.Ratio, 'g', 10));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=TextFitTest.*:CanvasFitTest.*")});
        ASSERT_TRUE(child.waitForFinished(60000)) << setting;
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << setting << "\n" << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 5 tests")))
            << setting << "\n"
            << output.toStdString();
    }
}

// And under every style installed: some draw light captions on dark buttons, or frames of
// their own width.
TEST(TextFitScales, HoldUnderEveryInstalledStyle) {
    for (const QString& style : QStyleFactory::keys()) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_STYLE_OVERRIDE"), style);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=TextFitTest.*:CanvasFitTest.*")});
        ASSERT_TRUE(child.waitForFinished(60000)) << style.toStdString();
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << style.toStdString() << "\n" << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 5 tests")))
            << style.toStdString() << "\n"
            << output.toStdString();
    }
}

} // namespace
