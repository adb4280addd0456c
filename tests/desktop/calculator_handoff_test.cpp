// The "MS" key: which calculator it starts, and that it always gets out of the way.
#include "app/command_ids.h"
#include "desktop/calculator_handoff.h"
#include "tests/support/main_window_fixture.h"

namespace {

// Checks which calculator the MS key starts and that the main window minimizes even when none
// starts. The candidate list is tested as a plain function. The other tests click the key on a
// fake platform, whose executables, links and failing programs decide what can start, and compare
// the trace, which pins both the choice and the order of events. This list closes every expected
// candidate list, in this order.
const std::vector<std::string> Generic = {
    "gnome-calculator", "kcalc",      "qalculate-qt", "qalculate-gtk",
    "mate-calc",        "galculator", "xcalc"};

// Generic is appended without removing duplicates, so under KDE kcalc is expected twice: fourth in
// the list and again among the generic names.
std::vector<std::string> Expected(std::vector<std::string> head) {
    head.insert(head.end(), Generic.begin(), Generic.end());
    return head;
}

class HandoffTest : public MainWindowTest {
protected:
    TFakeProcessStarter& Programs() { return Platform.Programs; }
    std::string InSettings(const std::string& name) const { return Folder / name; }

    void SetUp() override {
        MainWindowTest::SetUp();
        // The relative entry and the empty one between the two colons are there to be skipped;
        // only the absolute folders may supply a program.
        Env.Set("PATH", "/usr/local/bin:relative/bin::/usr/bin");
        Env.Set("XDG_CURRENT_DESKTOP", std::nullopt);
        Start();
    }

    // "MS", and what it did after the click.
    std::vector<std::string> PressMS() {
        // The trace keeps growing, so its length before the click marks where this press begins,
        // and a test can press twice.
        std::size_t from = Platform.Trace.size();
        Win().Click(idWindowsCalculator);
        return TraceFrom(from);
    }
};

} // namespace

TEST(CalculatorCandidates, MsCalcFirstThenCalcThenTheDesktopsOwnThenTheRest) {
    EXPECT_EQ(CalculatorCandidates("/s", nullptr),
              Expected({"/s/ms_calc.exe", "/s/calc.exe", "calc.exe"}));
    EXPECT_EQ(CalculatorCandidates("/s", "KDE"),
              Expected({"/s/ms_calc.exe", "/s/calc.exe", "calc.exe", "kcalc"}));
    // The variable can hold several names split by colons, and GNOME is found as one of them.
    EXPECT_EQ(CalculatorCandidates("/s", "ubuntu:GNOME"),
              Expected({"/s/ms_calc.exe", "/s/calc.exe", "calc.exe", "gnome-calculator"}));
    EXPECT_EQ(CalculatorCandidates("/s", "MATE"),
              Expected({"/s/ms_calc.exe", "/s/calc.exe", "calc.exe", "mate-calc"}));
    EXPECT_EQ(CalculatorCandidates("/s", "XFCE"),
              Expected({"/s/ms_calc.exe", "/s/calc.exe", "calc.exe"}));
}

TEST_F(HandoffTest, MsCalcInTheSettingsFolderIsStartedByItsFullPath) {
    Programs().Executables = {InSettings("ms_calc.exe"), InSettings("calc.exe"), "/usr/bin/xcalc"};
    EXPECT_EQ(PressMS(), (std::vector<std::string>{
                             "click 2222", "start " + InSettings("ms_calc.exe"), "minimize"}));
    Programs().Executables.erase(InSettings("ms_calc.exe"));
    EXPECT_EQ(PressMS(), (std::vector<std::string>{"click 2222", "start " + InSettings("calc.exe"),
                                                   "minimize"}));
}

TEST_F(HandoffTest, BareNamesAreFoundOnTheAbsoluteFoldersOfTheSearchPath) {
    // A calc.exe in a relative folder of PATH is passed over.
    Programs().Executables = {"relative/bin/calc.exe", "/usr/bin/calc.exe", "/usr/bin/xcalc"};
    EXPECT_EQ(PressMS(),
              (std::vector<std::string>{"click 2222", "start /usr/bin/calc.exe", "minimize"}));
    // This is set after Start() and still counts for the next press. Without it gnome-calculator
    // would win, being first in the generic list.
    Env.Set("XDG_CURRENT_DESKTOP", "KDE");
    Programs().Executables = {"/usr/bin/gnome-calculator", "/usr/local/bin/kcalc"};
    EXPECT_EQ(PressMS(),
              (std::vector<std::string>{"click 2222", "start /usr/local/bin/kcalc", "minimize"}));
}

TEST_F(HandoffTest, TheLauncherOrTheCalculatorItselfInACalculatorsPlaceIsPassedOver) {
    Programs().Executables = {InSettings("ms_calc.exe"), "/usr/local/bin/gnome-calculator",
                              "/usr/bin/gnome-calculator", "/usr/bin/xcalc"};
    Programs().Links = {{InSettings("ms_calc.exe"), "/x/tapewise"},
                        {"/usr/local/bin/gnome-calculator", "/x/handover"}};
    // Passing over the link in /usr/local/bin does not drop the name: the search goes on to
    // /usr/bin before xcalc gets its turn.
    EXPECT_EQ(PressMS(), (std::vector<std::string>{"click 2222", "start /usr/bin/gnome-calculator",
                                                   "minimize"}));
}

TEST_F(HandoffTest, AProgramThatFailsToStartGivesWayToTheNext) {
    Programs().Executables = {"/usr/bin/kcalc", "/usr/bin/xcalc"};
    Programs().Failing = {"/usr/bin/kcalc"};
    EXPECT_EQ(PressMS(), (std::vector<std::string>{"click 2222", "start /usr/bin/kcalc failed",
                                                   "start /usr/bin/xcalc", "minimize"}));
}

// The 3 is still being typed at the click, so the entry state must stay esTyping and the tape must
// not gain a line.
TEST_F(HandoffTest, WithNoCalculatorTheWindowStillMinimizesAndNothingElseChanges) {
    Keys("12+3");
    std::string display = Win().Text(idMainDisplay);
    std::size_t lines = State().Roll->Count();
    EXPECT_EQ(PressMS(), (std::vector<std::string>{"click 2222", "minimize"}));
    EXPECT_TRUE(Win().Minimized);
    EXPECT_EQ(Win().Text(idMainDisplay), display);
    EXPECT_EQ(State().Roll->Count(), lines);
    EXPECT_EQ(State().EntryState, esTyping);
}
