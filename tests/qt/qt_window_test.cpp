// Windows built from templates: where the controls land, how they behave and report.
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_window.h"
#include "tests/qt/recording_events.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A window in dialog units with one of each control kind the tests need. The ids are what tests go
// by: 500 is a disabled, right-aligned display, 783 an ordinary field with a tab stop, 888 a field
// placed above the visible area, 800 a list. No font is set, so the window has to fall back on its
// default one.
TDialogTemplate Sample() {
    TDialogTemplate t;
    t.Name = "SAMPLE";
    t.Caption = "Sample";
    t.X = 10;
    t.Y = 10;
    t.Width = 200;
    t.Height = 120;
    t.Style = wsCaption | wsSysMenu | wsMinimizeBox;
    using K = TControlKind;
    // Two radio groups: csGroup on 300 opens the first, which takes in 301 and 302, and csGroup on
    // 2000 opens the second with 2001. The tests on exclusiveness and on tab stops rest on this
    // order and these flags, so a control added between them can change the grouping.
    t.Controls = {
        {500, K::Edit, "0", 7, 12, 151, 25, csReadOnly | csMultiLine | csDisabled | csRight},
        {111, K::GroupBox, "", 7, 36, 151, 16, 0},
        {300, K::RadioButton, "A", 12, 40, 15, 12, csGroup},
        {301, K::RadioButton, "F", 44, 40, 15, 12, 0},
        {302, K::RadioButton, "2", 76, 40, 15, 12, 0},
        {101, K::PushButton, "1", 7, 60, 13, 14, 0},
        {341, K::PushButton, "Ne&w", 25, 60, 28, 14, 0},
        {783, K::Edit, "", 100, 60, 90, 12, csBorder | csAutoHScroll | csTabStop},
        {2000, K::RadioButton, "M&0", 11, 90, 21, 12, csGroup | csTabStop},
        {2001, K::RadioButton, "M&1", 36, 90, 21, 12, 0},
        {20, K::Static, "Hello", 60, 90, 40, 8, csCenter},
        {21, K::Icon, "TAPEWISE", 110, 85, 16, 16, 0},
        {800, K::List, "", 130, 12, 60, 40, csBorder | csVScroll | csNotify},
        {888, K::Edit, "", -1, -35, 235, 12, csAutoHScroll},
    };
    return t;
}

// The menu is a function-local static because windows are handed its address; a temporary would be
// gone while a window might still refer to it.
const TMenuTemplate& SampleMenu() {
    static const TMenuTemplate menu = {
        {TMenuItem::Popup, 0, "&File", {{TMenuItem::Command, 1008, "E&xit", {}}}}};
    return menu;
}

class WindowTest : public testing::Test {
protected:
    // The order of these members matters: they are constructed as declared, and Window is built
    // from Tmpl and Events. Being last, it is also destroyed first, while the handler it reports
    // to still exists.
    TRecordingEvents Events;
    TDialogTemplate Tmpl = Sample();
    TQtWindow Window{Tmpl, &SampleMenu(), Events};

    QWidget* Widget(int id) { return Window.Controls().Widget(id); }
    // Gives null for a control that is no button, such as a field or a list. The tests use the
    // result unchecked, so pass ids of push or radio buttons.
    QAbstractButton* Button(int id) { return qobject_cast<QAbstractButton*>(Widget(id)); }
};

TEST_F(WindowTest, ControlsLandAtTheirDialogUnitRectangles) {
    // Sample() names no font, so this test measures the units itself from the font a window is
    // expected to use by default. If that default changed, the rectangles below would disagree.
    const TDialogUnits units = DialogUnitsOf(TemplateFont("MS Sans Serif", 8));
    // An 8-point font: letters a few pixels wide, lines a dozen or so high.
    EXPECT_GE(units.BaseWidth, 3);
    EXPECT_LE(units.BaseWidth, 12);
    EXPECT_GE(units.BaseHeight, 8);
    EXPECT_LE(units.BaseHeight, 24);

    for (const TControlTemplate& c : Tmpl.Controls) {
        // Position and size are converted separately, each with its own rounding. A right or
        // bottom edge may therefore differ by a pixel from the converted sum of the two.
        const QRect expected(units.X(c.X), units.Y(c.Y), units.X(c.Width), units.Y(c.Height));
        EXPECT_EQ(Widget(c.Id)->geometry(), expected) << "control " << c.Id;
    }
    // The template's width and height describe the area for the controls; menu bar and frame come
    // on top of them.
    EXPECT_EQ(Window.Client().size(), QSize(units.X(200), units.Y(120)));
    EXPECT_LT(Widget(888)->geometry().top(), 0); // the paste field sits above the area
}

TEST_F(WindowTest, MainWindowIsFixedWithItsMenuBarAboveTheArea) {
    Window.Show();
    QApplication::processEvents();
    QWidget& top = Window.TopLevel();
    // Equal minimum and maximum sizes are how Qt expresses a window that cannot be resized.
    EXPECT_EQ(top.minimumSize(), top.maximumSize());
    EXPECT_FALSE(top.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(top.windowFlags() & Qt::WindowMinimizeButtonHint);
    auto* bar = top.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // QRect::bottom() is the last row inside the rectangle (top + height - 1), so the area starts
    // one row further down, with neither gap nor overlap.
    EXPECT_EQ(Window.Client().geometry().top(), bar->geometry().bottom() + 1);
    EXPECT_EQ(top.height(), bar->height() + Window.Client().height());
    EXPECT_EQ(Window.Caption(), "Sample");
}

TEST(DialogUnits, FacesAndRounding) {
    // QFontInfo tells which font was really matched, not which was asked for, so this passes only
    // where Liberation Sans is installed.
    EXPECT_EQ(QFontInfo(TemplateFont("Arial", 8)).family(), "Liberation Sans");
    // A negative height is a character height in pixels: -20 gives a pixel size of 20.
    EXPECT_EQ(FontFromSpec({"Arial", -20, 0, false}).pixelSize(), 20);
    EXPECT_TRUE(FontFromSpec({"Arial", -20, 700, true}).bold());
    // Rounded half away from zero, negative places included.
    struct Case {
        int Value, Numerator, Denominator, Result;
    };
    // 3*6/4 is 4.5 and gives 5; -1*6/4 is -1.5 and gives -2, not -1; -35*13/8 is -56.875 and gives
    // -57; 7*13/8 is 11.375 and gives 11. A zero denominator gives 0 instead of dividing.
    for (const Case c :
         {Case{3, 6, 4, 5}, Case{1, 6, 4, 2}, Case{-1, 6, 4, -2}, Case{-35, 13, 8, -57},
          Case{7, 13, 8, 11}, Case{2, 5, 4, 3}, Case{5, 1, 0, 0}})
        EXPECT_EQ(MulDiv(c.Value, c.Numerator, c.Denominator), c.Result)
            << c.Value << "*" << c.Numerator << "/" << c.Denominator;
}

// Checks made by the program stay silent and clicks are reported: of the two SetChecked calls and
// two clicks here, the trace holds just the clicks.
TEST_F(WindowTest, RadioGroupsAreExclusiveAndReportClicks) {
    Window.SetChecked(301, true);
    Window.SetChecked(2000, true);
    Button(300)->click();
    EXPECT_TRUE(Window.IsChecked(300));
    EXPECT_FALSE(Window.IsChecked(301));
    EXPECT_TRUE(Window.IsChecked(2000)); // another group
    Button(2001)->click();
    EXPECT_TRUE(Window.IsChecked(300));
    EXPECT_FALSE(Window.IsChecked(2000));
    EXPECT_EQ(Events.Trace, (std::vector<std::string>{"control 300 0", "control 2001 0"}));

    Window.SetChecked(302, true); // checking one clears the others of its group
    EXPECT_FALSE(Window.IsChecked(300));
    // Qt refuses to uncheck the checked button of an exclusive group through setChecked(false), so
    // a plain call passed on to the button would leave 302 checked.
    Window.SetChecked(302, false); // and a group may be left with none
    EXPECT_FALSE(Window.IsChecked(302));
    EXPECT_FALSE(Window.IsChecked(300));
    EXPECT_FALSE(Window.IsChecked(301));
}

// A control without csTabStop must not draw the focus to itself: clicking key 101 leaves the focus
// where it was. For the list only the Tab bit is tested, so this says nothing about focus by
// mouse.
TEST_F(WindowTest, OnlyTabStopsTakeTheKeyboardFocus) {
    EXPECT_EQ(Widget(101)->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(Widget(300)->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(Widget(783)->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(Widget(800)->focusPolicy() & Qt::TabFocus);
    // A radio group with a tab stop is reached once, at its checked button.
    Window.SetChecked(2001, true);
    // In the template 2000 carries csTabStop and 2001 does not. Checking 2001 has to move the stop
    // there, so focus policies follow the checked state and are not fixed at creation.
    EXPECT_TRUE(Widget(2001)->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(Widget(2000)->focusPolicy() & Qt::TabFocus);
}

TEST_F(WindowTest, ButtonsReportClicksAndShowThePressedLook) {
    Button(341)->click();
    EXPECT_EQ(Events.Trace, (std::vector<std::string>{"control 341 0"}));
    // A button's text is read back with its mnemonic mark, unlike that of a static (see
    // VisibilityEnablingAndTexts).
    EXPECT_EQ(Window.Text(341), "Ne&w");
    Window.SetPressed(101, true);
    EXPECT_TRUE(Button(101)->isDown());
    Window.SetPressed(101, false);
    EXPECT_FALSE(Button(101)->isDown());
}

// Works on pixels: grab() paints the widget into a picture at once, without the window being
// shown. The first colour is the text's and the second the background's, hence red figures and a
// black corner pixel.
TEST_F(WindowTest, DisplayPaintsInTheOwnersColoursRightAligned) {
    Events.Colors = TControlColors{Rgb(255, 0, 0), Rgb(0, 0, 0)};
    Window.SetControlFont(500, {"Arial", -Window.FormattingRect(500).Height(), 0, false});
    Window.SetText(500, "8");
    EXPECT_EQ(Window.Text(500), "8");
    const QImage image = Widget(500)->grab().toImage();
    EXPECT_GT(Events.ColorRequests, 0);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0));
    int redLeft = 0, redRight = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Strong red with little green separates the figures from the black background and
            // from the grey of a disabled field. A single "8" is far narrower than half the
            // display, so right alignment leaves the left half without red.
            if (c.red() > 128 && c.green() < 100) (x < image.width() / 2 ? redLeft : redRight)++;
        }
    EXPECT_EQ(redLeft, 0);
    EXPECT_GT(redRight, 0); // red figures, not greyed although the field is disabled

    const TRect box = Window.FormattingRect(500);
    EXPECT_GT(box.Left, 0);
    EXPECT_LT(box.Right, Widget(500)->width());
    EXPECT_GT(box.Height(), 0);
}

// Each paste replaces what the field held: "old" is gone after the first, and the 15 digits after
// the second. Of 19 digits the limit of 15 keeps the first 15, and a trailing CR LF is dropped
// with the rest after the first line.
TEST_F(WindowTest, PasteIntoTakesTheFirstLineUpToTheLimit) {
    Window.SetTextLimit(888, 15);
    Window.SetText(888, "old");
    QGuiApplication::clipboard()->setText("1234567890123456789\nsecond line");
    Window.PasteInto(888);
    EXPECT_EQ(Window.Text(888), "123456789012345");
    QGuiApplication::clipboard()->setText("12.5\r\n");
    Window.PasteInto(888);
    EXPECT_EQ(Window.Text(888), "12.5");
}

TEST_F(WindowTest, VisibilityEnablingAndTexts) {
    Window.SetVisible(101, false);
    EXPECT_FALSE(Window.IsVisible(101));
    Window.SetVisible(101, true);
    // The window has not been shown here, and QWidget::isVisible() is false for children of a
    // hidden window. IsVisible must therefore answer for the control's own setting, not for what
    // is on screen.
    EXPECT_TRUE(Window.IsVisible(101));
    Window.SetEnabled(341, false);
    EXPECT_FALSE(Widget(341)->isEnabled());
    Window.SetText(20, "Tax &a");
    EXPECT_EQ(Window.Text(20), "Tax a"); // a static shows no mnemonic mark
    Window.SetCaption("Tally 1.TWC");
    EXPECT_EQ(Window.Caption(), "Tally 1.TWC");
    // An unknown id gives an empty text, and asking for a list under the id of another kind of
    // control gives null; neither is an error.
    EXPECT_EQ(Window.Text(12345), "");
    EXPECT_EQ(Window.List(500), nullptr);
    EXPECT_NE(Window.List(800), nullptr);
    EXPECT_NE(Window.Menu(), nullptr);
}

TEST_F(WindowTest, FieldsReportFocusChanges) {
    Window.Show();
    // Qt sends focus events only within the active window, so the window is activated explicitly
    // before the focus is moved.
    QApplication::setActiveWindow(&Window.TopLevel());
    QApplication::processEvents();
    Window.SetFocus(783);
    QApplication::processEvents();
    // The focus goes to a radio button, which adds no line of its own to the trace: the reports
    // come from the edit field.
    Window.SetFocus(2000);
    QApplication::processEvents();
    EXPECT_EQ(Events.Trace, (std::vector<std::string>{"focus 783 in", "focus 783 out"}));
    // 0: the window itself, where keys no control takes go.
    Window.SetFocus(783);
    Window.SetFocus(0);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), &Window.Client());
    EXPECT_EQ(Events.Trace.back(), "focus 783 out");
}

// Both ways of closing, Qt's close() and the window's Close(), put the question to the owner,
// hence two "close?" entries. A refusal leaves the window visible and the OnClosed callback
// uncalled.
TEST_F(WindowTest, ClosingAsksTheOwnerFirst) {
    bool closed = false;
    Window.SetOnClosed([&] { closed = true; });
    Window.Show();
    Events.AllowClose = false;
    Window.TopLevel().close(); // the title bar's close button
    EXPECT_TRUE(Window.TopLevel().isVisible());
    EXPECT_FALSE(closed);
    Events.AllowClose = true;
    Window.Close();
    EXPECT_FALSE(Window.TopLevel().isVisible());
    EXPECT_TRUE(closed);
    EXPECT_EQ(Events.Trace, (std::vector<std::string>{"close?", "close?"}));
}

TEST_F(WindowTest, AlwaysOnTopKeepsAShownWindowShown) {
    Window.SetAlwaysOnTop(true); // before it is shown
    EXPECT_TRUE(Window.IsAlwaysOnTop());
    EXPECT_TRUE(Window.TopLevel().windowFlags() & Qt::WindowStaysOnTopHint);
    Window.Show();
    // Changing the flags of a shown widget makes Qt hide it, so the window has to be shown again
    // after each switch. The visibility checks below would fail without that.
    Window.SetAlwaysOnTop(false);
    EXPECT_FALSE(Window.IsAlwaysOnTop());
    EXPECT_FALSE(Window.TopLevel().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(Window.TopLevel().isVisible());
    Window.SetAlwaysOnTop(true);
    EXPECT_TRUE(Window.IsAlwaysOnTop());
    EXPECT_TRUE(Window.TopLevel().isVisible());
}

TEST_F(WindowTest, ListTextIsMeasuredInTheFontItIsDrawnIn) {
    const TSize measured = Window.MeasureText(800, "X");
    EXPECT_GT(measured.Width, 0);
    EXPECT_GT(measured.Height, 0);
    TSize drawn;
    // Runs inside the grab() below, which paints synchronously, so the size is there when grab()
    // returns. The row added first is needed: an empty list has no item to draw.
    Events.Draw = [&](const TDrawItem& item) { drawn = item.Canvas->TextExtent("X"); };
    Window.List(800)->Add(1);
    Widget(800)->grab();
    EXPECT_EQ(drawn, measured);
}

TEST_F(WindowTest, LeftClickOnTheAreaReportsScreenCoordinates) {
    Window.Show();
    QApplication::processEvents();
    const QPoint local(3, 4);
    // Taken after the window is shown and events are processed, when its place is settled. The
    // event carries both positions, and the trace must hold the global one.
    const QPoint global = Window.Client().mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(global), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Window.Client(), &press);
    EXPECT_EQ(Events.Trace, (std::vector<std::string>{"left " + std::to_string(global.x()) + "," +
                                                      std::to_string(global.y())}));
}

// Dialogs -------------------------------------------------------------------------------

TDialogTemplate SmallDialog() {
    TDialogTemplate t;
    t.Name = "SMALL";
    t.Caption = "Small";
    t.Width = 120;
    t.Height = 60;
    t.Style = wsCaption | wsSysMenu | wsModal;
    using K = TControlKind;
    t.Controls = {{101, K::Edit, "17.50", 5, 5, 60, 12, csBorder | csTabStop},
                  {102, K::Edit, "", 5, 20, 100, 20, csBorder | csMultiLine | csTabStop},
                  {1, K::DefaultButton, "Ok", 70, 5, 40, 14, csTabStop},
                  {2, K::PushButton, "Cancel", 70, 40, 40, 14, csTabStop}};
    return t;
}

// A cast to a reference throws std::bad_cast if the window is of another kind, so a wrong one
// fails at once instead of passing a null pointer on.
TQtWindow& QtWindow(TWindow& window) {
    return dynamic_cast<TQtWindow&>(window);
}

// Delivers a key press straight to the widget, whatever has the focus, and returns once it is
// handled. The event carries no text, so it serves for keys such as Enter and Esc; tests that type
// characters build their own events.
void SendKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(to, &press);
}

TEST(Dialog, EndsFromAQueuedClickOfItsDefaultButton) {
    TQtPlatform platform;
    TWindow* during = nullptr;
    // OnInit runs after the controls exist, with Dialog set.
    struct THandler : TRecordingEvents {
        TWindow** During;
        std::string Initial;
        void OnInit(TWindow& dialog) override {
            *During = Dialog;
            Initial = dialog.Text(101);
            auto* ok = qobject_cast<QAbstractButton*>(QtWindow(dialog).Controls().Widget(1));
            // RunDialog blocks, so the click is queued here and carried out once the dialog's
            // event loop runs. Tying the timer to the button cancels it if the button is destroyed
            // first.
            QTimer::singleShot(0, ok, &QAbstractButton::click);
        }
    } h;
    h.During = &during;
    h.DefaultDialogButtons = true;
    // The result is the id of the button that ended the dialog.
    EXPECT_EQ(platform.RunDialog(nullptr, SmallDialog(), h), 1);
    EXPECT_NE(during, nullptr);
    // The handler's pointer is cleared once the dialog has ended. The copy in during is compared
    // with null but not followed, since its window may be gone.
    EXPECT_EQ(h.Dialog, nullptr);
    EXPECT_EQ(h.Initial, "17.50");
    EXPECT_EQ(h.Only("control"), (std::vector<std::string>{"control 1 0"}));
}

// A handler that runs a step once the dialog is on screen.
struct TScripted : TRecordingEvents {
    // Init runs during set-up, before the event loop; Step runs once from that loop. Either may be
    // left empty, but then something else has to end the dialog, or RunDialog does not return.
    std::function<void(TQtWindow&)> Step;
    std::function<void(TWindow&)> Init;
    void OnInit(TWindow& dialog) override {
        if (Init) Init(dialog);
        TQtWindow* window = &QtWindow(dialog);
        // The top-level widget is the timer's context: if the dialog goes away before the timer
        // fires, Step is dropped and the window pointer is not used.
        if (Step) QTimer::singleShot(0, &window->TopLevel(), [this, window] { Step(*window); });
    }
};

TEST(Dialog, EndDialogDuringSetUpNeverShowsIt) {
    TQtPlatform platform;
    TScripted h;
    // There is no Step and no button is clicked, so this call alone ends the dialog. If its result
    // were lost, RunDialog would wait on in its loop.
    h.Init = [](TWindow& dialog) { dialog.EndDialog(7); };
    EXPECT_EQ(platform.RunDialog(nullptr, SmallDialog(), h), 7);
}

TEST(Dialog, EnterClicksTheDefaultButtonAndEscClicksCancel) {
    TQtPlatform platform;
    struct Case {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        int Code;
    };
    // Qt has two codes for Enter: Key_Return for the main key and Key_Enter for the keypad's,
    // which also carries a modifier. Both must give 1, the default button's id; Esc gives 2,
    // Cancel's.
    for (const Case c :
         {Case{Qt::Key_Return, Qt::NoModifier, 1}, Case{Qt::Key_Enter, Qt::KeypadModifier, 1},
          Case{Qt::Key_Escape, Qt::NoModifier, 2}}) {
        TScripted h;
        h.DefaultDialogButtons = true;
        // Sent to the focused one-line field, which hands Enter and Esc to the dialog.
        h.Step = [&](TQtWindow& dialog) {
            SendKey(dialog.Controls().Widget(101), c.Key, c.Modifiers);
        };
        EXPECT_EQ(platform.RunDialog(nullptr, SmallDialog(), h), c.Code) << c.Key;
    }
}

TEST(Dialog, CloseButtonAsksItsLogicLikeCancel) {
    TQtPlatform platform;
    TScripted h; // does not end on 2: the close is refused until it ends itself
    h.Step = [&](TQtWindow& dialog) {
        dialog.TopLevel().close();
        // Esc goes to the top-level widget this time, not through a field. Both it and close()
        // arrive as a click of control 2, which makes two entries in the trace.
        SendKey(&dialog.TopLevel(), Qt::Key_Escape);
        EXPECT_TRUE(dialog.TopLevel().isVisible());
        dialog.EndDialog(5);
    };
    EXPECT_EQ(platform.RunDialog(nullptr, SmallDialog(), h), 5);
    EXPECT_EQ(h.Only("control"), (std::vector<std::string>{"control 2 0", "control 2 0"}));
}

TEST(Dialog, MultiLineFieldLeavesEnterToTheDialogAndCountsBreaksAsTwo) {
    TQtPlatform platform;
    TScripted h;
    h.DefaultDialogButtons = true;
    std::string text;
    h.Init = [](TWindow& dialog) { dialog.SetTextLimit(102, 6); };
    h.Step = [&](TQtWindow& dialog) {
        QWidget* field = dialog.Controls().Widget(102);
        field->setFocus();
        for (int key : {Qt::Key_A, Qt::Key_B}) {
            // Qt's letter codes are those of the capitals, so Key_A is turned into the text "a".
            // The field inserts the event's text, not its key code, which is why Key_C can serve
            // for "c", "d" and "e" below.
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(key).toLower()));
            QApplication::sendEvent(field, &press);
        }
        SendKey(field, Qt::Key_Return, Qt::ControlModifier); // a new line
        for (const char* typed : {"c", "d", "e"}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier,
                            QString::fromLatin1(typed));
            QApplication::sendEvent(field, &press);
        }
        text = dialog.Text(102); // "ab" CR LF "cd": six, so "e" found no room
        // Enter without Ctrl clicks the default button even from a multi-line field and ends the
        // dialog with 1. The text is read before this.
        SendKey(field, Qt::Key_Return);
    };
    EXPECT_EQ(platform.RunDialog(nullptr, SmallDialog(), h), 1);
    EXPECT_EQ(text, "ab\r\ncd");
}

TEST(Dialog, StandsAtItsPlaceInItsOwnersArea) {
    TQtPlatform platform;
    TRecordingEvents events;
    auto owner = platform.CreateMainWindow(Sample(), &SampleMenu(), events);
    owner->Show();
    QApplication::processEvents();
    TDialogTemplate tmpl = SmallDialog();
    tmpl.X = 40;
    tmpl.Y = 30;
    QPoint place, expected;
    TScripted h;
    h.Step = [&](TQtWindow& dialog) {
        place = dialog.TopLevel().pos();
        const TDialogUnits units = dialog.Controls().Units();
        // The template's place is in dialog units, converted with the dialog's own units and
        // counted from the owner's client area, below its menu bar. Both points are taken while
        // the dialog runs, as its window may not be used after RunDialog returns.
        expected = QtWindow(*owner).Client().mapToGlobal(QPoint(units.X(40), units.Y(30)));
        EXPECT_EQ(dialog.TopLevel().parentWidget(), &QtWindow(*owner).TopLevel());
        dialog.EndDialog(1);
    };
    EXPECT_EQ(platform.RunDialog(owner.get(), tmpl, h), 1);
    EXPECT_EQ(place, expected);
}

// Characters typed into a field reach the dialog's logic first; what it takes stays out.
TEST(Dialog, TypedCharactersAreOfferedToItsLogicBeforeTheFieldTakesThem) {
    TQtPlatform platform;
    struct THandler : TScripted {
        std::vector<std::string> Offered;
        // Returning true takes the character, so the field never sees it. Plus and e-acute are
        // taken here, the others let through.
        bool OnEditChar(int id, char32_t typed) override {
            Offered.push_back(std::to_string(id) + " " + std::to_string(typed));
            return typed == U'+' || typed == U'\u00e9';
        }
    } h;
    h.DefaultDialogButtons = true;
    std::string line, multi;
    h.Step = [&](TQtWindow& dialog) {
        QWidget* field = dialog.Controls().Widget(101);
        field->setFocus();
        // Removes the template's "17.50", so that the line read later holds typed characters
        // alone. The clearing itself offers nothing to OnEditChar.
        static_cast<QLineEdit*>(field)->clear();
        struct TKey {
            int Key;
            Qt::KeyboardModifiers Modifiers;
            const char* Text;
        };
        // Of these six keys five are offered. Both pluses, from the main keys and the keypad, and
        // the e-acute are taken, which leaves "1" and "2", so the field reads "12".
        for (const TKey& k :
             {TKey{Qt::Key_1, Qt::NoModifier, "1"}, TKey{Qt::Key_Plus, Qt::NoModifier, "+"},
              TKey{Qt::Key_Plus, Qt::KeypadModifier, "+"},
              TKey{Qt::Key_E, Qt::NoModifier, "\u00e9"},
              TKey{Qt::Key_Q, Qt::ControlModifier, "\x11"}, TKey{Qt::Key_2, Qt::NoModifier, "2"}}) {
            QKeyEvent press(QEvent::KeyPress, k.Key, k.Modifiers, QString::fromUtf8(k.Text));
            QApplication::sendEvent(field, &press);
        }
        line = dialog.Text(101);
        // The multi-line field is another kind of widget and must follow the same path: its plus
        // is taken and its "x" stays.
        QWidget* notes = dialog.Controls().Widget(102);
        notes->setFocus();
        QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
        QApplication::sendEvent(notes, &plus);
        QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(notes, &x);
        multi = dialog.Text(102);
        dialog.EndDialog(1);
    };
    EXPECT_EQ(platform.RunDialog(nullptr, SmallDialog(), h), 1);
    EXPECT_EQ(line, "12");
    EXPECT_EQ(multi, "x");
    // Ctrl+Q types no character, so it is not offered.
    EXPECT_EQ(h.Offered, (std::vector<std::string>{"101 49", "101 43", "101 43", "101 233",
                                                   "101 50", "102 43", "102 120"}));
}

// A key the main window's accelerators want still goes to a modal dialog's field.
TEST(Dialog, KeysOfAModalDialogNeverReachTheMainWindowsFilter) {
    TQtPlatform platform;
    TRecordingEvents events;
    auto owner = platform.CreateMainWindow(Sample(), &SampleMenu(), events);
    owner->Show();
    QApplication::processEvents();
    // Claims every stroke it is asked about and counts those it gets. A single key of the dialog
    // passing through it would show in Keys and be missing from the field.
    struct TWantsAll : TKeyFilter {
        int Keys = 0;
        bool Wants(const TKeyStroke&) override { return true; }
        bool OnKey(const TKeyStroke&) override { return ++Keys, true; }
    } filter;
    platform.SetKeyFilter(&filter);
    struct THandler : TScripted {
        std::string Offered;
        bool OnEditChar(int, char32_t typed) override {
            // The cast to char holds for the ASCII characters typed in this test.
            Offered += static_cast<char>(typed);
            return typed == U'+';
        }
    } h;
    std::string text;
    h.Step = [&](TQtWindow& dialog) {
        QApplication::setActiveWindow(&dialog.TopLevel());
        QWidget* field = dialog.Controls().Widget(101);
        field->setFocus();
        static_cast<QLineEdit*>(field)->clear();
        for (const char* typed : {"+", "7"}) {
            QKeyEvent press(QEvent::KeyPress, typed[0] == '+' ? Qt::Key_Plus : Qt::Key_7,
                            Qt::NoModifier, QString::fromLatin1(typed));
            QApplication::sendEvent(field, &press);
        }
        text = dialog.Text(101);
        dialog.EndDialog(1);
    };
    EXPECT_EQ(platform.RunDialog(owner.get(), SmallDialog(), h), 1);
    // The filter is a local declared after the platform and so destroyed before it; taking it out
    // here keeps the platform from holding a pointer to a dead object.
    platform.SetKeyFilter(nullptr);
    EXPECT_EQ(filter.Keys, 0);
    EXPECT_EQ(h.Offered, "+7");
    EXPECT_EQ(text, "7");
}

TEST(Dialog, MovedBeforeItRunsItOpensThereAndControlsKnowTheirScreenPlace) {
    TQtPlatform platform;
    TRecordingEvents events;
    auto owner = platform.CreateMainWindow(Sample(), &SampleMenu(), events);
    owner->Show();
    QApplication::processEvents();
    // The group box's place on the screen serves as the target for the dialog, and is checked
    // against Qt's own mapping of the widget. An unknown id gives an empty rectangle.
    const TRect group = owner->ControlScreenRect(111);
    QWidget* box = QtWindow(*owner).Controls().Widget(111);
    EXPECT_EQ(group, ToTRect(QRect(box->mapToGlobal(QPoint(0, 0)), box->size())));
    EXPECT_GT(group.Width(), 0);
    EXPECT_EQ(owner->ControlScreenRect(4711), TRect{});

    QPoint place;
    TScripted h;
    // A move made during set-up must win over the place the template gives. MoveTo sets the corner
    // of the frame, title bar included, which is why frameGeometry() is compared and not
    // geometry().
    h.Init = [&](TWindow& dialog) { dialog.MoveTo(group.Left - 1, group.Top); };
    h.Step = [&](TQtWindow& dialog) {
        place = dialog.TopLevel().frameGeometry().topLeft();
        dialog.MoveTo(group.Left + 20, group.Top + 5); // and while it runs
        QApplication::processEvents();
        EXPECT_EQ(dialog.TopLevel().frameGeometry().topLeft(),
                  QPoint(group.Left + 20, group.Top + 5));
        dialog.EndDialog(1);
    };
    EXPECT_EQ(platform.RunDialog(owner.get(), SmallDialog(), h), 1);
    EXPECT_EQ(place, QPoint(group.Left - 1, group.Top));
}

} // namespace
