// File > Print, Printer Font and Printer Setup on the main window, with the fake printer and
// font dialog.
#include "app/command_ids.h"
#include "print/tally_printer.h"
#include "tests/support/main_window_fixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Drives the main window, then reads what the fake platform recorded: PageTexts for what was drawn
// on a page, PrintTrace for the order of jobs, messages and font dialogs.
class PrintCommandsTest : public MainWindowTest {
protected:
    // The texts of a page of the last job, in the order they were drawn.
    std::vector<std::string> PageTexts(std::size_t page = 0) {
        std::vector<std::string> texts;
        // The job list is tested first because back() on an empty one is undefined. ADD_FAILURE
        // notes the failure and goes on; an ASSERT cannot be used in a function that returns a
        // value.
        if (Platform.Printer.Jobs.empty() || Platform.Printer.Jobs.back().Pages.size() <= page) {
            ADD_FAILURE() << "no page " << page + 1;
            return texts;
        }
        for (const auto& call : Platform.Printer.Jobs.back().Pages[page].Texts())
            texts.push_back(call.Text);
        return texts;
    }
    std::vector<std::string> PrintTrace() const {
        std::vector<std::string> lines;
        // rfind from position 0 matches a prefix only. Other lines are dropped and the order is
        // kept, so ElementsAre on the result also proves that no further message or job was
        // recorded.
        for (const std::string& line : Platform.Trace)
            if (line.rfind("print", 0) == 0 || line.rfind("msgbox", 0) == 0 ||
                line.rfind("choosefont", 0) == 0)
                lines.push_back(line);
        return lines;
    }
};

TEST_F(PrintCommandsTest, MenuKeyAndButtonPrintTheRollWithItsTitle) {
    Start();
    Keys("12+30=");
    Win().Type(idTitleBox, "Petty cash");
    // The title and a blank text come first, then each entry's number before its amount. The total
    // and its mark "t" are drawn as two texts.
    const std::vector<std::string> tape = {"Petty cash", " ",    "(   1)", "12",
                                           "(   2)",     "+ 30", "42",     "t"};

    ASSERT_TRUE(Win().ChooseMenuItem(cmPrint));
    EXPECT_EQ(PageTexts(), tape);
    // Ctrl+P carries its control character: 'P' - 'A' + 1 is 16.
    EXPECT_TRUE(Platform.PressKey(TKeyStroke{vkOther, kmCtrl, 'P' - 'A' + 1}));
    EXPECT_EQ(PageTexts(), tape);
    Win().Click(idPrintButton);
    EXPECT_EQ(PageTexts(), tape);

    // PageTexts reads the last job, so a key or button that did nothing would have shown the
    // previous page again. The count of three rules that out.
    ASSERT_EQ(Platform.Printer.Jobs.size(), 3u);
    EXPECT_EQ(Platform.Printer.Jobs[0].DocumentName, "Tapewise Calculation");
    EXPECT_TRUE(Platform.Printer.Jobs[0].Completed);
    // Printing leaves the roll and the display alone.
    EXPECT_EQ(State().Roll->Count(), 3u);
    EXPECT_EQ(Win().Text(idMainDisplay), "42");
    // Nothing flashes: Print has no button of the keypad.
    EXPECT_FALSE(Win().IsPressed(idPrintButton));
}

TEST(PrintFileNameTest, TheTallyFileElseTheTitleElseTheDocument) {
    struct TCase {
        std::string Path, Title, Name;
    };
    // A path wins over the title and loses its folder and a .twc ending in either case, but no
    // other ending: "rent.2026.twc" gives "rent.2026". A bare ".twc" stays, as nothing would be
    // left. A title is trimmed and its slash becomes a dash; one that is blank or ".." gives way
    // to the document's name.
    const TCase cases[] = {
        {"/home/u/march.twc", "Petty cash", "march"},
        {"/home/u/MARCH.TWC", "", "MARCH"},
        {"/home/u/rent.2026.twc", "", "rent.2026"},
        {"/home/u/notes", "", "notes"},
        {"", "Petty cash", "Petty cash"},
        {"", "  Rent 1/2  ", "Rent 1-2"},
        {"", "", "Tapewise Calculation"},
        {"", "   ", "Tapewise Calculation"},
        {"", "..", "Tapewise Calculation"},
        {"/home/u/.twc", "Petty cash", ".twc"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PrintFileName(c.Path, c.Title, "Tapewise Calculation"), c.Name)
            << c.Path << "|" << c.Title;
}

TEST_F(PrintCommandsTest, TheJobOffersAFileNamedAfterTheTallyOrItsTitle) {
    Start();
    Keys("12+30=");
    ASSERT_TRUE(Win().ChooseMenuItem(cmPrint));
    Win().Type(idTitleBox, "Petty cash");
    ASSERT_TRUE(Win().ChooseMenuItem(cmPrint));
    // The answer has to be queued before the command that opens the file chooser. The title is
    // still "Petty cash" afterwards, so the third job shows that the file's name goes before it.
    Platform.FileChooser.Answers.push_back(Folder / "march.twc");
    Win().SendCommand(cmSaveAs);
    ASSERT_TRUE(Win().ChooseMenuItem(cmPrint));
    ASSERT_EQ(Platform.Printer.Jobs.size(), 3u);
    EXPECT_EQ(Platform.Printer.Jobs[0].FileName, "Tapewise Calculation");
    EXPECT_EQ(Platform.Printer.Jobs[1].FileName, "Petty cash");
    EXPECT_EQ(Platform.Printer.Jobs[2].FileName, "march");
    // The job itself keeps its name.
    EXPECT_EQ(Platform.Printer.Jobs[2].DocumentName, "Tapewise Calculation");
}

TEST_F(PrintCommandsTest, AFontTooLargeForThePageIsReportedAndNothingPrints) {
    Start();
    Keys("12+");
    // 74 is the cell height of the default font. Four such lines hold one entry in the next test,
    // so three are one too few.
    Platform.Printer.PageSize.Height = 3 * 74;
    Win().SendCommand(cmPrint);
    EXPECT_THAT(PrintTrace(),
                ElementsAre("print Tapewise Calculation", "print nothing to print",
                            "msgbox Error: The printer font is too large for the page [stop ok]"));
    EXPECT_THAT(Platform.Printer.Jobs, IsEmpty());
}

TEST_F(PrintCommandsTest, TheServiceReportsItsOwnFailuresAndCancelledJobs) {
    Start();
    // Five entries at one to a page make a job long enough to be cancelled after its second page.
    Keys("1+2+3+4+5+");
    Platform.Printer.Fails = true;
    Win().SendCommand(cmPrint);
    Platform.Printer.Fails = false;
    Platform.Printer.PageSize.Height = 4 * 74; // one entry to a page
    Platform.Printer.CancelAfterPages = 2;
    Win().SendCommand(cmPrint);
    // No message of the program's own follows either.
    EXPECT_THAT(PrintTrace(),
                ElementsAre("print Tapewise Calculation", "print failed",
                            "print Tapewise Calculation", "print cancelled after 2 pages"));
    EXPECT_EQ(State().Roll->Count(), 6u);
}

TEST_F(PrintCommandsTest, PrinterFontStartsFromTheStoredFontAndScalesTheChoiceForThePrinter) {
    // Written before Start, so that the window finds the stored font when it comes up.
    WriteFileText(SettingsFile(), "[Font]\nlfHeight=16\nlfWeight=700\nlfItalic=1\n"
                                  "lfFaceName=Liberation Serif\n");
    Start();
    Keys("5+");
    // The height is negative, as Windows fonts give a character height without the inner leading.
    // 27 * 254 / 96 is about 71.4 tenths of a millimetre.
    Platform.Fonts.Answers.push_back(TFontSpec{"Liberation Mono", -27, 400, false});
    Win().SendCommand(cmPrinterFont);
    Win().SendCommand(cmPrint);
    // 27 pixels on a 96 dpi screen are 71 tenths of a millimetre: a cell of 99.
    EXPECT_THAT(Platform.Printer.Device.FontLog, Contains("font Liberation Mono 99 w400"));
    EXPECT_THAT(PrintTrace(), ElementsAre("choosefont Liberation Serif 16 w700 italic",
                                          "print Tapewise Calculation", "print done, 1 pages"));

    // The settings are read back after the window has agreed to close. They hold the chosen height
    // in screen pixels without its sign, 27, and not the 99 used for the printer.
    ASSERT_TRUE(Win().RequestClose());
    const std::string settings = ReadFileText(SettingsFile());
    EXPECT_THAT(settings, HasSubstr("[Font]\nlfHeight=27\nlfWeight=400\nlfItalic=0\n"
                                    "lfFaceName=Liberation Mono\n"));
}

TEST_F(PrintCommandsTest, CancellingTheFontDialogChangesNothing) {
    Start();
    Keys("5+");
    // An empty optional is the fake dialog's way of being cancelled. The print that follows shows
    // the default font still in use, not just still stored.
    Platform.Fonts.Answers.push_back(std::nullopt);
    Win().SendCommand(cmPrinterFont);
    Win().SendCommand(cmPrint);
    EXPECT_THAT(Platform.Printer.Device.FontLog, Contains("font Courier New 74 w400"));
    EXPECT_EQ(Main->Printer().PrinterFont, TPrinterFont{});
}

TEST_F(PrintCommandsTest, AChosenFaceNameIsKeptToWhatTheSettingsHold) {
    Start();
    // Windows' LOGFONT has room for 32 characters with the closing NUL, so 31 of the 40 remain.
    // Both the stored font and the one made for the printer must be cut alike.
    const std::string longName(40, 'F');
    Platform.Fonts.Answers.push_back(TFontSpec{longName, -20, 400, true});
    Win().SendCommand(cmPrinterFont);
    EXPECT_EQ(Main->Printer().PrinterFont.lfFaceName, std::string(31, 'F'));
    EXPECT_EQ(Main->Printer().PrinterFont.lfItalic, 1);
    EXPECT_EQ(Main->Printer().PrinterFontObject().Face, std::string(31, 'F'));
}

// Heights the settings file may hold that give no usable font as they stand.
TEST_F(PrintCommandsTest, StoredHeightsThatAreZeroHugeOrNotANumberStillPrint) {
    // Zero and text fall back to the default cell of 74. 4000 and a number too large for 32 bits
    // meet the same upper limit of 3675, while a height of 1 is taken as it is and gives 4.
    struct TCase {
        const char* Height;
        int Cell;
    } cases[] = {{"0", 74}, {"abc", 74}, {"99999999999", 3675}, {"4000", 3675}, {"1", 4}};
    for (const TCase& c : cases) {
        WriteFileText(SettingsFile(), std::string("[Font]\nlfHeight=") + c.Height + "\n");
        Start();
        EXPECT_EQ(Main->Printer().PrinterFontObject().Height, c.Cell) << c.Height;
        // The window has to go before the next round, so that Start builds a new one from the file
        // just written.
        Main.reset();
    }
}

TEST_F(PrintCommandsTest, TheFontIsScaledForTheScreenItWasChosenOn) {
    // The same number of pixels is a smaller length on a finer screen: the cell of 74 at 96 dpi
    // shrinks by about 96 / 120, to 58 after rounding.
    Platform.Fonts.PixelsPerInch = 120;
    Start();
    EXPECT_EQ(Main->Printer().PrinterFontObject(), (TFontSpec{"Courier New", 58, 400, false}));
}

TEST_F(PrintCommandsTest, PrinterSetupShowsTheServicesDialog) {
    Start();
    // One answer for each of the two runs. Whichever is given, the dialog is all that happens and
    // no job is started.
    Platform.Printer.SetupAnswers = {false, true};
    Win().SendCommand(cmPrinterSetup);
    Win().SendCommand(cmPrinterSetup);
    EXPECT_EQ(Platform.Printer.SetupRuns, 2);
    EXPECT_THAT(Platform.Printer.Jobs, IsEmpty());
}

TEST_F(PrintCommandsTest, PrintItemsAreNeverGreyed) {
    Start();
    Win().OpenMenu(mpFile);
    // Nothing has been keyed in, and the items are enabled all the same. The look into CommandMap
    // makes sure that each id also has a command behind it.
    for (int id : {cmPrint, cmPrinterFont, cmPrinterSetup}) {
        EXPECT_TRUE(Win().FakeMenu()->IsEnabled(id)) << id;
        EXPECT_NE(Main->CommandMap().Find(TIdSpace::Command, id), nullptr) << id;
    }
}

} // namespace
