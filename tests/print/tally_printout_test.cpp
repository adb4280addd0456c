// The printout on a recording printer with a fixed-pitch font: which text lands on which row
// and in which column, where pages break, and what the printer font does to the page.
#include "core/options.h"
#include "print/tally_printout.h"
#include "roll/roll_options.h"
#include "roll/tally_list_box.h"
#include "tests/support/fake_printing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// The printer font object CreatePrinterFont makes from the default font on a 96 dpi screen.
const TFontSpec PrinterFont{"Courier New", 74, 400, false};
constexpr int CharWidth = 40;

TTallyEntry Marker() {
    TTallyEntry e;
    e.PrevOp = opStart;
    return e;
}

TTallyEntry Line(long double value, TTallyOp prevOp, TTallyOp op, long double result, int count) {
    TTallyEntry e;
    e.Value = value;
    e.PrevOp = prevOp;
    e.Op = op;
    e.Result = result;
    e.Count = static_cast<std::int16_t>(count);
    return e;
}

TTallyRoll MakeRoll(const std::vector<TTallyEntry>& entries) {
    TTallyRoll roll;
    for (const TTallyEntry& e : entries)
        roll.Append(std::make_unique<TTallyEntry>(e));
    return roll;
}

// Two calculations: 12 + 30 = and then 5 + 7, still open.
TTallyRoll TwoCalculations() {
    return MakeRoll({Marker(), Line(12, opNone, opAdd, 12, 1), Line(30, opAdd, opEquals, 42, 2),
                     Marker(), Line(5, opNone, opAdd, 5, 1), Line(7, opAdd, opAdd, 12, 2)});
}

class PrintoutTest : public ::testing::Test {
protected:
    std::vector<std::string> Trace;
    TFakePrinting Printer{Trace};

    // The paper modes and the number format the roll is printed in.
    TRollOptions Paper;
    TNumberFormat Format;

    PrintoutTest() { Printer.CharWidth = CharWidth; }

    // Prints roll on the fake printer; gives the printout as it was left.
    std::unique_ptr<TTallyPrintout> Print(const TTallyRoll& roll,
                                          std::optional<std::string> title = "My sums",
                                          const TFontSpec& font = PrinterFont) {
        auto printout = std::make_unique<TTallyPrintout>("Tapewise Calculation", roll,
                                                         std::move(title), font, Paper, Format);
        Printer.Print(nullptr, *printout);
        return printout;
    }

    // Each text of page p as "<row> <column> <text>"; a text that is not exactly one row
    // high, not in a column of the tape or not aligned as its column is fails the test.
    std::vector<std::string> Page(std::size_t p, int lineHeight = 74) const {
        std::vector<std::string> lines;
        const auto& pages = Printer.Jobs.back().Pages;
        if (p >= pages.size()) {
            ADD_FAILURE() << "no page " << p + 1;
            return lines;
        }
        struct TColumnName {
            int From, To; // characters
            const char* Name;
            bool Right;
        };
        const TColumnName columns[] = {{0, 6, "count", false},
                                       {6, 23, "value", true},
                                       {23, 25, "marks", false},
                                       {25, 26, "mark", true},
                                       {27, 80, "note", false}};
        for (const auto& call : pages[p].Texts()) {
            const TRect& r = call.Rect;
            EXPECT_EQ(r.Top % lineHeight, 0) << call.Describe();
            EXPECT_EQ(r.Height(), lineHeight) << call.Describe();
            std::string column = "?";
            if (r.Left == 0 && r.Right == Printer.PageSize.Width) {
                column = "line";
                EXPECT_FALSE(call.Format & tfRight) << call.Describe();
            }
            for (const TColumnName& c : columns)
                if (r.Left == c.From * Printer.CharWidth && r.Right == c.To * Printer.CharWidth) {
                    column = c.Name;
                    EXPECT_EQ(static_cast<bool>(call.Format & tfRight), c.Right) << call.Describe();
                    // Only a note or a title may be cut at its column's end.
                    if (c.To != 80) {
                        EXPECT_LE(static_cast<int>(call.Text.size()) * Printer.CharWidth, r.Width())
                            << call.Describe();
                    }
                }
            EXPECT_NE(column, "?") << call.Describe();
            EXPECT_FALSE(call.Format & tfMultiLine) << call.Describe();
            lines.push_back(std::to_string(r.Top / lineHeight) + " " + column + " " + call.Text);
        }
        return lines;
    }
};

TEST_F(PrintoutTest, MeasuresThePageInThePrinterFontAndPutsTheDeviceFontBack) {
    TTallyRoll roll = TwoCalculations();
    auto printout = Print(roll);
    EXPECT_EQ(printout->LineHeight, 74);
    EXPECT_EQ(printout->LinesPerPage, 40); // 3150 / 74 = 42, less the title and the space
    EXPECT_THAT(printout->Columns, ElementsAre(0, 240, 240, 920, 1000, 1040, 1080, 3200));
    // Set-up measures in the printer font, each page draws in it; the device's own font is
    // put back every time.
    EXPECT_THAT(Printer.Device.FontLog,
                ElementsAre("font Courier New 74 w400", "font Device 50 w400",
                            "font Courier New 74 w400", "font Device 50 w400",
                            "font Device 50 w400"));
    EXPECT_THAT(Trace, ElementsAre("print Tapewise Calculation", "print done, 1 pages"));
}

TEST_F(PrintoutTest, PrintsEachCalculationWithItsCountsValuesAndTotals) {
    TTallyRoll roll = TwoCalculations();
    Print(roll);
    // Row 2 and row 6 are the markers' empty lines; "=" closes the first calculation with a
    // result line, and the last line of the roll always has one.
    EXPECT_THAT(Page(0), ElementsAre("0 line My sums", "1 line  ", "3 count (   1)", "3 value 12",
                                     "4 count (   2)", "4 value + 30", "5 value 42", "5 mark t",
                                     "7 count (   1)", "7 value 5", "8 count (   2)", "8 value + 7",
                                     "9 value 12", "9 mark t"));
}

TEST_F(PrintoutTest, WithoutATitleRowZeroStaysEmptyAndTheEntriesKeepTheirRows) {
    TTallyRoll roll = MakeRoll({Line(12, opNone, opAdd, 12, 1)});
    for (const std::optional<std::string>& title :
         {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        Print(roll, title);
        EXPECT_THAT(Page(0), ElementsAre("1 line  ", "2 count (   1)", "2 value 12", "3 value 12",
                                         "3 mark t"));
    }
}

TEST_F(PrintoutTest, WithoutTheEntryCountTheCountColumnStaysEmpty) {
    Paper.DisplayEntryCount = false;
    TTallyRoll roll = TwoCalculations();
    Print(roll);
    for (const std::string& line : Page(0))
        EXPECT_EQ(line.find(" count "), std::string::npos) << line;
    EXPECT_THAT(Page(0), Contains("4 value + 30"));
}

TEST_F(PrintoutTest, MarksAndCheckMarks) {
    TTallyEntry percent = Line(10, opAdd, opAdd, 110, 2);
    percent.Percent = true;
    TTallyEntry taxA = Line(5, opTaxAAdd, opAdd, 115, 3);
    taxA.TaxA = true;
    TTallyEntry taxB = Line(4, opTaxBAdd, opAdd, 119, 4);
    taxB.TaxB = true;
    // A checked tax-c line shows "c" twice: the mark of tax c, and the check mark.
    TTallyEntry checkedTaxC = Line(3, opTaxCAdd, opAdd, 122, 5);
    checkedTaxC.TaxC = true;
    checkedTaxC.Checked = true;
    TTallyEntry checked = Line(1, opAdd, opAdd, 123, 6);
    checked.Checked = true;
    Paper.DisplayEntryCount = false;
    TTallyRoll roll =
        MakeRoll({Line(100, opNone, opAdd, 100, 1), percent, taxA, taxB, checkedTaxC, checked});
    Print(roll, std::nullopt);
    EXPECT_THAT(Page(0),
                ElementsAre("1 line  ", "2 value 100", "3 value + 10", "3 marks %",
                            "4 value " + FormatNumber(5, opTaxAAdd, true, Format), "4 marks a",
                            "5 value " + FormatNumber(4, opTaxBAdd, true, Format), "5 marks b",
                            "6 value " + FormatNumber(3, opTaxCAdd, true, Format), "6 marks c",
                            "6 mark c", "7 value + 1", "7 mark c", "8 value 123", "8 mark t"));
}

// Which value lines get a result line under them, and whether it is a subtotal or a total.
TEST_F(PrintoutTest, ResultLinesAndTheirSubtotalOrTotalMark) {
    TTallyEntry subtotal = Line(2, opAdd, opAdd, 3, 2);
    subtotal.Subtotal = true;
    TTallyRoll roll =
        MakeRoll({Marker(), Line(1, opNone, opAdd, 1, 1), subtotal, Line(3, opAdd, opTotal, 6, 3),
                  Marker(), Line(4, opNone, opSubtract, 4, 1), Line(9, opSubtract, opAdd, -5, 2)});
    Paper.DisplayEntryCount = false;
    struct TCase {
        bool AllSubTotals;
        std::vector<std::string> Lines;
    } cases[] = {
        {false,
         {"1 line  ", "3 value 1", "4 value + 2", "5 value 3", "5 mark s", "6 value + 3",
          "7 value 6", "7 mark t", "9 value 4", "10 value - 9", "11 value -5", "11 mark t"}},
        {true,
         {"1 line  ", "3 value 1", "4 value 1", "4 mark s", "5 value + 2", "6 value 3", "6 mark s",
          "7 value + 3", "8 value 6", "8 mark t", "10 value 4", "11 value 4", "11 mark s",
          "12 value - 9", "13 value -5", "13 mark t"}},
    };
    for (const TCase& c : cases) {
        Paper.AllSubTotals = c.AllSubTotals;
        Print(roll, std::nullopt);
        EXPECT_EQ(Page(0), c.Lines) << "All SubTotals " << c.AllSubTotals;
    }
}

TEST_F(PrintoutTest, NotesOnTheirValueOrResultLineAndOnlyTheirFirstLine) {
    TTallyEntry onValue = Line(12, opNone, opAdd, 12, 1);
    onValue.Note = "rent\r\nfor May";
    TTallyEntry onResult = Line(30, opAdd, opEquals, 42, 2);
    onResult.Note = "paid";
    onResult.NoteOnResult = true;
    // Kept by its result, on a line that prints none: the note has no line to go on.
    TTallyEntry noResultLine = Line(5, opNone, opAdd, 5, 1);
    noResultLine.Note = "lost";
    noResultLine.NoteOnResult = true;
    TTallyRoll roll =
        MakeRoll({onValue, onResult, Marker(), noResultLine, Line(7, opAdd, opAdd, 12, 2)});
    Paper.DisplayEntryCount = false;
    Print(roll, "Household\nsecond line of the title");
    EXPECT_THAT(Page(0), ElementsAre("0 line Household", "1 line  ", "2 value 12", "2 note rent",
                                     "3 value + 30", "4 value 42", "4 mark t", "4 note paid",
                                     "6 value 5", "7 value + 7", "8 value 12", "8 mark t"));
}

TEST_F(PrintoutTest, ResultsInTheDisplayModeValuesAsKeyed) {
    Format.Mode = dmTwoPlaces;
    Paper.DisplayEntryCount = false;
    TTallyRoll roll = MakeRoll({Line(1.126L, opNone, opAdd, 2.5L, 1)});
    Print(roll, std::nullopt);
    EXPECT_THAT(Page(0), ElementsAre("1 line  ", "2 value 1.126", "3 value 2.50", "3 mark t"));
}

// A page of 8 lines holds 6 line slots: entries start on rows 2 to 5, and the last one on a
// page may run into row 6.
// The widest texts a value or a result line can hold fit their column beside the count.
TEST_F(PrintoutTest, TheWidestNumbersFitTheirColumn) {
    const long double third = 1354.99L / 3; // 451.66333333333
    TTallyRoll roll = MakeRoll({Line(third, opNone, opAdd, third, 9999),
                                Line(-third, opSubtract, opAdd, -1.23456789e14L, 9999),
                                Line(-1.23456789e15L, opDivide, opAdd, 123456789012.34L, 9999),
                                Line(123456789012345, opMultiply, opAdd, -12345678901234, 9999)});
    Print(roll, std::nullopt);
    EXPECT_THAT(Page(0),
                ElementsAre("1 line  ", "2 count (9999)", "2 value 451.66333333333",
                            "3 count (9999)", "3 value - -451.6633333333", "4 count (9999)",
                            "4 value / -1.23456789E+15", "5 count (9999)",
                            "5 value x 123456789012345", "6 value -12345678901234", "6 mark t"));
}

TEST_F(PrintoutTest, PagesBreakBetweenEntriesWithTheTitleOnEachPage) {
    Printer.PageSize.Height = 8 * 74 + 73;
    Paper.DisplayEntryCount = false;
    TTallyEntry subtotal = Line(3, opAdd, opAdd, 6, 3);
    subtotal.Subtotal = true;
    TTallyRoll roll =
        MakeRoll({Marker(), Line(1, opNone, opAdd, 1, 1), Line(2, opAdd, opAdd, 3, 2), subtotal,
                  Line(4, opAdd, opAdd, 10, 4), Line(5, opAdd, opEquals, 15, 5), Marker(),
                  Line(6, opNone, opAdd, 6, 1)});
    auto printout = Print(roll, "Tape");
    EXPECT_EQ(printout->LinesPerPage, 6);
    ASSERT_EQ(Printer.Jobs.back().Pages.size(), 3u);
    EXPECT_THAT(Page(0), ElementsAre("0 line Tape", "1 line  ", "3 value 1", "4 value + 2",
                                     "5 value + 3", "6 value 6", "6 mark s"));
    EXPECT_THAT(Page(1), ElementsAre("0 line Tape", "1 line  ", "2 value + 4", "3 value + 5",
                                     "4 value 15", "4 mark t"));
    EXPECT_THAT(Page(2),
                ElementsAre("0 line Tape", "1 line  ", "2 value 6", "3 value 6", "3 mark t"));
    EXPECT_FALSE(printout->HasPagesLeft());
    EXPECT_EQ(printout->NextEntry, roll.Count());
}

TEST_F(PrintoutTest, AFontTooLargeForFourLinesPrintsNothing) {
    TTallyRoll roll = TwoCalculations();
    Printer.PageSize.Height = 4 * 74 - 1;
    auto printout = Print(roll);
    EXPECT_TRUE(printout->FontTooLarge());
    EXPECT_TRUE(Printer.Jobs.empty());
    EXPECT_THAT(Trace, ElementsAre("print Tapewise Calculation", "print nothing to print"));

    // Four lines: the title, the space and one entry (value and result) to a page.
    Printer.PageSize.Height = 4 * 74;
    printout = Print(roll);
    EXPECT_FALSE(printout->FontTooLarge());
    EXPECT_EQ(Printer.Jobs.back().Pages.size(), 6u);
    EXPECT_THAT(Page(1), ElementsAre("0 line My sums", "1 line  ", "2 count (   1)", "2 value 12"));
    EXPECT_THAT(Page(2), ElementsAre("0 line My sums", "1 line  ", "2 count (   2)", "2 value + 30",
                                     "3 value 42", "3 mark t"));
}

TEST_F(PrintoutTest, AnEmptyRollHasNoPage) {
    TTallyRoll roll;
    auto printout = Print(roll);
    EXPECT_FALSE(printout->HasPagesLeft());
    EXPECT_TRUE(Printer.Jobs.empty());
}

TEST_F(PrintoutTest, AFontWithoutHeightStillGivesLinesAndPages) {
    TTallyRoll roll = TwoCalculations();
    auto printout = Print(roll, "T", TFontSpec{"Courier New", 0, 400, false});
    EXPECT_EQ(printout->LineHeight, 1);
    EXPECT_EQ(printout->LinesPerPage, 3148);
    EXPECT_EQ(Printer.Jobs.back().Pages.size(), 1u);
}

// Column edges beyond 32767 units: a wide font at a high resolution.
TEST_F(PrintoutTest, WideColumnsDoNotOverflow) {
    Printer.CharWidth = 600;
    TTallyRoll roll = TwoCalculations();
    auto printout = Print(roll);
    EXPECT_EQ(printout->Columns[TTallyPrintout::coNoteEnd], 48000);
    EXPECT_EQ(printout->Columns[TTallyPrintout::coValueEnd], 13800);
}

} // namespace
