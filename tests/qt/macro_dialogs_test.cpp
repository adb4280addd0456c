// The MACRO, MMANAGE and QUERY dialogs on the real toolkit: Enter in the keystrokes as a new
// line, the list of macros by keyboard, and a prompt without a close button.
#include "macros/macro_dialogs.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_list.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Takes the open dialog's window from its handler. It dereferences handler.Dialog, so call it only
// from a step that runs while RunDialog has the dialog up; the cast throws std::bad_cast if the
// window is not a Qt one.
TQtWindow& QtDialog(TDialogHandler& handler) {
    return dynamic_cast<TQtWindow&>(*handler.Dialog);
}

// sendEvent delivers at once and straight to the given widget, so the key's effect can be checked
// on the next line. No key release follows.
void Press(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
}

// Queues step to run inside the dialog's own event loop, so it has to be called before RunDialog,
// which blocks. Events still pending are handled first. The step must end with a key that closes
// the dialog, or RunDialog does not return.
void Once(std::function<void()> step) {
    QTimer::singleShot(0, [step = std::move(step)] {
        QApplication::processEvents();
        step();
    });
}

} // namespace

TEST(MacroDialogsOnQt, EnterIsANewLineInTheKeystrokesAndOkInTheDescription) {
    TQtPlatform platform;
    TMacroRecord record{"12", "", ""};
    TMacroDialog dialog(3, record);
    Once([&] {
        TQtWindow& w = QtDialog(dialog);
        EXPECT_EQ(w.Caption(), "Macro 3");
        QWidget* keys = w.Controls().Widget(idMacroKeystrokes);
        keys->setFocus();
        // textCursor gives a copy, so the move to the end takes effect only once it is set back;
        // the new keys then follow the "12".
        QTextCursor cursor = static_cast<QPlainTextEdit*>(keys)->textCursor();
        cursor.movePosition(QTextCursor::End);
        static_cast<QPlainTextEdit*>(keys)->setTextCursor(cursor);
        Press(keys, Qt::Key_Return);
        Press(keys, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
        EXPECT_EQ(w.Text(idMacroKeystrokes), "12\r\n3");
        QWidget* description = w.Controls().Widget(idMacroDescription);
        description->setFocus();
        Press(description, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        Press(description, Qt::Key_Return);
    });
    EXPECT_EQ(platform.RunDialog(nullptr, MacroTemplate(), dialog), daOk);
    EXPECT_EQ(record.Keystrokes, "12\r\n3");
    EXPECT_EQ(record.Description, "a");
}

TEST(MacroDialogsOnQt, TheListOfMacrosGoesByKeyboard) {
    TQtPlatform platform;
    TMacroSet set;
    set.Replace(255, {std::nullopt, std::nullopt, "Last"});
    TMacroSelectDialog dialog("Execute", set);
    // Stays -2 if the step never runs, which fails the range check below.
    int seen = -2;
    Once([&] {
        TQtWindow& w = QtDialog(dialog);
        EXPECT_EQ(w.Caption(), "Select Macro to Execute");
        auto* list = static_cast<TQtList*>(w.Controls().Widget(idMacroList));
        EXPECT_EQ(list->focusPolicy(), Qt::StrongFocus);
        list->setFocus();
        Press(list, Qt::Key_Down);
        Press(list, Qt::Key_Down);
        EXPECT_EQ(list->Selected(), 2);
        Press(list, Qt::Key_End);
        EXPECT_EQ(list->Selected(), 254);
        Press(list, Qt::Key_Up);
        Press(list, Qt::Key_Home);
        Press(list, Qt::Key_PageDown);
        // Read before Return, which closes the dialog with this row as its choice.
        seen = list->Selected();
        Press(list, Qt::Key_Return);
    });
    const int code = platform.RunDialog(nullptr, MacroSelectTemplate(), dialog);
    // A page down from the first line selects the last line that fits in view.
    EXPECT_GT(seen, 1);
    EXPECT_LT(seen, 30);
    // The dialog's code carries the zero-based row: row 5 would give FirstMacroChoice + 5.
    EXPECT_EQ(code, FirstMacroChoice + seen);
}

TEST(MacroDialogsOnQt, APromptHasNoCloseButtonAndEscGivesNoAnswer) {
    TQtPlatform platform;
    TQueryDialog dialog(platform, "Amount", TNumberFormat{});
    Once([&] {
        TQtWindow& w = QtDialog(dialog);
        EXPECT_FALSE(w.TopLevel().windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(w.Text(idQueryPrompt), "Amount");
        QWidget* answer = w.Controls().Widget(idQueryAnswer);
        answer->setFocus();
        // Something is typed first, so the empty answer below shows that Esc drops it.
        Press(answer, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        Press(answer, Qt::Key_Escape);
    });
    EXPECT_EQ(platform.RunDialog(nullptr, QueryTemplate(), dialog), daCancel);
    EXPECT_EQ(dialog.Answer, "");
}
