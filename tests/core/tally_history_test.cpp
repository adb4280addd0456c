// The undo history under the calculator: what a step costs on a full roll, the budget, and a
// number being keyed when Undo comes.
#include "core/tally_history.h"
#include "tests/core/calc_fixture.h"
#include "tests/support/full_roll.h"

namespace {

class HistoryTest : public CalcTest {
protected:
    HistoryTest() { Calc.ResetHistory(); }
    // A roll of lines lines (marker included), then no steps.
    void StartOn(std::size_t lines) {
        auto roll = FullNotedRoll([](int n) { return static_cast<long double>(n); });
        while (roll->Count() > lines)
            roll->Remove(roll->Count() - 1);
        const long double memory[10] = {};
        Calc.ReplaceTally(std::move(roll), memory, "A tape");
        Calc.ResetHistory();
    }
    std::vector<std::string> All() const {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < Calc.Roll().Count(); ++i)
            lines.push_back(Describe(Calc.Roll()[i]));
        return lines;
    }
};

} // namespace

TEST_F(HistoryTest, LinesKeyedOntoAFullRollCostBytesAndUndoToTheRollAsItWas) {
    StartOn(TTallyRoll::MaxLines - 1000);
    const std::vector<std::string> start = All();
    const std::size_t limit = Calc.Roll().Limit();
    for (int n = 0; n < 1000; ++n)
        Keys("7+");
    ASSERT_TRUE(Calc.Roll().Full());
    ASSERT_EQ(Calc.History().Steps(), 1000u);
    // A keyed line's step holds that line and the one before it, and the displays and
    // options before and after: a few kilobytes, nowhere near a copy of the roll.
    EXPECT_LT(Calc.History().Bytes() / 1000, 4096u);
    const std::vector<std::string> full = All();

    while (Calc.Undo()) {
    }
    EXPECT_EQ(All(), start);
    EXPECT_EQ(Calc.Roll().Limit(), limit);
    while (Calc.Redo()) {
    }
    EXPECT_EQ(All(), full);
    EXPECT_EQ(Calc.Roll().Limit(), TTallyRoll::MaxLines);
}

TEST(TallyHistory, PastItsBudgetTheOldestStepsGoAndTheNewestStays) {
    TTallyRoll roll;
    TTallyShot shot;
    TTallyHistory history(256 * 1024);
    history.Reset(roll, shot);
    for (int n = 1; n <= 2000; ++n) {
        auto line = std::make_unique<TTallyEntry>();
        line->Value = n;
        roll.Append(std::move(line));
        ASSERT_TRUE(
            history.Record(skTyping, roll, shot, {.Roll = rcAppended, .First = roll.Count() - 1}));
    }
    EXPECT_LE(history.Bytes(), 256u * 1024);
    EXPECT_LT(history.Steps(), 2000u);
    EXPECT_GT(history.Steps(), 50u);
    // Back to where the oldest step kept began, and no further.
    std::size_t undone = 0;
    while (history.StepBack())
        ++undone;
    EXPECT_EQ(history.Lines().size(), 2000 - undone);
    EXPECT_EQ(history.Lines().back().Value, static_cast<long double>(2000 - undone));

    // One step dearer than the whole budget still stays, alone.
    TTallyHistory tiny(16);
    tiny.Reset(roll, shot);
    roll.Remove(0);
    EXPECT_TRUE(tiny.Record(skDelete, roll, shot, {.Roll = rcRecomputed}));
    EXPECT_TRUE(tiny.CanUndo());
}

TEST_F(HistoryTest, UndoWhileANumberIsKeyedDropsItAndUndoesTheLastStep) {
    Keys("5+");
    Keys("3");
    EXPECT_EQ(Host.MainText, "3");
    ASSERT_TRUE(Calc.Undo());
    EXPECT_THAT(Lines(), ::testing::ElementsAre(Marker));
    EXPECT_EQ(Host.MainText, "0");
    EXPECT_EQ(Calc.State().EntryState, esOperated);
    ASSERT_TRUE(Calc.Redo());
    EXPECT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Host.MainText, "5");
    // Digits, CE, backspace and sign are no steps of their own.
    for (const char* k : {"1", "2", "s", "<", "E"}) {
        Keys(k);
        EXPECT_EQ(Calc.History().Steps(), 1u) << k;
    }
    EXPECT_EQ(Calc.History().UndoKind(), skTyping);
    EXPECT_EQ(Calc.History().Steps(), 1u);
    // A new step after an undo drops what could have been redone.
    ASSERT_TRUE(Calc.Undo());
    Keys("8=");
    EXPECT_FALSE(Calc.History().CanRedo());
}

TEST_F(HistoryTest, EveryOperationOfTheTallyIsAStepNamedForIt) {
    StartOn(6);
    struct TCase {
        const char* Name;
        std::function<void(TCalculator&)> Do;
        TStepKind Kind;
    };
    const std::vector<TCase> cases = {
        {"amend", [](TCalculator& c) { c.AmendLine(2, 9, opNone, false); }, skAmend},
        {"insert", [](TCalculator& c) { c.InsertLine(2, 9, opAdd, false); }, skInsert},
        {"delete", [](TCalculator& c) { c.DeleteLine(2); }, skDelete},
        {"check", [](TCalculator& c) { c.ToggleCheckMark(2); }, skCheck},
        {"uncheck all", [](TCalculator& c) { c.UncheckAll(); }, skUncheckAll},
        {"subtotal", [](TCalculator& c) { c.ToggleIndividualSubtotal(3); }, skSubtotal},
        {"clear subtotals", [](TCalculator& c) { c.ClearIndividualSubtotals(); }, skClearSubtotals},
        {"note", [](TCalculator& c) { c.SetLineNote(3, "n", false); }, skNote},
        {"mode", [](TCalculator& c) { c.SetDisplayMode(dmTwoPlaces); }, skDisplayMode},
        {"tax rate", [](TCalculator& c) { c.SetTaxRate(1, 5); }, skTaxRate},
        {"tax button", [](TCalculator& c) { c.SetTaxLegend(1, "GST"); }, skTaxButton},
        {"auto subtotal", [](TCalculator& c) { c.ToggleAutoSubtotal(); }, skAutoSubtotal},
        {"paste", [](TCalculator& c) { c.EnterText("12"); }, skPaste},
        {"memory", [](TCalculator& c) { c.MemoryAdd(); }, skMemory},
        {"register", [](TCalculator& c) { c.SelectMemory(4); }, skMemory},
        {"title", [](TCalculator& c) { c.SetTitle("Other"); }, skTitle},
        {"new", [](TCalculator& c) { c.NewTally(); }, skNew},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<std::string> before = All();
        const TCalcState& st = Calc.State();
        const std::string title = st.Title;
        const TDisplayMode mode = st.Options.DisplayMode;
        const long double rate = st.Options.TaxRate[1];
        const bool autoSubtotal = st.Options.AutoSubtotal;
        const int index = st.MemoryIndex;
        c.Do(Calc);
        EXPECT_EQ(Calc.History().UndoKind(), c.Kind);
        ASSERT_TRUE(Calc.Undo());
        EXPECT_EQ(All(), before);
        EXPECT_EQ(st.Title, title);
        EXPECT_EQ(st.Options.DisplayMode, mode);
        EXPECT_EQ(st.Options.TaxRate[1], rate);
        EXPECT_EQ(st.Options.AutoSubtotal, autoSubtotal);
        EXPECT_EQ(st.MemoryIndex, index);
        // Each leaves the tally as the next case expects it.
        ASSERT_TRUE(Calc.Redo());
    }
}
