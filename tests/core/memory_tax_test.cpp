/*
 * Feeds strings of keys to a calculator and checks its memory registers, then its tax keys.
 * Effects are read in three places: Calc.State() for the registers and display, Host for what the
 * user would see or hear, and Lines() for the roll. Forget() drops what Host has recorded so far
 * but leaves the roll, so a test calls it just before the keys whose sounds or traces it wants to
 * examine.
 */
#include "core/options.h"
#include "tests/core/calc_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

TEST_F(CalcTest, MemoryAddStoresTheDisplayedValueNotTheFullResult) {
    SetOption(&TTallyOptions::DisplayMode, dmTwoPlaces);
    // The quotient is 0.3333..., the display cuts it to 0.33, and M adds that 0.33. A second M
    // doubles it to 0.66, an exact step in binary, so plain equality holds.
    Keys("1/3=M");
    EXPECT_EQ(Calc.State().MemoryText, "0.33");
    EXPECT_EQ(Calc.State().Memory[0], 0.33L);
    EXPECT_EQ(Host.MemoryText, "0.33");
    Keys("M");
    EXPECT_EQ(Calc.State().Memory[0], 0.66L);
}

TEST_F(CalcTest, MemoryAddWhileKeyingLetsKeyingGoOn) {
    // M adds the 12 keyed so far without ending the entry, so the 3 extends it to 123 and the
    // register stays at 12.
    Keys("12M3");
    EXPECT_EQ(Calc.State().DisplayText, "123");
    EXPECT_EQ(Calc.State().Memory[0], 12);
    EXPECT_EQ(Calc.State().MemoryText, "12");
    Keys("+");
    EXPECT_EQ(Lines().back(), "none 123 + => 123 #1");
}

TEST_F(CalcTest, MemoryKeysMakeNoLinesAndNoSounds) {
    Keys("5+");
    Forget();
    Keys("MmX");
    EXPECT_THAT(Host.Clips, IsEmpty());
    EXPECT_THAT(Host.Said, IsEmpty());
    EXPECT_THAT(Host.TraceOf("add"), IsEmpty());
    // The pending + survives the memory keys, so the next number would still be added to the 5.
    EXPECT_EQ(Calc.State().EntryState, esOperated);
}

TEST_F(CalcTest, MemorySubtract) {
    // The first m takes 5 off an empty register. The entry stays open, so 2 makes it 52, and the
    // second m gives -5 - 52 = -57.
    Keys("5m2m");
    EXPECT_EQ(Calc.State().DisplayText, "52");
    EXPECT_EQ(Calc.State().Memory[0], -57);
    EXPECT_EQ(Host.MemoryText, "-57");
}

TEST_F(CalcTest, RecallAfterEqualsClosesTheCalculationAndIsSpoken) {
    Keys("4MC2+3=");
    Forget();
    Keys("R");
    // The second marker comes from C. The third comes from R, which finds a finished calculation
    // and starts a new one before showing the 4.
    EXPECT_THAT(Lines(),
                ElementsAre(Marker, Marker, "none 2 + => 2 #1", "+ 3 total => 5 #2 S", Marker));
    EXPECT_EQ(Calc.State().DisplayText, "4");
    EXPECT_EQ(Calc.State().EntryState, esTyping);
    // Recall asks to speak whatever Say Results says; the sound side decides.
    EXPECT_THAT(Host.Said, ElementsAre("4"));
    EXPECT_EQ(Host.MainText, "4");
    // The recalled 4 counts as keyed text, so the 1 extends it to 41 instead of replacing it.
    Keys("1+");
    EXPECT_EQ(Lines().back(), "none 41 + => 41 #1");
}

TEST_F(CalcTest, RecallInCurrencyExtendsLikeKeyedCents) {
    SetOption(&TTallyOptions::DisplayMode, dmCurrency);
    // Keyed digits count as cents, so 50 is 0.50. After the recall, 7 joins the digits 0.50 to
    // make 507 cents, shown as 5.07.
    Keys("50M C R7");
    EXPECT_EQ(Calc.State().MemoryText, "0.50");
    EXPECT_EQ(Calc.State().DisplayText, "5.07");
}

TEST_F(CalcTest, SelectAndClearActOnTheSelectedRegisterOnly) {
    Keys("7M");
    Calc.SelectMemory(3);
    EXPECT_EQ(Host.MemoryText, "0");
    Keys("C4M");
    Calc.SelectMemory(0);
    EXPECT_EQ(Host.MemoryText, "7");
    Calc.SelectMemory(3);
    EXPECT_EQ(Host.MemoryText, "4");
    Keys("X");
    EXPECT_EQ(Calc.State().Memory[3], 0);
    EXPECT_EQ(Calc.State().Memory[0], 7);
    EXPECT_EQ(Calc.State().MemoryIndex, 3);
    // Index 10 is ignored, and register 3 stays selected.
    Calc.SelectMemory(10);
    EXPECT_EQ(Calc.State().MemoryIndex, 3);
}

TEST_F(CalcTest, MemoryDisplayStartsAtZeroAndClearsInTheModesForm) {
    SetOption(&TTallyOptions::DisplayMode, dmTwoPlaces);
    EXPECT_EQ(Calc.State().MemoryText, "0");
    Keys("X");
    EXPECT_EQ(Host.MemoryText, "0.00");
}

TEST_F(CalcTest, DisplayModeChangeLeavesTheMemoryTextAlone) {
    Keys("2.5M");
    // A mode change does not render the memory text again. Selecting a register does, even the one
    // already selected, which is how 2.5 becomes 2.5000 below.
    Calc.SetDisplayMode(dmFourPlaces);
    EXPECT_EQ(Calc.State().MemoryText, "2.5");
    Calc.SelectMemory(0);
    EXPECT_EQ(Calc.State().MemoryText, "2.5000");
}

struct TMemoryOverflowCase {
    const char* Name;
    const char* Keys;
    int Refusals; // how many of the memory keys were refused
    const char* MemoryText;
};

class MemoryOverflow : public CalcTest,
                       public ::testing::WithParamInterface<TMemoryOverflowCase> {};

// The memory text holds 15 characters; a register that outgrew it would be read back from
// its cut text as a far smaller number.
TEST_P(MemoryOverflow, RefusesASumItsTextCannotHold) {
    Keys(GetParam().Keys);
    EXPECT_EQ(Host.Errors, std::vector<int>(GetParam().Refusals, strOverflow));
    EXPECT_EQ(Calc.State().MemoryText, GetParam().MemoryText);
    // Reading the text back must give the register's exact value, also after a refusal, which
    // leaves both as they were.
    long double shown = 0;
    ASSERT_EQ(ParseNumber(Calc.State().MemoryText, shown, Calc.Format()), 0);
    EXPECT_EQ(Calc.State().Memory[0], shown);
}

// Ten times 99999999999999 is 999999999999990, exactly 15 characters; an eleventh M would need 16
// and is refused. The minus sign takes a place too, so a second m is already refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryOverflow,
    ::testing::Values(
        TMemoryOverflowCase{"LargestPositive", "99999999999999MMMMMMMMMM", 0, "999999999999990"},
        TMemoryOverflowCase{"BeyondPositive", "99999999999999MMMMMMMMMMM", 1, "999999999999990"},
        TMemoryOverflowCase{"LargestNegative", "99999999999999m", 0, "-99999999999999"},
        TMemoryOverflowCase{"BeyondNegative", "99999999999999mm", 1, "-99999999999999"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TTaxCase {
    const char* Name;
    const char* Keys;
    std::vector<std::string> Lines; // the roll after its first marker
    const char* Display;
};

class TaxKeys : public CalcTest, public ::testing::WithParamInterface<TTaxCase> {};

TEST_P(TaxKeys, MakeTheseLines) {
    SetOption(&TTallyOptions::DisplayMode, dmTwoPlaces);
    Keys(GetParam().Keys);
    std::vector<std::string> expected{Marker};
    expected.insert(expected.end(), GetParam().Lines.begin(), GetParam().Lines.end());
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(Calc.State().DisplayText, GetParam().Display);
    EXPECT_THAT(Host.Errors, IsEmpty());
    // No tax key may stay marked as used once its line is made.
    for (bool used : Calc.State().TaxKeyUsed)
        EXPECT_FALSE(used);
}

// Adding takes the percentage of the running total: 17.5 on 100. Subtracting takes out the tax a
// total already contains: 117.5 * 17.5 / 117.5 = 17.5, back to 100. Without a pending + or - the
// key makes no line, and a number keyed just before it is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaxKeys,
    ::testing::Values(
        TTaxCase{"AddA", "100+a", {"none 100 + => 100 #1", "+ 17.5 = => 117.5 #2 TA"}, "117.50"},
        TTaxCase{"SubtractA",
                 "117.50-a",
                 {"none 117.5 - => 117.5 #1", "- 17.5 = => 100 #2 TA"},
                 "100.00"},
        TTaxCase{"AddB", "100+b", {"none 100 + => 100 #1", "+ 10 = => 110 #2 TB"}, "110.00"},
        TTaxCase{"SubtractC", "120-c", {"none 120 - => 120 #1", "- 20 = => 100 #2 TC"}, "100.00"},
        TTaxCase{"KeyedNumberDropped",
                 "100+40a",
                 {"none 100 + => 100 #1", "+ 17.5 = => 117.5 #2 TA"},
                 "117.50"},
        TTaxCase{"AfterMultiply", "100*a", {"none 100 x => 100 #1"}, "100.00"},
        TTaxCase{"AfterEquals", "100=a", {"none 100 = => 100 #1 S"}, "100.00"},
        TTaxCase{"AfterClear", "a", {}, "0"},
        TTaxCase{"TwiceAddsOneLine",
                 "100+aa",
                 {"none 100 + => 100 #1", "+ 17.5 = => 117.5 #2 TA"},
                 "117.50"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CalcTest, TaxKeyClipsAndSpeech) {
    SetOption(&TTallyOptions::DisplayMode, dmTwoPlaces);
    Host.Say.Results = true;
    Keys("100+");
    Forget();
    Keys("b");
    EXPECT_THAT(Host.Clips, ElementsAre(19, clipEquals));
    // The tax line's own "=" is silent; only the automatic one speaks.
    EXPECT_THAT(Host.Said, ElementsAre("110.00"));
}

TEST_F(CalcTest, TaxKeyInAMacroHasNoAutomaticEquals) {
    SetOption(&TTallyOptions::MacroRunning, true);
    Host.Say.Results = true;
    Keys("100+a");
    EXPECT_EQ(Lines().back(), "+ 17.5 = => 117.5 #2 TA");
    // No equals clip follows the tax clip, and nothing is spoken although Say.Results is on.
    EXPECT_EQ(Host.Clips.back(), clipTaxA);
    EXPECT_THAT(Host.Said, IsEmpty());
}

TEST_F(CalcTest, RateChangeRecomputesEarlierTaxLines) {
    SetOption(&TTallyOptions::DisplayMode, dmTwoPlaces);
    Keys("100+a");
    Calc.SetTaxRate(0, 20);
    // The roll keeps the tax line's key, so recalculating takes 20% of 100 afresh and the total
    // moves from 117.5 to 120.
    Calc.RecalculateAndShow();
    EXPECT_THAT(Lines(), ElementsAre(Marker, "none 100 + => 100 #1", "+ 20 = => 120 #2 TA"));
    EXPECT_EQ(Calc.State().DisplayText, "120.00");
    EXPECT_EQ(FormatNumber(Calc.Roll().Last().Value, opStart, false, Calc.Format()), "20.00");
}

TEST_F(CalcTest, TaxButtonsFollowTheirLegends) {
    Calc.SetTaxLegend(0, "&Vat 17.5%");
    Calc.SetTaxLegend(2, "Tax &C 20%");
    Calc.UpdateTaxButtons();
    // Button 1 has been given no legend here, so it is hidden; setting one further down brings it
    // back.
    EXPECT_THAT(Host.TraceOf("tax"),
                ElementsAre("tax 0 &Vat 17.5%", "tax 1 hidden", "tax 2 Tax &C 20%"));
    Forget();
    Calc.SetTaxLegend(1, "Duty");
    Calc.UpdateTaxButtons();
    EXPECT_THAT(Host.TraceOf("tax 1"), ElementsAre("tax 1 Duty"));
}

} // namespace
