// Macros run in the main window on the fake platform: what each keystroke does to the roll,
// the displays, the memories, the notes and speech, the prompt, and what a run switches for
// itself and gives back.
#include "app/app_options.h"
#include "app/command_ids.h"
#include "core/options.h"
#include "macros/macro_dialogs.h"
#include "macros/macro_file.h"
#include "platform/strings.h"
#include "tests/support/full_roll.h"
#include "tests/support/main_window_fixture.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class MacroRunTest : public MainWindowTest {
protected:
    // Starts the window with these macros in the file.
    void StartWith(const std::map<int, std::string>& keystrokes) {
        TMacroSet set;
        for (const auto& [n, keys] : keystrokes)
            set.Replace(n, {keys, std::nullopt, std::nullopt});
        WriteMacroFile(MacroPath(), set);
        Start();
    }
    void Restart() {
        Main.reset();
        ResetWindowGlobals();
        AppOptions.ProgramDir = (Folder.Path() / "program").string() + "/"; // where the clips are
        Platform.MessageBoxes.clear();
        Platform.Wave.Played.clear();
    }
    // F1 .. F12, Shift+F1 .. Shift+F12.
    void RunMacro(int n) { Win().SendCommand(cmMacroExecuteFirst + n - 1); }

    // The roll: "|" for a marker, else the value and its operator (T a total, S a root), with
    // % for a percentage and a, b, c for the tax marks.
    std::string Tape() {
        std::string out;
        const TTallyRoll& roll = *State().Roll;
        for (std::size_t i = 0; i < roll.Count(); ++i) {
            const TTallyEntry& e = roll[i];
            if (!out.empty()) out += " ";
            if (e.IsMarker()) {
                out += "|";
                continue;
            }
            char value[40];
            std::snprintf(value, sizeof value, "%.10Lg", e.Value);
            out += value;
            switch (e.Op) {
            case opAdd:
                out += "+";
                break;
            case opSubtract:
                out += "-";
                break;
            case opMultiply:
                out += "*";
                break;
            case opDivide:
                out += "/";
                break;
            case opEquals:
                out += "=";
                break;
            case opTotal:
                out += "T";
                break;
            case opSqrt:
                out += "S";
                break;
            default:
                out += "?";
            }
            if (e.Percent) out += "%";
            if (e.TaxA) out += "a";
            if (e.TaxB) out += "b";
            if (e.TaxC) out += "c";
        }
        return out;
    }
    // The QUERY dialog answered: typed text and Enter, or Esc when answer is null.
    void Answer(const char* answer) {
        Platform.DialogScripts.push_back([answer](TFakeWindow& d, TDialogHandler&) {
            if (!answer) return d.PressEscape();
            d.Type(idQueryAnswer, answer);
            d.PressEnter();
        });
    }
};

} // namespace

// Every key of the language, on a fresh window in Floating mode.
TEST_F(MacroRunTest, EachKeyActsAsAClickOnItsButton) {
    struct TCase {
        const char* Keys;
        const char* Tape;
        const char* Display;
        const char* Memory;
    } cases[] = {
        {"12+30=", "| 12+ 30=", "42", "0"},
        {"1,5*2=", "| 1.5* 2=", "3", "0"},
        {"9-4/5=", "| 9- 4/ 5=", "1", "0"},
        {"7.5.5", "|", "7.55", "0"}, // a second point is refused, as keyed
        // No automatic "=" after "%" and the root: a run asks for what it wants.
        {"200+10%", "| 200+ 10=%", "220", "0"},
        {"16S", "| 16S", "16", "0"},
        {"16S=", "| 16S 16=", "4", "0"},
        {"100+A", "| 100+ 17.5=a", "117.5", "0"},
        {"110-b", "| 110- 10=b", "100", "0"},
        {"100+c", "| 100+ 20=c", "120", "0"},
        {"12+3!", "| 12T |", "0", "0"},
        {"12+3=~", "|", "0", "0"},
        {"5M+M+MR", "|", "10", "10"},
        {"5M-MCMR+", "| 0+", "0", "0"},
        {"7M+M3MR", "|", "0", "0"},
        // Nothing: other letters, x for multiply, blanks and line breaks.
        {"4xX\r\n q7", "|", "47", "0"},
        {"", "|", "0", "0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Keys);
        StartWith({{1, c.Keys}});
        RunMacro(1);
        EXPECT_EQ(Tape(), c.Tape);
        EXPECT_EQ(State().DisplayText, c.Display);
        EXPECT_EQ(Win().Text(idMemoryDisplay), c.Memory);
        EXPECT_THAT(Boxes(), IsEmpty());
        EXPECT_FALSE(Main->Calculator().Options().MacroRunning);
        Restart();
    }
}

TEST_F(MacroRunTest, KeysMakeWhatClicksMakeAndTheirErrorsAreReportedAsForClicks) {
    StartWith({{2, "12+30=8/0="}});
    RunMacro(2);
    const std::string tape = Tape();
    const std::vector<std::string> boxes = Boxes();
    EXPECT_THAT(boxes, ElementsAre("Cannot divide by 0, calculation terminated"));
    Restart();
    Start();
    Keys("12+30=8/0=");
    EXPECT_EQ(Tape(), tape);
    EXPECT_EQ(Boxes(), boxes);
}

TEST_F(MacroRunTest, EscFlashesTheClearButtonAndNoOtherKeyFlashes) {
    StartWith({{1, "5+!7*"}});
    const std::size_t from = Platform.Trace.size();
    RunMacro(1);
    std::vector<std::string> pressed;
    for (const std::string& line : NamedTraceFrom(from))
        if (line.rfind("pressed ", 0) == 0) pressed.push_back(line);
    EXPECT_THAT(pressed, ElementsAre("pressed idClear 1", "pressed idClear 0"));
}

// A run's Esc pauses it while C shows pressed: the wait sleeps against the clock rather than
// spinning on it, also when the clock wraps, and the run goes on after the release.
TEST_F(MacroRunTest, EscPausesTheRunFor100msInShortSleeps) {
    for (const std::uint32_t start : {0u, 0xFFFFFFC0u}) {
        StartWith({{1, "!5"}});
        Platform.Clock = start;
        Platform.SleptFor = 0;
        const std::size_t from = Platform.Trace.size();
        RunMacro(1);
        EXPECT_GE(Platform.Clock - start, 100u) << start;
        EXPECT_LT(Platform.Clock - start, 130u) << start;
        EXPECT_GE(Platform.SleptFor, 90) << start; // slept, not spun on the clock
        const std::vector<std::string> steps = NamedTraceFrom(from);
        const auto pressed = std::find(steps.begin(), steps.end(), "pressed idClear 1");
        const auto released = std::find(steps.begin(), steps.end(), "pressed idClear 0");
        const auto five = std::find(steps.begin(), steps.end(), "text idMainDisplay 5");
        EXPECT_LT(pressed, released) << start;
        EXPECT_LT(released, five) << start;
        EXPECT_NE(five, steps.end()) << start;
        Restart();
    }
}

// Each digit paints what it changed at once, unless the window was painted less than a
// screen's frame (16 ms) ago: then the paint is left to the toolkit, with whatever follows.
TEST_F(MacroRunTest, DigitsPaintAtOnceButNotMoreOftenThanTheScreenShows) {
    StartWith({{1, "1234567890+"}});
    struct TCase {
        std::uint32_t MsPerClockReading;
        std::size_t Paints;
    };
    for (const TCase c : {TCase{0, 1}, TCase{5, 3}, TCase{16, 10}}) {
        Platform.AdvanceClock(1000);
        Platform.TickStep = c.MsPerClockReading;
        const std::size_t from = Platform.TraceOf("update").size();
        RunMacro(1);
        EXPECT_EQ(Platform.TraceOf("update").size() - from, c.Paints)
            << c.MsPerClockReading << " ms a reading";
    }
    // A key after a pause shows at once, also when the clock stands still.
    Platform.TickStep = 0;
    Platform.AdvanceClock(16);
    const std::size_t from = Platform.TraceOf("update").size();
    Keys("7");
    EXPECT_EQ(Platform.TraceOf("update").size() - from, 1u);
}

// M5: the ten buttons cleared, M5 marked, register 5 shown.
TEST_F(MacroRunTest, ARegisterIsSelectedAsItsButtonWould) {
    StartWith({{1, "M37M+M5"}});
    SetRegister(5, 12.5L);
    RunMacro(1);
    EXPECT_EQ(State().MemoryIndex, 5);
    EXPECT_EQ(State().Memory[3], 7);
    EXPECT_EQ(Win().Text(idMemoryDisplay), "12.5");
    for (int id = idMemoryFirst; id <= idMemoryLast; ++id)
        EXPECT_EQ(Win().IsChecked(id), id == idMemoryFirst + 5) << id;
}

TEST_F(MacroRunTest, CurrencyDigitsAreTakenLiterallyAndTheModeComesBack) {
    WriteFileText(SettingsFile(), "[Options]\nMode=0\n");
    StartWith({{1, "125+"}, {2, "!2.5*2="}});
    const std::size_t from = Platform.Trace.size();
    RunMacro(1);
    EXPECT_EQ(Tape(), "| 125+");
    EXPECT_EQ(State().DisplayText, "125.00");
    EXPECT_EQ(Main->Calculator().Options().DisplayMode, dmCurrency);
    RunMacro(2);
    EXPECT_EQ(State().DisplayText, "5.00");
    EXPECT_EQ(Main->Calculator().Options().DisplayMode, dmCurrency);
    // Only the mode value changed: no radio button moved.
    for (const std::string& line : NamedTraceFrom(from))
        EXPECT_NE(line.rfind("check idModeFirst", 0), 0u) << line;
    EXPECT_TRUE(Win().IsChecked(idModeFirst));
    // Keyed by hand, the digits are cents again.
    Keys("C125");
    EXPECT_EQ(State().DisplayText, "1.25");
}

TEST_F(MacroRunTest, ARunIsSilentUnlessSayMacrosIsOn) {
    WriteFileText(SettingsFile(), "[Options]\nSayDigits=1\nSayOperators=1\nSayResults=1\n");
    StartWith({{1, "12+30="}});
    RunMacro(1);
    EXPECT_THAT(Spoken(), IsEmpty());
    EXPECT_TRUE(Main->Voice().Say.Digits && Main->Voice().Say.Operators &&
                Main->Voice().Say.Results);

    // With Say Macros on, a run speaks as the clicks do.
    Restart();
    WriteFileText(SettingsFile(),
                  "[Options]\nSayDigits=1\nSayOperators=1\nSayResults=1\nSayMacros=1\n");
    StartWith({{1, "12+30="}});
    RunMacro(1);
    const std::vector<std::string> spoken = Spoken();
    Restart();
    Start();
    Keys("12+30=");
    EXPECT_EQ(Spoken(), spoken);
    EXPECT_THAT(spoken, ElementsAre("TW1", "TW2", "TW11", "TW3", "TW0", "TW15", "TW4", "TW2"));
}

TEST_F(MacroRunTest, AnUndefinedMacroChangesNothing) {
    Start();
    const std::size_t from = Platform.Trace.size();
    RunMacro(5);
    EXPECT_THAT(TraceFrom(from), ElementsAre("command 6005"));
    // The percent key has its automatic "=" again.
    Keys("200+10%");
    EXPECT_EQ(Tape(), "| 200+ 10=%");
    EXPECT_FALSE(Main->Calculator().Options().MacroRunning);
}

TEST_F(MacroRunTest, NotesGoOnTheSelectedLineAndTheirTextIsNeverReadAsKeys) {
    const std::string longText = std::string(255, 'q') + "q12";
    StartWith({{1, "N\"rent\""},
               {2, "R\"gross\""},
               {3, "N\""},
               {4, "N\"abc\"5"},
               {5, "N\"" + longText + "\""}});
    Keys("100+");
    Roll().Select(1);
    const std::size_t repaints = Platform.TraceOf("list 800 invalidate line 1").size();
    RunMacro(1);
    const TTallyEntry& line = (*State().Roll)[1];
    EXPECT_EQ(line.Note, "rent");
    EXPECT_FALSE(line.NoteOnResult);
    EXPECT_GT(Platform.TraceOf("list 800 invalidate line 1").size(), repaints);
    RunMacro(2);
    EXPECT_EQ(line.Note, "gross");
    EXPECT_TRUE(line.NoteOnResult);
    // A lone quote at the end takes the note away.
    RunMacro(3);
    EXPECT_FALSE(line.Note);
    EXPECT_FALSE(line.NoteOnResult);
    // 300 characters: the first 255 are the note, those from the 257th on are keys.
    RunMacro(5);
    EXPECT_EQ(line.Note, std::string(255, 'q'));
    EXPECT_EQ(State().DisplayText, "12");

    // Nothing selected, or a line between calculations: no note, and "abc" is no tax key.
    for (int select : {-1, 0}) {
        SCOPED_TRACE(select);
        Keys("C100+");
        Roll().Select(select);
        const std::string tape = Tape();
        RunMacro(4);
        EXPECT_EQ(Tape(), tape);
        EXPECT_EQ(State().DisplayText, "5");
        for (std::size_t i = 0; i < State().Roll->Count(); ++i) {
            if (i != 1) {
                EXPECT_FALSE((*State().Roll)[i].Note) << i;
            }
        }
    }
}

// Notes in a script Windows-1252 cannot hold: the macro file keeps them as UTF-8, the run
// puts them on the roll whole, cut at 255 characters (not bytes), and a quote of its own
// ("„") opens the text as a plain one would.
TEST_F(MacroRunTest, NotesWindows1252CannotHoldComeThroughTheFileAndTheRunWhole) {
    const std::string polish = "Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144";
    const std::string greek = "\u0395\u03BB\u03BB\u03AC\u03B4\u03B1";
    const std::string japanese = "\u5BB6\u8CC3";
    std::string longPolish;
    for (int i = 0; i < 255; ++i)
        longPolish += "\u0142";
    StartWith({{1, "N\"" + polish + " \u2013 " + greek + "\""},
               {2, "R\u201E" + japanese + "\"7"},
               {3, "N\"" + longPolish + "\u0142" + "12\""},
               {4, "M?\"" + greek + "?\""},
               {5, "N\"M\u00E4rz\""}});
    Keys("100+"); // the macros as the file gave them back

    Roll().Select(1);
    const TTallyEntry& line = (*State().Roll)[1];
    RunMacro(1);
    EXPECT_EQ(line.Note, polish + " \u2013 " + greek);
    RunMacro(2);
    EXPECT_EQ(line.Note, japanese);
    EXPECT_TRUE(line.NoteOnResult);
    EXPECT_EQ(State().DisplayText, "7");
    RunMacro(3);
    EXPECT_EQ(line.Note, longPolish);
    EXPECT_EQ(State().DisplayText, "712"); // the keys after the cut, on the 7 keyed before
    Answer(nullptr);
    RunMacro(4);
    ASSERT_FALSE(Platform.Dialogs.empty());
    EXPECT_EQ(Platform.Dialogs.back()->Text(idQueryPrompt), greek + "?");
    // A note the code page holds reads as ever.
    RunMacro(5);
    EXPECT_EQ(line.Note, "M\u00E4rz");
}

TEST_F(MacroRunTest, APromptAnsweredGoesIntoTheRegisterAsItsDisplayShowsIt) {
    StartWith({{3, "M1M?\"Amount\"MR*1.175="}});
    Answer("100");
    RunMacro(3);
    const TFakeWindow& query = *Platform.Dialogs.back();
    EXPECT_EQ(query.Template.Name, "QUERY");
    EXPECT_EQ(query.Caption(), "Input Required:-");
    EXPECT_EQ(query.Owner, &Win());
    EXPECT_EQ(query.Text(idQueryPrompt), "Amount");
    EXPECT_EQ(query.TextLimit(idQueryAnswer), 16);
    EXPECT_EQ(State().Memory[1], 100);
    EXPECT_EQ(Win().Text(idMemoryDisplay), "100");
    EXPECT_EQ(State().DisplayText, "117.5");

    Restart();
    WriteFileText(SettingsFile(), "[Options]\nMode=0\n");
    StartWith({{3, "M1M?\"Amount\"MR*1.175="}});
    Answer("100");
    RunMacro(3);
    EXPECT_EQ(Win().Text(idMemoryDisplay), "100.00");
    EXPECT_EQ(State().DisplayText, "117.50");
    EXPECT_EQ(Main->Calculator().Options().DisplayMode, dmCurrency);
}

// The register as its display shows it, cut to the mode's decimals as every number text is,
// and the memory display up to date at once, before the run goes on.
TEST_F(MacroRunTest, APromptsStoreIsShownAtOnce) {
    WriteFileText(SettingsFile(), "[Options]\nMode=2\n");
    StartWith({{1, "M2M?\"x\""}});
    Answer("1.239");
    const std::size_t from = Platform.Trace.size();
    RunMacro(1);
    EXPECT_EQ(State().Memory[2], 1.23L);
    EXPECT_THAT(NamedTraceFrom(from), ::testing::Contains("text idMemoryDisplay 1.23"));
    EXPECT_EQ(Win().Text(idMemoryDisplay), "1.23");
}

TEST_F(MacroRunTest, APromptRefusesLettersIgnoresNothingAndGivesZeroWhenCancelled) {
    StartWith({{1, "M4M?\"Rate\"MR"}});
    SetRegister(4, 9);
    Platform.DialogScripts.push_back([this](TFakeWindow& d, TDialogHandler&) {
        d.Type(idQueryAnswer, "");
        d.PressEnter(); // nothing in the box: nothing happens
        EXPECT_FALSE(d.EndCode);
        d.Type(idQueryAnswer, "abc");
        d.PressEnter();
        EXPECT_FALSE(d.EndCode);
        ASSERT_EQ(Platform.MessageBoxes.size(), 1u);
        EXPECT_EQ(Platform.MessageBoxes[0].Owner, &d);
        EXPECT_EQ(Platform.MessageBoxes[0].Icon, TMsgIcon::Stop);
        EXPECT_EQ(Platform.TraceOf("beep").back(), "beep default");
        d.Type(idQueryAnswer, "7.5");
        d.PressEnter();
    });
    RunMacro(1);
    EXPECT_THAT(Boxes(), ElementsAre("Entry Must be Numeric"));
    EXPECT_EQ(State().Memory[4], 7.5L);
    EXPECT_EQ(State().DisplayText, "7.5");

    // Esc: 0 into the selected register.
    Answer(nullptr);
    RunMacro(1);
    EXPECT_EQ(State().Memory[4], 0);
    EXPECT_EQ(Win().Text(idMemoryDisplay), "0");
}

// A key reaching the window while a prompt is up (a held F-key) starts no run inside the
// run, and the run goes on as a run: here its "%" still has no automatic "=".
TEST_F(MacroRunTest, NoRunStartsWhileARunIsUnderWay) {
    StartWith({{1, "200+M?\"x\"10%"}, {2, "99"}});
    Platform.DialogScripts.push_back([this](TFakeWindow& d, TDialogHandler&) {
        Win().SendCommand(cmMacroExecuteFirst + 1);
        Main->Macros().ExecuteMacro(1);
        d.Type(idQueryAnswer, "1");
        d.PressEnter();
    });
    RunMacro(1);
    EXPECT_EQ(Tape(), "| 200+ 10=%");
    EXPECT_EQ(State().DisplayText, "220");
    EXPECT_EQ(Platform.Dialogs.size(), 1u);
    EXPECT_FALSE(Main->Calculator().Options().MacroRunning);
}

// A window manager's close or an ending signal a second into a long run of pauses (each "!"
// shows C pressed for 100 ms) stops the run at its next key and closes with the close steps,
// where it used to wait for the run's end, 8 seconds on.
TEST_F(MacroRunTest, ACloseOrAnEndDuringARunStopsItAtTheNextKey) {
    for (const bool end : {false, true}) {
        SCOPED_TRACE(end ? "end" : "close");
        StartWith({{1, "5+" + std::string(80, '!')}});
        const std::uint32_t start = Platform.Clock;
        std::function<void()> requestLater = [&] {
            if (Platform.Clock - start < 1000) {
                Platform.EndRequestsQueued.push_back(requestLater);
            } else if (end) {
                Win().RequestEnd();
            } else {
                EXPECT_FALSE(Win().RequestClose()); // not while the run is under way
            }
        };
        Platform.EndRequestsQueued.push_back(requestLater);
        RunMacro(1);
        EXPECT_TRUE(Win().Closed);
        EXPECT_LT(Platform.Clock - start, 1300u);
        EXPECT_FALSE(Main->Calculator().Options().MacroRunning);
        // The close steps ran: the settings were written.
        EXPECT_THAT(ReadFileText(SettingsFile()), ::testing::HasSubstr("[Options]"));
        Restart();
        std::remove(SettingsFile().c_str());
    }
}

// The macro changed while it runs: the run goes on with the keystrokes it started with.
TEST_F(MacroRunTest, ARunReadsTheKeystrokesItStartedWith) {
    StartWith({{1, "M?\"x\"123"}});
    Platform.DialogScripts.push_back([this](TFakeWindow& d, TDialogHandler&) {
        Platform.DialogScripts.push_back([](TFakeWindow& m, TDialogHandler&) {
            m.Type(idMacroKeystrokes, std::string(3000 % 2047, '9'));
            m.Click(daOk);
        });
        Main->Macros().DefineMacro(1);
        d.PressEscape();
    });
    RunMacro(1);
    EXPECT_EQ(State().DisplayText, "123");
    EXPECT_EQ(Main->Macros().Set()[1].Keystrokes, std::string(953, '9'));
}

// However a run ends, what it switched is given back; and settings saved while it runs keep
// the user's own mode and speech.
TEST_F(MacroRunTest, ARunGivesBackWhatItSwitchedOnEveryWayOut) {
    WriteFileText(SettingsFile(), "[Options]\nMode=0\nSayDigits=1\nSayResults=1\n");
    StartWith({{1, "5M?\"x\"6"}});
    Platform.DialogScripts.push_back([this](TFakeWindow&, TDialogHandler&) {
        EXPECT_TRUE(Main->Calculator().Options().MacroRunning);
        EXPECT_EQ(Main->Calculator().Format().Mode, dmTwoPlaces);
        EXPECT_FALSE(Main->Voice().InForce().Digits);
        Win().SessionSave();
        throw std::runtime_error("the prompt went away");
    });
    EXPECT_THROW(RunMacro(1), std::runtime_error);
    EXPECT_FALSE(Main->Calculator().Options().MacroRunning);
    EXPECT_EQ(Main->Calculator().Format().Mode, dmCurrency);
    const TSayOptions say = Main->Voice().InForce();
    EXPECT_TRUE(say.Digits && say.Results && !say.Operators);
    const std::string settings = ReadFileText(SettingsFile());
    EXPECT_THAT(settings, ::testing::HasSubstr("SayDigits=1\nSayResults=1\n"));
    EXPECT_THAT(settings, ::testing::HasSubstr("Mode=0\n"));
    // The next run runs, from the 5 the first one keyed.
    Answer("1");
    RunMacro(1);
    EXPECT_EQ(State().DisplayText, "556");
}

// A full roll refuses each key that would add a line: the run ends at the first refusal with
// one box, and its later keystrokes (here a note) are not done.
TEST_F(MacroRunTest, ARunOnAFullRollEndsWithOneBox) {
    std::string keys;
    for (int i = 0; i < 300; ++i)
        keys += "1+";
    StartWith({{1, keys + "N\"after\""}});
    const long double memory[10] = {};
    Main->Calculator().ReplaceTally(
        FullNotedRoll([](int n) { return static_cast<long double>(n); }), memory, "");
    const std::size_t last = State().Roll->Count() - 1;
    Roll().Select(static_cast<int>(last));
    RunMacro(1);
    EXPECT_THAT(Boxes(), ElementsAre(LoadString(strRollFull)));
    EXPECT_NE((*State().Roll)[last].Note, std::optional<std::string>("after"));
    EXPECT_FALSE(Main->Macros().Running());
    // The next run starts afresh, and says so again.
    RunMacro(1);
    EXPECT_EQ(Boxes().size(), 2u);
}
