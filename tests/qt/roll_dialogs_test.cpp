// The ENTRY and NOTES dialogs on the real toolkit: typed operators, the operator buttons as
// one group, line breaks and the dialog's place.
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_window.h"
#include "roll/entry_editing.h"
#include "roll/notes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TQtWindow& QtDialog(TDialogHandler& handler) {
    return dynamic_cast<TQtWindow&>(*handler.Dialog);
}

void Press(QWidget* to, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
}

// Runs step once the dialog is on screen and has settled.
void Once(std::function<void()> step) {
    QTimer::singleShot(0, [step = std::move(step)] {
        QApplication::processEvents();
        step();
    });
}

TEST(RollDialogsOnQt, TheAmountFieldTurnsTypedOperatorsIntoButtons) {
    TQtPlatform platform;
    TEntryRecord record;
    record.AmountText = "12";
    record.Sqrt = 1;
    record.Percentage = TEntryRecord::NotAvailable;
    TEntryDialog dialog(platform, "Amend Entry", record, TNumberFormat{});
    Once([&] {
        TQtWindow& w = QtDialog(dialog);
        auto* amount = static_cast<QLineEdit*>(w.Controls().Widget(idEntryAmount));
        amount->setFocus();
        amount->deselect();
        amount->end(false);
        Press(amount, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
        EXPECT_TRUE(w.IsChecked(idEntryAdd));
        EXPECT_FALSE(w.IsChecked(idEntrySqrt));
        Press(amount, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
        Press(amount, Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
        EXPECT_TRUE(w.IsChecked(idEntryMultiply));
        EXPECT_FALSE(w.IsChecked(idEntryAdd));
        EXPECT_EQ(w.Text(idEntryAmount), "123");
        EXPECT_FALSE(w.Controls().Widget(idEntryPercentage)->isEnabled());
        // A click on a button clears the others: the five are one group on the toolkit too.
        qobject_cast<QAbstractButton*>(w.Controls().Widget(idEntrySqrt))->click();
        EXPECT_FALSE(w.IsChecked(idEntryMultiply));
        Press(amount, Qt::Key_Return, Qt::NoModifier);
    });
    EXPECT_EQ(platform.RunDialog(nullptr, EntryTemplate(), dialog), daOk);
    EXPECT_EQ(record.AmountText, "123");
    EXPECT_EQ(record.Operator(), opSqrt);
    EXPECT_EQ(record.Percentage, 0);
}

TEST(RollDialogsOnQt, NotesTakeCtrlEnterAsALineBreakAndEnterAsOk) {
    TQtPlatform platform;
    TNotesRecord record{"", 1, 0};
    TNotesDialog dialog(record, 200, 150);
    QPoint place;
    Once([&] {
        TQtWindow& w = QtDialog(dialog);
        place = w.TopLevel().frameGeometry().topLeft();
        QWidget* field = w.Controls().Widget(idNoteText);
        field->setFocus();
        Press(field, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        Press(field, Qt::Key_Return, Qt::ControlModifier);
        Press(field, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
        qobject_cast<QAbstractButton*>(w.Controls().Widget(idNoteByResult))->click();
        Press(field, Qt::Key_Return, Qt::NoModifier);
    });
    EXPECT_EQ(platform.RunDialog(nullptr, NotesTemplate(), dialog), daOk);
    EXPECT_EQ(place, QPoint(199, 150));
    EXPECT_EQ(record.Text, "a\r\nb");
    EXPECT_EQ(record.ByEntry, 0);
    EXPECT_EQ(record.ByResult, 1);
}

// A note from a file, longer than the field's limit and with a bare line feed: the field shows
// it whole, and Ok without an edit gives it back byte for byte.
TEST(RollDialogsOnQt, AnUneditedLongNoteComesBackAsItWas) {
    TQtPlatform platform;
    const std::string note = std::string(200, 'n') + "\n" + std::string(100, 'm');
    TNotesRecord record{note, 1, 0};
    TNotesDialog dialog(record, 10, 10);
    std::string shown;
    Once([&] {
        TQtWindow& w = QtDialog(dialog);
        shown = w.Text(idNoteText);
        Press(w.Controls().Widget(idNoteText), Qt::Key_Return, Qt::NoModifier);
    });
    EXPECT_EQ(platform.RunDialog(nullptr, NotesTemplate(), dialog), daOk);
    EXPECT_EQ(shown, std::string(200, 'n') + "\r\n" + std::string(100, 'm'));
    EXPECT_EQ(record.Text, note);
}

} // namespace
