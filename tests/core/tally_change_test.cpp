// The calculator tells its host once for each change of the tally, and says what changed.
#include "core/tally_change.h"
#include "tests/core/calc_fixture.h"

#include <functional>
#include <memory>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(CalcTest, EachChangeIsToldOnceWithWhatItTouched) {
    struct TCase {
        const char* Name;
        const char* Keys; // keyed first, not counted
        std::function<void(TCalculator&)> Change;
        // One text for each change told. It starts with what happened to the roll and the line
        // where that begins, if any; options, memory and title follow when they changed too. So
        // "none options" is a change that left the roll alone.
        std::vector<std::string> Told;
    };
    // Declared before the cases because the lambda of "a tally read" captures it by reference and
    // reads it only when the loop calls that lambda.
    const long double noMemory[10] = {};
    const TCase cases[] = {
        {"a line keyed", "5", [](TCalculator& c) { c.AddKey(); }, {"appended 1"}},
        {"an operator in place of the pending one",
         "5+",
         [](TCalculator& c) { c.SubtractKey(); },
         {"marked 1"}},
        {"the same operator again", "5+", [](TCalculator& c) { c.AddKey(); }, {}},
        {"a digit after =", "5+3=", [](TCalculator& c) { c.DigitButton(1); }, {"appended 3"}},
        {"Clear", "5+", [](TCalculator& c) { c.ClearKey(); }, {"appended 2"}},
        {"Sqrt and its =",
         "5+4",
         [](TCalculator& c) { c.SqrtKey(); },
         {"appended 2", "appended 3"}},
        {"amend", "5+3=", [](TCalculator& c) { c.AmendLine(2, 4, opNone, false); }, {"recomputed"}},
        {"insert",
         "5+3=",
         [](TCalculator& c) { c.InsertLine(1, 4, opAdd, false); },
         {"recomputed"}},
        {"delete", "5+3+2=", [](TCalculator& c) { c.DeleteLine(2); }, {"recomputed"}},
        {"check mark", "5+3=", [](TCalculator& c) { c.ToggleCheckMark(1); }, {"marked 1"}},
        {"uncheck all", "5+3=", [](TCalculator& c) { c.UncheckAll(); }, {"changed 0"}},
        {"individual subtotal",
         "5+3+",
         [](TCalculator& c) { c.ToggleIndividualSubtotal(1); },
         {"changed 0"}},
        {"note", "5+3=", [](TCalculator& c) { c.SetLineNote(2, "lunch", true); }, {"marked 2"}},
        {"no note on a marker", "5+3=", [](TCalculator& c) { c.SetLineNote(0, "x", false); }, {}},
        {"display mode",
         "5+3=",
         [](TCalculator& c) { c.SetDisplayMode(dmTwoPlaces); },
         {"recomputed options"}},
        {"tax rate", "", [](TCalculator& c) { c.SetTaxRate(1, 8); }, {"none options"}},
        {"Auto Subtotal", "", [](TCalculator& c) { c.ToggleAutoSubtotal(); }, {"none options"}},
        {"memory add", "5", [](TCalculator& c) { c.MemoryAdd(); }, {"none memory"}},
        {"register chosen", "", [](TCalculator& c) { c.SelectMemory(3); }, {"none memory"}},
        {"New", "5+3=", [](TCalculator& c) { c.NewTally(); }, {"replaced memory"}},
        {"New after a title",
         "5+3=",
         [](TCalculator& c) {
             // With a title set there is one to drop, so NewTally tells title here, which it does
             // not in the plain "New" case.
             c.SetTitle("May");
             c.NewTally();
         },
         {"none title", "replaced memory title"}},
        {"a tally read",
         "5+",
         [&](TCalculator& c) { c.ReplaceTally(std::make_unique<TTallyRoll>(), noMemory, "May"); },
         {"replaced memory title"}},
        {"a title", "", [](TCalculator& c) { c.SetTitle("May"); }, {"none title"}},
        {"a key that changes nothing", "5+3=", [](TCalculator& c) { c.ClearEntryKey(); }, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Calc.NewTally();
        Keys(c.Keys);
        // Drops what NewTally and the setup keys told, so that only the change under test is
        // compared.
        Host.Changes.clear();
        c.Change(Calc);
        std::vector<std::string> told;
        for (const TTallyChange& change : Host.Changes)
            told.push_back(DescribeChange(change));
        EXPECT_EQ(told, c.Told);
    }
}

TEST(TallyChange, TwoChangesMergeIntoWhatAViewMustDoForBoth) {
    struct TCase {
        TTallyChange First, Then;
        const char* Merged;
    };
    // Marks on 2 and 6 become the range 2-6, the lines between included. A mark on 6 followed by
    // an append at 7 becomes "changed 6", which covers both. A replaced or recomputed roll
    // outweighs a change that names lines, in whichever order they come, and the options, memory
    // and title flags survive the merge.
    const TCase cases[] = {
        {{.Roll = rcAppended, .First = 4, .Last = 4},
         {.Roll = rcAppended, .First = 5, .Last = 5},
         "appended 4"},
        {{.Roll = rcMarked, .First = 2, .Last = 2},
         {.Roll = rcMarked, .First = 6, .Last = 6},
         "marked 2-6"},
        {{.Roll = rcMarked, .First = 6, .Last = 6},
         {.Roll = rcAppended, .First = 7, .Last = 7},
         "changed 6"},
        {{.Roll = rcReplaced, .Memory = true}, {.Roll = rcAppended, .First = 0}, "replaced memory"},
        {{.Roll = rcChanged, .First = 3}, {.Roll = rcRecomputed}, "recomputed"},
        {{.Options = true}, {.Roll = rcMarked, .First = 1, .Last = 1}, "marked 1 options"},
        {{}, {.Title = true}, "none title"},
    };
    for (const TCase& c : cases) {
        // Merge alters the object it is called on and the case is const, so it works on a copy.
        TTallyChange merged = c.First;
        merged.Merge(c.Then);
        EXPECT_EQ(DescribeChange(merged), c.Merged);
    }
}

} // namespace
