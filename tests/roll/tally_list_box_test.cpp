// The roll on screen: which lines are tall, what each line draws, where and in which colour,
// and how the selection moves.
#include "app/command_ids.h"
#include "roll/roll_options.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/recording_canvas.h"

#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::IsEmpty;

namespace {

constexpr int Lh = TRecordingCanvas::CharHeight; // RollLineHeight on the fake
constexpr int Cw = TRecordingCanvas::CharWidth;  // RollCharWidth on the fake
const TColor Paper = Rgb(255, 255, 255);
const TColor Blue = Rgb(0, 0, 255);
const TColor Black = Rgb(0, 0, 0);
const TColor Red = Rgb(255, 0, 0);
const TColor Grey = Rgb(128, 128, 128);

// One drawn text: what, where it is aligned, which line of the two, and its colour.
struct TText {
    std::string Text;
    std::string Area; // "left", "text", "right"
    // Texts clears tfShrinkToFit before storing the flags, so an expectation here neither needs
    // nor notices it. The test for long values reads the raw calls for that reason.
    unsigned Format;
    int Line; // 0 first text line, 1 result line
    TColor Color;
    bool operator==(const TText&) const = default;
};

// Gives gmock readable failure messages. Of the format only the alignment is printed, so two texts
// that differ in tfMultiLine alone look the same in a message although they compare unequal.
std::ostream& operator<<(std::ostream& out, const TText& t) {
    return out << '"' << t.Text << "\" " << t.Area << (t.Format & tfRight ? " right" : " left")
               << " line " << t.Line << " " << ColorText(t.Color);
}

} // namespace

// Runs each test on a started main window and turns recorded drawing calls into values that can be
// compared.
class RollViewTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Start();
    }

    // The texts drawn for line i, with their area worked out from the line's rectangle.
    std::vector<TText> Texts(int i) {
        // 800 is the control id of the roll's list, the same id the hand-made TDrawItem and the
        // OnItemText calls use.
        auto drawn = Win().DrawLine(800, i);
        const TRect& r = drawn.Rect;
        std::vector<TText> out;
        for (const auto& call : drawn.Calls) {
            if (call.Kind != TRecordingCanvas::TCall::ckText) continue;
            // A rectangle that fits none of the areas below keeps "?", which makes the comparison
            // fail instead of passing a misplaced text.
            std::string area = "?";
            // The text column starts one character (the selection mark) and 18 pixels in, and ends
            // two characters before the right edge, where the marks are drawn.
            const int textLeft = r.Left + Cw + 18, textRight = r.Right - 2 * Cw;
            if (call.Rect.Left == r.Left && call.Rect.Right == r.Left + Cw) area = "left";
            if (call.Rect.Left == textLeft && call.Rect.Right == textRight) area = "text";
            // The room right of the count (its place is checked on its own below).
            if (call.Rect.Left > textLeft && call.Rect.Right == textRight) area = "value";
            if (call.Rect.Left == r.Right - 2 * Cw && call.Rect.Right == r.Right - Cw / 2)
                area = "right";
            // Texts of both rows reach down to the bottom of the line, so only the top of the
            // rectangle tells the rows apart: (Top - r.Top) / Lh gives 0 for the value and 1 for
            // the result.
            EXPECT_EQ(call.Rect.Bottom, r.Bottom) << call.Describe();
            EXPECT_EQ(call.BackColor, Paper) << call.Describe();
            out.push_back({call.Text, area, call.Format & ~tfShrinkToFit,
                           (call.Rect.Top - r.Top) / Lh, call.TextColor});
        }
        return out;
    }
    // Gives each bitmap as its name and its offset from the line's top left corner, for example
    // "PIN 5,1" if Cw were 4, so the result does not depend on where the line lies in the list.
    std::vector<std::string> Bitmaps(int i) {
        auto drawn = Win().DrawLine(800, i);
        std::vector<std::string> out;
        for (const auto& call : drawn.Calls)
            if (call.Kind == TRecordingCanvas::TCall::ckBitmap)
                out.push_back(call.Text + " " + std::to_string(call.X - drawn.Rect.Left) + "," +
                              std::to_string(call.Y - drawn.Rect.Top));
        return out;
    }
    int Height(int i) { return Roll().LineHeight(i); }
};

TEST_F(RollViewTest, AFreshRollIsOneBlankSelectedLine) {
    ASSERT_EQ(Roll().Count(), 1);
    EXPECT_EQ(Roll().Selected(), 0);
    auto drawn = Win().DrawLine(800, 0);
    const TRect& r = drawn.Rect;
    // The whole log is compared, so a text drawn on the blank line would fail here. Only the two
    // mark columns are filled.
    EXPECT_THAT(drawn.Log,
                ElementsAre("fill " + RectText({r.Left, r.Top, r.Left + Cw, r.Bottom}) + " #ffffff",
                            "fill " +
                                RectText({r.Right - 2 * Cw, r.Top, r.Right - Cw / 2, r.Bottom}) +
                                " #ffffff",
                            "backcolor #ffffff"));
    for (int command : {cmSelectDown, cmSelectUp, cmSelectFirst}) {
        Roll().Select(0);
        Win().SendCommand(command);
        EXPECT_EQ(Roll().Selected(), -1) << "command " << command;
    }
    Win().SendCommand(cmSelectLast);
    EXPECT_EQ(Roll().Selected(), 0);
}

TEST_F(RollViewTest, TheLastLineShowsItsResultAndShrinksWhenTheNextComes) {
    Keys("12+");
    EXPECT_EQ(Height(1), 2 * Lh);
    // The order matters to ElementsAre: mark, value, count, then the result row. The value and the
    // result are both "12" here and differ by area, row and colour.
    EXPECT_THAT(Texts(1), ElementsAre(TText{">", "left", tfLeft, 0, Blue},
                                      TText{"12", "value", tfRight, 0, Blue},
                                      TText{"(1)", "text", tfLeft, 0, Grey},
                                      TText{"12", "text", tfRight, 1, Black},
                                      TText{"t", "right", tfRight, 1, Black}));
    Keys("5+");
    EXPECT_EQ(Height(1), Lh);
    EXPECT_EQ(Height(2), 2 * Lh);
    EXPECT_EQ(Roll().Selected(), 2);
    EXPECT_THAT(Texts(1), ElementsAre(TText{"12", "value", tfRight, 0, Blue},
                                      TText{"(1)", "text", tfLeft, 0, Grey}));
    EXPECT_THAT(Texts(2), ElementsAre(TText{">", "left", tfLeft, 0, Blue},
                                      TText{"+ 5", "value", tfRight, 0, Blue},
                                      TText{"(2)", "text", tfLeft, 0, Grey},
                                      TText{"17", "text", tfRight, 1, Black},
                                      TText{"t", "right", tfRight, 1, Black}));
}

// Each line is drawn from the roll as it is now: a line the roll no longer holds (the roll
// was replaced and the view not yet refilled) draws blank instead of reading a freed entry,
// and a line whose entry changed shows the change without being refilled.
TEST_F(RollViewTest, LinesAreDrawnFromTheRollAsItIsNow) {
    Keys("12+5+7+");
    ASSERT_EQ(Roll().Count(), 4);
    // Only the roll's entry changes here. The next draw must show the "c" because the line is
    // built from the roll at that moment.
    Main->Calculator().ToggleCheckMark(2);
    EXPECT_THAT(Texts(2), Contains(Field(&TText::Text, "c")));
    // A line the roll no longer holds draws nothing, whatever the list asks.
    const TTallyRoll shorter;
    // Index 3 was valid in the four-line roll above, but the empty roll does not hold it. Not even
    // a fill may be recorded.
    TRecordingCanvas canvas;
    const TDrawItem item{.ControlId = 800, .Index = 3, .Rect = {0, 0, 100, 26}, .Canvas = &canvas};
    DrawRollLine(item, shorter, 4, TColorSet{}, Main->ListBox().Options, TNumberFormat{});
    EXPECT_TRUE(canvas.Calls.empty());
}

TEST_F(RollViewTest, AllSubTotalsShowsEveryResultMarkedSubtotalOrTotal) {
    Keys("2+3=4+");
    Win().SendCommand(cmAllSubtotals);
    // marker, 2 +, 3 = (closed by the next digit: a total), marker, 4 + (the last line).
    ASSERT_EQ(Roll().Count(), 5);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(Height(i), 2 * Lh) << "line " << i;
    // The result mark is the last text drawn on a line, so back() finds it. The blank line draws
    // no text, and back() on an empty vector would be undefined, hence the check first.
    auto mark = [&](int i) {
        auto texts = Texts(i);
        return texts.empty() ? std::string("blank") : texts.back().Text;
    };
    EXPECT_EQ(mark(1), "s");
    EXPECT_EQ(mark(2), "t");
    EXPECT_EQ(mark(3), "blank");
    EXPECT_EQ(mark(4), "t");
    Win().SendCommand(cmAllSubtotals);
    EXPECT_EQ(Height(1), Lh);
    EXPECT_EQ(Height(2), 2 * Lh); // a total keeps its result line
    EXPECT_EQ(Height(3), Lh);
}

TEST_F(RollViewTest, ResultColoursFollowTheSign) {
    Keys("2-5="); // -3
    // Index 3 is the result on a selected last line without extra marks: ">", value, count,
    // result, "t". 2 - 5 gives -3, drawn in red.
    EXPECT_EQ(Texts(2)[3], (TText{"-3", "text", tfRight, 1, Red}));
    Keys("C5-5="); // exactly 0
    int last = Roll().Count() - 1;
    EXPECT_EQ(Texts(last)[3], (TText{"0", "text", tfRight, 1, Black}));
}

TEST_F(RollViewTest, CountsChecksAndTaxMarks) {
    Keys("1+2+3+");
    EXPECT_EQ(Texts(3)[2], (TText{"(3)", "text", tfLeft, 0, Grey}));
    // C starts the count again: the tax line reads "(2)" although three entries were counted
    // before it. The tax adds 20 to 100, hence "+ 20" and the result 120.
    Keys("C100+");
    Win().Click(idTaxA + 2); // tax c
    int tax = Roll().Count() - 1;
    // This puts a second "c" in the right column. The tax letter is blue and left-aligned, the
    // check mark grey and right-aligned, and the expected order tells them apart too.
    Main->Calculator().ToggleCheckMark(static_cast<std::size_t>(tax));
    auto texts = Texts(tax);
    EXPECT_THAT(
        texts,
        ElementsAre(TText{">", "left", tfLeft, 0, Blue}, TText{"+ 20", "value", tfRight, 0, Blue},
                    TText{"c", "right", tfLeft, 0, Blue}, TText{"(2)", "text", tfLeft, 0, Grey},
                    TText{"c", "right", tfRight, 0, Grey}, TText{"120", "text", tfRight, 1, Black},
                    TText{"t", "right", tfRight, 1, Black}));
    Win().SendCommand(cmEntryCount);
    for (const auto& t : Texts(tax))
        EXPECT_NE(t.Text, "(2)");
}

// A long value keeps clear of its count: it is given the room right of "(n)" and a gap, and
// is marked to shrink wherever it is wider than its room, as is a long result.
TEST_F(RollViewTest, ALongValueNeverRunsIntoItsCount) {
    struct TCase {
        const char* Keys;
        int TaxButton; // pressed after the keys, 0 for none
        std::string Value, Count, Result;
    };
    // The third case reaches a two-digit count: 1 to 9 add up to 45, the tenth entry brings
    // 12345678901279, and "(10)" takes one character more from the value's room. The last case is
    // a short value that fits without shrinking.
    for (const TCase& c : {TCase{"7-", 702, "- 0.6363636363636", "(2)", "6.3636363636363"},
                           TCase{"99999999999999+", 0, "99999999999999", "(1)", "99999999999999"},
                           TCase{"1+2+3+4+5+6+7+8+9+12345678901234+", 0, "+ 12345678901234", "(10)",
                                 "12345678901279"},
                           TCase{"12+", 0, "12", "(1)", "12"}}) {
        // Starts the count again at (1) for each case. The line is then looked up from the end of
        // the roll, whatever the cases before left in it.
        Keys("C");
        Keys(c.Keys);
        if (c.TaxButton) Win().Click(c.TaxButton);
        const int line = Roll().Count() - 1;
        auto drawn = Win().DrawLine(800, line);
        const TRecordingCanvas::TCall* value = nullptr;
        const TRecordingCanvas::TCall* count = nullptr;
        const TRecordingCanvas::TCall* result = nullptr;
        for (const auto& call : drawn.Calls) {
            if (call.Kind != TRecordingCanvas::TCall::ckText) continue;
            // The row must be checked as well as the text, because value and result can read the
            // same, as in "12" over "12".
            const bool first = call.Rect.Top == drawn.Rect.Top;
            if (first && call.Text == c.Value) value = &call;
            if (first && call.Text == c.Count) count = &call;
            if (!first && call.Text == c.Result) result = &call;
        }
        // The pointers are followed below, so the test has to stop here if a text was not drawn.
        // They point into drawn.Calls and hold only as long as drawn does.
        ASSERT_TRUE(value && count && result)
            << c.Keys << ": " << testing::PrintToString(drawn.Log);
        // Where the count ends is worked out from its characters, not from its rectangle, which
        // may reach further. The value must then start at least one pixel later.
        const int countEnd = count->Rect.Left + Cw * CodePointCount(c.Count);
        EXPECT_GE(value->Rect.Left, countEnd + 1) << c.Keys << ": " << value->Describe();
        EXPECT_EQ(value->Rect.Right, drawn.Rect.Right - 2 * Cw) << c.Keys;
        for (const auto* text : {value, result}) {
            // Shrinking is demanded only where the text is wider than its rectangle. A text that
            // fits may carry the flag or not.
            const bool tooWide = Cw * CodePointCount(text->Text) > text->Rect.Width();
            EXPECT_TRUE(!tooWide || (text->Format & tfShrinkToFit))
                << c.Keys << ": " << text->Describe();
        }
    }
}

TEST_F(RollViewTest, PercentLineShowsItsMark) {
    Keys("200+10%");
    // Index 2 follows ">" and the value, so the percent mark is drawn before the count, in the
    // same place as a tax letter.
    EXPECT_EQ(Texts(2)[2], (TText{"%", "right", tfLeft, 0, Blue}));
}

TEST_F(RollViewTest, SquareRootLineShowsSqrtAndItsRoot) {
    Keys("16r");
    EXPECT_THAT(Texts(2), ElementsAre(TText{">", "left", tfLeft, 0, Blue},
                                      TText{"Sqrt", "value", tfRight, 0, Blue},
                                      TText{"(2)", "text", tfLeft, 0, Grey},
                                      TText{"4", "text", tfRight, 1, Black},
                                      TText{"t", "right", tfRight, 1, Black}));
}

TEST_F(RollViewTest, PinsMarkNotesOnTheValueOrOnTheResult) {
    Keys("12+30=");
    // The last argument picks the row of the note: false puts it with the value, true with the
    // result. The pin's y follows from it, 1 or Lh + 1.
    Main->Calculator().SetLineNote(1, "lunch", false);
    Main->Calculator().SetLineNote(2, "total\nfor May", true);
    EXPECT_THAT(Bitmaps(1), ElementsAre("PIN " + std::to_string(Cw + 1) + ",1"));
    EXPECT_THAT(Bitmaps(2),
                ElementsAre("PIN " + std::to_string(Cw + 1) + "," + std::to_string(Lh + 1)));
}

TEST_F(RollViewTest, QuickViewShowsNotesInPlaceOfNumbers) {
    Keys("12+30=7+8+"); // marker, 12 +, 30 total, marker, 7 +, 8 +
    Main->Calculator().SetLineNote(1, "lunch", false);
    Main->Calculator().SetLineNote(2, "total\nfor May", true);
    Main->Calculator().SetLineNote(5, "on the last line", true);
    Roll().Select(4);
    std::size_t before = Platform.Trace.size();
    Win().RightButton(800, true);
    EXPECT_TRUE(Main->ListBox().Options.QuickView);
    // The press takes the capture before repainting, and the release below repaints before giving
    // it back. Both orders are fixed by the expectations.
    EXPECT_THAT(TraceFrom(before),
                ElementsAre("rbutton 800 1", "list 800 capture 1", "list 800 invalidate"));
    EXPECT_THAT(Texts(1), ElementsAre(TText{"lunch", "text", tfLeft | tfMultiLine, 0, Blue}));
    EXPECT_THAT(Bitmaps(1), ElementsAre("PIN " + std::to_string(Cw + 1) + ",1"));
    EXPECT_THAT(Texts(2),
                ElementsAre(TText{"total\nfor May", "text", tfLeft | tfMultiLine, 1, Blue}));
    // A line without a note keeps only its selection mark; a marker stays blank.
    EXPECT_THAT(Texts(4), ElementsAre(TText{">", "left", tfLeft, 0, Blue}));
    EXPECT_THAT(Texts(3), IsEmpty());
    EXPECT_THAT(Texts(5),
                ElementsAre(TText{"on the last line", "text", tfLeft | tfMultiLine, 1, Blue}));

    before = Platform.Trace.size();
    Win().RightButton(800, false);
    EXPECT_FALSE(Main->ListBox().Options.QuickView);
    EXPECT_THAT(TraceFrom(before),
                ElementsAre("rbutton 800 0", "list 800 invalidate", "list 800 capture 0"));
    EXPECT_EQ(Texts(1)[0].Text, "12");
}

TEST_F(RollViewTest, QuickViewDrawsNothingOutsideAOneLineLine) {
    Keys("12+30+");
    Main->Calculator().SetLineNote(1, "kept by result", true);
    ASSERT_EQ(Height(1), Lh);
    Win().RightButton(800, true);
    EXPECT_THAT(Texts(1), IsEmpty());
    EXPECT_THAT(Bitmaps(1), IsEmpty());
}

TEST_F(RollViewTest, SelectionMovesAndStaysWithinTheRoll) {
    Keys("1+2+3+");
    struct TCase {
        int From;
        int Command;
        int To;
    };
    for (TCase c :
         {TCase{3, cmSelectDown, 3}, TCase{1, cmSelectUp, 1}, TCase{1, cmSelectDown, 2},
          TCase{2, cmSelectUp, 1}, TCase{0, cmSelectDown, 1}, TCase{-1, cmSelectDown, 1},
          TCase{-1, cmSelectUp, 1}, TCase{2, cmSelectFirst, 1}, TCase{1, cmSelectLast, 3}}) {
        Roll().Select(c.From);
        Win().SendCommand(c.Command);
        EXPECT_EQ(Roll().Selected(), c.To) << "from " << c.From << " command " << c.Command;
    }
}

TEST_F(RollViewTest, PaperModesKeepTheSelectedLine) {
    Keys("1+2+3+");
    Roll().Select(2);
    Win().Click(idAllSubtotalsButton);
    EXPECT_EQ(Roll().Selected(), 2);
    Win().Click(idEntryCountButton);
    EXPECT_EQ(Roll().Selected(), 2);
    EXPECT_EQ(Roll().Count(), 4);
}

TEST_F(RollViewTest, RecalculationPaintsTheListOnce) {
    Keys("10/3=*3=");
    std::size_t before = Platform.Trace.size();
    // The new mode recalculates the whole roll: 10 / 3 becomes 3.33, and 3.33 * 3 gives the 9.99
    // expected at the end, not 10.
    Win().Click(idModeFirst + 2); // two places
    auto steps = TraceFrom(before);
    std::vector<std::string> redraws;
    // Other trace entries are passed over, so only steps that repaint or hold back painting count.
    for (const auto& s : steps)
        if (s.find("redraw") != std::string::npos || s.find("invalidate") != std::string::npos)
            redraws.push_back(s);
    // Turning the redraw back on paints the list: nothing else repaints it.
    EXPECT_THAT(redraws, ElementsAre("list 800 redraw 0", "list 800 redraw 1"));
    EXPECT_EQ(Roll().Count(), static_cast<int>(State().Roll->Count()));
    EXPECT_EQ(Texts(Roll().Count() - 1)[3].Text, "9.99");
}

// A screen reader reads each line as the tape's text writes it, by the rows the view shows.
TEST_F(RollViewTest, LinesReadAsTheTapeWritesThem) {
    struct TCase {
        const char* Keys;
        int Command; // sent after the keys, 0 for none
        std::vector<std::vector<std::string>> Lines;
    };
    const TCase cases[] = {
        {"12+30=", 0, {{}, {"(1) 12"}, {"(2) + 30", "42 t"}}},
        {"12+30=", cmEntryCount, {{}, {"12"}, {"+ 30", "42 t"}}},
        {"2+3=4+",
         cmAllSubtotals,
         {{}, {"(1) 2", "2 s"}, {"(2) + 3", "5 t"}, {}, {"(1) 4", "4 t"}}},
        {"200+10%", 0, {{}, {"(1) 200"}, {"(2) + 10%", "220 t"}}},
        {"100+\x01", 0, {{}, {"(1) 100"}, {"(2) + 20c", "120 t"}}},
        {"16r", 0, {{}, {"(1) 16"}, {"(2) Sqrt", "4 t"}}},
    };
    for (const TCase& c : cases) {
        Keys("C");
        const std::string keys = c.Keys;
        // The character \x01 in a case stands for a click on tax c. Without it find gives npos,
        // and substr(0, npos) below types the whole string.
        const std::size_t tax = keys.find('\x01');
        Keys(keys.substr(0, tax));
        if (tax != std::string::npos) Win().Click(idTaxA + 2);
        if (c.Command) Win().SendCommand(c.Command);
        // The calculation's lines, from the blank line that starts it.
        std::vector<std::vector<std::string>> lines;
        for (int i = Roll().Count() - static_cast<int>(c.Lines.size()); i < Roll().Count(); ++i)
            lines.push_back(Main->OnItemText(800, i, 0).Rows);
        EXPECT_EQ(lines, c.Lines) << c.Keys;
        // The commands are toggles and the window is shared by the cases, so a second send keeps
        // the mode from leaking into the next case.
        if (c.Command) Win().SendCommand(c.Command); // back as it was
    }
}

TEST_F(RollViewTest, ANoteIsReadWithTheRowItIsOn) {
    Keys("12+30=");
    Main->Calculator().SetLineNote(1, "lunch", false);
    Main->Calculator().SetLineNote(2, "for May", true);
    Main->Calculator().ToggleCheckMark(2);
    const TItemText value = Main->OnItemText(800, 1, 0);
    const TItemText result = Main->OnItemText(800, 2, 0);
    EXPECT_EQ(value.Note, "lunch");
    EXPECT_EQ(value.NoteRow, 0);
    // The check mark is read at the end of the value row and the total mark at the end of the
    // result row. NoteRow is an index into these rows, so the note is read with the result.
    EXPECT_EQ(result.Rows, (std::vector<std::string>{"(2) + 30 c", "42 t"}));
    EXPECT_EQ(result.Note, "for May");
    EXPECT_EQ(result.NoteRow, 1);
    EXPECT_TRUE(Main->OnItemText(800, 0, 0).Rows.empty());
    EXPECT_TRUE(Main->OnItemText(800, 3, 0).Rows.empty()); // past the roll
}
