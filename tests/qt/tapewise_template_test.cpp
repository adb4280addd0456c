// The main window's own template on the real toolkit: every control where its dialog units put
// it, with its caption.
#include "app/command_ids.h"
#include "app/menu_table.h"
#include "app/templates.h"
#include "macros/macro_dialogs.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_window.h"
#include "roll/entry_editing.h"
#include "roll/find.h"
#include "roll/notes.h"
#include "tests/qt/recording_events.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QWidget>

#include <gtest/gtest.h>

// Builds real toolkit windows from the program's dialog templates and inspects the widgets that
// come out. One test converts each control's rectangle from dialog units to pixels and compares it
// with the widget's geometry; the other asks the toolkit's accessibility interface for the names
// of chosen controls. Both find a widget by its control id. The TRecordingEvents objects are there
// because a window needs a handler; what they record is not looked at.
TEST(TapewiseTemplateTest, EveryControlLandsAtItsDialogUnitRectangle) {
    TRecordingEvents events;
    const TDialogTemplate& tmpl = TapewiseTemplate();
    TQtWindow window(tmpl, &MainMenu(), events);
    // The font is named here and not read from tmpl, so a template set in another font needs this
    // line changed with it.
    const TDialogUnits units = DialogUnitsOf(TemplateFont("MS Sans Serif", 8));
    int checked = 0;
    for (const TControlTemplate& c : tmpl.Controls) {
        if (c.Id == idStatic) continue;
        QWidget* widget = window.Controls().Widget(c.Id);
        ASSERT_NE(widget, nullptr) << "control " << c.Id;
        // Width and height are converted on their own, not as the difference of two converted
        // edges. Where the conversion rounds, the two ways can differ by a pixel.
        const QRect expected(units.X(c.X), units.Y(c.Y), units.X(c.Width), units.Y(c.Height));
        EXPECT_EQ(widget->geometry(), expected) << "control " << c.Id;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(button->text().toStdString(), c.Text) << "control " << c.Id;
        }
        ++checked;
    }
    // Without the count, a control dropped from the template would just make the loop shorter and
    // the test would still pass. A new control with an id of its own has to raise this number.
    EXPECT_EQ(checked, 59); // every control of the main window, none left out of the template
}

// Read by a screen reader, every control says what it does: symbols and fields without a
// label have names of their own, the others their caption or the label before them.
TEST(TapewiseTemplateTest, EveryControlHasANameThatSaysWhatItDoes) {
    struct TCase {
        const TDialogTemplate& Template;
        int Id;
        const char* Name;
    };
    // The id alone does not settle the name: idTaxEdit is "Tax Rate" in one template and "Button
    // Name" in another, so each row gives its template too.
    const TCase named[] = {
        {TapewiseTemplate(), idSubtotalButton, "Individual Subtotal"},
        {TapewiseTemplate(), idAllSubtotalsButton, "All SubTotals"},
        {TapewiseTemplate(), idEntryCountButton, "Display Entry Count"},
        {TapewiseTemplate(), idWindowsCalculator, "Other Calculator"},
        {TapewiseTemplate(), idBackspace, "Backspace"},
        {TapewiseTemplate(), idTitleBox, "Title"},
        {TapewiseTemplate(), idMainDisplay, "Display"},
        {TapewiseTemplate(), idMemoryDisplay, "Memory"},
        {TapewiseTemplate(), idRollList, "Tape"},
        {TapewiseTemplate(), idModeFirst, "Currency"},
        {TapewiseTemplate(), idMemoryFirst + 3, "M3"},
        {TapewiseTemplate(), idTaxA, "Tax a"},
        {EntryTemplate(), idEntryAmount, "Amount"},
        {EntryTemplate(), idEntryDivide, "Divide"},
        {NotesTemplate(), idNoteText, "Note"},
        {NotesTemplate(), idNoteByResult, "By Result"},
        {FindTemplate(), idFindText, "Find"},
        {TaxRateTemplate(), idTaxEdit, "Tax Rate"},
        {TaxButtonTemplate(), idTaxEdit, "Button Name"},
        {MacroTemplate(), idMacroKeystrokes, "Keystrokes:"},
        {MacroTemplate(), idMacroMenuText, "Menu Text:"},
        {MacroSelectTemplate(), idMacroList, "Macros"},
    };
    for (const TCase& c : named) {
        TRecordingEvents events;
        TQtWindow window(c.Template, nullptr, events);
        QWidget* widget = window.Controls().Widget(c.Id);
        ASSERT_NE(widget, nullptr) << c.Template.Name << " " << c.Id;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name),
                  QString::fromUtf8(c.Name))
            << c.Template.Name << " " << c.Id;
    }
    // The prompt's question names its answer.
    TRecordingEvents events;
    // The prompt gets its text after the window is built, so a name worked out once at
    // construction would be out of date here.
    TQtWindow query(QueryTemplate(), nullptr, events);
    query.SetText(idQueryPrompt, "Rate in %?");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(query.Controls().Widget(idQueryAnswer))
                  ->text(QAccessible::Name),
              "Rate in %?");
}
