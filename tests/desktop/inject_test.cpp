// Define Inject Target and Inject on fake desktop windows.
#include "app/command_ids.h"
#include "desktop/inject.h"
#include "tests/support/main_window_fixture.h"

namespace {

// Windows on the fake screen, by id; each sits at the point (id, id).
enum : TDesktopWindow {
    wOwnMain = 1,
    wOwnDialog = 2,
    wDesktop = 3,
    wEditor = 10,
    wEditorDialog = 11, // owned by the editor
    wDialogOfOwn = 12,  // another program's dialog owned by the calculator
    wLoopA = 20,        // owned by wLoopB, which is owned by wLoopA
    wLoopB = 21,
    wChainStart = 100, // 100 owned by 101, ... up to 199
};

// Starts the calculator on a fake screen filled with windows, so a test picks a target by clicking
// at its id and then reads the platform's trace to see what Inject did and in which order.
class InjectTest : public MainWindowTest {
protected:
    TFakeDesktopWindows& Desktop() { return Platform.Desktop; }

    // Puts the window in both tables: Windows holds its properties, Screen says which window lies
    // under a point. A second call with the same id replaces the first.
    void AddWindow(TDesktopWindow id, TFakeDesktopWindows::TFakeWindow window = {}) {
        Desktop().Windows[id] = window;
        Desktop().Screen[{static_cast<int>(id), static_cast<int>(id)}] = id;
    }

    void SetUp() override {
        MainWindowTest::SetUp();
        Start();
        AddWindow(wOwnMain, {.Own = true});
        AddWindow(wOwnDialog, {.Owner = wOwnMain, .Own = true});
        AddWindow(wDesktop, {.Desktop = true});
        AddWindow(wEditor);
        AddWindow(wEditorDialog, {.Owner = wEditor});
        AddWindow(wDialogOfOwn, {.Owner = wOwnMain});
        AddWindow(wLoopA, {.Owner = wLoopB});
        AddWindow(wLoopB, {.Owner = wLoopA});
        // Each window is owned by the next one, and the last, 199, has no owner (0), so the chain
        // does end, but only after 99 steps.
        for (TDesktopWindow id = wChainStart; id < wChainStart + 100; ++id)
            AddWindow(id, {.Owner = id + 1 < wChainStart + 100 ? id + 1 : 0});
    }

    // Define Inject Target, then the click at the window's point (or any other point).
    TDesktopWindow Pick(int x, int y) {
        // Picking lasts from the command to the next click, wherever that click lands; both checks
        // run for each pick in these tests. A result of 0 means that no target is set.
        Win().SendCommand(cmDefineInjectTarget);
        EXPECT_TRUE(Main->Injector().PickingTarget());
        Win().LeftButtonDown(x, y);
        EXPECT_FALSE(Main->Injector().PickingTarget());
        return Main->Injector().InjectTarget();
    }
    TDesktopWindow Pick(TDesktopWindow window) {
        return Pick(static_cast<int>(window), static_cast<int>(window));
    }

    // A tape with the line "+ 3" selected: its running result is 15.5.
    void TapeWithResult() {
        Keys("12.5+3=");
        Roll().Select(2);
    }
};

} // namespace

// The climb goes from the clicked window to its owner and on, at most 32 steps: from 100 it ends
// at 132. In the loop, 32 steps from wLoopA would end on wLoopA again, so the expected wLoopB
// shows that the climb stops before coming back round. A chain that ends in the calculator gives
// no target, even if the clicked dialog belongs to another program.
TEST_F(InjectTest, PickingTakesTheEndOfTheOwnerChainOfAnotherProgram) {
    struct TCase {
        const char* What;
        int X, Y;
        TDesktopWindow Target;
    } cases[] = {
        {"another program's window", wEditor, wEditor, wEditor},
        {"its dialog", wEditorDialog, wEditorDialog, wEditor},
        {"the calculator", wOwnMain, wOwnMain, 0},
        {"a dialog of the calculator", wOwnDialog, wOwnDialog, 0},
        {"another program's dialog over the calculator", wDialogOfOwn, wDialogOfOwn, 0},
        {"the desktop", wDesktop, wDesktop, 0},
        {"the bare screen", 600, 400, 0},
        {"a loop of owners", wLoopA, wLoopA, wLoopB},
        {"a chain longer than the climb", wChainStart, wChainStart, wChainStart + 32},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Without this pick, the cases that expect 0 could not tell a cleared target from one that
        // was never set. The watch must follow the target and drop to 0 with it.
        Pick(wEditor); // a target to lose
        EXPECT_EQ(Pick(c.X, c.Y), c.Target);
        EXPECT_EQ(Desktop().Watched, c.Target);
        EXPECT_EQ(Desktop().GrabbedFor, nullptr);
    }
}

TEST_F(InjectTest, PickingGrabsThePointerForTheMainWindowUntilTheClick) {
    std::size_t from = Platform.Trace.size();
    Win().SendCommand(cmDefineInjectTarget);
    EXPECT_EQ(Desktop().GrabbedFor, &Win());
    Win().LeftButtonDown(wEditor, wEditor);
    // The pointer is released before the new target is watched, and the click itself is still
    // reported as an ordinary button press.
    EXPECT_EQ(TraceFrom(from),
              (std::vector<std::string>{"command 3784", "grab pointer", "lbutton 10,10",
                                        "release pointer", "watch 10"}));
    // Without Define Inject Target a click is only a click.
    from = Platform.Trace.size();
    Win().LeftButtonDown(wEditorDialog, wEditorDialog);
    EXPECT_EQ(TraceFrom(from), std::vector<std::string>{"lbutton 11,11"});
    // The clicked dialog is owned by the editor, so a pick would give wEditor too; it is the trace
    // above, without a release or a watch, that shows none took place.
    EXPECT_EQ(Main->Injector().InjectTarget(), wEditor);
}

TEST_F(InjectTest, AWindowClosedWhilePickingGivesThePointerBack) {
    Win().SendCommand(cmDefineInjectTarget);
    // Destroys the window in the middle of picking, with no click to end it. The grab has to go
    // with it, or the pointer would stay held for a window that no longer exists.
    Main.reset();
    EXPECT_EQ(Desktop().GrabbedFor, nullptr);
}

TEST_F(InjectTest, AGrabRefusedStillLetsAClickOnTheCalculatorEndPicking) {
    // Picking starts even though the grab fails, as Pick checks, and a click that reaches the
    // calculator ends it with no target.
    Desktop().GrabWorks = false;
    EXPECT_EQ(Pick(wOwnMain), 0u);
}

TEST_F(InjectTest, InjectPastesTheSelectedResultIntoTheTarget) {
    TapeWithResult();
    Pick(wEditor);
    std::size_t from = Platform.Trace.size();
    Win().SendCommand(cmInject);
    // The number is put in both the clipboard and the selection before the target comes forward,
    // because programs differ in which of the two Shift+Insert pastes. Modifiers are released
    // first, or a Ctrl still held from the shortcut would join the paste keys.
    EXPECT_EQ(TraceFrom(from),
              (std::vector<std::string>{"command 2004", "clipboard 15.5", "selection 15.5",
                                        "activate 10", "release modifiers", "shift+insert"}));
    EXPECT_EQ(Desktop().LastTimeoutMs, 1000);
    EXPECT_TRUE(Platform.MessageBoxes.empty());
}

TEST_F(InjectTest, TheLinesResultInTheDisplayModeWithoutMarks) {
    Keys("12.5+");
    Pick(wEditor);
    Win().Click(idModeFirst); // Currency
    // The line is selected again after each mode change, so the test does not rely on the
    // selection outliving it. The same result, 12.5, is written as 12.50 in Currency and 12.5 in
    // Floating.
    Roll().Select(1);
    Win().SendCommand(cmInject);
    EXPECT_EQ(Platform.Clipboard, "12.50");
    Win().Click(idModeFirst + 1); // Floating
    Roll().Select(1);
    Win().SendCommand(cmInject);
    EXPECT_EQ(Platform.Clipboard, "12.5");
    EXPECT_EQ(Platform.Selection, "12.5");
}

TEST_F(InjectTest, EveryRouteInjects) {
    TapeWithResult();
    Pick(wEditor);
    for (TKeyStroke key : {TKeyStroke{vkHome, kmCtrl, 0}, TKeyStroke{vkBack, kmCtrl, 0}}) {
        // Emptied before each route, so that 15.5 can only come from the route just tried.
        Platform.Clipboard.clear();
        EXPECT_TRUE(Platform.PressKey(key));
        EXPECT_EQ(Platform.Clipboard, "15.5");
    }
    Platform.Clipboard.clear();
    Win().Click(idInjectButton);
    EXPECT_EQ(Platform.Clipboard, "15.5");
}

TEST_F(InjectTest, NothingHappensWithTheStartMarkerOrNoLineSelected) {
    Keys("12.5+3=");
    // 0 is the start marker and -1 is no selection. The line is looked at before the target: with
    // neither there, no message about a missing target appears.
    for (int line : {0, -1}) {
        Roll().Select(line);
        std::size_t from = Platform.Trace.size();
        Win().SendCommand(cmInject); // no target either
        EXPECT_EQ(TraceFrom(from), std::vector<std::string>{"command 2004"});
    }
}

TEST_F(InjectTest, WithoutATargetTheMessageSaysHowToDefineOne) {
    TapeWithResult();
    Pick(wOwnMain);
    // This text must still be there afterwards: a missing target is noticed before anything is put
    // on the clipboard, unlike a target that has gone since it was picked.
    Platform.Clipboard = "before";
    Win().SendCommand(cmInject);
    ASSERT_EQ(Platform.MessageBoxes.size(), 1u);
    EXPECT_EQ(Platform.MessageBoxes[0].Text,
              "No Valid Inject Target Defined - Use \"Define Inject Target\" from the \"Options\" "
              "menu.");
    EXPECT_EQ(Platform.MessageBoxes[0].Title, "Error");
    EXPECT_EQ(Platform.MessageBoxes[0].Icon, TMsgIcon::Exclamation);
    EXPECT_EQ(Platform.MessageBoxes[0].Owner, &Win());
    EXPECT_EQ(Platform.Clipboard, "before");
}

// A target that never takes the focus is there: the desktop would not bring it forward (as
// sway does by default), which the message says instead of calling it gone.
TEST_F(InjectTest, ATargetThatIsGoneOrNeverTakesTheFocusGetsNoKeys) {
    const std::string gone = "msgbox Error: Target for Inject no longer active [exclamation ok]";
    const std::string notInFront = "msgbox Error: The desktop did not bring the target for "
                                   "Inject to the front; the number is on the clipboard "
                                   "[exclamation ok]";
    struct TCase {
        const char* What;
        // A plain function pointer, so the lambdas below can capture nothing and get the desktop
        // as their argument.
        void (*Spoil)(TFakeDesktopWindows&);
        std::vector<std::string> Trace;
    } cases[] = {
        {"closed after picking",
         [](TFakeDesktopWindows& d) { d.Destroy(wEditor); },
         {"command 2004", "clipboard 15.5", "selection 15.5", gone}},
        // X reuses ids: a new window with the old id is not the target.
        {"closed and its id reused",
         [](TFakeDesktopWindows& d) {
             // A window with id 10 exists again after this, so looking the id up would find it. To
             // be told that the target is gone, the calculator has to have noticed the destruction
             // itself.
             d.Destroy(wEditor);
             d.Windows[wEditor] = {};
         },
         {"command 2004", "clipboard 15.5", "selection 15.5", gone}},
        {"never takes the focus",
         [](TFakeDesktopWindows& d) { d.Windows[wEditor].TakesFocus = false; },
         {"command 2004", "clipboard 15.5", "selection 15.5", "activate 10", notInFront}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Puts back a sound editor before picking, since the case before left it destroyed,
        // replaced or refusing the focus.
        Desktop().Windows[wEditor] = {};
        Platform.MessageBoxes.clear();
        TapeWithResult();
        Pick(wEditor);
        c.Spoil(Desktop());
        std::size_t from = Platform.Trace.size();
        Win().SendCommand(cmInject);
        // A target that is gone is never activated, while one that refuses the focus is tried
        // first. In neither case do the paste keys follow, as they would go to whatever window has
        // the focus.
        EXPECT_EQ(TraceFrom(from), c.Trace);
        // The number stays on the clipboard, and the target is kept.
        EXPECT_EQ(Platform.Clipboard, "15.5");
        EXPECT_EQ(Main->Injector().InjectTarget(), wEditor);
    }
}

TEST_F(InjectTest, AMinimizedTargetIsRestoredBeforeItIsActivated) {
    TapeWithResult();
    Pick(wEditor);
    // Set after the pick, so it is Inject that finds the window minimized and restores it.
    Desktop().Windows[wEditor].Minimized = true;
    std::size_t from = Platform.Trace.size();
    Win().SendCommand(cmInject);
    EXPECT_EQ(TraceFrom(from), (std::vector<std::string>{
                                   "command 2004", "clipboard 15.5", "selection 15.5", "restore 10",
                                   "activate 10", "release modifiers", "shift+insert"}));
}

TEST_F(InjectTest, AClipboardThatCannotBeTakenStopsInjectSilently) {
    TapeWithResult();
    Pick(wEditor);
    Platform.ClipboardWorks = false;
    std::size_t from = Platform.Trace.size();
    Win().SendCommand(cmInject);
    // "clipboard 15.5" is the failed attempt. Nothing may follow it: the paste keys would insert
    // whatever the clipboard held before.
    EXPECT_EQ(TraceFrom(from), (std::vector<std::string>{"command 2004", "clipboard 15.5"}));
    EXPECT_TRUE(Platform.MessageBoxes.empty());
}
