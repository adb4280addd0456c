// Key events as the accelerator table sees them, and who gets the first look at them.
#include "platform/platform.h"
#include "platform/qt/qt_keys.h"
#include "platform/qt/qt_window.h"
#include "tests/qt/recording_events.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One row of the table: Key, Modifiers and Text make up the Qt event, the other three fields are
// the keystroke it must become. An ExpectedChar of 0 means that the key types no character.
struct TKeyCase {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Text;
    TVirtualKey Expected;
    unsigned ExpectedModifiers;
    char ExpectedChar;
};

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
// Qt gives a digit the same key code on the main row and on the keypad; this modifier is what
// tells them apart. It has no counterpart among the expected modifiers.
constexpr Qt::KeyboardModifiers Pad = Qt::KeypadModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;

TEST(KeyTranslation, Table) {
    const TKeyCase cases[] = {
        // Digits: the main row gives characters, the keypad its own keys (with the character).
        {Qt::Key_5, None, "5", vkOther, 0, '5'},
        {Qt::Key_0, Pad, "0", vkNumpad0, 0, '0'},
        {Qt::Key_9, Pad, "9", vkNumpad9, 0, '9'},
        {Qt::Key_Period, Pad, ".", vkDecimal, 0, '.'},
        {Qt::Key_Comma, Pad, ",", vkDecimal, 0, ','},
        {Qt::Key_Period, None, ".", vkOther, 0, '.'},
        {Qt::Key_Comma, None, ",", vkOther, 0, ','},
        // Operators: keypad keys, the main keyboard's minus key, characters.
        {Qt::Key_Plus, Pad, "+", vkAdd, 0, '+'},
        {Qt::Key_Minus, Pad, "-", vkSubtract, 0, '-'},
        {Qt::Key_Asterisk, Pad, "*", vkMultiply, 0, '*'},
        {Qt::Key_Slash, Pad, "/", vkDivide, 0, '/'},
        {Qt::Key_Minus, None, "-", vkMinus, 0, '-'},
        {Qt::Key_Minus, Ctrl, "", vkMinus, kmCtrl, 0},
        {Qt::Key_Minus, Alt, "-", vkMinus, kmAlt, '-'},
        {Qt::Key_Plus, Shift, "+", vkOther, kmShift, '+'},
        {Qt::Key_Plus, Shift | Alt, "+", vkOther, kmShift | kmAlt, '+'},
        {Qt::Key_Percent, Shift, "%", vkOther, kmShift, '%'},
        // Ctrl with a letter types its control code, whatever text the event carries.
        {Qt::Key_I, Ctrl, "\t", vkOther, kmCtrl, 9},
        {Qt::Key_C, Ctrl, "", vkOther, kmCtrl, 3},
        {Qt::Key_V, Ctrl | Shift, "\x16", vkOther, kmCtrl | kmShift, 22},
        {Qt::Key_1, Ctrl, "1", vkOther, kmCtrl, 0},
        // Keys that type nothing here.
        {Qt::Key_Tab, None, "\t", vkTab, 0, 0},
        {Qt::Key_Backtab, Shift, "", vkTab, kmShift, 0},
        {Qt::Key_Return, None, "\r", vkReturn, 0, 0},
        {Qt::Key_Return, Ctrl, "\r", vkReturn, kmCtrl, 0},
        {Qt::Key_Enter, Pad, "\r", vkReturn, 0, 0},
        {Qt::Key_Escape, None, "\x1b", vkEscape, 0, 0},
        {Qt::Key_Backspace, None, "\b", vkBack, 0, 0},
        {Qt::Key_Backspace, Ctrl, "", vkBack, kmCtrl, 0},
        {Qt::Key_Delete, None, "\x7f", vkDelete, 0, 0},
        {Qt::Key_Delete, Ctrl, "", vkDelete, kmCtrl, 0},
        {Qt::Key_Space, None, " ", vkSpace, 0, ' '},
        {Qt::Key_Space, Ctrl, " ", vkSpace, kmCtrl, ' '},
        // Movement and function keys, the keypad's too when Num Lock is off.
        {Qt::Key_Insert, None, "", vkInsert, 0, 0},
        {Qt::Key_Insert, Shift, "", vkInsert, kmShift, 0},
        {Qt::Key_Insert, Ctrl, "", vkInsert, kmCtrl, 0},
        {Qt::Key_Home, Ctrl, "", vkHome, kmCtrl, 0},
        {Qt::Key_Home, Pad, "", vkHome, 0, 0},
        {Qt::Key_End, None, "", vkEnd, 0, 0},
        {Qt::Key_Up, None, "", vkUp, 0, 0},
        {Qt::Key_Down, Pad, "", vkDown, 0, 0},
        {Qt::Key_Left, None, "", vkLeft, 0, 0},
        {Qt::Key_Right, None, "", vkRight, 0, 0},
        {Qt::Key_PageUp, None, "", vkPageUp, 0, 0},
        {Qt::Key_PageDown, None, "", vkPageDown, 0, 0},
        {Qt::Key_Pause, None, "", vkPause, 0, 0},
        {Qt::Key_F1, None, "", vkF1, 0, 0},
        {Qt::Key_F5, Shift, "", static_cast<TVirtualKey>(vkF1 + 4), kmShift, 0},
        {Qt::Key_F2, Ctrl, "", static_cast<TVirtualKey>(vkF1 + 1), kmCtrl, 0},
        {Qt::Key_F12, None, "", vkF12, 0, 0},
        // Letters, also from events made up without text; nothing outside ASCII.
        {Qt::Key_A, None, "", vkOther, 0, 'a'},
        {Qt::Key_A, Shift, "", vkOther, kmShift, 'A'},
        {Qt::Key_W, Alt, "w", vkOther, kmAlt, 'w'},
        {Qt::Key_Eacute, None, "\xc3\xa9", vkOther, 0, 0},
    };
    for (const TKeyCase& c : cases) {
        // The text is read as UTF-8, so the two bytes of the last row become one character. It
        // lies outside ASCII, and the row expects 0 for it.
        const QKeyEvent event(QEvent::KeyPress, c.Key, c.Modifiers, QString::fromUtf8(c.Text));
        const auto stroke = TranslateKeyEvent(event);
        // Stops at the first key without a translation, since the lines below read the optional's
        // value.
        ASSERT_TRUE(stroke) << std::hex << c.Key;
        // Several rows share a key and differ in modifiers, so both are printed to tell which row
        // failed.
        EXPECT_EQ(stroke->Key, c.Expected) << std::hex << c.Key << " " << c.Modifiers.toInt();
        EXPECT_EQ(stroke->Modifiers, c.ExpectedModifiers) << std::hex << c.Key;
        EXPECT_EQ(stroke->Char, c.ExpectedChar) << std::hex << c.Key << " " << c.Modifiers.toInt();
    }
}

TEST(KeyTranslation, ModifierKeysAloneAreNoKeystroke) {
    // The result is empty, not a vkOther stroke with no character, so a modifier pressed on its
    // way to another key gives the filter nothing to look at.
    for (int key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_AltGr, Qt::Key_Meta,
                    Qt::Key_NumLock, Qt::Key_CapsLock})
        EXPECT_FALSE(TranslateKeyEvent(QKeyEvent(QEvent::KeyPress, key, None))) << std::hex << key;
}

// Notes each question in the order asked and answers both kinds through Takes. By default it takes
// every key; a test that wants keys to pass replaces Takes before typing.
struct TRecordingFilter : TKeyFilter {
    std::vector<std::string> Asked;
    std::function<bool(const TKeyStroke&)> Takes = [](const TKeyStroke&) { return true; };
    bool Wants(const TKeyStroke& key) override {
        // Recorded before Takes is asked, so refused keys show in the list too.
        Asked.push_back(std::string("wants ") + key.Char);
        return Takes(key);
    }
    bool OnKey(const TKeyStroke& key) override {
        Asked.push_back(std::string("key ") + key.Char);
        return Takes(key);
    }
};

class KeyRouterTest : public testing::Test {
protected:
    // Field and Button are children of Main, which deletes them; the fixture's pointers only
    // borrow them. The router is given addresses of Filter and Main, which are declared before it
    // and so outlive it.
    KeyRouterTest() {
        auto* layout = new QVBoxLayout(&Main);
        Field = new QLineEdit(&Main);
        Button = new QPushButton("Ne&w", &Main);
        layout->addWidget(Field);
        layout->addWidget(Button);
        Router.SetFilter(&Filter);
        Router.SetMainWindow(&Main);
        Field->setFocus();
    }

    // A key press sent by hand: Qt first offers it as a ShortcutOverride, as it does with a
    // key from the keyboard, then delivers it.
    void Type(QWidget* to, int key = Qt::Key_5, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const char* text = "5") {
        // sendEvent delivers at once, so a test can check the outcome straight after Type. One
        // call normally leaves two entries in Asked: "wants" from the override and "key" from the
        // press.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString::fromLatin1(text));
        QApplication::sendEvent(to, &press);
    }

    QWidget Main;
    QLineEdit* Field;
    QPushButton* Button;
    TRecordingFilter Filter;
    TQtKeyRouter Router;
};

TEST_F(KeyRouterTest, TheFilterHasTheFirstLookAndTakesTheKey) {
    Type(Field);
    EXPECT_EQ(Filter.Asked, (std::vector<std::string>{"wants 5", "key 5"}));
    // The empty field shows that the press stopped at the filter and was not merely seen by it.
    EXPECT_EQ(Field->text(), "");
}

TEST_F(KeyRouterTest, AKeyTheFilterLeavesGoesToTheWidget) {
    Filter.Takes = [](const TKeyStroke&) { return false; };
    Type(Field);
    EXPECT_EQ(Field->text(), "5");
    // Saying no to Wants does not spare the filter the second question: OnKey is still asked when
    // the press itself arrives.
    EXPECT_EQ(Filter.Asked, (std::vector<std::string>{"wants 5", "key 5"}));
}

TEST_F(KeyRouterTest, AWantedKeyNeverReachesAMnemonic) {
    // A mnemonic works only in the active window, so this test has to show and activate Main,
    // which the others need not do.
    Main.show();
    QApplication::setActiveWindow(&Main);
    QApplication::processEvents();
    Type(Field, Qt::Key_W, Qt::AltModifier, "w");
    EXPECT_FALSE(Button->isDown());
    EXPECT_EQ(Filter.Asked, (std::vector<std::string>{"wants w", "key w"}));

    // Left alone, Alt+W presses "Ne&w".
    Filter.Takes = [](const TKeyStroke&) { return false; };
    // The same key in the same window now gets through, which proves that the button stayed up
    // before because of the filter and not because the mnemonic was dead.
    Type(Field, Qt::Key_W, Qt::AltModifier, "w");
    EXPECT_TRUE(Button->isDown());
}

TEST_F(KeyRouterTest, AKeyPassedUpToParentsIsOfferedOnce) {
    Filter.Takes = [](const TKeyStroke&) { return false; };
    Button->setFocus(); // a button ignores "5"; Qt hands it on to the window
    Type(Button);
    // The press visits Button and then Main. Looking at every delivery would record "key 5" twice.
    EXPECT_EQ(Filter.Asked, (std::vector<std::string>{"wants 5", "key 5"}));
}

TEST_F(KeyRouterTest, DialogsAndPumpedMessagesBypassTheFilter) {
    // A window of its own, not a child of Main, so the router has to tell by the receiver's window
    // that this key is not the filter's.
    QWidget dialog;
    auto* dialogField = new QLineEdit(&dialog);
    dialogField->setFocus();
    Type(dialogField);
    EXPECT_EQ(dialogField->text(), "5");

    // With the bypass on, even a key for the main window skips the filter. Asked is checked only
    // after this step and so covers the dialog's key as well.
    Router.SetBypassed(true);
    Type(Field);
    EXPECT_EQ(Field->text(), "5");
    EXPECT_TRUE(Filter.Asked.empty());

    Router.SetBypassed(false);
    // Having no filter is a valid state: the bypass is off again, yet the key goes through and the
    // field grows from "5" to "55".
    Router.SetFilter(nullptr);
    Type(Field);
    EXPECT_EQ(Field->text(), "55");
}

// The main window with its menu bar, keys delivered as the keyboard delivers them: to the
// focus widget, or the window when there is none (Qt offers a ShortcutOverride first).
class MenuBarKeysTest : public testing::Test {
protected:
    // The window is shown and activated, and the events processed, before any key is sent:
    // Receiver falls back on the active window, which would otherwise be null.
    MenuBarKeysTest() {
        Router.SetFilter(&Filter);
        Router.SetMainWindow(&Window.TopLevel());
        Window.Show();
        QApplication::setActiveWindow(&Window.TopLevel());
        QApplication::processEvents();
    }

    static TDialogTemplate Template() {
        TDialogTemplate t;
        t.Caption = "Keys";
        t.Width = 100;
        t.Height = 40;
        // The single edit control gives the window a child that can hold the keyboard focus.
        t.Controls = {{783, TControlKind::Edit, "", 5, 5, 90, 12, csBorder | csTabStop}};
        return t;
    }

    static const TMenuTemplate& Menu() {
        // The window is given this template's address, so it is static and outlives every fixture.
        static const TMenuTemplate menu = {
            {TMenuItem::Popup, 0, "&File", {{TMenuItem::Command, 1008, "E&xit", {}}}}};
        return menu;
    }

    // Looked up afresh for each event, because the focus may move between two keys. If the menu
    // bar took it, the next key would go to the bar, as it would for a user.
    static QWidget* Receiver() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : QApplication::activeWindow();
    }

    static void Press(int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(Receiver(), &press);
    }

    static void Release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(Receiver(), &release);
    }

    // Alt pressed and released with no key between is what sends a Qt menu bar into keyboard mode,
    // where the style allows it. The release carries no modifier, since Alt is up by then.
    static void AltAlone() {
        Press(Qt::Key_Alt, Qt::AltModifier);
        Release(Qt::Key_Alt);
    }

    // Dereferenced unchecked: the bar exists because Window is built with a menu template.
    QMenuBar& Bar() { return *Window.TopLevel().findChild<QMenuBar*>(); }

    TRecordingEvents Events;
    TRecordingFilter Filter;
    TQtKeyRouter Router;
    // Declared after Events, which it takes in its constructor.
    TQtWindow Window{Template(), &Menu(), Events};
};

// The menu bar's keyboard mode is not drawn by the style, so a user cannot see it: the bar
// must never hold the calculator's keys.
TEST_F(MenuBarKeysTest, AltAloneLeavesTheKeysToTheFilter) {
    AltAlone();
    EXPECT_NE(QApplication::focusWidget(), &Bar());
    Press(Qt::Key_5, Qt::NoModifier, "5");
    // The list is compared whole, so it also shows that neither half of the lone Alt was offered
    // to the filter.
    EXPECT_EQ(Filter.Asked, (std::vector<std::string>{"wants 5", "key 5"}));
}

TEST_F(MenuBarKeysTest, EscOutOfAMenuLeavesTheKeysToTheFilter) {
    Bar().setActiveAction(Bar().actions().first()); // File opens
    QApplication::processEvents();
    // Fatal, because the next event is sent to this popup and needs a receiver.
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to the popup directly, as an open popup gets the keyboard first; Receiver knows only
    // the focus widget and the active window.
    QApplication::sendEvent(QApplication::activePopupWidget(), &esc);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    // Closing a menu with Esc can leave Qt's bar active with the focus on it, so closing the popup
    // is not proof enough.
    EXPECT_NE(QApplication::focusWidget(), &Bar());
    Press(Qt::Key_5, Qt::NoModifier, "5");
    // Esc is missing from the list: a key that closes a menu is not offered to the filter.
    EXPECT_EQ(Filter.Asked, (std::vector<std::string>{"wants 5", "key 5"}));
}

} // namespace
