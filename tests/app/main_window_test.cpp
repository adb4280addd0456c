// The main window's start-up, close, menu state and command map, on the fake platform.
#include "app/accelerators.h"
#include "app/app_options.h"
#include "app/command_ids.h"
#include "app/menu_table.h"
#include "app/tally_app.h"
#include "core/options.h"
#include "files/kept_tapes.h"
#include "files/tally_file.h"
#include "platform/strings.h"
#include "roll/roll_options.h"
#include "tests/support/main_window_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <set>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// The trace lines that matter for the start-up order: no repeated display texts.
std::vector<std::string> StartUpSteps(const std::vector<std::string>& trace) {
    // rfind with position 0 tests for a prefix. The space after "check idMemoryFirst " shuts out
    // the other memory buttons, such as idMemoryFirst+1, while "check idModeFirst" has none and so
    // lets the whole group of mode buttons through.
    std::vector<std::string> steps;
    for (const auto& line : NamedIds(trace))
        if (line.rfind("create", 0) == 0 || line.rfind("limit", 0) == 0 ||
            line.rfind("font", 0) == 0 || line.rfind("check idMemoryFirst ", 0) == 0 ||
            line.rfind("text idTitleBox", 0) == 0 || line.rfind("menu check", 0) == 0 ||
            line.rfind("ontop", 0) == 0 || line.rfind("check idModeFirst", 0) == 0 ||
            line.rfind("text idTaxA", 0) == 0 || line.rfind("visible idTaxA", 0) == 0 ||
            line == "show" || line == "list idRollList add 0")
            steps.push_back(line);
    return steps;
}

} // namespace

TEST_F(MainWindowTest, FirstStartWithoutSettingsFollowsTheStartUpOrder) {
    Start();
    // ElementsAre compares the whole sequence, so a step added, dropped or moved at start-up fails
    // here if its line passes the filter. "show" comes last: the window appears once its controls,
    // menu and tax keys are set.
    EXPECT_THAT(StartUpSteps(Platform.Trace),
                ElementsAre("create TAPEWISE", "limit idTitleBox 127", "limit idPasteField 15",
                            "font idMainDisplay Arial -38 0 0", "list idRollList add 0",
                            "check idModeFirst+1 1", "check idMemoryFirst 1", "text idTitleBox ",
                            "menu check 3400 1",
                            // SetDisplayMode: the roll is rebuilt, then the radio buttons.
                            "list idRollList add 0", "check idModeFirst 0", "check idModeFirst+1 1",
                            "check idModeFirst+2 0", "check idModeFirst+3 0",
                            "check idModeFirst+4 0", "text idTaxA &Vat 17.5%", "visible idTaxA 1",
                            "text idTaxA+1 Tax &B 10%", "visible idTaxA+1 1",
                            "text idTaxA+2 Tax &C 20%", "visible idTaxA+2 1", "show"));
    EXPECT_EQ(Win().Text(idMainDisplay), "0");
    EXPECT_EQ(Win().Text(idMemoryDisplay), "0");
    // The mode buttons run from idModeFirst for currency, so floating is the one at +1.
    EXPECT_EQ(Main->Calculator().Options().DisplayMode, dmFloating);
    EXPECT_TRUE(Win().IsChecked(idModeFirst + 1));
    EXPECT_TRUE(Win().IsChecked(idMemoryFirst));
    EXPECT_TRUE(Win().FakeMenu()->IsChecked(cmAutoSubtotal));
    EXPECT_FALSE(Win().IsAlwaysOnTop());
    ASSERT_EQ(State().Roll->Count(), 1u);
    EXPECT_TRUE(State().Roll->Last().IsMarker());
    EXPECT_EQ(State().Roll->Last().PrevOp, opStart);
}

TEST_F(MainWindowTest, StoredOptionsTakeEffectWhenTheWindowIsSetUp) {
    // The values differ from the defaults, so an option that was not read would show. The empty
    // TaxBLegend hides the second tax key, and Tax=20 sets the first rate.
    WriteFileText(SettingsFile(), "[Options]\nMode=2\nOnTop=1\nAutoSub=0\nSayDigits=1\n"
                                  "SayMacros=1\nTaxBLegend=\nTax=20\n[Colors]\nDisplay=65280\n");
    Start();
    EXPECT_EQ(Main->Calculator().Options().DisplayMode, dmTwoPlaces);
    EXPECT_TRUE(Win().IsChecked(idModeFirst + 2));
    EXPECT_FALSE(Win().IsChecked(idModeFirst + 1));
    // The start-up zero already follows the stored mode, with two decimals where the floating mode
    // shows a plain "0".
    EXPECT_EQ(Win().Text(idMainDisplay), "0.00");
    EXPECT_TRUE(Win().IsAlwaysOnTop());
    EXPECT_TRUE(Win().FakeMenu()->IsChecked(cmAlwaysOnTop));
    EXPECT_FALSE(Win().FakeMenu()->IsChecked(cmAutoSubtotal));
    EXPECT_TRUE(Win().FakeMenu()->IsChecked(cmSayDigits));
    EXPECT_TRUE(Win().FakeMenu()->IsChecked(cmSayMacros));
    // SayResults is not in the file and keeps its default, off, though its neighbours are on.
    EXPECT_FALSE(Win().FakeMenu()->IsChecked(cmSayResults));
    EXPECT_FALSE(Win().IsVisible(idTaxA + 1));
    EXPECT_EQ(Main->Calculator().Options().TaxRate[0], 20.0L);
    // Stored colours have red in the lowest byte: 65280 is 255 * 256, which is full green with no
    // red or blue.
    EXPECT_EQ(Main->OnControlColor(idMainDisplay)->Text, Rgb(0, 255, 0));
}

TEST_F(MainWindowTest, ClosingWritesEverySettingAndLeavesTheTopmostState) {
    Start();
    Win().SendCommand(cmAlwaysOnTop);
    EXPECT_TRUE(Win().IsAlwaysOnTop());
    EXPECT_TRUE(Win().FakeMenu()->IsChecked(cmAlwaysOnTop));
    // Moving away from the default floating mode makes Mode=2 in the file proof that the current
    // state is written.
    Win().SendCommand(cmModeTwoPlaces); // 2 decimal places
    std::size_t before = Platform.Trace.size();
    EXPECT_TRUE(Win().RequestClose());
    // The window leaves the topmost state before it closes, but the option itself stays on, as
    // OnTop=1 in the file below shows.
    EXPECT_THAT(TraceFrom(before), ElementsAre("close request", "ontop 0", "closed"));
    // The whole text is compared, so a new setting, another order or another number format needs a
    // change here. Count stands in two sections: a colour under [Colors] and a switch under
    // [Options].
    EXPECT_EQ(
        ReadFileText(SettingsFile()),
        "[Colors]\nDisplay=255\nPositive=0\nNegative=255\nEntries=16711680\n"
        "Count=8421504\n\n[Options]\nOnTop=1\nAutoSub=1\nCount=1\nSubTotals=0\n"
        "SayDigits=0\nSayResults=0\nSayOperators=0\nSayMacros=0\nMode=2\nTax=17.50\n"
        "Tax2=10.00\nTax3=20.00\nTaxALegend=&Vat 17.5%\nTaxBLegend=Tax &B 10%\n"
        "TaxCLegend=Tax &C 20%\nExtraHeight=0\n\n[Font]\nlfHeight=20\nlfWeight=400\nlfItalic=0\n"
        "lfFaceName=Courier New\n");

    // The next run starts on top, with its check mark.
    Main.reset();
    // The globals outlive the window within one test process. Resetting them makes the next Start
    // depend on the settings file, as a new run of the program would.
    ResetWindowGlobals();
    Start();
    EXPECT_TRUE(Win().IsAlwaysOnTop());
    EXPECT_TRUE(Win().FakeMenu()->IsChecked(cmAlwaysOnTop));
    EXPECT_EQ(Main->Calculator().Options().DisplayMode, dmTwoPlaces);
}

TEST_F(MainWindowTest, TheHeightTheWindowWasMadeTallerByIsKeptBetweenRuns) {
    // A file without the key, and values that are not a height, give the window's own size.
    for (const char* text : {"[Options]\nMode=2\n", "[Options]\nExtraHeight=-40\n",
                             "[Options]\nExtraHeight=tall\n", "[Options]\nExtraHeight=99999\n"}) {
        WriteFileText(SettingsFile(), text);
        Start();
        // A height that is too large is dropped and not cut down to a limit: 99999 gives 0, just
        // as -40 and "tall" do.
        EXPECT_EQ(Win().ExtraHeight(), 0) << text;
        Main.reset();
        ResetWindowGlobals();
    }
    // A usable height must be taken over as it stands, so that the zeros above come from the
    // values and not from a key that is ignored.
    WriteFileText(SettingsFile(), "[Options]\nExtraHeight=240\n");
    Start();
    EXPECT_EQ(Win().ExtraHeight(), 240);
    Win().SetExtraHeight(96); // the user drags the bottom edge
    EXPECT_TRUE(Win().RequestClose());
    // The height at closing time is written, so 96 replaces the 240 that was read at the start.
    EXPECT_THAT(ReadFileText(SettingsFile()), HasSubstr("\nExtraHeight=96\n"));
    Main.reset();
    ResetWindowGlobals();
    Start();
    EXPECT_EQ(Win().ExtraHeight(), 96);
}

// A signal or the end of the desktop session: the same steps as Close, then the window goes.
TEST_F(MainWindowTest, AnEndRequestRunsTheCloseStepsAndTheWindowGoes) {
    Start();
    // These three commands each move an option off its default: on top goes on, Auto Subtotal goes
    // off, and the mode leaves floating. Written defaults could not pass for them.
    Win().SendCommand(cmAlwaysOnTop);
    Win().SendCommand(cmAutoSubtotal);
    Win().SendCommand(3003); // 2 decimal places
    std::size_t before = Platform.Trace.size();
    Win().RequestEnd();
    // Only the first line differs from an ordinary close, which traces "close request" there.
    EXPECT_THAT(TraceFrom(before), ElementsAre("end request", "ontop 0", "closed"));
    const std::string written = ReadFileText(SettingsFile());
    EXPECT_THAT(written, HasSubstr("OnTop=1\n"));
    EXPECT_THAT(written, HasSubstr("AutoSub=0\n"));
    EXPECT_THAT(written, HasSubstr("Mode=2\n"));
}

// A signal while start-up shows a message: before the window exists nothing of the run has
// changed, so the program ends leaving the settings as they were; once it exists, the end
// takes the close steps.
TEST_F(MainWindowTest, AnEndDuringAStartUpMessageEndsTheStart) {
    const std::string settings = "[Options]\nMode=3\n";
    WriteFileText(SettingsFile(), settings);
    WriteFileText(MacroPath(), "not a macro file");
    // (A build without voice clips beside it says so first; that box is answered.)
    const std::string cannotLoad = LoadString(strCannotLoadMacros);
    // The platform asks this for a message box and ends the program during it when the answer is
    // true. Matching the start of the text picks the macro message and lets other boxes be
    // answered as usual.
    Platform.EndDuringMessageBox = [&](const TFakePlatform::TMessageBoxCall& box) {
        return box.Text.rfind(cannotLoad, 0) == 0;
    };
    EXPECT_EQ(RunTapewise(Platform), 0);
    EXPECT_TRUE(Platform.Ended);
    // No "create" and no "run" line means that the end came before the window was made and before
    // the event loop was entered.
    EXPECT_TRUE(Platform.TraceOf("create").empty());
    EXPECT_TRUE(Platform.TraceOf("run").empty());
    // The close steps would have filled the file with the full set of options, so the unchanged
    // text shows that they did not run.
    EXPECT_EQ(ReadFileText(SettingsFile()), settings);

    // A run that did not close, then a start ended while it asks for that tape back.
    ResetWindowGlobals();
    // A valid, empty macro file replaces the broken one, so that the next start does not stop at
    // the macro message again.
    WriteMacroFile(MacroPath(), TMacroSet{});
    Start();
    Main->AfterShow("");
    Keys("12+30=");
    // The timers set off the keeping of the tape, and the wait lets the write finish before the
    // window is destroyed. Main.reset() without RequestClose then plays the run that did not
    // close.
    Platform.Timers.FireAll();
    Main->Files().WaitForWrites();
    Main.reset();
    ResetWindowGlobals();
    // A second platform starts with no trace, boxes or timers from the run before, so what it
    // records belongs to the later start.
    TFakePlatform later;
    later.EndDuringMessageBox = [](const TFakePlatform::TMessageBoxCall& box) {
        return box.Icon == TMsgIcon::Question;
    };
    EXPECT_EQ(RunTapewise(later), 0);
    // This has to hold before the rest means anything: without the question, the kept tape would
    // be there simply because nobody had touched it.
    ASSERT_TRUE(later.Ended) << "the question about the tape of the run that did not close";
    const std::vector<std::string> kept = KeptTapes((Folder.Path() / "data" / "recent").string());
    ASSERT_EQ(kept.size(), 1u) << "the tape of the run that did not close";
    // Three lines: the marker, 12 and 30. Ending during the question must not cost the user the
    // tape.
    EXPECT_EQ(ReadTallyFile(kept[0]).Tally.Roll->Count(), 3u);
    // The file began as Mode=3 alone, so an AutoSub line can only have come from writing the
    // options.
    EXPECT_THAT(ReadFileText(SettingsFile()), HasSubstr("AutoSub=1\n")); // the close steps
}

// The session saves without ending the program: the options are written, the window stays.
TEST_F(MainWindowTest, TheSessionsSaveWritesTheOptionsAndKeepsTheWindow) {
    Start();
    Win().SendCommand(cmAlwaysOnTop);
    Win().SessionSave();
    EXPECT_THAT(ReadFileText(SettingsFile()), HasSubstr("OnTop=1\n"));
    // Unlike a close or an end request, the session's save must leave the running window as it
    // was, its topmost state included.
    EXPECT_FALSE(Win().Closed);
    EXPECT_TRUE(Win().IsAlwaysOnTop());
}

TEST_F(MainWindowTest, AHiddenTaxKeyKeepsItsLastCaptionInTheFile) {
    Start();
    // Index 1 is the second tax key. The legend only changes the data here; UpdateTaxButtons then
    // carries it to the button, which an empty legend hides.
    Main->Calculator().SetTaxLegend(1, "");
    Main->Calculator().UpdateTaxButtons();
    ASSERT_FALSE(Win().IsVisible(idTaxA + 1));
    Win().RequestClose();
    // The empty legend is not written over the caption, so the user's last text for the key is not
    // lost.
    EXPECT_THAT(ReadFileText(SettingsFile()), HasSubstr("TaxBLegend=Tax &B 10%\n"));
}

TEST_F(MainWindowTest, AWindows1252LegendShowsAsItsLettersAndIsWrittenBackAsItWas) {
    // E4, FC and DF are single-byte Windows-1252 letters that do not form valid UTF-8 here. The
    // literal is split before the "e" because a hex escape takes as many hex digits as follow, and
    // \xDFe would be one number.
    WriteFileText(SettingsFile(), "[Options]\nTaxALegend=Mwst \xE4 7%\nTaxBLegend=Gr\xFC\xDF"
                                  "e\n");
    Start();
    EXPECT_EQ(Win().Text(701), "Mwst \u00E4 7%");
    EXPECT_EQ(Win().Text(702), "Gr\u00FC\u00DFe");
    // The script must be queued before the command, since the dialog is run and ended inside
    // SendCommand.
    Platform.DialogScripts.push_back([](TFakeWindow& d, TDialogHandler&) {
        d.Type(101, "Gr\u00FC\u00DFe 5%");
        d.Click(1);
    });
    Win().SendCommand(cmTaxButtonB);
    Win().RequestClose();
    const std::string written = ReadFileText(SettingsFile());
    // The legend nobody edited goes back with its original byte E4, not converted to UTF-8.
    EXPECT_THAT(written, HasSubstr("TaxALegend=Mwst \xE4 7%\n"));
    // The edited legend is written as UTF-8: C3 BC for the first accented letter and C3 9F for the
    // second. The literal is split for the same reason as above.
    EXPECT_THAT(written, HasSubstr("TaxBLegend=Gr\xC3\xBC\xC3\x9F"
                                   "e 5%\n"));
}

TEST_F(MainWindowTest, EntriesMenuIsGreyedWithoutASelectedLine) {
    Start();
    Keys("12+30=");
    const std::vector<int> lineCommands = {cmAmendEntry, cmInsertEntry,        cmDeleteEntry,
                                           cmCheckEntry, cmIndividualSubtotal, cmNotes};
    struct TCase {
        int Selection;
        bool Enabled;
    };
    // The tape holds the marker at 0, then 12 at 1 and 30 at 2. -1 selects nothing, and the marker
    // counts as no line to edit, so both grey the commands.
    for (TCase c : {TCase{-1, false}, TCase{0, false}, TCase{1, true}, TCase{2, true}}) {
        Roll().Select(c.Selection);
        // The states are looked at after the menu opens, so it is opened again for each selection;
        // otherwise the states of the previous case could be read.
        Win().OpenMenu(mpEntries);
        for (int id : lineCommands)
            EXPECT_EQ(Win().FakeMenu()->IsEnabled(id), c.Enabled)
                << "command " << id << " with line " << c.Selection << " selected";
        // These work on the whole tape or on a tax rate, so they stay enabled with no line
        // selected.
        for (int id : std::initializer_list<int>{cmUncheckAll, cmClearIndividualSubtotals,
                                                 cmTaxRateA, cmTaxRateB, cmTaxRateC})
            EXPECT_TRUE(Win().FakeMenu()->IsEnabled(id));
    }
    Win().OpenMenu(mpFile);
    EXPECT_FALSE(Win().FakeMenu()->IsEnabled(cmSave));
}

TEST_F(MainWindowTest, GreyedItemsBlockTheirKeysButNotTheButtonOrTheDoubleClick) {
    Start();
    Keys("5+");
    // On the marker line the line commands are greyed: Ctrl+Space, which would tick line 0
    // off if it got through, is taken and does nothing.
    Roll().Select(0);
    std::size_t before = Platform.Trace.size();
    // PressKey returns true when the program takes the key. A greyed command still swallows its
    // key, so it does not travel on to the control with the focus.
    EXPECT_TRUE(Platform.PressKey({vkSpace, kmCtrl, 0}));
    auto steps = TraceFrom(before);
    // The trace shows the menu state being brought up to date during the key press itself, with no
    // menu opened; a key therefore obeys the current selection and not the state from the last
    // time the menu was open.
    EXPECT_NE(std::find(steps.begin(), steps.end(), "menu enable 2703 0"), steps.end());
    EXPECT_FALSE((*State().Roll)[0].Checked);
    EXPECT_EQ(Roll().Selected(), 0);

    // With no line selected Ctrl+S is greyed too, so no beep; button 330 reaches the command,
    // whose own check beeps.
    Roll().Select(-1);
    // 19 is the control character of Ctrl+S, S being the 19th letter.
    EXPECT_TRUE(Platform.PressKey({vkNone, kmCtrl, 19}));
    EXPECT_EQ(Platform.TraceOf("beep").size(), 0u);
    // The button does not pass through the menu's greying, so the command has to check the
    // selection itself. The warning beep is that check.
    Win().Click(idSubtotalButton);
    EXPECT_EQ(Platform.TraceOf("beep warning").size(), 1u);

    // On a value line the key acts, and a double click opens the amend dialog directly.
    Roll().Select(1);
    EXPECT_TRUE(Platform.PressKey({vkNone, kmCtrl, 19}));
    EXPECT_TRUE((*State().Roll)[1].Subtotal);
    Platform.DialogScripts.push_back([](TFakeWindow& dialog, TDialogHandler&) {
        dialog.Click(2); // Cancel
    });
    // Measuring from here keeps the "menu enable" lines of the key presses above out of the check
    // below.
    before = Platform.Trace.size();
    Win().DoubleClick(idRollList);
    ASSERT_FALSE(Platform.Dialogs.empty());
    EXPECT_EQ(Platform.Dialogs.back()->Template.Name, "ENTRY");
    // No menu update during the double click shows that it goes straight to the command, without
    // the check that keys go through.
    for (const auto& line : TraceFrom(before))
        EXPECT_EQ(line.find("menu enable"), std::string::npos) << line;
}

TEST_F(MainWindowTest, RollEditingCommandsAndTheirButtonsReachTheRoll) {
    Start();
    Keys("12+5=");
    // The explicit return type makes this a reference; with a deduced one, each call would copy
    // the entry. It looks the line up anew on each call, so it sees the tape as it is now.
    auto line = [this](int i) -> const TTallyEntry& { return (*State().Roll)[i]; };
    // A script serves one dialog, so one is queued before each case that opens a dialog.
    auto cancelNext = [this] {
        Platform.DialogScripts.push_back([](TFakeWindow& d, TDialogHandler&) { d.PressEscape(); });
    };
    struct TCase {
        const char* Name;
        std::function<void()> Do;
        const char* Dialog;
        const char* Caption;
    };
    const TCase dialogs[] = {
        {"Amend Entry", [&] { Win().SendCommand(cmAmendEntry); }, "ENTRY", "Amend Entry"},
        {"double click", [&] { Win().DoubleClick(800); }, "ENTRY", "Amend Entry"},
        {"Insert Entry", [&] { Win().SendCommand(cmInsertEntry); }, "ENTRY", "Insert Entry"},
        {"Notes", [&] { Win().SendCommand(cmNotes); }, "NOTES", "Note:-"},
        {"Note button", [&] { Win().Click(idNoteButton); }, "NOTES", "Note:-"},
        {"Find", [&] { Win().SendCommand(cmFind); }, "FIND", "Find:-"},
    };
    for (const TCase& c : dialogs) {
        SCOPED_TRACE(c.Name);
        Roll().Select(2);
        cancelNext();
        const std::size_t before = Platform.Dialogs.size();
        c.Do();
        // The count is checked first, so that back() below is the dialog of this case and not one
        // left from an earlier case.
        ASSERT_EQ(Platform.Dialogs.size(), before + 1);
        EXPECT_EQ(Platform.Dialogs.back()->Template.Name, c.Dialog);
        EXPECT_EQ(Platform.Dialogs.back()->Caption(), c.Caption);
        EXPECT_EQ(Platform.Dialogs.back()->Owner, &Win());
    }
    // The notes dialog opens at the display-mode selector's group box.
    EXPECT_EQ(Platform.Dialogs[3]->ScreenX, Win().ControlScreenRect(idModeGroup).Left - 1);
    EXPECT_EQ(Platform.Dialogs[3]->ScreenY, Win().ControlScreenRect(idModeGroup).Top);

    Roll().Select(1);
    Win().Click(idSubtotalButton);
    EXPECT_TRUE(line(1).Subtotal);
    EXPECT_TRUE(line(2).Subtotal); // Auto Subtotal's, on the "=" line
    Win().SendCommand(cmClearIndividualSubtotals);
    EXPECT_FALSE(line(1).Subtotal);
    EXPECT_FALSE(line(2).Subtotal);
    Roll().Select(1);
    Win().SendCommand(cmCheckEntry);
    EXPECT_TRUE(line(1).Checked);
    Win().SendCommand(cmUncheckAll);
    EXPECT_FALSE(line(1).Checked);

    // The search is kept between Find and Find Next.
    Platform.DialogScripts.push_back([](TFakeWindow& d, TDialogHandler&) {
        d.Type(101, "12");
        d.PressEnter();
    });
    Win().SendCommand(cmFind);
    EXPECT_EQ(Roll().Selected(), 1);
    // No dialog script is queued here, so the text has to come from the last search. Nothing else
    // on the tape matches "12", and the message quotes it.
    Win().SendCommand(cmFindNext);
    ASSERT_FALSE(Platform.MessageBoxes.empty());
    EXPECT_THAT(Platform.MessageBoxes.back().Text, HasSubstr("\"12\" not found between"));

    // Deleting the 5 leaves the marker and 12, and the display follows with the total of what
    // remains.
    Roll().Select(2);
    Win().SendCommand(cmDeleteEntry);
    EXPECT_EQ(State().Roll->Count(), 2u);
    EXPECT_EQ(Win().Text(500), "12");
}

TEST_F(MainWindowTest, KeyboardCommandsActAsTheirButtonAndFlashIt) {
    Start();
    struct TCase {
        int Command;
        int Flashed; // 0: no flash
    };
    // Most commands have the number of the button they flash. 2100 is the exception, flashing 130,
    // while 132, 601 and 602 act without a flash.
    const TCase cases[] = {
        {100, 100}, {105, 105}, {109, 109}, {110, 110}, {131, 131}, {2100, 130},
        {132, 0},   {200, 200}, {201, 201}, {202, 202}, {203, 203}, {204, 204},
        {205, 205}, {206, 206}, {601, 0},   {602, 0},
    };
    for (const TCase& c : cases) {
        std::size_t before = Platform.Trace.size();
        Win().SendCommand(c.Command);
        auto steps = TraceFrom(before);
        const std::string pressed = "pressed " + std::to_string(c.Flashed) + " 1";
        if (c.Flashed) {
            // The key's own work, then its button pressed and painted at once; the timer
            // releases it.
            ASSERT_GE(steps.size(), 2u) << "command " << c.Command;
            // Only the last two lines are compared, because the key's own work before them differs
            // from command to command. The size check above keeps end() - 2 inside the vector.
            EXPECT_THAT(std::vector(steps.end() - 2, steps.end()), ElementsAre(pressed, "update"))
                << "command " << c.Command;
            // Exactly one timer of 100 ms may be running; a second would mean that a flash from an
            // earlier case had been left behind.
            EXPECT_THAT(Platform.Timers.RunningDelays(), ElementsAre(100)) << c.Command;
            before = Platform.Trace.size();
            // Firing the timer must release the button and do nothing else, and it clears the way
            // for the next case.
            Platform.Timers.FireAll();
            EXPECT_THAT(TraceFrom(before),
                        ElementsAre("pressed " + std::to_string(c.Flashed) + " 0"))
                << "command " << c.Command;
        } else {
            for (const auto& line : steps)
                EXPECT_EQ(line.rfind("pressed", 0), std::string::npos) << "command " << c.Command;
        }
    }
}

// Keys typed faster than a flash lasts each act at once, in order, and the button of each
// shows pressed from its action on: until the next key's button takes over, the last one for
// 100 ms on the clock, the same key again for 100 ms from then. A key that flashes nothing
// leaves the flash as it is. Also across the clock's wrap.
TEST_F(MainWindowTest, KeysFasterThanTheFlashActAtOnceInOrderAndEachShowsPressed) {
    // 0xFFFFFFC0 is 64 below 2^32, so a 32-bit clock passes through 0 after 64 ms, while the keys
    // are still coming. A flash timed by comparing absolute times would go wrong there.
    for (const std::uint32_t start : {1000u, 0xFFFFFFC0u}) {
        Start();
        Platform.TickStep = 0; // only the test moves the clock
        Platform.Clock = start;
        std::vector<std::string> seen; // "<ms since the first key> pressed <button> <0|1>"
        std::size_t from = Platform.Trace.size();
        // Takes the new "pressed" lines since the last call and stamps them with the time since
        // the start. The unsigned subtraction stays right across the wrap: 6 - 0xFFFFFFC0 gives
        // 70.
        const auto look = [&] {
            for (const std::string& line : NamedTraceFrom(from))
                if (line.rfind("pressed ", 0) == 0)
                    seen.push_back(std::to_string(Platform.Clock - start) + " " + line);
            from = Platform.Trace.size();
        };
        // Time moves in steps of 1 ms with a look after each, so a release gets its exact time. A
        // single step of 500 would stamp the last release 570 instead of 170.
        const auto passTime = [&](int ms) {
            for (int i = 0; i < ms; ++i) {
                Platform.PassTime(1);
                look();
            }
        };
        struct TKey {
            int Command;
            const char* Display; // right after the key
        };
        // A key every 10 ms: all of them within the first key's 100 ms.
        const TKey keys[] = {{cmDigit0 + 1, "1"},  {cmDigit0 + 2, "12"}, {cmBackspace, "1"},
                             {cmDigit0 + 4, "14"}, {cmAdd, "14"},        {cmDigit0 + 3, "3"},
                             {cmDigit0 + 3, "33"}, {cmEquals, "47"}};
        for (const TKey& key : keys) {
            // The display is compared at once, before any time passes, so a key that waited for
            // the previous flash to end would fail here.
            Win().SendCommand(key.Command);
            EXPECT_EQ(Win().Text(idMainDisplay), key.Display) << Platform.Clock - start;
            look();
            passTime(10);
        }
        passTime(500);
        // Backspace at 20 leaves no line, so digit 2 stays pressed until 30. The second 3 at 60
        // shows as pressed again with no release in between, and Equals, pressed at 70, is
        // released at 70 + 100 = 170.
        EXPECT_THAT(seen, ElementsAre("0 pressed idDigit0+1 1", "10 pressed idDigit0+1 0",
                                      "10 pressed idDigit0+2 1", "30 pressed idDigit0+2 0",
                                      "30 pressed idDigit0+4 1", "40 pressed idDigit0+4 0",
                                      "40 pressed idAdd 1", "50 pressed idAdd 0",
                                      "50 pressed idDigit0+3 1", "60 pressed idDigit0+3 1",
                                      "70 pressed idDigit0+3 0", "70 pressed idEquals 1",
                                      "170 pressed idEquals 0"))
            << start;
        // Nothing lost or out of order on the tape.
        const TTallyRoll& tape = *State().Roll;
        // The three lines are the marker, 14 with its plus, and 33 with the result 47. The digit 2
        // that Backspace took away must not appear.
        ASSERT_EQ(tape.Count(), 3u);
        EXPECT_EQ(tape[1].Value, 14);
        EXPECT_EQ(tape[1].Op, opAdd);
        EXPECT_EQ(tape[2].Value, 33);
        EXPECT_EQ(tape[2].Result, 47);
    }
}

// A key that comes while a digit is handled waits in the queue: it runs after the digit's
// whole work, its flash included, never inside it.
TEST_F(MainWindowTest, AKeyQueuedDuringADigitRunsAfterTheDigitsWork) {
    Start();
    std::vector<std::string> atPlus; // what the queued key finds
    // The function is posted before the digit is sent, so it is already waiting while the digit is
    // being handled.
    Platform.Post([&] {
        atPlus = {Win().Text(idMainDisplay), Win().IsPressed(idDigit0 + 5) ? "5 pressed" : "-"};
        Win().SendCommand(cmAdd);
    });
    Win().SendCommand(cmDigit0 + 5);
    // Still empty after the digit returns: handling it, painting the flash included, must not pump
    // the queue, or the plus would run in the middle of the digit's work.
    EXPECT_THAT(atPlus, IsEmpty());
    Platform.PumpMessages(); // the event loop
    // The queued key found both the digit's text and its flash in place, so the digit's work was
    // complete by then.
    EXPECT_THAT(atPlus, ElementsAre("5", "5 pressed"));
    // The plus then takes the flash over, and the 5 is released without waiting for its time to
    // run out.
    EXPECT_TRUE(Win().IsPressed(idAdd));
    EXPECT_FALSE(Win().IsPressed(idDigit0 + 5));
    EXPECT_EQ(State().Roll->Last().Value, 5);
}

TEST_F(MainWindowTest, KeyboardCommandsDoWhatTheirButtonDoes) {
    Start();
    Win().SendCommand(cmDigit0 + 1);
    Win().SendCommand(cmDigit0 + 2);
    EXPECT_EQ(Win().Text(idMainDisplay), "12");
    Win().SendCommand(cmAdd);
    Win().SendCommand(cmDigit0 + 3);
    Win().SendCommand(cmPoint);
    // After 3.5, Backspace removes just the 5. The point stays, so the entry reads "3." and not
    // "3".
    Win().SendCommand(cmDigit0 + 5);
    Win().SendCommand(cmBackspace);
    EXPECT_EQ(Win().Text(idMainDisplay), "3.");
    Win().SendCommand(cmSign);
    EXPECT_EQ(Win().Text(idMainDisplay), "-3.");
    // 12 + -3 gives 9, so the sign applied to the entry being typed and not to the running total.
    Win().SendCommand(cmEquals);
    EXPECT_EQ(Win().Text(idMainDisplay), "9");
    Win().SendCommand(cmMemoryAdd);
    EXPECT_EQ(Win().Text(idMemoryDisplay), "9");
    Win().SendCommand(cmClear);
    EXPECT_EQ(Win().Text(idMainDisplay), "0");
    // C ends the calculation on the tape too, where a new marker line follows the entries.
    EXPECT_TRUE(State().Roll->Last().IsMarker());
}

TEST_F(MainWindowTest, PointInCurrencyModeNeitherActsNorFlashes) {
    Start();
    Win().SendCommand(cmModeCurrency);
    EXPECT_TRUE(Win().IsChecked(idModeFirst));
    // Currency mode fills in from the hundredths, so a typed 1 reads 0.01 and the point has
    // nothing to do.
    Win().SendCommand(cmDigit0 + 1);
    std::size_t before = Platform.Trace.size();
    Win().SendCommand(cmPoint);
    // Skipping one line leaves what the command caused: no change of text, no flash and no timer
    // release, so the list must be empty.
    EXPECT_TRUE(TraceFrom(before + 1).empty()); // only the "command 110" line itself
    EXPECT_EQ(Win().Text(idMainDisplay), "0.01");
}

TEST_F(MainWindowTest, EveryControlReachesItsOperation) {
    Start();
    struct TCase {
        const char* Before; // keys first
        int Control;
        const char* Display; // main display afterwards
        const char* Memory;  // memory display afterwards
    };
    // Percent takes its share of the first number: 10% of 200 is 20, so 200+10 gives 220. The tax
    // keys work on the pending 100 with the default rates 17.5, 10 and 20.
    const TCase cases[] = {
        {"", 107, "7", "0"},         {"1", 110, "1.", "0"},     {"12", 130, "0", "0"},
        {"12", 131, "0", "0"},       {"12", 132, "1", "0"},     {"12+3", 200, "15", "0"},
        {"12+3", 202, "15", "0"},    {"4*3", 203, "12", "0"},   {"8/2", 204, "4", "0"},
        {"200+10", 205, "220", "0"}, {"5", 206, "-5", "0"},     {"16", 666, "4", "0"},
        {"5", 602, "5", "5"},        {"5", 601, "5", "-5"},     {"", 604, "0", "0"},
        {"100+", 701, "117.5", "0"}, {"100+", 702, "110", "0"}, {"100+", 703, "120", "0"},
    };
    for (const TCase& c : cases) {
        // C and the memory clear give each case a fresh start; without them the 5 that M+ stores
        // would show in the memory column of the next case.
        Keys("C");
        Win().Click(idMemoryClear); // memory clear
        Keys(c.Before);
        Win().Click(c.Control);
        EXPECT_EQ(Win().Text(idMainDisplay), c.Display)
            << c.Before << " then control " << c.Control;
        EXPECT_EQ(Win().Text(idMemoryDisplay), c.Memory)
            << c.Before << " then control " << c.Control;
    }
    // Each memory keeps its own value: 9 goes into the first one, the one at +3 still holds 0, and
    // going back shows the 9 again.
    Keys("C9");
    Win().Click(idMemoryAdd);
    Win().Click(idMemoryFirst + 3);
    EXPECT_EQ(Win().Text(idMemoryDisplay), "0");
    Win().Click(idMemoryFirst);
    EXPECT_EQ(Win().Text(idMemoryDisplay), "9");
    Win().Click(idMemoryRecall);
    // A recalled value counts as an entry being typed, not as a finished result.
    EXPECT_EQ(State().EntryState, esTyping);
    Win().Click(idModeLast);
    EXPECT_EQ(Main->Calculator().Options().DisplayMode, dmSixPlaces);
    // These two buttons switch from opposite defaults: All SubTotals starts off and the entry
    // count starts on.
    Win().Click(idAllSubtotalsButton);
    EXPECT_TRUE(Main->ListBox().Options.AllSubTotals);
    Win().Click(idEntryCountButton);
    EXPECT_FALSE(Main->ListBox().Options.DisplayEntryCount);
}

TEST_F(MainWindowTest, TheTitleBoxTakesTheKeysWhileItHasTheFocus) {
    Start();
    EXPECT_TRUE(Platform.PressKey({vkNone, 0, '1'}));
    EXPECT_EQ(Win().Text(idMainDisplay), "1");
    Win().MoveFocus(idTitleBox);
    // False means the program leaves the key to the focused control, here the title's edit field,
    // so the display must not change.
    EXPECT_FALSE(Platform.PressKey({vkNone, 0, '2'}));
    EXPECT_FALSE(Platform.PressKey({vkReturn, kmCtrl, 0})); // Amend's key, in the title
    EXPECT_EQ(Win().Text(idMainDisplay), "1");
    Win().Click(idDigit0 + 2); // the keypad still works with the mouse
    EXPECT_EQ(Win().Text(idMainDisplay), "12");
    // Enter ends the title without acting as "=", and the keys after it calculate.
    EXPECT_TRUE(Platform.PressKey({vkReturn, 0, 0}));
    // Moving the focus to the roll is what lets the next digit reach the calculator again.
    EXPECT_EQ(Win().FocusId, idRollList);
    // Only the marker is on the tape. Had Enter acted as "=", the entry 12 would have become a
    // second line.
    EXPECT_EQ(State().Roll->Count(), 1u);
    EXPECT_TRUE(Platform.PressKey({vkNone, 0, '3'}));
    EXPECT_EQ(Win().Text(idMainDisplay), "123");
    // Only the title box holds Enter back. With the focus on a memory button it acts as "=", and
    // the tape grows to two lines.
    Win().MoveFocus(idMemoryFirst);
    EXPECT_TRUE(Platform.PressKey({vkReturn, 0, 0}));
    EXPECT_EQ(State().Roll->Count(), 2u);
}

TEST_F(MainWindowTest, ColoursAreChosenResetAndAnsweredToTheControls) {
    // "abc" is not a number and is read as 0, black. The key is present, so the default red does
    // not take its place.
    WriteFileText(SettingsFile(), "[Colors]\nDisplay=abc\nEntries=65535\n");
    Start();
    EXPECT_EQ(Main->OnControlColor(idMainDisplay)->Text, 0u); // black figures on the black display
    EXPECT_EQ(Main->OnControlColor(idMemoryDisplay)->Background, 0u);
    EXPECT_EQ(Main->OnControlColor(idRollList)->Text, 65535u);
    EXPECT_EQ(Main->OnControlColor(idRollList)->Background, Rgb(255, 255, 255));
    // An empty answer tells the platform that the window sets no colours for this control.
    EXPECT_FALSE(Main->OnControlColor(idEquals).has_value());

    // The answers are used up in order: an empty one stands for Cancel, and the next one is a
    // chosen colour.
    Platform.ColorAnswers = {std::nullopt, Rgb(1, 2, 3)};
    std::size_t before = Platform.Trace.size();
    Win().SendCommand(cmColorPositive); // cancelled
    // After a cancel the trace ends with the chooser, so no colour is stored and no repaint is
    // asked for.
    EXPECT_THAT(TraceFrom(before), ElementsAre("command 3304", "choosecolor #000000"));
    Win().SendCommand(cmColorDisplay);
    EXPECT_EQ(Main->Colors().DisplayColor, Rgb(1, 2, 3));
    EXPECT_EQ(Platform.Trace.back(), "invalidate 0");

    // The reset must undo the colour just chosen and also the Entries value read from the file,
    // 65535.
    Win().SendCommand(cmColorDefault);
    EXPECT_EQ(Main->Colors().DisplayColor, Rgb(255, 0, 0));
    EXPECT_EQ(Main->Colors().EntriesColor, Rgb(0, 0, 255));
    Win().RequestClose();
    // The file holds the colours as plain numbers with red lowest: red is 255, and blue is 255 *
    // 65536 = 16711680.
    EXPECT_THAT(ReadFileText(SettingsFile()), HasSubstr("Display=255\n"));
    EXPECT_THAT(ReadFileText(SettingsFile()), HasSubstr("Entries=16711680\n"));
}

TEST_F(MainWindowTest, HelpCommandsAndTheAboutBox) {
    AppOptions.HelpFile = "/opt/tw/Tapewise.HLP";
    Start();
    Win().SendCommand(cmHelpIndex);
    EXPECT_EQ(Platform.Trace.back(), "help index /opt/tw/Tapewise.HLP");
    Win().SendCommand(cmHelpKeyboard);
    EXPECT_EQ(Platform.Trace.back(), "help context 99 /opt/tw/Tapewise.HLP");
    Win().SendCommand(cmHelpUsing);
    EXPECT_THAT(Platform.Trace.back(), HasSubstr("help helponhelp"));
    // Checks inside the script run while the box is open; after it ends, only the recorded dialog
    // is left to look at. Enter must act as button 1, which gives the end code 1 below.
    Platform.DialogScripts.push_back([](TFakeWindow& dialog, TDialogHandler&) {
        EXPECT_EQ(dialog.Control(1).Text, "Ok");
        dialog.PressEnter();
    });
    Win().SendCommand(cmAbout);
    ASSERT_EQ(Platform.Dialogs.size(), 1u);
    EXPECT_EQ(Platform.Dialogs[0]->EndCode, 1);
    EXPECT_EQ(Platform.Dialogs[0]->Template.Name, "ABOUT");
    // F1 runs a macro; it never opens help.
    std::size_t before = Platform.Trace.size();
    Platform.PressKey({vkF1, 0, 0});
    for (const auto& line : TraceFrom(before))
        EXPECT_EQ(line.rfind("help", 0), std::string::npos);
}

TEST_F(MainWindowTest, DisplayFontFillsTheMainDisplay) {
    Start();
    TRect area = Win().FormattingRect(idMainDisplay);
    EXPECT_EQ(Main->DisplayFont().Face, "Arial");
    // A negative height asks for that character height, without the internal leading, so the
    // figures fill the field. At start-up the font was -38 for an area 38 high.
    EXPECT_EQ(Main->DisplayFont().Height, -area.Height());
    EXPECT_EQ(Win().Control(idMainDisplay).Font, Main->DisplayFont());
    // Only the main display is given a font of its own; the memory display is left with the one it
    // has.
    EXPECT_FALSE(Win().Control(idMemoryDisplay).Font.has_value());
}

TEST_F(MainWindowTest, AnErrorIsShownInAnErrorBoxAndClosesTheCalculation) {
    Start();
    Keys("8/0=");
    ASSERT_EQ(Platform.MessageBoxes.size(), 1u);
    EXPECT_EQ(Platform.MessageBoxes[0].Title, "Error");
    // The box is modal to the main window, and the calculation is dropped: the display falls back
    // to 0 instead of keeping the 8.
    EXPECT_EQ(Platform.MessageBoxes[0].Text, "Cannot divide by 0, calculation terminated");
    EXPECT_EQ(Platform.MessageBoxes[0].Owner, &Win());
    EXPECT_EQ(Win().Text(idMainDisplay), "0");
}

TEST_F(MainWindowTest, ChangesThatShowNowhereNearTheTapeAreSaidToAScreenReader) {
    Start();
    Keys("12+");
    // What typing 12+ caused to be said is dropped, so that the cases start from silence.
    Win().Said.clear();
    // The cases run in order and build on each other: the memory at +3 is chosen, M+ puts the 12
    // there, and the first memory then still reads 0. Moving a case changes what the later ones
    // expect.
    struct TCase {
        const char* What;
        std::function<void()> Act;
        std::vector<std::string> Said;
    } cases[] = {
        {"a memory chosen", [&] { Win().Click(idMemoryFirst + 3); }, {"M3, memory 0"}},
        {"M+", [&] { Win().Click(idMemoryAdd); }, {"memory 12"}},
        {"another memory", [&] { Win().Click(idMemoryFirst); }, {"M0, memory 0"}},
        {"M rcl", [&] { Win().Click(idMemoryRecall); }, {"0"}}, // M0 holds nothing
        {"a display mode by its key (Ctrl+A)",
         [&] {
             // Ctrl with a letter arrives as its place in the alphabet, so A is 1, and O and L
             // below are 15 and 12.
             Platform.PressKey({vkNone, kmCtrl, 1});
         },
         {"Currency, 12.00"}},
        // Auto Subtotal starts on.
        {"Auto Subtotal off (Ctrl+O)",
         [&] {
             Platform.PressKey({vkNone, kmCtrl, 15});
         },
         {"Auto Subtotal, off"}},
        {"and on",
         [&] {
             Platform.PressKey({vkNone, kmCtrl, 15});
         },
         {"Auto Subtotal, on"}},
        {"All SubTotals (Ctrl+L)",
         [&] {
             Platform.PressKey({vkNone, kmCtrl, 12});
         },
         {"All SubTotals, on"}},
        {"a digit: its key's echo is enough", [&] { Keys("7"); }, {}},
    };
    for (const TCase& c : cases) {
        Win().Said.clear();
        c.Act();
        // The whole list is compared, so a change said twice fails as well as one not said. The
        // digit's empty list requires silence.
        EXPECT_EQ(Win().Said, c.Said) << c.What;
    }
}
