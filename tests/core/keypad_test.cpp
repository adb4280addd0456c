/*
 * Checks what single keys do while a number is being entered: the text on the display after each
 * key, the length limit with its beeps, and the order of display and clip requests. It then covers
 * how digits, Clear and recalculation move between keying and a finished step, which shows in the
 * entry state and the roll. The flash tests follow a key from its press to its release, by a timer
 * normally and by a wait in a macro run. Most tests use the CalcTest fixture, whose roll already
 * holds one marker.
 */
#include "core/options.h"
#include "tests/core/calc_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

struct TEntryCase {
    const char* Name;
    TDisplayMode Mode;
    char Separator;
    const char* Keys;
    // Needs one text for each character of Keys, also for a key that changes nothing, as with the
    // second point in "1.5.2".
    std::vector<std::string> Displays; // main display after each key
};

class KeypadEntry : public CalcTest, public ::testing::WithParamInterface<TEntryCase> {};

TEST_P(KeypadEntry, ShowsEachKeyOnTheMainDisplay) {
    const TEntryCase& c = GetParam();
    SetOption(&TTallyOptions::DisplayMode, c.Mode);
    SetOption(&TTallyOptions::DecimalSeparator, c.Separator);
    std::vector<std::string> shown;
    for (const char* k = c.Keys; *k; ++k) {
        // One character at a time, so that the display can be recorded between keys; the view's
        // length of 1 keeps the rest of the string out.
        Keys(std::string_view(k, 1));
        shown.push_back(Calc.State().DisplayText);
        EXPECT_EQ(Host.MainText, Calc.State().DisplayText) << "after key " << (k - c.Keys);
    }
    EXPECT_EQ(shown, c.Displays);
    // A key that is merely ignored, such as a second point, must not beep; the beep belongs to the
    // length limit.
    EXPECT_EQ(Host.Beeps, 0);
    // Keying never touches the roll.
    EXPECT_THAT(Lines(), ElementsAre(Marker));
}

// In currency mode digits enter from the right as cents: 1, 2, 3 give 0.01, 0.12 and 1.23, the
// point does nothing, and backspace shifts back to 0.12. In the other modes the text grows as
// typed, a leading zero gives way to the next digit, and removing the last digit leaves "0", or a
// lone minus if the number was negative.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeypadEntry,
    ::testing::Values(
        TEntryCase{"TwoPlacesPoint", dmTwoPlaces, '.', "12.5", {"1", "12", "12.", "12.5"}},
        TEntryCase{
            "SecondPointIgnored", dmTwoPlaces, '.', "1.5.2", {"1", "1.", "1.5", "1.5", "1.52"}},
        TEntryCase{"PointFirst", dmFloating, '.', ".5", {".", ".5"}},
        TEntryCase{"CommaSeparator", dmTwoPlaces, ',', "3.25", {"3", "3,", "3,2", "3,25"}},
        TEntryCase{"LeadingZeroReplaced", dmFloating, '.', "007", {"0", "0", "7"}},
        TEntryCase{"CurrencyCents",
                   dmCurrency,
                   '.',
                   "123.<E",
                   {"0.01", "0.12", "1.23", "1.23", "0.12", "0"}},
        TEntryCase{"CurrencyCommaCents",
                   dmCurrency,
                   ',',
                   "1234<",
                   {"0,01", "0,12", "1,23", "12,34", "1,23"}},
        TEntryCase{"CurrencyNegative", dmCurrency, '.', "12s3", {"0.01", "0.12", "-0.12", "-1.23"}},
        // The keyed minus stays while the digits read as zero, so the next digit is negative.
        TEntryCase{"CurrencySignAfterBackspace",
                   dmCurrency,
                   '.',
                   "1s<5",
                   {"0.01", "-0.01", "-0.00", "-0.05"}},
        TEntryCase{"CurrencySignBeforeZeros",
                   dmCurrency,
                   ',',
                   "0s05",
                   {"0,00", "-0,00", "-0,00", "-0,05"}},
        TEntryCase{"SignToggles", dmFloating, '.', "5ss", {"5", "-5", "5"}},
        TEntryCase{"BackspaceToZero", dmFloating, '.', "12<<<", {"1", "12", "1", "0", "0"}},
        TEntryCase{"BackspaceLeavesMinus", dmTwoPlaces, '.', "5s<", {"5", "-5", "-"}},
        TEntryCase{"DigitAfterMinus", dmTwoPlaces, '.', "5s<7", {"5", "-5", "-", "-7"}},
        TEntryCase{"ClearEntryThenKey", dmFloating, '.', "12E3", {"1", "12", "0", "3"}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TLimitCase {
    const char* Name;
    const char* Keys;
    const char* Display;
    int Beeps;
};

class KeypadLimit : public CalcTest, public ::testing::WithParamInterface<TLimitCase> {};

// The limit is on characters, not digits. "1234567890123." is full with its point, so the 4 and
// the 5 after it beep once each. With a minus in front there is room for 13 digits, and the last
// three of the sixteen are refused.
TEST_P(KeypadLimit, RefusesKeysBeyondFourteenCharacters) {
    SetOption(&TTallyOptions::DisplayMode, dmTwoPlaces);
    Keys(GetParam().Keys);
    EXPECT_EQ(Calc.State().DisplayText, GetParam().Display);
    EXPECT_EQ(Host.Beeps, GetParam().Beeps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeypadLimit,
    ::testing::Values(TLimitCase{"FourteenDigits", "12345678901234", "12345678901234", 0},
                      TLimitCase{"FifteenthDigit", "123456789012345", "12345678901234", 1},
                      TLimitCase{"PointCounts", "1234567890123.45", "1234567890123.", 2},
                      TLimitCase{"SignCounts", "1s234567890123456", "-1234567890123", 3},
                      // The sign key itself has no limit: the text may reach 15.
                      TLimitCase{"SignBeyondLimit", "12345678901234s5", "-12345678901234", 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CalcTest, RefusedDigitIsNotShownAgainNorDispatchesEvents) {
    Keys("12345678901234");
    // One call for each accepted digit; the count must stay at 14 when the fifteenth is refused.
    EXPECT_EQ(Host.PendingEventCalls, 14);
    // Taken before the refused key, so the comparison shows that no further display request was
    // made.
    const std::size_t displays = Host.TraceOf("display").size();
    Keys("5");
    EXPECT_EQ(Host.PendingEventCalls, 14);
    EXPECT_EQ(Host.TraceOf("display").size(), displays);
    // The digit's clip is still asked for; the sound side is told of every key.
    EXPECT_THAT(std::vector<std::string>(Host.Trace.end() - 2, Host.Trace.end()),
                ElementsAre("beep", "clip 5"));
}

TEST_F(CalcTest, DigitShowsItselfBeforeDispatchingEventsThenItsClip) {
    Keys("7");
    EXPECT_THAT(Host.Trace, ElementsAre("display 7|0", "clip 7"));
    EXPECT_EQ(Host.PendingEventCalls, 1);
}

TEST_F(CalcTest, PointClipOnlyOutsideCurrency) {
    // Digits ask for the clip with their own number, so the expected lists differ only by
    // clipPoint, which currency mode leaves out because the point has no effect there.
    SetOption(&TTallyOptions::DisplayMode, dmTwoPlaces);
    Keys("1.2");
    EXPECT_THAT(Host.Clips, ElementsAre(1, clipPoint, 2));
    // Clear ends the entry before the mode changes, and Forget drops its records so that only the
    // second run is compared.
    Keys("C");
    Forget();
    SetOption(&TTallyOptions::DisplayMode, dmCurrency);
    Keys("1.2");
    EXPECT_THAT(Host.Clips, ElementsAre(1, 2));
}

// The 4 turns the finished line's "=" into total and adds a marker at once, before any operator is
// pressed. The "+" then makes a first line with count 1, free of the earlier 5.
TEST_F(CalcTest, DigitAfterEqualsStartsANewCalculation) {
    Keys("2+3=4");
    EXPECT_THAT(Lines(), ElementsAre(Marker, "none 2 + => 2 #1", "+ 3 total => 5 #2 S", Marker));
    EXPECT_EQ(Calc.State().DisplayText, "4");
    EXPECT_EQ(Calc.State().EntryState, esTyping);
    Keys("+");
    EXPECT_EQ(Lines().back(), "none 4 + => 4 #1");
}

TEST_F(CalcTest, DigitAfterOperatorStartsANewNumberOnly) {
    Keys("2+");
    const auto before = Lines();
    Keys("4");
    EXPECT_EQ(Lines(), before);
    EXPECT_EQ(Calc.State().DisplayText, "4");
}

// After an operator the display shows a result, not an entry. The keys must leave the 2 alone and
// stay silent too, as the empty trace shows.
TEST_F(CalcTest, SignBackspaceAndClearEntryActOnlyWhileKeying) {
    Keys("2+");
    Forget();
    Keys("s<E");
    EXPECT_EQ(Calc.State().DisplayText, "2");
    EXPECT_EQ(Calc.State().EntryState, esOperated);
    EXPECT_THAT(Host.Trace, IsEmpty());
}

TEST_F(CalcTest, SignKeyRequestsItsClip) {
    Keys("5");
    Forget();
    Keys("s");
    // The sign key asks for its clip before the display, the reverse of a digit.
    EXPECT_THAT(Host.Trace, ElementsAre("clip 17", "display -5|0"));
}

// The 3 never reaches the roll. The pending "+" of the line with 2 becomes total, and a marker
// starts the next calculation.
TEST_F(CalcTest, ClearWhileKeyingDropsTheNumberAndTotalsTheLine) {
    Keys("2+3C");
    EXPECT_THAT(Lines(), ElementsAre(Marker, "none 2 total => 2 #1", Marker));
    EXPECT_EQ(Calc.State().DisplayText, "0");
    EXPECT_EQ(Host.MainText, "0");
    EXPECT_EQ(Calc.State().EntryState, esOperated);
}

// The first marker comes from the fixture's own Clear, the second from this key; there is no line
// to total between them.
TEST_F(CalcTest, ClearOnAMarkerOnlyAddsAMarker) {
    Keys("C");
    EXPECT_THAT(Lines(), ElementsAre(Marker, Marker));
}

// Does without the fixture, which would press Clear and so add the marker itself.
TEST(CalcStart, FirstKeyOnAFreshCalculatorGivesTheRollItsMarker) {
    TFakeCalcHost host;
    TCalculator calc(host, host);
    calc.DigitButton(5);
    calc.AddKey();
    // An assertion that ends the test, because the lines below index entries that must exist.
    ASSERT_EQ(calc.Roll().Count(), 2u);
    EXPECT_EQ(Describe((calc.Roll())[0]), Marker);
    EXPECT_EQ(Describe((calc.Roll())[1]), "none 5 + => 5 #1");
}

// A flash presses the key and leaves its release to a 100 ms timer; a flash before that
// releases the key it finds pressed, or holds the same key 100 ms more.
TEST_F(CalcTest, FlashPressesAndATimerReleasesTheOneKeyPressed) {
    struct TCase {
        std::vector<int> Keys;
        std::vector<std::string> Trace; // "fired" where the timer's time came
    };
    const TCase cases[] = {
        {{201}, {"press 201", "timer 100", "fired", "release 201"}},
        {{201, 105},
         {"press 201", "timer 100", "release 201", "press 105", "timer 100", "fired",
          "release 105"}},
        {{201, 201}, {"press 201", "timer 100", "press 201", "timer 100", "fired", "release 201"}},
    };
    // The cases share one calculator. Each one ends with no key flashed, which the next relies on
    // for its first press.
    for (const TCase& c : cases) {
        Host.Trace.clear();
        for (const int key : c.Keys) {
            Calc.FlashButton(key);
            EXPECT_EQ(Calc.FlashedKey(), key);
        }
        // Written by the test just before the timer runs, so a release recorded after it came from
        // the timer and one before it from a later flash.
        Host.Trace.push_back("fired");
        EXPECT_TRUE(Host.FireFlashTimer());
        EXPECT_THAT(Host.Trace, ElementsAreArray(c.Trace)) << c.Keys.size();
        EXPECT_EQ(Calc.FlashedKey(), std::nullopt);
        EXPECT_FALSE(Host.FireFlashTimer()); // one timer, run once
    }
}

// In a macro run the flash is a pause of the run: pressed, 100 ms waited, released, after the
// release of a key still showing pressed from before the run.
TEST_F(CalcTest, AFlashInAMacroRunWaitsItsTime) {
    // Leaves 105 pressed with its timer still pending when the macro run begins.
    Calc.FlashButton(105);
    SetOption(&TTallyOptions::MacroRunning, true);
    Calc.FlashButton(130);
    EXPECT_THAT(Host.Trace, ElementsAre("press 105", "timer 100", "release 105", "press 130",
                                        "wait 100", "release 130"));
    EXPECT_EQ(Calc.FlashedKey(), std::nullopt);
    Host.FireFlashTimer(); // the timer of the flash before the run finds nothing to release
    // The six entries are those compared above, so the late timer added none.
    EXPECT_EQ(Host.Trace.size(), 6u);
}

TEST_F(CalcTest, RecalculateAndShowShowsTheLastResultAndEndsKeying) {
    SetOption(&TTallyOptions::DisplayMode, dmTwoPlaces);
    // "=" and then "+" leave a line with the subtotal flag and "+" pending; the 7 is still being
    // keyed when the recalculation comes.
    Keys("10/3=+7");
    Calc.ToggleCheckMark(1);
    Calc.RecalculateAndShow();
    // The 7 being keyed is dropped; check marks go with the recalculation.
    EXPECT_THAT(Lines(), ElementsAre(Marker, "none 10 / => 10 #1", "/ 3 + => 3.33 #2 S"));
    EXPECT_EQ(Calc.State().DisplayText, "3.33");
    EXPECT_EQ(Calc.State().EntryState, esOperated);
    EXPECT_EQ(Host.MainText, "3.33");
}

} // namespace
