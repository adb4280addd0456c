/*
 * Drives a calculator on a recording host through key strings and compares the roll lines,
 * display, entry state, errors, clips and spoken texts that result. The tests set options or a
 * prepared roll first, then key a sequence, and several call Forget just before the key of
 * interest so that the host's records hold only what that key caused. Expected lines are written
 * in the form Describe gives, so one string covers operators, value, result, count and flags. The
 * later tests turn to a roll with no room left and to two calculators with separate options.
 */
#include "core/options.h"
#include "tests/core/calc_fixture.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

struct TSequenceCase {
    const char* Name;
    TDisplayMode Mode;
    // Must end on a key that finishes the entry, because the test expects esOperated after the
    // last key.
    const char* Keys;
    std::vector<std::string> Lines; // the roll after its first marker
    const char* Display;
    // Compared as a whole, so an empty list requires that no error was reported.
    std::vector<int> Errors;
};

// Googletest builds a new fixture for each parameter, so the roll, options and host records of one
// case never reach the next.
class EngineSequence : public CalcTest, public ::testing::WithParamInterface<TSequenceCase> {};

TEST_P(EngineSequence, MakesTheseLines) {
    const TSequenceCase& c = GetParam();
    // The mode has to be in place before the first key, since results are rounded to it as the
    // steps are made: 10/3 goes on as 3.33 in two places.
    SetOption(&TTallyOptions::DisplayMode, c.Mode);
    Keys(c.Keys);
    std::vector<std::string> expected{Marker};
    expected.insert(expected.end(), c.Lines.begin(), c.Lines.end());
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(Calc.State().DisplayText, c.Display);
    // The calculator's own text and the text the host was given are checked separately, so a
    // change that updates one without the other fails here.
    EXPECT_EQ(Host.MainText, c.Display);
    EXPECT_EQ(Calc.State().EntryState, esOperated);
    EXPECT_EQ(Host.Errors, c.Errors);
}

// In "10/3=*3=" the first "=" ends the line with the subtotal flag and "*" then replaces its
// operator, so the line reads "/ 3 x => 3.33 #2 S" and the next step is 3.33 x 3 = 9.99. A failing
// step such as "8/0=" leaves no line of its own: the pending operator of the last line becomes
// total, a marker follows and the display is 0. The lambda makes Name the test's name, so names
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Chains, EngineSequence,
    ::testing::Values(
        TSequenceCase{"FirstValue", dmFloating, "5+", {"none 5 + => 5 #1"}, "5", {}},
        TSequenceCase{"LeftToRight",
                      dmFloating,
                      "2+3*4=",
                      {"none 2 + => 2 #1", "+ 3 x => 5 #2", "x 4 = => 20 #3 S"},
                      "20",
                      {}},
        TSequenceCase{"SecondOperatorReplaces",
                      dmFloating,
                      "2+-3=",
                      {"none 2 - => 2 #1", "- 3 = => -1 #2 S"},
                      "-1",
                      {}},
        TSequenceCase{
            "EqualsAfterOperatorAddsNoLine", dmFloating, "2+=", {"none 2 + => 2 #1"}, "2", {}},
        TSequenceCase{"SecondEqualsAddsNoLine",
                      dmFloating,
                      "2+3==",
                      {"none 2 + => 2 #1", "+ 3 = => 5 #2 S"},
                      "5",
                      {}},
        TSequenceCase{"EqualsAfterClear", dmFloating, "5=", {"none 5 = => 5 #1 S"}, "5", {}},
        TSequenceCase{"RoundedBeforeNextStep",
                      dmTwoPlaces,
                      "10/3=*3=",
                      {"none 10 / => 10 #1", "/ 3 x => 3.33 #2 S", "x 3 = => 9.99 #3 S"},
                      "9.99",
                      {}},
        TSequenceCase{"PointAloneReadsAsZero", dmFloating, ".+", {"none 0 + => 0 #1"}, "0", {}},
        TSequenceCase{
            "MinusAloneReadsAsZero", dmTwoPlaces, "5s<+", {"none 0 + => 0 #1"}, "0.00", {}},
        TSequenceCase{"DivideByZero",
                      dmFloating,
                      "8/0=",
                      {"none 8 total => 8 #1", Marker},
                      "0",
                      {strDivideByZero}},
        TSequenceCase{"Overflow",
                      dmFloating,
                      "99999999999999+1=",
                      {"none 99999999999999 total => 99999999999999 #1", Marker},
                      "0",
                      {strOverflow}},
        TSequenceCase{"NegativeRoot",
                      dmFloating,
                      "0-4=r",
                      {"none 0 - => 0 #1", "- 4 total => -4 #2 S", Marker},
                      "0",
                      {strNegativeRoot}},
        TSequenceCase{
            "Sqrt", dmFloating, "16r", {"none 16 sqrt => 16 #1", "sqrt 16 = => 4 #2 S"}, "4", {}},
        TSequenceCase{"SqrtAfterEquals",
                      dmFloating,
                      "9+7=r",
                      {"none 9 + => 9 #1", "+ 7 sqrt => 16 #2 S", "sqrt 16 = => 4 #3 S"},
                      "4",
                      {}},
        TSequenceCase{"SqrtAfterClear", dmFloating, "r", {}, "0", {}},
        TSequenceCase{"PercentAdd",
                      dmFloating,
                      "200+10%",
                      {"none 200 + => 200 #1", "+ 10 = => 220 #2 P"},
                      "220",
                      {}},
        TSequenceCase{"PercentSubtract",
                      dmFloating,
                      "200-10%",
                      {"none 200 - => 200 #1", "- 10 = => 180 #2 P"},
                      "180",
                      {}},
        TSequenceCase{"PercentMultiply",
                      dmFloating,
                      "200*10%",
                      {"none 200 x => 200 #1", "x 10 = => 20 #2 P"},
                      "20",
                      {}},
        TSequenceCase{"PercentDivide",
                      dmFloating,
                      "200/10%",
                      {"none 200 / => 200 #1", "/ 10 = => 2000 #2 P"},
                      "2000",
                      {}},
        TSequenceCase{
            "PercentWhileNotKeying", dmFloating, "200+%", {"none 200 + => 200 #1"}, "200", {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The PercentWhileNotKeying case above shows that the roll and display stay as they were; this one
// adds that the host is not asked for anything either, not even a clip.
TEST_F(CalcTest, PercentWhileNotKeyingRequestsNothing) {
    Keys("200+");
    Forget();
    Keys("%");
    EXPECT_THAT(Host.Trace, IsEmpty());
}

struct TClipCase {
    const char* Before;
    const char* Key;
    std::vector<std::string> Trace; // clip and display requests of the key
};

class OperatorClips : public CalcTest, public ::testing::WithParamInterface<TClipCase> {};

// For "5+3" then "%", 3 % of 5 is 0.15, so 5.15 is displayed between the percent clip and the clip
// of the automatic equals. The root key shows two results, 9 for the finished sum and then 3.
TEST_P(OperatorClips, RequestTheirClipsInOrder) {
    Keys(GetParam().Before);
    Forget();
    Keys(GetParam().Key);
    std::vector<std::string> trace;
    // A search with rfind from position 0 is a prefix test. It keeps clip and display requests in
    // their relative order and leaves out other records, such as those for added lines.
    for (const std::string& line : Host.Trace)
        if (line.rfind("clip", 0) == 0 || line.rfind("display", 0) == 0) trace.push_back(line);
    EXPECT_EQ(trace, GetParam().Trace);
}

// Operators are heard after their line is shown; "=" before it.
INSTANTIATE_TEST_SUITE_P(
    Keys, OperatorClips,
    ::testing::Values(TClipCase{"5+3", "+", {"display 8|0", "clip 11"}},
                      TClipCase{"5+3", "-", {"display 8|0", "clip 12"}},
                      TClipCase{"5+3", "*", {"display 8|0", "clip 13"}},
                      TClipCase{"5+3", "/", {"display 8|0", "clip 14"}},
                      TClipCase{"5+3", "=", {"clip 15", "display 8|0"}},
                      TClipCase{"5+3", "%", {"clip 16", "display 5.15|0", "clip 15"}},
                      TClipCase{"5+4", "r", {"clip 21", "display 9|0", "clip 15", "display 3|0"}},
                      // Replacing a pending operator is heard too.
                      TClipCase{"5+", "-", {"clip 12"}}));

TEST_F(CalcTest, SaysResultsOnlyForEqualsAndOnlyWhenAsked) {
    Keys("5+3=");
    EXPECT_THAT(Host.Said, IsEmpty());
    // Speaking is a setting of the host, not one of the calculator's options, so it is switched on
    // directly and takes effect with the next key.
    Host.Say.Results = true;
    Keys("C5+3=");
    EXPECT_THAT(Host.Said, ElementsAre("8"));
    // "=" straight after "=" or an operator speaks the display again.
    Keys("=+=");
    // Said is not emptied in between: the first 8 is from the sum, the second from the repeated
    // "=", and the third from the "=" after "+", which itself says nothing.
    EXPECT_THAT(Host.Said, ElementsAre("8", "8", "8"));
}

// Both keys finish with an equals of their own, and only that one may speak. For "16r" the
// intermediate 16 must stay unspoken and the root 4 be said once.
TEST_F(CalcTest, PercentAndSqrtSpeakOnceThroughTheirAutomaticEquals) {
    Host.Say.Results = true;
    Keys("200+10%");
    EXPECT_THAT(Host.Said, ElementsAre("220"));
    Keys("C16r");
    EXPECT_THAT(Host.Said, ElementsAre("220", "4"));
}

// The division fails and the calculator clears itself before "=" speaks, so the text heard is the
// 0 now displayed and not the 8 that was there before.
TEST_F(CalcTest, FailedEqualsSpeaksTheClearedDisplay) {
    Host.Say.Results = true;
    Keys("8/0=");
    EXPECT_THAT(Host.Said, ElementsAre("0"));
}

// With the option on, the root key stops after its first line: 16 stays on the display with sqrt
// pending, and the root is not taken until an "=" arrives. The percent line is different, as it
// already holds 220 and ends in "=", so only the clip and the speech of the automatic equals fall
// away.
TEST_F(CalcTest, MacroRunningSuppressesTheAutomaticEquals) {
    SetOption(&TTallyOptions::MacroRunning, true);
    Host.Say.Results = true;
    Keys("16r");
    EXPECT_THAT(Lines(), ElementsAre(Marker, "none 16 sqrt => 16 #1"));
    EXPECT_EQ(Calc.State().DisplayText, "16");
    Keys("C200+10%");
    EXPECT_EQ(Lines().back(), "+ 10 = => 220 #2 P");
    // Clips have been collected since the fixture was set up, so this covers the root and the
    // percent sequence together.
    EXPECT_THAT(Host.Clips, Not(Contains(clipEquals)));
    EXPECT_THAT(Host.Said, IsEmpty());
    // The macro keys its own "=", which then makes the root line.
    Keys("C16r=");
    EXPECT_EQ(Lines().back(), "sqrt 16 = => 4 #2 S");
}

TEST_F(CalcTest, AutoSubtotalMarksEqualsLinesOnlyWhileOn) {
    // The option starts out on, so the first toggle turns it off and the line lacks its S.
    Calc.ToggleAutoSubtotal();
    EXPECT_FALSE(Calc.Options().AutoSubtotal);
    Keys("5+3=");
    EXPECT_EQ(Lines().back(), "+ 3 = => 8 #2");
    Calc.ToggleAutoSubtotal();
    EXPECT_TRUE(Calc.Options().AutoSubtotal);
    Keys("C5+3=");
    EXPECT_EQ(Lines().back(), "+ 3 = => 8 #2 S");
    EXPECT_THAT(Host.TraceOf("autosub"), ElementsAre("autosubtotal off", "autosubtotal on"));
}

// Going to two places recomputes the roll, so 10/3 becomes 3.33. The expected lines have no K, as
// the check mark is lost in the recomputation, and no line for the 7, which was still being keyed.
TEST_F(CalcTest, DisplayModeChangeWhileKeyingDropsTheNumber) {
    Keys("10/3=+");
    Calc.ToggleCheckMark(2);
    Keys("7");
    Forget();
    Calc.SetDisplayMode(dmTwoPlaces);
    EXPECT_EQ(Calc.Options().DisplayMode, dmTwoPlaces);
    EXPECT_THAT(Lines(), ElementsAre(Marker, "none 10 / => 10 #1", "/ 3 + => 3.33 #2 S"));
    EXPECT_EQ(Calc.State().DisplayText, "3.33");
    EXPECT_EQ(Calc.State().EntryState, esOperated);
    // One notice while the cursor is busy, then the displays, then the radio buttons follow.
    EXPECT_THAT(Host.Trace, ElementsAre("busy", "change recomputed options", "arrow",
                                        "display 3.33|0", "mode 2"));
    // With the 7 gone, "+" merely replaces the pending "+", so the roll keeps its marker and two
    // lines.
    Keys("+");
    EXPECT_EQ(Lines().size(), 3u) << "a number that was dropped must not make a line";
}

TEST_F(CalcTest, EachDisplayModeChecksItsOwnRadio) {
    // Relies on the modes from dmCurrency to dmSixPlaces having consecutive values. The trace
    // grows with each pass, hence the look at its last mode entry.
    for (int m = dmCurrency; m <= dmSixPlaces; ++m) {
        Calc.SetDisplayMode(static_cast<TDisplayMode>(m));
        EXPECT_EQ(Host.TraceOf("mode").back(), "mode " + std::to_string(m));
    }
}

// A full roll in place of the calculator's: a marker and a running sum to the last line, whose
// pending operator is op.
void FillRoll(TCalculator& calc, TTallyOp op) {
    // The roll is built apart from the calculator and handed over in one step at the end; the
    // caller's current roll and memory are replaced.
    auto roll = std::make_unique<TTallyRoll>();
    roll->Append(std::make_unique<TTallyEntry>(TTallyEntry{.PrevOp = opStart}));
    while (!roll->Full()) {
        auto e = std::make_unique<TTallyEntry>();
        e->Value = 1;
        e->Op = opAdd;
        // Operator, result and count are taken from the line before, so the new entry must be
        // filled in before it is appended. The first line after the marker gets result 1 and count
        // 1, the next 2 and 2.
        e->PrevOp = roll->Last().Op;
        e->Result = roll->Last().Result + 1;
        e->Count = static_cast<std::int16_t>(roll->Last().Count + 1);
        roll->Append(std::move(e));
    }
    // Set after the loop, so only the last line differs. opEquals here stands for a finished
    // calculation, while opAdd leaves one waiting for a number.
    roll->Last().Op = op;
    const long double memory[10] = {};
    calc.ReplaceTally(std::move(roll), memory, "");
}

struct TFullCase {
    const char* Name;
    TTallyOp LastOp;
    const char* Keys; // the last key is the one that would need a line
};

class FullRoll : public CalcTest, public ::testing::WithParamInterface<TFullCase> {};

// All keys but the last are pressed before the snapshot. With "5+" the 5 is being keyed and "+" is
// refused; with a single key such as "7" the snapshot shows the roll just as FillRoll left it.
TEST_P(FullRoll, RefusesALineOnceAndKeepsEverything) {
    const TFullCase& c = GetParam();
    std::string keys = c.Keys;
    FillRoll(Calc, c.LastOp);
    Keys(keys.substr(0, keys.size() - 1));
    const auto before = Lines();
    // This is a reference to the live state, so the entry state and display text are copied before
    // the last key, and s shows the new values afterwards.
    const TCalcState& s = Calc.State();
    const TEntryState state = s.EntryState;
    const std::string display = s.DisplayText;
    Forget();
    Keys(keys.substr(keys.size() - 1));
    EXPECT_THAT(Host.Errors, ElementsAre(strRollFull));
    EXPECT_THAT(Host.TraceOf("add"), IsEmpty());
    EXPECT_EQ(Lines(), before);
    EXPECT_EQ(s.DisplayText, display);
    EXPECT_EQ(s.EntryState, state);
    // A refused tax key must not count as used.
    for (bool used : s.TaxKeyUsed)
        EXPECT_FALSE(used);
}

// A digit or recall after "=" is refused because it would start a new calculation, which needs a
// marker line. Clear needs a marker as well.
INSTANTIATE_TEST_SUITE_P(
    Keys, FullRoll,
    ::testing::Values(TFullCase{"Operator", opAdd, "5+"}, TFullCase{"Equals", opAdd, "5="},
                      TFullCase{"Percent", opAdd, "5%"}, TFullCase{"Clear", opAdd, "5C"},
                      TFullCase{"DigitAfterEquals", opEquals, "7"},
                      TFullCase{"RecallAfterEquals", opEquals, "R"},
                      TFullCase{"TaxKey", opAdd, "a"}, TFullCase{"SqrtAfterEquals", opEquals, "r"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CalcTest, FullRollStillTakesKeysThatMakeNoLine) {
    FillRoll(Calc, opAdd);
    // Replacing the pending operator and "=" straight after it make no line.
    Keys("*=");
    EXPECT_THAT(Host.Errors, IsEmpty());
    EXPECT_EQ(Calc.Roll().Last().Op, opMultiply);
    // Keying a number, changing its sign and adding it to memory need no line, so memory receives
    // -5 although the roll is full.
    Keys("5sM");
    EXPECT_THAT(Host.Errors, IsEmpty());
    EXPECT_EQ(Calc.State().Memory[0], -5);
    // Now a number waits to be entered, so this "=" would need a line, unlike the one straight
    // after "*". It is refused and -5 stays on the display.
    Keys("=");
    EXPECT_THAT(Host.Errors, ElementsAre(strRollFull));
    EXPECT_EQ(Calc.Roll().Count(), TTallyRoll::MaxLines);
    EXPECT_EQ(Calc.State().DisplayText, "-5");
}

} // namespace

// The options are each calculator's own: two in one process key the same sequence, one in Two
// Places at a tax rate of 10 %, the other Floating with a comma at 20 %, and each gets its own
// results; a mode change of one leaves the other as it was.
TEST(TwoCalculators, KeyTheSameSequenceEachInItsOwnOptions) {
    TFakeCalcHost hostA, hostB;
    TCalculator a(hostA, hostA), b(hostB, hostB);
    // One options object serves both calculators in turn, so changing it for b must not reach a.
    TTallyOptions options;
    options.DisplayMode = dmTwoPlaces;
    options.TaxRate[0] = 10;
    a.SetOptions(options);
    options.DisplayMode = dmFloating;
    options.DecimalSeparator = ',';
    options.TaxRate[0] = 20;
    b.SetOptions(options);

    for (TCalculator* calc : {&a, &b}) {
        calc->ClearKey();
        calc->DigitButton(1);
        calc->DigitButton(0);
        calc->DivideKey();
        calc->DigitButton(3);
        calc->AddKey();
        calc->TaxKey(0);
    }
    // In two places 10/3 is 3.33 and its 10 % tax 0.33, which makes 3.66; rounding only at the end
    // would give 3.67. Floating keeps the full quotient, and with 20 % added the sum is 4.
    EXPECT_EQ(hostA.MainText, "3.66");
    EXPECT_EQ(hostB.MainText, "4");
    EXPECT_EQ(a.Roll().Last().Result, 3.66L);
    EXPECT_EQ(b.Roll().Last().Result, 4);

    a.SetDisplayMode(dmFourPlaces);
    // The quotient 3.3333 and the tax 0.3333 are each rounded anew, giving 3.6666 and not 3.6667.
    EXPECT_EQ(hostA.MainText, "3.6666"); // recomputed in four places
    EXPECT_EQ(hostB.MainText, "4");
    EXPECT_EQ(b.Format(), (TNumberFormat{dmFloating, ','}));
}
