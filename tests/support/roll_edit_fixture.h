// A small window on the fake platform for the roll-editing commands: the two displays, the
// display-mode selector with its group box, and the roll list, served by a calculator. The
// host answers as the main window does (errors in a stop box titled "Error", the notes
// dialog at the group box), without the rest of the program.
#pragma once

#include "platform/strings.h"
#include "roll/edit_host.h"
#include "roll/roll_options.h"
#include "tests/support/fake_platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One object takes all the roles around the calculator: it is the calculator's host and its
// speech, receives the window's events, and is the host the roll-editing commands are given. A
// change thus goes from Calc through OnTallyChanged to Box, and the list's questions about heights
// and drawing come back here to be answered from Calc's roll.
class TRollEditTestHost : public TCalcHost,
                          public TSpeech,
                          public TWindowEvents,
                          public TRollEditHost {
public:
    // The five mode buttons take consecutive ids from idModeFirst, 300 to 304, so no other control
    // may use one of these.
    static constexpr int idMain = 500, idMemory = 501, idModeGroup = 111, idModeFirst = 300,
                         idRoll = 800;

    // The members are built in the order they are declared, not the order written here: Box needs
    // the list that Win provides, so Win has to stay declared before Box.
    explicit TRollEditTestHost(TFakePlatform& platform)
        : Platform(platform), Win(platform.CreateMainWindow(Template(), nullptr, *this)),
          Box(std::make_unique<TTallyListBox>(*Win->List(idRoll))), Calc(*this, *this) {}

    static const TDialogTemplate& Template() {
        // Built by the lambda on the first call and shared by every later one, so each test gets
        // the same layout.
        static const TDialogTemplate t = [] {
            using enum TControlKind;
            TDialogTemplate d;
            d.Name = "ROLL";
            d.Caption = "Roll";
            d.X = 74;
            d.Y = 71;
            d.Width = 266;
            d.Height = 153;
            d.Controls = {{idMain, Edit, "0", 7, 12, 151, 25, csReadOnly | csDisabled},
                          {idModeGroup, GroupBox, "", 7, 36, 151, 16, 0}};
            // The buttons stand 32 units apart, at x 12, 44, 76, 108 and 140, so the last ends at
            // 155, inside the group box that ends at 158. Just the first carries csGroup, which
            // makes the five one group.
            for (int i = 0; i < 5; ++i)
                d.Controls.push_back({idModeFirst + i, RadioButton, "m", 12 + 32 * i, 40, 15, 12,
                                      i == 0 ? std::uint32_t{csGroup} : 0u});
            d.Controls.push_back({idMemory, Edit, "0", 69, 120, 90, 13, csReadOnly | csDisabled});
            d.Controls.push_back({idRoll, List, "", 162, 27, 100, 90, csBorder | csVScroll});
            return d;
        }();
        return t;
    }

    TFakePlatform& Platform;
    std::unique_ptr<TWindow> Win;
    std::unique_ptr<TTallyListBox> Box;
    TCalculator Calc;

    // The roll editing host.
    TWindowSystem& Dialogs() override { return Platform; }
    TMessageBoxes& Boxes() override { return Platform; }
    TWindow& Window() override { return *Win; }
    TCalculator& Calculator() override { return Calc; }
    TTallyListBox& ListBox() override { return *Box; }
    TRect NotesDialogAnchor() override { return Win->ControlScreenRect(idModeGroup); }

    // The calculator's host.
    void ReportError(int stringNo) override {
        Platform.MessageBox(Win.get(), LoadString(stringNo), LoadString(strError), TMsgIcon::Stop,
                            TMsgButtons::Ok);
    }
    void OnTallyChanged(const TTallyChange& change) override {
        // The roll itself is passed along with the change, because the list box is a separate view
        // that has to be brought in step after each edit.
        ShowRollChange(*Box, Calc.Roll(), change);
    }
    void SetBusyCursor(bool busy) override {
        Platform.SetCursor(busy ? TCursor::Busy : TCursor::Arrow);
    }
    void ShowDisplays(const std::string& mainText, const std::string& memoryText) override {
        Win->SetText(idMain, mainText);
        Win->SetText(idMemory, memoryText);
    }
    void ShowKeyPressed(int, bool) override {}
    // The callback is dropped and never runs, so a test cannot rely on anything that would follow
    // a flash.
    void StartFlashTimer(int, std::function<void()>) override {}
    void WaitMilliseconds(int ms) override { Platform.Sleep(ms); }
    void WarningBeep() override { Platform.Beep(TBeep::Warning); }
    void ProcessPendingEvents() override {}
    void SayClip(int) override {}
    void SayNumber(const std::string&) override {}
    bool SaysResults() const override { return false; }
    void BeginMacroRun() override {}
    void EndMacroRun() override {}
    void ShowAutoSubtotal(bool) override {}
    void ShowDisplayMode(TDisplayMode mode) override {
        // The mode's number is the button's offset: mode 2 checks id 302 and clears the other
        // four. The order of the buttons must therefore follow the values of TDisplayMode.
        for (int i = 0; i < 5; ++i)
            Win->SetChecked(idModeFirst + i, i == static_cast<int>(mode));
    }
    void ShowTaxKey(int, const std::string&) override {}

    // The roll list's questions.
    int OnMeasureItem(int, int index, std::uintptr_t) override {
        if (!Box) return MeasureRollLine(Calc.Roll(), index, index + 1, TRollOptions{});
        // ExpectViewMatchesRoll measures with these same arguments; a change here has to be made
        // there too, or its heights no longer agree.
        return MeasureRollLine(Calc.Roll(), index, Box->List.Count(), Box->Options);
    }
    void OnDrawItem(const TDrawItem& item) override {
        // Colours are the defaults of TColorSet, while the options and number format are those in
        // force now, so a test that changes either sees it at the next drawing.
        DrawRollLine(item, Calc.Roll(), Box->List.Count(), TColorSet{}, Box->Options,
                     Calc.Format());
    }
};

class RollEditTest : public ::testing::Test {
protected:
    // Declared before Host, which keeps a reference to it, so that the platform is destroyed last.
    TFakePlatform Platform;
    std::unique_ptr<TRollEditTestHost> Host;

    void SetUp() override {
        Host = std::make_unique<TRollEditTestHost>(Platform);
        Host->Calc.ClearKey(); // the roll's first marker line
    }
    void TearDown() override { Host.reset(); }

    TFakeWindow& Win() { return *Platform.Main; }
    TFakeList& List() { return Win().FakeList(TRollEditTestHost::idRoll); }
    const TTallyRoll& Roll() { return Host->Calc.Roll(); }
    const TTallyEntry& Line(int i) { return Roll()[static_cast<std::size_t>(i)]; }
    std::string Display() { return Win().Text(TRollEditTestHost::idMain); }

    // Keys for the calculator: digits, ".", "+-*/=%", "C" (Clear), "s" (Sqrt).
    void Keys(const std::string& keys) {
        // Calls the calculator's key methods directly, without any button: "12+" is
        // DigitButton(1), DigitButton(2), AddKey(). The letters are not those of
        // tests/support/keys.h: "s" is the square root here but the sign key there, and a blank
        // fails the test instead of being skipped.
        TCalculator& c = Host->Calc;
        for (char k : keys) {
            if (k >= '0' && k <= '9')
                c.DigitButton(k - '0');
            else if (k == '.')
                c.PointKey();
            else if (k == '+')
                c.AddKey();
            else if (k == '-')
                c.SubtractKey();
            else if (k == '*')
                c.MultiplyKey();
            else if (k == '/')
                c.DivideKey();
            else if (k == '=')
                c.EqualsKey();
            else if (k == '%')
                c.PercentKey();
            else if (k == 'C')
                c.ClearKey();
            else if (k == 's')
                c.SqrtKey();
            else
                ADD_FAILURE() << "no key " << k;
        }
    }

    // The lines as the roll shows their values ("12", "+ 5", "x 3"); "" for a blank line.
    std::vector<std::string> Values() {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < Roll().Count(); ++i) {
            const TTallyEntry& e = Roll()[i];
            // The operator shown is PrevOp, the one before the value. Markers give "" rather than
            // being left out, so that an index here is also the index for Line().
            out.push_back(
                e.IsMarker() ? "" : FormatNumber(e.Value, e.PrevOp, true, Host->Calc.Format()));
        }
        return out;
    }

    // The view has a line for each of the roll's entries, each as tall as its entry now asks.
    void ExpectViewMatchesRoll() {
        // A fatal check, since the loop below reads the roll by the list's index. It ends just
        // this helper, and the calling test runs on.
        ASSERT_EQ(List().Count(), static_cast<int>(Roll().Count()));
        for (int i = 0; i < List().Count(); ++i)
            EXPECT_EQ(List().LineHeight(i),
                      MeasureRollLine(Roll(), i, List().Count(), Host->Box->Options))
                << "line " << i;
    }

    // The roll's lines, then blank lines up to the roll's last.
    void FillRollWithBlankLines() {
        // Roll() gives read-only access, so the entries are copied into a new roll, which is
        // filled up and then handed over to the calculator.
        auto roll = std::make_unique<TTallyRoll>();
        for (std::size_t i = 0; i < Roll().Count(); ++i)
            roll->Append(std::make_unique<TTallyEntry>(Roll()[i]));
        while (!roll->Full())
            roll->Append(std::make_unique<TTallyEntry>());
        // The present memory and title are passed back in, so that the lines are all this helper
        // sets out to change.
        Host->Calc.ReplaceTally(std::move(roll), Host->Calc.State().Memory,
                                Host->Calc.State().Title);
    }

    // What the next dialog does once it has been set up.
    void Answer(std::function<void(TFakeWindow&)> step) {
        // Scripts are queued, so call this before the command that opens the dialog. The step gets
        // the dialog's window; the handler that a script also receives is not passed on.
        Platform.DialogScripts.push_back(
            [step = std::move(step)](TFakeWindow& dialog, TDialogHandler&) { step(dialog); });
    }
    // Needs at least one dialog to have been opened, as back() on an empty list is undefined;
    // DialogCount() tells.
    TFakeWindow& LastDialog() { return *Platform.Dialogs.back(); }
    std::size_t DialogCount() const { return Platform.Dialogs.size(); }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : Platform.MessageBoxes)
            texts.push_back(box.Text);
        return texts;
    }
};
