/*
 * Drives the tax rate and tax button name dialogs against a real calculator and a fake platform.
 * The fixture's host stands in for the main window: it passes the calculator's displays, tax keys
 * and roll changes to a fake window, whose state the tests read back. Dialogs are scripted, so a
 * test queues its typing and clicks first and then calls EditTaxRate or EditTaxButtonName, which
 * plays them before it returns. What is checked afterwards is the calculator's options, the closed
 * dialog, the message boxes and the platform's trace.
 */
#include "app/tax_dialogs.h"
#include "core/options.h"

#include "app/command_ids.h"
#include "app/menu_table.h"
#include "app/settings.h"
#include "app/templates.h"
#include "core/calculator.h"
#include "platform/strings.h"
#include "roll/tally_list_box.h"
#include "tests/support/fake_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Just enough of a main window for the calculator: the displays, the tax buttons and the
// roll list of the fake window.
class TTestHost : public TCalcHost, public TSpeech, public TWindowEvents {
public:
    explicit TTestHost(TFakePlatform& platform)
        : Platform(platform),
          Win(platform.CreateMainWindow(TapewiseTemplate(), &MainMenu(), *this)) {}

    TFakePlatform& Platform;
    // Must be declared before Box, whose initializer looks the roll list up through this window.
    std::unique_ptr<TWindow> Win;

    void ReportError(int stringNo) override {
        Platform.MessageBox(Win.get(), LoadString(stringNo), LoadString(strError), TMsgIcon::Stop,
                            TMsgButtons::Ok);
    }
    // The roll's view as the main window has it; Calc is set by the test once made.
    TTallyListBox Box{*Win->List(idRollList)};
    // Null until SetUp sets it, because the calculator is built from this host and so comes later;
    // roll changes reported before that are dropped.
    const TCalculator* Calc = nullptr;
    void OnTallyChanged(const TTallyChange& change) override {
        if (Calc) ShowRollChange(Box, Calc->Roll(), change);
    }
    void SetBusyCursor(bool busy) override {
        Platform.SetCursor(busy ? TCursor::Busy : TCursor::Arrow);
    }
    void ShowDisplays(const std::string& mainText, const std::string& memoryText) override {
        Win->SetText(idMainDisplay, mainText);
        Win->SetText(idMemoryDisplay, memoryText);
    }
    void ShowKeyPressed(int key, bool pressed) override { Win->SetPressed(key, pressed); }
    // The key stays pressed: these tests look at the dialogs.
    void StartFlashTimer(int, std::function<void()>) override {}
    void WaitMilliseconds(int ms) override { Platform.Sleep(ms); }
    void WarningBeep() override { Platform.Beep(TBeep::Warning); }
    void ProcessPendingEvents() override { Platform.PumpMessages(); }
    // Silent: these tests look at the dialogs, not at speech.
    void SayClip(int) override {}
    void SayNumber(const std::string&) override {}
    bool SaysResults() const override { return false; }
    void BeginMacroRun() override {}
    void EndMacroRun() override {}
    void ShowAutoSubtotal(bool on) override { Win->Menu()->Check(cmAutoSubtotal, on); }
    // Goes through the whole range of mode buttons, so that checking the new one also unchecks the
    // one before.
    void ShowDisplayMode(TDisplayMode mode) override {
        for (int id = idModeFirst; id <= idModeLast; ++id)
            Win->SetChecked(id, id == idModeFirst + static_cast<int>(mode));
    }
    // An empty legend hides the button and leaves its old text alone; any other legend is written
    // first and then shown. Both button name tests rely on this to see whether the key was
    // updated.
    void ShowTaxKey(int key, const std::string& legend) override {
        if (!legend.empty()) Win->SetText(idTaxA + key, legend);
        Win->SetVisible(idTaxA + key, !legend.empty());
    }

    int OnMeasureItem(int, int, std::uintptr_t) override { return 13; }
};

class TaxDialogs : public ::testing::Test {
protected:
    // The order of these members matters: Host creates its window on Platform, Calc takes Host
    // both as its host and as its speech, and Main reads Platform.Main, which has to be set by
    // then.
    TFakePlatform Platform;
    TTestHost Host{Platform};
    TCalculator Calc{Host, Host};
    TFakeWindow& Main = *Platform.Main;

    void SetUp() override {
        Host.Calc = &Calc;
        TTallyOptions options;
        options.DisplayMode = dmTwoPlaces;
        // The legends come from three strings with consecutive numbers, one for each tax key; the
        // button name tests expect the second and third word for word.
        for (int k = 0; k < 3; ++k)
            options.TaxLegend[k] = LoadString(strTaxLegendA + k);
        Calc.SetOptions(options);
        Calc.ClearKey();
        Calc.UpdateTaxButtons();
    }
    // Changes a copy of the current options, so the tax rates and legends already set survive the
    // switch.
    void SetSeparator(char separator) {
        TTallyOptions options = Calc.Options();
        options.DecimalSeparator = separator;
        Calc.SetOptions(options);
    }

    // Scripts are used up in the order they are queued. A dialog that stays open after one script
    // goes on with the next, so a refused entry needs a second script to close it.
    void Script(TFakePlatform::TDialogScript script) {
        Platform.DialogScripts.push_back(std::move(script));
    }
    // The text is captured by value, since the script runs only after this function has returned.
    void TypeAndOk(const std::string& text) {
        Script([text](TFakeWindow& d, TDialogHandler&) {
            d.Type(idTaxEdit, text);
            d.Click(daOk);
        });
    }
    void Cancel() {
        Script([](TFakeWindow& d, TDialogHandler&) { d.Click(daCancel); });
    }
    // Presses one calculator key for each character; whatever is not +, - or a goes to DigitKey.
    // "100+a" is three digits, the add key and the first tax key.
    void Key(const std::string& keys) {
        for (char c : keys) {
            if (c == '+')
                Calc.AddKey();
            else if (c == '-')
                Calc.SubtractKey();
            else if (c == 'a')
                Calc.TaxKey(0);
            else
                Calc.DigitKey(c);
        }
    }
    // Finds the first line marked for tax key a, or null if there is none. The pointer leads into
    // the roll, so fetch it again after anything that recalculates.
    const TTallyEntry* TaxLine() const {
        const TTallyRoll& roll = Calc.Roll();
        for (std::size_t i = 0; i < roll.Count(); ++i)
            if (roll[i].TaxA) return &roll[i];
        return nullptr;
    }
};

TEST_F(TaxDialogs, RateDialogOpensWithCaptionRateAndLimit) {
    struct TCase {
        int Key;
        long double Rate;
        std::string Text, Caption;
    };
    // The text has at least two decimals and more only where the rate needs them: 17.5 gives
    // "17.50", while 7.126 stays "7.126".
    for (const TCase& c :
         {TCase{0, 17.5L, "17.50", "Tax Rate \"a\""}, TCase{1, 10, "10.00", "Tax Rate \"b\""},
          TCase{2, 7.126L, "7.126", "Tax Rate \"c\""}}) {
        SCOPED_TRACE(c.Caption);
        Calc.SetTaxRate(c.Key, c.Rate);
        Cancel();
        EditTaxRate(Platform, &Main, Calc, c.Key);
        // The platform keeps closed dialogs, so their last state can still be read here.
        const TFakeWindow& dialog = *Platform.Dialogs.back();
        EXPECT_EQ(dialog.Template.Name, "TAXRATE");
        EXPECT_EQ(dialog.Owner, &Main);
        EXPECT_EQ(dialog.Caption(), c.Caption);
        EXPECT_EQ(dialog.Text(idTaxEdit), c.Text); // Cancel leaves the first text
        EXPECT_EQ(dialog.TextLimit(idTaxEdit), TaxRateTextLimit);
        EXPECT_EQ(Calc.Options().TaxRate[c.Key], c.Rate);
    }
    EXPECT_EQ(TaxRateTextLimit, 12);
}

TEST_F(TaxDialogs, RateTextUsesPointWhateverTheLocale) {
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (!german) GTEST_SKIP() << "no German locale installed";
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.2Lf", 17.5L);
    EXPECT_STREQ(printed, "17,50"); // the locale is really in force
    EXPECT_EQ(RateText(17.5L), "17.50");
    EXPECT_EQ(RateText(5), "5.00");
    EXPECT_EQ(RateText(99.995L), "99.995");
    // The locale belongs to the whole process and would leak into later tests. The checks above
    // are EXPECTs, so even a failing one gets as far as this line.
    std::setlocale(LC_NUMERIC, "C");
}

// What the dialog took, it shows again as the same text, and Ok takes it again unchanged.
TEST_F(TaxDialogs, AnAcceptedRateReopensAsTheSameRate) {
    struct TCase {
        char Separator;
        std::string Text;
    };
    for (const TCase& c : {TCase{'.', "0.01"}, TCase{'.', "17.50"}, TCase{'.', "99.99"},
                           TCase{',', "19,50"}, TCase{',', "0,07"}}) {
        const std::string& text = c.Text;
        SCOPED_TRACE(text);
        SetSeparator(c.Separator);
        TypeAndOk(text);
        EditTaxRate(Platform, &Main, Calc, 2);
        // Kept to compare exactly: a second Ok on the untouched text must not shift the rate at
        // all.
        const long double accepted = Calc.Options().TaxRate[2];
        Script([](TFakeWindow& d, TDialogHandler&) { d.Click(daOk); });
        EditTaxRate(Platform, &Main, Calc, 2);
        EXPECT_EQ(Platform.Dialogs.back()->Text(idTaxEdit), text);
        EXPECT_EQ(Platform.Dialogs.back()->EndCode, daOk);
        EXPECT_TRUE(Platform.MessageBoxes.empty());
        EXPECT_EQ(Calc.Options().TaxRate[2], accepted);
    }
}

// More than two decimals would be written as typed but shown as the Part's two elsewhere:
// the dialog takes two at most.
TEST_F(TaxDialogs, RefusedRatesKeepTheDialogOpen) {
    // 0 and 100 lie just outside the limits, where 0.01 and 99.99 are accepted. "12.3456" and
    // "19.555" are within them and are refused for their decimals alone.
    for (const std::string text :
         {"0", "100", "150", "-5", "abc", "", "99.995", "0.001", "12.3456", "19.555"}) {
        SCOPED_TRACE("rate \"" + text + "\"");
        // Cleared for each rate, so that the single box and the click found below belong to this
        // round.
        Platform.Trace.clear();
        Platform.MessageBoxes.clear();
        TypeAndOk(text);
        Script([](TFakeWindow& d, TDialogHandler&) {
            EXPECT_FALSE(d.EndCode); // still open after the refusal
            d.Click(daCancel);
        });
        EditTaxRate(Platform, &Main, Calc, 0);

        ASSERT_EQ(Platform.MessageBoxes.size(), 1u);
        const auto& box = Platform.MessageBoxes[0];
        EXPECT_EQ(box.Owner, Platform.Dialogs.back().get());
        EXPECT_EQ(box.Text, LoadString(29));
        EXPECT_EQ(box.Text, "Invalid Tax Rate, must be between 0.00 and 99.99");
        EXPECT_EQ(box.Title, "Error");
        EXPECT_EQ(box.Icon, TMsgIcon::Stop);
        EXPECT_EQ(box.Buttons, TMsgButtons::Ok);
        const auto& trace = Platform.Trace;
        const auto click = std::find(trace.begin(), trace.end(), "TAXRATE click 1");
        ASSERT_NE(click, trace.end());
        // Makes sure that two entries follow the click before they are read: the beep has to come
        // first, then the box.
        ASSERT_GE(trace.end() - click, 3);
        EXPECT_EQ(click[1], "beep default");
        EXPECT_EQ(click[2], "msgbox Error: " + box.Text + " [stop ok]");
        // No rate is set in this test, so 17.5 is the one the options start with.
        EXPECT_EQ(Calc.Options().TaxRate[0], 17.5L);
    }
}

TEST_F(TaxDialogs, AcceptedRatesBecomeTheRate) {
    struct TCase {
        char Separator;
        std::string Text;
        long double Rate;
    };
    // A leading space is accepted, and so is a point while the separator is a comma: "17.50" gives
    // 17.5 either way.
    for (const TCase& c :
         {TCase{'.', "0.01", 0.01L}, TCase{'.', "99.99", 99.99L}, TCase{'.', " 20", 20},
          TCase{',', "12,5", 12.5L}, TCase{',', "17.50", 17.5L}}) {
        SCOPED_TRACE(c.Text);
        SetSeparator(c.Separator);
        TypeAndOk(c.Text);
        EditTaxRate(Platform, &Main, Calc, 1);
        EXPECT_EQ(Platform.Dialogs.back()->EndCode, daOk);
        EXPECT_TRUE(Platform.MessageBoxes.empty());
        EXPECT_EQ(Calc.Options().TaxRate[1], c.Rate);
        EXPECT_EQ(Calc.Options().TaxRate[0], 17.5L);
    }
}

// With "," as the separator the rate and the limits of the error read with it.
TEST_F(TaxDialogs, TheRateAndItsLimitsShowTheUsersSeparator) {
    SetSeparator(',');
    Calc.SetTaxRate(0, 19.5L);
    std::string shown;
    Script([&shown](TFakeWindow& d, TDialogHandler&) {
        // Read before typing, which replaces the text the dialog opened with.
        shown = d.Text(idTaxEdit);
        d.Type(idTaxEdit, "0");
        d.Click(daOk);
    });
    Script([](TFakeWindow& d, TDialogHandler&) { d.Click(daCancel); });
    EditTaxRate(Platform, &Main, Calc, 0);
    EXPECT_EQ(shown, "19,50");
    ASSERT_EQ(Platform.MessageBoxes.size(), 1u);
    EXPECT_EQ(Platform.MessageBoxes[0].Text, "Invalid Tax Rate, must be between 0,00 and 99,99");
    EXPECT_EQ(Calc.Options().TaxRate[0], 19.5L);
}

// A rate of more decimals from the settings file shows whole and stays when Ok takes it as
// it is; typed anew, such a rate is refused.
TEST_F(TaxDialogs, ARateOfMoreDecimalsFromTheSettingsStaysOnOk) {
    // SetTaxRate takes the third decimal that the dialog refuses when typed, which is how such a
    // rate gets in here.
    Calc.SetTaxRate(2, 7.126L);
    Script([](TFakeWindow& d, TDialogHandler&) { d.Click(daOk); });
    EditTaxRate(Platform, &Main, Calc, 2);
    EXPECT_EQ(Platform.Dialogs.back()->Text(idTaxEdit), "7.126");
    EXPECT_EQ(Platform.Dialogs.back()->EndCode, daOk);
    EXPECT_EQ(Calc.Options().TaxRate[2], 7.126L);
    EXPECT_TRUE(Platform.MessageBoxes.empty());
}

// At 17.5 percent the tax on 100 is 17.5 and the result 117.5; at 20 percent the same line must
// become 20 and 120.
TEST_F(TaxDialogs, NewRateRecomputesEarlierTaxLines) {
    Key("100+a");
    const TTallyEntry* line = TaxLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Value, 17.5L);
    EXPECT_EQ(line->Result, 117.5L);

    TypeAndOk("20");
    EditTaxRate(Platform, &Main, Calc, 0);
    line = TaxLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Value, 20);
    EXPECT_EQ(line->Result, 120);
    EXPECT_EQ(Main.Text(idMainDisplay), FormatNumber(120, opStart, false, Calc.Format()));
    // The list must have one row for each roll line after the recalculation, with none left over
    // or doubled.
    EXPECT_EQ(Main.FakeList(idRollList).Count(), static_cast<int>(Calc.Roll().Count()));
}

TEST_F(TaxDialogs, CancelledRateDialogStillRecalculates) {
    Key("100+a");
    const TTallyRoll& roll = Calc.Roll();
    // The check mark and the stale display text are planted so that a recalculation leaves visible
    // proof: it clears the one and overwrites the other.
    Calc.ToggleCheckMark(1);
    Main.SetText(idMainDisplay, "stale");
    Platform.Trace.clear();
    Cancel();
    EditTaxRate(Platform, &Main, Calc, 0);
    EXPECT_EQ(Calc.Options().TaxRate[0], 17.5L);
    EXPECT_FALSE(roll[1].Checked); // a recalculation clears every check mark
    EXPECT_EQ(Main.Text(idMainDisplay), FormatNumber(117.5L, opStart, false, Calc.Format()));
    EXPECT_FALSE(Platform.TraceOf("list 800 clear").empty());
}

TEST_F(TaxDialogs, ButtonNameDialogRenamesOrHidesTheKey) {
    Platform.Trace.clear();
    Script([](TFakeWindow& d, TDialogHandler&) {
        EXPECT_EQ(d.Template.Name, "TAXBUTT");
        EXPECT_EQ(d.Caption(), "Tax Button \"b\" Name");
        EXPECT_EQ(d.Text(idTaxEdit), "Tax &B 10%");
        EXPECT_EQ(d.TextLimit(idTaxEdit), 16);
        // An empty name is accepted and hides only this key; its neighbours stay visible.
        d.Type(idTaxEdit, "");
        d.PressEnter();
    });
    EditTaxButtonName(Platform, &Main, Calc, 1);
    EXPECT_EQ(Platform.Dialogs.back()->Owner, &Main);
    EXPECT_EQ(Calc.Options().TaxLegend[1], "");
    EXPECT_FALSE(Main.IsVisible(idTaxA + 1));
    EXPECT_TRUE(Main.IsVisible(idTaxA));
    EXPECT_TRUE(Main.IsVisible(idTaxA + 2));

    // A hidden key can still be renamed, and a new name brings its button back.
    TypeAndOk("&Sales 8%");
    EditTaxButtonName(Platform, &Main, Calc, 1);
    EXPECT_EQ(Calc.Options().TaxLegend[1], "&Sales 8%");
    EXPECT_TRUE(Main.IsVisible(idTaxA + 1));
    EXPECT_EQ(Main.Text(idTaxA + 1), "&Sales 8%");
}

TEST_F(TaxDialogs, CancelledButtonNameKeepsTheLegendAndRelabels) {
    // Hidden by hand, so that finding it visible afterwards proves the cancelled dialog still
    // refreshed the buttons, with the old legend and not the typed text.
    Main.SetVisible(idTaxA + 2, false);
    Script([](TFakeWindow& d, TDialogHandler&) {
        EXPECT_EQ(d.Caption(), "Tax Button \"c\" Name");
        d.Type(idTaxEdit, "changed");
        d.PressEscape();
    });
    EditTaxButtonName(Platform, &Main, Calc, 2);
    EXPECT_EQ(Calc.Options().TaxLegend[2], "Tax &C 20%");
    EXPECT_TRUE(Main.IsVisible(idTaxA + 2));
    EXPECT_EQ(Main.Text(idTaxA + 2), "Tax &C 20%");
}

} // namespace
