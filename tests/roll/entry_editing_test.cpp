// Amend, Insert, Delete, check marks and individual subtotals on the fake platform, with the
// ENTRY dialog answered as a user would.
#include "roll/entry_editing.h"

#include "roll/find.h"
#include "roll/notes.h"
#include "tests/support/roll_edit_fixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAre;

namespace {

// What the dialog showed when it opened, read back from its controls.
struct TShown {
    std::string Caption;
    std::string Amount;
    int Limit = 0;
    std::vector<int> Operators; // checked buttons among 201..205
    bool Negative = false;
    bool Percentage = false;
    bool PercentageEnabled = true;
};

TShown ShownBy(const TFakeWindow& d) {
    // Filled by position, so the order must follow the fields of TShown. The empty braces hold the
    // place of Operators, which the loop fills.
    TShown s{d.Caption(),
             d.Text(idEntryAmount),
             d.TextLimit(idEntryAmount),
             {},
             d.IsChecked(idEntryNegative),
             d.IsChecked(idEntryPercentage),
             d.IsEnabled(idEntryPercentage)};
    // Counts on the five operator ids being consecutive. The result is in ascending order: empty
    // when no button is checked, and longer than one if the buttons ever stopped excluding each
    // other.
    for (int id = idEntryAdd; id <= idEntrySqrt; ++id)
        if (d.IsChecked(id)) s.Operators.push_back(id);
    return s;
}

// Answer queues a script that runs when the next dialog opens, so Enter and Cancel come before the
// command they answer. A script queued for a command that opens no dialog would be left waiting
// for a later one.
class EntryEditingTest : public RollEditTest {
protected:
    // The ENTRY dialog: the amount replaced (unless null), characters typed after it, boxes
    // clicked, then Ok.
    void Enter(const char* amount, const std::string& typed = "", std::vector<int> clicks = {}) {
        // Captured by copy, because the script runs after Enter has returned. For the amount only
        // the pointer is copied, so its text must live until the dialog runs, as a string literal
        // does.
        Answer([=](TFakeWindow& d) {
            // Null leaves the amount the dialog offered; an empty string would replace it with
            // nothing.
            if (amount) d.Type(idEntryAmount, amount);
            d.KeyChars(idEntryAmount, typed);
            for (int id : clicks)
                d.Click(id);
            d.Click(daOk);
        });
    }
    void Cancel() {
        Answer([](TFakeWindow& d) { d.Click(daCancel); });
    }
    void Select(int line) { List().Select(line); }
};

TEST_F(EntryEditingTest, AmendOffersTheLineAsKeyed) {
    struct TCase {
        const char* Name;
        std::function<void()> Keying;
        // Counted from the marker that starts the case's calculation: 1 is its first value, 2 its
        // second.
        int Line;
        TShown Shown;
    };
    // The sign is shown by the box and not in the amount: -12.5 reads "12.5" with Negative
    // checked. The first value of a calculation has no operator before it, so no button is checked
    // and Percentage is disabled.
    const TCase cases[] = {
        {"a value joined by +",
         [this] { Keys("12+5="); },
         2,
         {"Amend Entry", "5", 12, {idEntryAdd}, false, false, true}},
        {"a negative value",
         [this] {
             Keys("3+12.5");
             // Pressed between the digits and "=", while 12.5 is still the number being keyed.
             Host->Calc.SignKey();
             Keys("=");
         },
         2,
         {"Amend Entry", "12.5", 12, {idEntryAdd}, true, false, true}},
        {"the first value of a calculation",
         [this] { Keys("12*3="); },
         1,
         {"Amend Entry", "12", 12, {}, false, false, false}},
        {"a percentage",
         [this] { Keys("200-10%"); },
         2,
         {"Amend Entry", "10", 12, {idEntrySubtract}, false, true, true}},
        {"a root line",
         [this] { Keys("16s"); },
         2,
         {"Amend Entry", "0", 12, {idEntrySqrt}, false, false, true}},
        {"a divisor",
         [this] { Keys("9/0.25="); },
         2,
         {"Amend Entry", "0.25", 12, {idEntryDivide}, false, false, true}},
        // Longer than the field's usual 12 characters: shown whole, not cut to a value 100
        // times smaller.
        {"a value of 14 digits",
         [this] { Keys("1+12345678901234="); },
         2,
         {"Amend Entry", "12345678901234", 14, {idEntryAdd}, false, false, true}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Keys("C");
        c.Keying();
        const int line = static_cast<int>(Roll().Count()) - 3 + c.Line; // after the marker
        Select(line);
        Cancel();
        AmendEntry(*Host);
        ASSERT_EQ(LastDialog().Template.Name, "ENTRY");
        EXPECT_EQ(LastDialog().Owner, &Win());
        // Read after the dialog has ended: the fake window still holds its controls, and the
        // script did nothing but cancel.
        const TShown shown = ShownBy(LastDialog());
        EXPECT_EQ(shown.Caption, c.Shown.Caption);
        EXPECT_EQ(shown.Amount, c.Shown.Amount);
        EXPECT_EQ(shown.Limit, c.Shown.Limit);
        EXPECT_EQ(shown.Operators, c.Shown.Operators);
        EXPECT_EQ(shown.Negative, c.Shown.Negative);
        EXPECT_EQ(shown.Percentage, c.Shown.Percentage);
        EXPECT_EQ(shown.PercentageEnabled, c.Shown.PercentageEnabled);
    }
}

TEST_F(EntryEditingTest, AmendOkWithoutAChangeKeepsEveryValue) {
    // Values that a trip through the amount field's text could easily damage: more digits than the
    // field usually takes, and small fractions.
    for (const char* keys : {"1+12345678901234=", "7-0.000123456789=", "3*0.5+0.00001="}) {
        SCOPED_TRACE(keys);
        Keys("C");
        Keys(keys);
        const int last = static_cast<int>(Roll().Count()) - 1;
        std::vector<long double> before;
        for (int i = 0; i <= last; ++i)
            before.push_back(Line(i).Value);
        // Goes up from the last line and stops at the marker of this calculation. Each Ok
        // recalculates, so a digit lost in one line would also show in the results that depend on
        // it.
        for (int i = last; i >= 1 && !Line(i).IsMarker(); --i) {
            Select(i);
            Enter(nullptr);
            AmendEntry(*Host);
        }
        // Compares the entire roll, earlier calculations included, and exactly: a tolerance would
        // hide the small losses this test looks for.
        for (int i = 0; i <= last; ++i)
            EXPECT_EQ(Line(i).Value, before[i]) << "line " << i;
    }
}

TEST_F(EntryEditingTest, AmendStoresTheAmountAndTheOperator) {
    struct TCase {
        const char* Keys;
        int Line; // counted from the first line after the marker, 1
        const char* Amount;
        std::string Typed;
        std::vector<int> Clicks;
        std::vector<std::string> Values;
        const char* Display;
    };
    // Values starts with the marker's empty string and shows no percent sign: "+ 10" with
    // Percentage checked is 200 + 10% of 200 = 220. In the last row Sqrt takes the place of "+ 9",
    // and the root of 16 is 4.
    const TCase cases[] = {
        {"12+5=", 2, "7", "*", {}, {"", "12", "x 7"}, "84"},
        {"12+5=", 2, "5", "", {idEntryNegative}, {"", "12", "+ -5"}, "7"},
        {"200+10=", 2, nullptr, "", {idEntryPercentage}, {"", "200", "+ 10"}, "220"},
        {"12-5=", 2, "3", "/", {}, {"", "12", "/ 3"}, "4"},
        // A typed "-" chooses the operator and goes nowhere near the amount.
        {"12+5=", 2, "4", "-", {}, {"", "12", "- 4"}, "8"},
        // The first value of a calculation: the operator chosen has nowhere to go.
        {"12+5=", 1, "20", "*", {}, {"", "20", "+ 5"}, "25"},
        {"16+9=", 2, nullptr, "", {idEntrySqrt}, {"", "16", "Sqrt"}, "4"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Keys) + " line " + std::to_string(c.Line));
        // A new host gives each case an empty roll, so the line numbers in the table are also
        // indexes into the roll.
        Host = std::make_unique<TRollEditTestHost>(Platform);
        Host->Calc.ClearKey();
        Keys(c.Keys);
        Select(c.Line);
        Enter(c.Amount, c.Typed, c.Clicks);
        AmendEntry(*Host);
        EXPECT_EQ(Values(), c.Values);
        EXPECT_EQ(Display(), c.Display);
        EXPECT_EQ(List().Selected(), c.Line);
        EXPECT_TRUE(Line(0).IsMarker());
        ExpectViewMatchesRoll();
    }
}

TEST_F(EntryEditingTest, AmendedTaxLineBecomesAnOrdinaryLineAndSqrtDropsThePercentage) {
    Keys("100+");
    Host->Calc.TaxKey(0);
    ASSERT_TRUE(Line(2).TaxA);
    Select(2);
    Enter("20");
    AmendEntry(*Host);
    EXPECT_FALSE(Line(2).TaxA);
    EXPECT_EQ(Line(2).Value, 20);
    EXPECT_EQ(Display(), "120");

    Keys("C200+10%");
    // The lines of the first calculation are still on the roll, so the index is taken from its
    // end.
    const int percentLine = static_cast<int>(Roll().Count()) - 1;
    ASSERT_TRUE(Line(percentLine).Percent);
    Select(percentLine);
    Enter(nullptr, "", {idEntrySqrt});
    AmendEntry(*Host);
    EXPECT_FALSE(Line(percentLine).Percent);
    EXPECT_EQ(Line(percentLine).PrevOp, opSqrt);
}

TEST_F(EntryEditingTest, CancelOrNoSuitableLineChangesNothing) {
    // Gives marker, 12, + 5, blank line, 7 at indexes 0 to 4, so selection 3 below is the blank
    // line between two calculations.
    Keys("12+5=7+");
    const std::vector<std::string> values = Values();
    const std::size_t dialogs = DialogCount();
    struct TCase {
        const char* Name;
        int Selection;
        void (*Command)(TRollEditHost&);
        bool OpensDialog;
    };
    // Deleting a blank line is not in this table, since that command does beep;
    // AmendAndDeleteLeaveABlankLineAlone covers it.
    const TCase cases[] = {
        {"amend cancelled", 2, AmendEntry, true},
        {"insert cancelled", 2, InsertEntry, true},
        {"amend, nothing selected", -1, AmendEntry, false},
        {"amend, first line", 0, AmendEntry, false},
        {"amend, a blank line", 3, AmendEntry, false},
        {"insert, nothing selected", -1, InsertEntry, false},
        {"insert, first line", 0, InsertEntry, false},
        {"insert, a blank line", 3, InsertEntry, false},
        {"delete, nothing selected", -1, DeleteEntry, false},
        {"delete, first line", 0, DeleteEntry, false},
    };
    std::size_t expectedDialogs = dialogs;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Select(c.Selection);
        // Queued just for the cases that open a dialog; elsewhere the unused script would answer
        // the dialog of a later case.
        if (c.OpensDialog) Cancel();
        // Marks where this case starts in the trace, so the check for beeps looks at its own steps
        // alone.
        const std::size_t trace = Platform.Trace.size();
        c.Command(*Host);
        expectedDialogs += c.OpensDialog ? 1 : 0;
        EXPECT_EQ(DialogCount(), expectedDialogs);
        EXPECT_EQ(Values(), values);
        EXPECT_EQ(List().Selected(), c.Selection);
        for (std::size_t i = trace; i < Platform.Trace.size(); ++i)
            EXPECT_EQ(Platform.Trace[i].rfind("beep", 0), std::string::npos);
    }
    EXPECT_TRUE(Platform.MessageBoxes.empty());
}

TEST_F(EntryEditingTest, InsertPutsTheNewLineBelowTheSelectedOne) {
    Keys("12+5=");
    Select(1);
    // These checks run inside the script, while the dialog is open and before anything is typed,
    // so they see what an insert offers: 0, added, not a percentage.
    Answer([](TFakeWindow& d) {
        EXPECT_EQ(ShownBy(d).Caption, "Insert Entry");
        EXPECT_EQ(ShownBy(d).Amount, "0");
        EXPECT_EQ(ShownBy(d).Operators, std::vector<int>{idEntryAdd});
        EXPECT_TRUE(ShownBy(d).PercentageEnabled);
        EXPECT_FALSE(ShownBy(d).Percentage);
        d.Type(idEntryAmount, "3");
        d.KeyChars(idEntryAmount, "*");
        d.Click(daOk);
    });
    InsertEntry(*Host);
    EXPECT_THAT(Values(), ElementsAre("", "12", "x 3", "+ 5"));
    // The 12 now hands on "x", and the new line hands on the "+" that used to follow the 12: 12 x
    // 3 + 5 = 41.
    EXPECT_EQ(Display(), "41");
    EXPECT_EQ(List().Selected(), 2);
    EXPECT_EQ(Line(2).Op, opAdd); // took over what followed the 12
    EXPECT_EQ(Line(3).Op, opEquals);
    ExpectViewMatchesRoll();

    // Below the last line, whose operator is still pending.
    Keys("C7+");
    const int last = static_cast<int>(Roll().Count()) - 1;
    Select(last);
    // No operator is typed, so the offered "+" stays. With Percentage checked the new line adds 2%
    // of 7, which gives 7.14.
    Enter("2", "", {idEntryPercentage});
    InsertEntry(*Host);
    EXPECT_EQ(Values().back(), "+ 2");
    EXPECT_TRUE(Line(last + 1).Percent);
    // The pending "+" moves from the 7 to the new last line, ready for the next number keyed.
    EXPECT_EQ(Line(last + 1).Op, opAdd);
    EXPECT_EQ(Display(), "7.14");
    EXPECT_EQ(List().Selected(), last + 1);
}

// The new line has no old result to keep: it starts from the selected line's, so a line that
// fails to compute leaves everything below as it was, with one message.
TEST_F(EntryEditingTest, AnInsertedLineThatFailsChangesNothingBelowIt) {
    Keys("12+5*2=");
    Select(1);
    Enter("0", "/");
    InsertEntry(*Host);
    EXPECT_THAT(Values(), ElementsAre("", "12", "/ 0", "+ 5", "x 2"));
    EXPECT_THAT(MessageTexts(), ElementsAre("Cannot divide by 0, calculation terminated"));
    // The failed division keeps the 12 of the line above as its result. The lines below then read
    // as before: 12 + 5 = 17 and 17 x 2 = 34.
    EXPECT_EQ(Line(2).Result, 12);
    EXPECT_EQ(Line(3).Result, 17);
    EXPECT_EQ(Display(), "34");
}

TEST_F(EntryEditingTest, InsertOnAFullRollIsRefusedBeforeTheDialog) {
    Keys("12+5=");
    FillRollWithBlankLines();
    Select(1);
    InsertEntry(*Host);
    EXPECT_EQ(DialogCount(), 0u);
    ASSERT_EQ(Platform.MessageBoxes.size(), 1u);
    EXPECT_EQ(Platform.MessageBoxes[0].Text, "The tally roll is full; start a new tally");
    EXPECT_EQ(Platform.MessageBoxes[0].Title, "Error");
    EXPECT_EQ(Platform.MessageBoxes[0].Icon, TMsgIcon::Stop);
    EXPECT_EQ(Line(1).Op, opAdd);
    EXPECT_EQ(Roll().Count(), TTallyRoll::MaxLines);
}

TEST_F(EntryEditingTest, DeleteHandsTheOperatorToTheLineAbove) {
    Keys("12+5-2=");
    Select(2);
    DeleteEntry(*Host);
    // The 12 loses its "+" and takes over the "-" that followed the deleted 5: 12 - 2 = 10.
    EXPECT_THAT(Values(), ElementsAre("", "12", "- 2"));
    EXPECT_EQ(Display(), "10");
    EXPECT_EQ(List().Selected(), 2); // the line that moved up
    ExpectViewMatchesRoll();

    // The first value of a calculation: the marker above stays, the next line starts anew.
    Select(1);
    DeleteEntry(*Host);
    EXPECT_THAT(Values(), ElementsAre("", "2"));
    // The marker must not take over the "-" of the deleted 12. With opNone above it, the next line
    // reads "2" and not "- 2", and the calculation starts from it.
    EXPECT_EQ(Line(0).Op, opNone);
    EXPECT_EQ(Display(), "2");

    // The last line: nothing is left to select.
    Select(1);
    DeleteEntry(*Host);
    EXPECT_THAT(Values(), ElementsAre(""));
    EXPECT_EQ(List().Selected(), -1);
    EXPECT_EQ(Display(), "0");
}

// A blank line holds no value: amending it would hide one in it, deleting it would hand
// opNone to the line above, which would then draw blank and could not be edited.
TEST_F(EntryEditingTest, AmendAndDeleteLeaveABlankLineAlone) {
    Keys("5+3=7+");
    const int blank = 3;
    ASSERT_TRUE(Line(blank).IsMarker());
    Select(blank);
    DeleteEntry(*Host);
    // Looked at before AmendEntry runs, so the one beep is known to come from the delete.
    EXPECT_THAT(Platform.TraceOf("beep"), ElementsAre("beep warning"));
    AmendEntry(*Host);
    EXPECT_EQ(DialogCount(), 0u);
    EXPECT_THAT(Values(), ElementsAre("", "5", "+ 3", "", "7"));
    // This is the operator a delete of the blank line would have replaced.
    EXPECT_EQ(Line(2).Op, opTotal);
    EXPECT_EQ(Line(blank).Value, 0);
}

TEST_F(EntryEditingTest, RecalculationDropsCheckMarksAndKeepsTheRest) {
    Keys("100+");
    Host->Calc.TaxKey(0);
    Keys("C200+10%C50+C1+2=");
    const int percent = 5, subtotal = 7, edited = 10;
    Host->Calc.SetLineNote(1, "paid", true);
    Host->Calc.ToggleIndividualSubtotal(subtotal);
    ASSERT_TRUE(Line(2).TaxA);
    ASSERT_TRUE(Line(percent).Percent);
    ASSERT_EQ(Roll().Count(), 11u);

    struct TCase {
        const char* Name;
        std::function<void()> Edit;
    };
    const TCase cases[] = {
        {"amend",
         [&] {
             Select(edited);
             Enter("6");
             AmendEntry(*Host);
         }},
        {"insert",
         [&] {
             Select(edited);
             Enter("1");
             InsertEntry(*Host);
         }},
        {"delete",
         [&] {
             Select(edited);
             DeleteEntry(*Host);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (std::size_t i = 0; i < Roll().Count(); ++i)
            if (Roll()[i].Checked == Roll()[i].IsMarker()) Host->Calc.ToggleCheckMark(i);
        c.Edit();
        for (std::size_t i = 0; i < Roll().Count(); ++i)
            EXPECT_FALSE(Roll()[i].Checked) << "line " << i;
        EXPECT_EQ(Line(1).Note, "paid");
        EXPECT_TRUE(Line(1).NoteOnResult);
        EXPECT_TRUE(Line(2).TaxA);
        EXPECT_TRUE(Line(percent).Percent);
        EXPECT_TRUE(Line(subtotal).Subtotal);
    }
}

TEST_F(EntryEditingTest, DeleteTakesTheLinesNoteWithItAndLeavesOthers) {
    Keys("1+2+3=");
    Host->Calc.SetLineNote(1, "first", false);
    Host->Calc.SetLineNote(2, "second", false);
    Select(2);
    DeleteEntry(*Host);
    ASSERT_EQ(Roll().Count(), 3u);
    EXPECT_EQ(Line(1).Note, "first");
    // The 3 has moved up to index 2. It had no note, so one found here would be the deleted
    // line's, left behind at its old place.
    EXPECT_FALSE(Line(2).Note.has_value());
}

TEST_F(EntryEditingTest, CheckEntryTicksAndMovesDownTheRoll) {
    Keys("12+5=");
    Select(1);
    CheckEntry(*Host);
    EXPECT_TRUE(Line(1).Checked);
    EXPECT_EQ(List().Selected(), 2);
    std::size_t trace = Platform.Trace.size();
    CheckEntry(*Host); // the last line: checked, and nothing is selected afterwards
    EXPECT_TRUE(Line(2).Checked);
    EXPECT_EQ(List().Selected(), -1);
    const std::vector<std::string> steps(Platform.Trace.begin() + static_cast<long>(trace),
                                         Platform.Trace.end());
    // The complete list of steps, in either order: one line is redrawn and the selection cleared,
    // with no refill of the list.
    EXPECT_THAT(steps, UnorderedElementsAre("list 800 select -1", "list 800 invalidate line 2"));
    // Nothing is selected any more, so this press has no line to mark and beeps.
    CheckEntry(*Host);
    EXPECT_THAT(Platform.TraceOf("beep"), ElementsAre("beep warning"));

    Select(2);
    CheckEntry(*Host); // a second press takes the mark away
    EXPECT_FALSE(Line(2).Checked);

    Select(2);
    UncheckAll(*Host);
    EXPECT_FALSE(Line(1).Checked);
    EXPECT_EQ(List().Selected(), 2);
    ExpectViewMatchesRoll();
}

TEST_F(EntryEditingTest, IndividualSubtotalsChangeTheLinesHeight) {
    Keys("12+5+3=");
    const int lh = TRecordingCanvas::CharHeight;
    Select(2);
    IndividualSubtotal(*Host);
    EXPECT_TRUE(Line(2).Subtotal);
    // A line with a subtotal takes two text lines in the list, so the height must change together
    // with the flag.
    EXPECT_EQ(List().LineHeight(2), 2 * lh);
    EXPECT_EQ(List().Selected(), 2);
    Select(1);
    IndividualSubtotal(*Host);
    EXPECT_EQ(List().LineHeight(1), 2 * lh);
    Select(1);
    IndividualSubtotal(*Host);
    EXPECT_FALSE(Line(1).Subtotal);
    EXPECT_EQ(List().LineHeight(1), lh);

    Select(0); // a marker: nothing changes
    IndividualSubtotal(*Host);
    EXPECT_FALSE(Line(0).Subtotal);
    EXPECT_EQ(List().LineHeight(0), lh);

    Select(-1);
    IndividualSubtotal(*Host);
    // The trace covers the test from its start, so the single beep also shows that the press on
    // the marker above was silent.
    EXPECT_THAT(Platform.TraceOf("beep"), ElementsAre("beep warning"));

    // Selects a line without a subtotal, to show that clearing the others leaves the selection
    // where it was.
    Select(3);
    ClearIndividualSubtotals(*Host);
    EXPECT_FALSE(Line(2).Subtotal);
    EXPECT_EQ(List().LineHeight(2), lh);
    EXPECT_EQ(List().Selected(), 3);
    ExpectViewMatchesRoll();
}

// An index the list still holds after the roll lost lines never reaches the roll.
TEST_F(EntryEditingTest, AStaleSelectionReadsAsNone) {
    Keys("12+5=");
    struct TCase {
        const char* Name;
        std::function<void()> Run;
        bool Beeps;
    };
    TFindState find{5, "5", true};
    const TCase cases[] = {
        {"amend", [&] { AmendEntry(*Host); }, false},
        {"insert", [&] { InsertEntry(*Host); }, false},
        {"delete", [&] { DeleteEntry(*Host); }, false},
        {"check", [&] { CheckEntry(*Host); }, true},
        {"subtotal", [&] { IndividualSubtotal(*Host); }, true},
        {"note", [&] { EditNote(*Host); }, false},
        {"find next", [&] { FindNextEntry(*Host, find); }, false},
    };
    for (int stale : {3, 4, 1000}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + " with line " + std::to_string(stale));
            // Emptied for each case, so the number of beeps counted below belongs to this command
            // alone.
            Platform.Trace.clear();
            // Written straight into the fake list's field, to leave it holding an index that the
            // roll no longer has.
            List().Selection = stale;
            c.Run();
            EXPECT_EQ(DialogCount(), 0u);
            EXPECT_EQ(Platform.TraceOf("beep").size(), c.Beeps ? 1u : 0u);
            EXPECT_THAT(Values(), ElementsAre("", "12", "+ 5"));
        }
    }
    // Find Next with no line selected searches the whole roll.
    List().Selection = 1000;
    FindNextEntry(*Host, find);
    EXPECT_EQ(List().Selected(), 2);
}

// The dialog on its own: the operator buttons, the amount field's typed operators, Ok.
class EntryDialogTest : public EntryEditingTest {
protected:
    // Passed to the dialog by Run and kept in the fixture: a test sets what the dialog opens with
    // before Run and reads what it wrote afterwards.
    TEntryRecord Record;
    int Run(const std::string& caption = "Amend Entry") {
        return RunEntryDialog(*Host, caption, Record) ? daOk : daCancel;
    }
};

TEST_F(EntryDialogTest, TypedOperatorsChooseTheirButtonAndStayOutOfTheAmount) {
    struct TCase {
        std::string Typed;
        const char* Amount;
        int Button;
    };
    // The characters go in after the "12" already there. In "4-5" the "-" is taken out and typing
    // goes on behind it, which gives "1245". The "x" is a button's caption but not a typed
    // operator, so it enters the text and Sqrt stays checked.
    const TCase cases[] = {
        {"+", "12", idEntryAdd},        {"-", "12", idEntrySubtract},
        {"*", "12", idEntryMultiply},   {"/", "12", idEntryDivide},
        {"3*", "123", idEntryMultiply}, {"4-5", "1245", idEntrySubtract},
        {".5x", "12.5x", idEntrySqrt}, // any other character goes in as typed
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        Record = TEntryRecord{};
        Record.AmountText = "12";
        // Starts on Sqrt, which none of the typed operators choose, so each of them has to move
        // the choice to another button.
        Record.Sqrt = 1;
        std::vector<int> checked;
        Answer([&](TFakeWindow& d) {
            d.KeyChars(idEntryAmount, c.Typed);
            checked = ShownBy(d).Operators;
            d.Click(daCancel);
        });
        Run();
        EXPECT_EQ(LastDialog().Text(idEntryAmount), c.Amount);
        EXPECT_EQ(checked, std::vector<int>{c.Button}); // "Sqrt" cleared with the rest
    }
}

TEST_F(EntryDialogTest, TheFiveOperatorButtonsAreOneExclusiveGroup) {
    Record.Add = 1;
    std::vector<std::vector<int>> seen;
    Answer([&](TFakeWindow& d) {
        // Goes both up and down the group and returns to Sqrt, starting from a checked Add, so a
        // button that failed to clear would appear as a second id in its step.
        for (int id : {idEntrySqrt, idEntryDivide, idEntryAdd, idEntrySqrt}) {
            d.Click(id);
            seen.push_back(ShownBy(d).Operators);
        }
        // Ok accepts nothing but a number, so one is entered to let the dialog end.
        d.Type(idEntryAmount, "1");
        d.Click(daOk);
    });
    EXPECT_EQ(Run(), daOk);
    EXPECT_THAT(seen, ElementsAreArray(std::vector<std::vector<int>>{
                          {idEntrySqrt}, {idEntryDivide}, {idEntryAdd}, {idEntrySqrt}}));
    EXPECT_EQ(Record.Sqrt, 1);
    // Add was 1 before the dialog, so Ok has to write back the cleared buttons as well as the
    // checked one.
    EXPECT_EQ(Record.Add, 0);
    EXPECT_EQ(Record.Operator(), opSqrt);
}

TEST_F(EntryDialogTest, OkWantsANumberAndStaysOpenUntilItHasOne) {
    for (const char* bad : {"", "abc", "1.2.3", "5-"}) {
        SCOPED_TRACE(bad);
        Platform.Trace.clear();
        Platform.MessageBoxes.clear();
        Record.AmountText = "7";
        Answer([&](TFakeWindow& d) {
            // Type sets the text as a whole, which lets "5-" reach the field; keyed as characters,
            // the "-" would choose an operator and leave "5".
            d.Type(idEntryAmount, bad);
            d.Click(daOk);
            // No end code means the dialog is still open after Ok. The rejected text stays in the
            // field for correction, and the script has to cancel to get out.
            EXPECT_FALSE(d.EndCode.has_value());
            EXPECT_EQ(d.Text(idEntryAmount), bad);
            d.Click(daCancel);
        });
        EXPECT_EQ(Run(), daCancel);
        EXPECT_THAT(Platform.TraceOf("beep"), ElementsAre("beep default"));
        ASSERT_EQ(Platform.MessageBoxes.size(), 1u);
        EXPECT_EQ(Platform.MessageBoxes[0].Text, "Invalid Number");
        EXPECT_EQ(Platform.MessageBoxes[0].Title, "Error");
        EXPECT_EQ(Platform.MessageBoxes[0].Icon, TMsgIcon::Stop);
        EXPECT_EQ(Platform.MessageBoxes[0].Owner, &LastDialog());
        EXPECT_EQ(Record.AmountText, bad); // read, though the caller ignores a cancelled record
    }
}

TEST_F(EntryDialogTest, CaptionIsCutTo33Characters) {
    Answer([](TFakeWindow& d) { d.Click(daCancel); });
    Run("Amend this entry of a very long tally roll");
    // The cut is by count and not at a word: "Amend this entry of a very long " has 32 characters,
    // so one letter of "tally" remains.
    EXPECT_EQ(LastDialog().Caption(), "Amend this entry of a very long t");
}

TEST(EntryTemplate, ControlsAndTheirCaptions) {
    const TDialogTemplate& t = EntryTemplate();
    EXPECT_EQ(t.Name, "ENTRY");
    EXPECT_EQ(t.Caption, "Entry");
    struct TCase {
        int Id;
        TControlKind Kind;
        const char* Text;
    };
    for (const TCase& c : {TCase{idEntryAmount, TControlKind::Edit, ""},
                           TCase{idEntryAdd, TControlKind::RadioButton, "+"},
                           TCase{idEntrySubtract, TControlKind::RadioButton, "-"},
                           TCase{idEntryMultiply, TControlKind::RadioButton, "x"},
                           TCase{idEntryDivide, TControlKind::RadioButton, "/"},
                           TCase{idEntrySqrt, TControlKind::RadioButton, "Sqrt"},
                           TCase{idEntryNegative, TControlKind::CheckBox, "Negative"},
                           TCase{idEntryPercentage, TControlKind::CheckBox, "Percentage"},
                           TCase{daOk, TControlKind::DefaultButton, "Ok"},
                           TCase{daCancel, TControlKind::PushButton, "Cancel"},
                           TCase{idEntryOperators, TControlKind::GroupBox, ""}}) {
        // An id missing from the template gives null, and the assertion stops the test before the
        // pointer is used.
        const TControlTemplate* control = t.Find(c.Id);
        ASSERT_NE(control, nullptr) << c.Id;
        EXPECT_EQ(control->Kind, c.Kind) << c.Id;
        EXPECT_EQ(control->Text, c.Text) << c.Id;
    }
    EXPECT_TRUE(t.Find(idEntryAmount)->Style & csRight);
    // Every control inside the dialog, the operator buttons inside their group box.
    const TControlTemplate& box = *t.Find(idEntryOperators);
    // Controls may touch the edge of the dialog, but the operator buttons must lie strictly inside
    // the group box, clear of its border.
    for (const TControlTemplate& c : t.Controls) {
        EXPECT_GE(c.X, 0);
        EXPECT_LE(c.X + c.Width, t.Width) << c.Id;
        EXPECT_LE(c.Y + c.Height, t.Height) << c.Id;
        if (c.Kind == TControlKind::RadioButton) {
            EXPECT_GT(c.X, box.X);
            EXPECT_LT(c.X + c.Width, box.X + box.Width) << c.Id;
            EXPECT_GT(c.Y, box.Y);
            EXPECT_LT(c.Y + c.Height, box.Y + box.Height) << c.Id;
        }
    }
}

} // namespace

// An edit of the arithmetic fills the view anew once, whatever it edits.
TEST_F(EntryEditingTest, EachEditFillsTheViewOnce) {
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"amend", [this] { AmendEntry(*Host); }},
        {"insert", [this] { InsertEntry(*Host); }},
        {"delete", [this] { DeleteEntry(*Host); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        Keys("12+5+7=");
        Select(2);
        // Queued for the delete as well, which opens no dialog; the leftover script is cleared at
        // the end of the round.
        Enter("4");
        // Keying can fill the view too, so the count is taken just before the edit and the
        // difference is compared.
        const std::size_t clears = Platform.TraceOf("list 800 clear").size();
        edit();
        EXPECT_EQ(Platform.TraceOf("list 800 clear").size(), clears + 1);
        // An insert selects its new line, 3; the other two stay on 2. The name is a const char*,
        // so the std::string makes this a comparison of text and not of pointers.
        EXPECT_EQ(List().Selected(), name == std::string("insert") ? 3 : 2);
        ExpectViewMatchesRoll();
        Platform.DialogScripts.clear();
    }
}
