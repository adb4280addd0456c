// Copy, Copy Result and Paste through the fake platform's clipboard.
#include "app/command_ids.h"
#include "core/options.h"
#include "desktop/clipboard.h"
#include "tests/support/main_window_fixture.h"

// Drives the copy and paste commands through a started main window and compares exact text: what
// reaches the fake platform's clipboard, or what the display shows. Copy tests key a calculation,
// then send the command or call RollAsText on the same roll. Paste tests load the clipboard
// themselves and key on afterwards, which shows whether the pasted number counts as a typed one.
// Refused pastes are read from the platform's recorded message boxes, which pile up until a test
// clears them.
class ClipboardTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Start();
    }
    void Paste(const std::string& clipboard) {
        Platform.Clipboard = clipboard;
        Win().SendCommand(cmPaste);
    }
};

// Numbers end at column 21 whether or not the entry count is shown: switching it off leaves blanks
// where "(1)" stood, so the amounts do not move. The total gets the mark "t" and no entry number.
TEST_F(ClipboardTest, CopiedRollIsLaidOutAsTheTape) {
    Keys("12+30=");
    std::size_t before = Platform.Trace.size();
    Win().SendCommand(cmCopyRoll);
    EXPECT_EQ(Platform.Clipboard, "\r\n\r\n"
                                  "   (1)             12\r\n"
                                  "   (2)           + 30\r\n"
                                  "                   42 t\r\n");
    Win().SendCommand(cmEntryCount);
    Win().SendCommand(cmCopyRoll);
    EXPECT_EQ(Platform.Clipboard, "\r\n\r\n"
                                  "                   12\r\n"
                                  "                 + 30\r\n"
                                  "                   42 t\r\n");
    // The indices count from before the first copy, so they look at that copy although a second
    // has run since. Entry before + 0 is the command; the busy cursor must come next, and the
    // arrow after one entry in between.
    EXPECT_EQ(Platform.Trace[before + 1], "cursor busy");
    EXPECT_EQ(Platform.Trace[before + 3], "cursor arrow");
}

TEST_F(ClipboardTest, MarksChecksAndSubtotalsInTheCopiedRoll) {
    Keys("200+10%");
    Keys("C100+");
    Win().Click(idTaxA + 1); // tax b
    Keys("C5+6+");
    Keys("C100+");
    Win().Click(idTaxA); // tax a
    Keys("C100+");
    Win().Click(idTaxA + 2); // tax c
    const TTallyRoll& roll = *State().Roll;
    // Each calculation takes three roll lines, its start marker and two entries; a printed total
    // is not a line of its own. So 2 is "+ 10%", 5 is the tax b entry of the second calculation
    // and 8 is "+ 6", whose total 11 is printed though no "=" was keyed.
    Main->Calculator().ToggleCheckMark(2); // the percent line
    Main->Calculator().ToggleCheckMark(5); // the tax line
    Main->Calculator().ToggleIndividualSubtotal(8);
    // The tax marks are the roll's letters: a digit there would read as part of the number.
    std::string text = RollAsText(roll, true, false, Main->Calculator().Format());
    // The letter c has two meanings here: after "10%" and "10b " it is the check mark, after "20"
    // it is tax c.
    EXPECT_EQ(text, "\r\n\r\n"
                    "   (1)            200\r\n"
                    "   (2)           + 10%c\r\n"
                    "                  220 t\r\n"
                    "\r\n\r\n"
                    "   (1)            100\r\n"
                    "   (2)           + 10b c\r\n"
                    "                  110 t\r\n"
                    "\r\n\r\n"
                    "   (1)              5\r\n"
                    "   (2)            + 6\r\n"
                    "                   11 t\r\n"
                    "\r\n\r\n"
                    "   (1)            100\r\n"
                    "   (2)         + 17.5a\r\n"
                    "                117.5 t\r\n"
                    "\r\n\r\n"
                    "   (1)            100\r\n"
                    "   (2)           + 20c\r\n"
                    "                  120 t\r\n");
    // No entry numbers this time, but a subtotal marked "s" after the entry. The 52 characters are
    // 4 for the two empty lines, 21 + 2 for the entry and 21 + 4 for the subtotal with its mark.
    EXPECT_EQ(RollAsText(roll, false, true, Main->Calculator().Format()).substr(0, 52),
              "\r\n\r\n"
              "                  200\r\n"
              "                  200 s\r\n");
}

TEST_F(ClipboardTest, ALongRollIsNeverCut) {
    // With a subtotal after each entry, 3000 entries make about 3000 x (23 + 25) = 144000
    // characters, well past the bound checked below.
    for (int i = 0; i < 3000; ++i)
        Keys("123456.7+");
    std::string text = RollAsText(*State().Roll, true, true, Main->Calculator().Format());
    EXPECT_GT(text.size(), 65528u);
    EXPECT_EQ(text.substr(text.size() - 25),
              "            370370100 t\r\n"); // 3000 x 123456.7 = 370370100
}

TEST_F(ClipboardTest, CopyResultCopiesTheDisplayText) {
    Win().SendCommand(cmModeCurrency);
    // No point is keyed: in Currency mode the last two digits are the decimals, so 1250 shows as
    // 12.50.
    Keys("1250");
    Win().SendCommand(cmCopyResult);
    EXPECT_EQ(Platform.Clipboard, "12.50");
}

TEST_F(ClipboardTest, PadLeftNeverCuts) {
    EXPECT_EQ(PadLeft("12", 5), "   12");
    EXPECT_EQ(PadLeft("12345", 5), "12345");
    EXPECT_EQ(PadLeft("123456", 5), "123456");
    // Empty text is refused before the platform is asked, so nothing is traced and what was on the
    // clipboard stays there.
    EXPECT_FALSE(PutClipboardText(Platform, ""));
    EXPECT_TRUE(Platform.TraceOf("clipboard").empty());
}

TEST_F(ClipboardTest, PastedTextBecomesTheKeyedNumber) {
    Paste("  -7.5");
    // The leading spaces stay in the display but do not disturb the value: -7.5 * 2 gives -15
    // below.
    EXPECT_EQ(Win().Text(idMainDisplay), "  -7.5");
    EXPECT_EQ(State().EntryState, esTyping);
    Keys("*2=");
    EXPECT_EQ(Win().Text(idMainDisplay), "-15");
    // After "=" a paste starts a new calculation.
    Paste("4");
    EXPECT_EQ(State().Roll->Last().Op, opNone);
    Keys("+1=");
    EXPECT_EQ(Win().Text(idMainDisplay), "5");
    // Only the first line is taken, cut at the field's 15 characters.
    Paste("1234567890123456789\nabc");
    EXPECT_EQ(Win().Text(idMainDisplay), "123456789012345");
    // The line ends before the "\r" as well, so no stray character follows 12.5.
    Paste("12.5\r\nabc");
    EXPECT_EQ(Win().Text(idMainDisplay), "12.5");
    EXPECT_TRUE(Platform.MessageBoxes.empty());
}

TEST_F(ClipboardTest, PastingWhatIsNotANumberSaysSo) {
    // This entry must survive all three refusals, so the display is compared with it after each
    // one.
    Keys("12");
    for (const char* text : {"1,234.50", "", "abc"}) {
        Paste(text);
        ASSERT_FALSE(Platform.MessageBoxes.empty());
        EXPECT_EQ(Platform.MessageBoxes.back().Text, "Clipboard does not contain a number");
        EXPECT_EQ(Platform.MessageBoxes.back().Title, "Error");
        EXPECT_EQ(Platform.MessageBoxes.back().Icon, TMsgIcon::Exclamation);
        EXPECT_EQ(Win().Text(idMainDisplay), "12");
    }
    // One message for each refused text; the boxes are not cleared between them.
    EXPECT_EQ(Platform.MessageBoxes.size(), 3u);
}

TEST_F(ClipboardTest, PasteWithACommaSeparator) {
    SetOption(&TTallyOptions::DecimalSeparator, ',');
    Paste("3,25");
    EXPECT_EQ(Win().Text(idMainDisplay), "3,25");
    Keys("*2=");
    EXPECT_EQ(Win().Text(idMainDisplay), "6,5");
}

// Numbers as spreadsheets and locales copy them. With "," as the separator, points and
// spaces between groups of three digits are thousands separators; any other point is the
// decimal point and shows as ",". With "." nothing is taken apart.
TEST_F(ClipboardTest, PastedThousandsSeparatorsUnderEitherSeparator) {
    struct TCase {
        char Separator;
        std::string Pasted, Shown, Result; // Shown empty: refused with the message
    };
    // The same text can change its value with the separator: "1.234" is 1234 under "," and stays
    // 1.234 under ".". Under "," a point is still decimal when the digits before it cannot be a
    // leading group, as in "0.123" or "1234.567". Uneven groups ("1.23.456"), mixed group
    // separators ("1.234 567") and a point after the decimal comma ("1,234.50") are refused.
    const TCase cases[] = {
        {',', "1.234", "1234", "1234"},
        {',', "1.234,56", "1234,56", "1234,56"},
        {',', "-1.234.567,5", "-1234567,5", "-1234567,5"},
        {',', "1 234,56", "1234,56", "1234,56"},
        {',', "1\u00A0234,56", "1234,56", "1234,56"},
        {',', "1\u202F234\u202F567", "1234567", "1234567"},
        {',', "  12.345", "  12345", "12345"},
        {',', "1234.56", "1234,56", "1234,56"},
        {',', "1.5", "1,5", "1,5"},
        {',', "1.2345", "1,2345", "1,2345"},
        {',', "0.123", "0,123", "0,123"},
        {',', "1234.567", "1234,567", "1234,567"},
        {',', "3,25", "3,25", "3,25"},
        {',', "1.23.456", "", ""},
        {',', "1.234 567", "", ""},
        {',', "12 34,5", "", ""},
        {',', "1,234.50", "", ""},
        {'.', "1.234", "1.234", "1.234"},
        {'.', "1234.56", "1234.56", "1234.56"},
        {'.', "1,234.50", "", ""},
        {'.', "1 234.56", "", ""},
        {'.', "1.234,56", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.Separator) + " " + c.Pasted);
        SetOption(&TTallyOptions::DecimalSeparator, c.Separator);
        // Clears the entry left by the case before, and the next line its message, so that the
        // checks below see this paste alone.
        Keys("C");
        Platform.MessageBoxes.clear();
        Paste(c.Pasted);
        if (c.Shown.empty()) {
            ASSERT_EQ(Platform.MessageBoxes.size(), 1u);
            EXPECT_EQ(Platform.MessageBoxes[0].Text, "Clipboard does not contain a number");
            continue;
        }
        EXPECT_TRUE(Platform.MessageBoxes.empty());
        EXPECT_EQ(Win().Text(idMainDisplay), c.Shown);
        // Multiplying by 1 sends the number through the arithmetic, so Result shows the value that
        // was read and not just the text: "  12345" comes back without its spaces.
        Keys("*1=");
        EXPECT_EQ(Win().Text(idMainDisplay), c.Result);
    }
}
