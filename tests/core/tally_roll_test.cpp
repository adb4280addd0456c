/*
 * Checks the arithmetic of the tally and the list that holds its lines, without the calculator
 * above them. A line is computed from the result and operator of the line before it, then
 * appended; a marker line opens each calculation, and a recalculation walks the whole roll again
 * after values, rates or the display mode have changed. The fixture keys lines in that way and its
 * fake host records the errors reported, so tests can compare both the roll and the messages. The
 * list tests build their lines by hand, since order, addresses and capacity do not depend on the
 * arithmetic.
 */
#include "core/options.h"
#include "core/tally_roll.h"

#include "tests/support/fake_roll_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// A value and the operator keyed after it. The operator acts on the step that follows: {2, +}, {3,
// x}, {4, =} gives the results 2, 5 and 20, so {3, x} adds 3 and leaves the multiplication to the
// 4.
struct TStep {
    long double Value;
    TTallyOp Op;
    bool Percent = false;
    // With a tax key the steps give 0 as the value, because the line's value becomes the computed
    // tax amount.
    int Tax = -1; // 0, 1, 2 for tax key a, b, c
};

// Holds the options, host and roll that a test shares with its helpers. GoogleTest makes a new
// fixture for each test, but a test that loops over cases has to replace the roll and clear the
// host's records itself.
class TallyRollTest : public ::testing::Test {
protected:
    // Key reads the last line of the roll, so the opening marker must be there before the first
    // value is keyed.
    void SetUp() override { StartCalculation(*Roll); }

    // Keys a value and the operator after it, as the keys do: joined to the last line.
    const TTallyEntry* Key(const TStep& step) {
        const TTallyEntry& last = Roll->Last();
        // PrevOp comes from the last line, because that is the operator to be carried out now;
        // step.Op only waits on the new line. The cast is needed since last.Count + 1 is an int
        // and braces refuse a narrowing conversion; a roll of at most 16380 lines stays within 16
        // bits.
        auto entry = ComputeEntry(Host, last.Result,
                                  {.Value = step.Value,
                                   .Op = step.Op,
                                   .PrevOp = last.Op,
                                   .Count = static_cast<std::int16_t>(last.Count + 1),
                                   .Percent = step.Percent,
                                   .TaxA = step.Tax == 0,
                                   .TaxB = step.Tax == 1,
                                   .TaxC = step.Tax == 2},
                                  Options);
        // Taken before the entry is moved into the roll. The callers use it only to tell a made
        // line from a refused one and do not read through it.
        const TTallyEntry* made = entry.get();
        if (entry) {
            EXPECT_TRUE(AppendEntry(*Roll, std::move(entry)));
        }
        return made;
    }
    // A failed ASSERT_NE leaves this helper but not the test that called it, so the checks after a
    // failed KeyAll still run, on a shorter roll.
    void KeyAll(const std::vector<TStep>& steps) {
        for (const TStep& step : steps)
            ASSERT_NE(Key(step), nullptr) << "value " << step.Value;
    }

    void Recalc() { Recalculate(Host, *Roll, Options); }

    // Floating, at the rates of 17.5, 10 and 20 %.
    TTallyOptions Options;
    TFakeRollHost Host;
    std::unique_ptr<TTallyRoll> Roll = std::make_unique<TTallyRoll>();
};

// What every roll must satisfy after a recalculation.
void ExpectConsistentAfterRecalculate(const TTallyRoll& roll) {
    // An assertion that ends the function, because the next lines read roll[0], which an empty
    // roll does not have.
    ASSERT_FALSE(roll.Empty());
    EXPECT_TRUE(roll[0].IsMarker());
    EXPECT_EQ(roll[0].PrevOp, opStart);
    EXPECT_EQ(roll[0].Count, 0);
    for (std::size_t i = 0; i < roll.Count(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        EXPECT_FALSE(roll[i].Checked);
        EXPECT_TRUE(std::isfinite(roll[i].Result));
        // The limit is one-sided: a result of 1e14 or more is refused, while -1e14 is allowed.
        // That is why finiteness is checked separately, as -inf would pass this comparison.
        EXPECT_LT(roll[i].Result, 1e14L);
        if (i == 0) continue;
        EXPECT_EQ(roll[i].PrevOp, roll[i - 1].Op);
        // Numbering restarts after a marker, whose operator is opNone. For marker, 5 +, 3 =,
        // marker, 7 + the counts are 0, 1, 2, 3, 1: the second marker is counted on from the line
        // above it, and the 7 starts again at 1.
        EXPECT_EQ(roll[i].Count, roll[i].PrevOp == opNone ? 1 : roll[i - 1].Count + 1);
    }
}

TEST_F(TallyRollTest, FreshRollHoldsOneMarkerAndTheFirstValueStartsTheCount) {
    ASSERT_EQ(Roll->Count(), 1u);
    const TTallyEntry& marker = (*Roll)[0];
    EXPECT_TRUE(marker.IsMarker());
    EXPECT_EQ(marker.PrevOp, opStart);
    EXPECT_EQ(marker.Count, 0);
    EXPECT_EQ(marker.Result, 0);

    // The count passed in is overridden on the first value of a calculation.
    auto entry = ComputeEntry(Host, 0,
                              {.Value = 5,
                               .Op = opAdd,
                               .PrevOp = opNone,
                               .Count = 7,
                               .NoteOnResult = true,
                               .Note = "lunch"},
                              Options);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Value, 5);
    EXPECT_EQ(entry->Op, opAdd);
    EXPECT_EQ(entry->PrevOp, opNone);
    EXPECT_EQ(entry->Result, 5);
    EXPECT_EQ(entry->Count, 1);
    EXPECT_EQ(entry->Note, "lunch");
    EXPECT_TRUE(entry->NoteOnResult);
    ASSERT_TRUE(AppendEntry(*Roll, std::move(entry)));
    EXPECT_EQ(Roll->Last().Value, 5);
    EXPECT_EQ(Roll->Last().Count, 1);
    EXPECT_EQ(Roll->Last().Note, "lunch");
}

// Checks every result of a chain, not just the last, so that a wrong rounding shows at the step
// where it happens. In two-place mode 10 / 3 x 3 gives 9.99, because 3.33 is what the
// multiplication receives.
TEST_F(TallyRollTest, ChainsComputeLeftToRightWithTheModesRounding) {
    // The numerator lies between 2^39 and 2^40 and so fills exactly 40 bits, and scaling by a
    // power of two is exact. The square root in full long double precision has more bits and would
    // not compare equal.
    const long double root2 = std::ldexp(777472127994.0L, -39); // sqrt 2 to 40 bits
    struct TCase {
        const char* Name;
        TDisplayMode Mode;
        std::vector<TStep> Steps;
        std::vector<long double> Results; // one per step
        // Matters most for tax lines, where 0 is keyed and the amount is computed. Taking 17.5 %
        // out of a gross 100 gives 100 x 17.5 / 117.5 = 14.89 as the value and 85.11 as the
        // result.
        long double LastValue;
    };
    // A percentage is taken of the running result for + and -, so 200 + 10 % is 220, but for x and
    // / it is the plain fraction: 200 / 10 % is 200 / 0.1 = 2000. A root ignores the value of the
    // line that carries it out, which is why those steps key 0. After = nothing is pending, so the
    // 5 in the last case gets the result 0.
    const TCase cases[] = {
        {"no precedence", dmFloating, {{2, opAdd}, {3, opMultiply}, {4, opEquals}}, {2, 5, 20}, 4},
        {"each result rounded before the next step",
         dmTwoPlaces,
         {{10, opDivide}, {3, opMultiply}, {3, opEquals}},
         {10, 3.33L, 9.99L},
         3},
        {"first value unrounded, rounded when used",
         dmTwoPlaces,
         {{1.235L, opAdd}, {1, opEquals}},
         {1.235L, 2.24L},
         1},
        {"percent add", dmTwoPlaces, {{200, opAdd}, {10, opEquals, true}}, {200, 220}, 10},
        {"percent subtract",
         dmTwoPlaces,
         {{200, opSubtract}, {10, opEquals, true}},
         {200, 180},
         10},
        {"percent multiply", dmTwoPlaces, {{200, opMultiply}, {10, opEquals, true}}, {200, 20}, 10},
        {"percent divide", dmTwoPlaces, {{200, opDivide}, {10, opEquals, true}}, {200, 2000}, 10},
        {"tax a added to a net amount",
         dmTwoPlaces,
         {{100, opAdd}, {0, opEquals, false, 0}},
         {100, 117.5L},
         17.5L},
        {"tax a taken out of a gross amount",
         dmTwoPlaces,
         {{117.5L, opSubtract}, {0, opEquals, false, 0}},
         {117.5L, 100},
         17.5L},
        {"gross tax rounded to the mode",
         dmTwoPlaces,
         {{100, opSubtract}, {0, opEquals, false, 0}},
         {100, 85.11L},
         14.89L},
        {"tax b uses its own rate",
         dmTwoPlaces,
         {{100, opAdd}, {0, opEquals, false, 1}},
         {100, 110},
         10},
        {"tax c uses its own rate",
         dmTwoPlaces,
         {{100, opSubtract}, {0, opEquals, false, 2}},
         {100, 83.33L},
         16.67L},
        {"square root at 40 bits", dmFloating, {{2, opSqrt}, {0, opEquals}}, {2, root2}, 0},
        {"square root rounded to the mode",
         dmTwoPlaces,
         {{2, opSqrt}, {0, opEquals}},
         {2, 1.41L},
         0},
        {"exact square root", dmFloating, {{16, opSqrt}, {0, opEquals}}, {16, 4}, 0},
        {"no lower bound",
         dmFloating,
         {{-1e13L, opMultiply}, {10, opEquals}},
         {-1e13L, -1e14L},
         10},
        {"line after = has no result", dmFloating, {{4, opEquals}, {5, opAdd}}, {4, 0}, 5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Roll = std::make_unique<TTallyRoll>();
        Options.DisplayMode = c.Mode;
        StartCalculation(*Roll);
        KeyAll(c.Steps);
        ASSERT_EQ(Roll->Count(), c.Steps.size() + 1);
        for (std::size_t i = 0; i < c.Results.size(); ++i)
            EXPECT_EQ((*Roll)[i + 1].Result, c.Results[i]) << "step " << i;
        EXPECT_EQ(Roll->Last().Value, c.LastValue);
        EXPECT_TRUE(Host.Errors.empty());
    }
}

// The stored first value keeps all its digits. 1.235 is shown as 1.23 because formatting cuts the
// third place, yet adding 1 to it gives 2.24, since the next step takes it as 1.24.
TEST_F(TallyRollTest, DisplayCutsWhileTheNextStepRounds) {
    Options.DisplayMode = dmTwoPlaces;
    KeyAll({{1.235L, opAdd}});
    EXPECT_EQ(FormatNumber(Roll->Last().Result, opStart, false, Options.Format()), "1.23");
}

// The error appears on the line that carries the operator out, not on the one that holds it: -4
// with a pending root is accepted, and the next line fails. Each case therefore keys the lines
// before it successfully and then one that must be refused.
TEST_F(TallyRollTest, FailuresReportTheirStringAndMakeNoLine) {
    struct TCase {
        const char* Name;
        std::vector<TStep> Before;
        TStep Failing;
        int Error;
        long double Rate = 17.5L;
    };
    // The tax case reaches the limit exactly: 900 % of 1e13 is 9e13, and the sum is 1e14. The
    // product case needs the wide exponent range of an 80-bit or larger long double: 1e4000 fits,
    // but 1e8000 does not and becomes infinite. Taking tax at -100 % out of an amount would divide
    // by 100 - 100 = 0.
    const TCase cases[] = {
        {"divide by 0", {{8, opDivide}}, {0, opEquals}, strDivideByZero},
        {"percent of a divide by 0", {{8, opDivide}}, {0, opEquals, true}, strDivideByZero},
        {"root of a negative result", {{-4, opSqrt}}, {0, opEquals}, strNegativeRoot},
        {"result of exactly 1e14", {{1e13L, opMultiply}}, {10, opEquals}, strOverflow},
        {"first value of 1e14", {}, {1e14L, opAdd}, strOverflow},
        {"tax pushing the result to 1e14",
         {{1e13L, opAdd}},
         {0, opEquals, false, 0},
         strOverflow,
         900},
        // Beyond what the arithmetic can hold: refused, never stored as inf or NaN.
        {"product overflowing to -inf", {{-1e4000L, opMultiply}}, {1e4000L, opEquals}, strOverflow},
        {"tax at -100 % of 0", {{0, opSubtract}}, {0, opEquals, false, 0}, strOverflow, -100},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Roll = std::make_unique<TTallyRoll>();
        Options.TaxRate[0] = c.Rate;
        StartCalculation(*Roll);
        KeyAll(c.Before);
        const std::size_t lines = Roll->Count();
        Host.Errors.clear();

        EXPECT_EQ(Key(c.Failing), nullptr);
        // Comparing the whole list checks both that the right string is reported and that it is
        // reported once.
        EXPECT_EQ(Host.Errors, std::vector<int>{c.Error});
        EXPECT_EQ(Roll->Count(), lines);
    }
}

TEST(RoundToReal48Test, KeepsFortyBitsRoundingTiesAwayFromZero) {
    const long double b39 = std::ldexp(1.0L, 39); // unit of the last kept bit is 1 here
    struct TCase {
        long double In, Out;
    };
    // With 40 bits kept, the unit at 2^39 is 1, so an added 0.5 is a tie. The inputs 2^-20 off the
    // tie need about 60 bits of precision; in a 53-bit double that small step would vanish and
    // both would turn into the tie itself. 2^40 - 0.5 rounds up to 2^40, which has a larger
    // exponent than the input.
    const TCase cases[] = {
        {b39 + 0.5L, b39 + 1},            // tie, odd side: away, not to even
        {-(b39 + 0.5L), -(b39 + 1)},      // tie below zero: away
        {b39 + 1.5L, b39 + 2},            // tie, even side
        {b39 + 0.5L - 0x1p-20L, b39},     // just below the tie
        {b39 + 0.5L + 0x1p-20L, b39 + 1}, // just above the tie
        {2 * b39 - 0.5L, 2 * b39},        // carries into the next power of two
        {1 + 0x1p-40L, 1 + 0x1p-39L},     // the same tie at another exponent
        {0x1p-30L * (1 + 0x1p-40L), 0x1p-30L * (1 + 0x1p-39L)},
        {3, 3},
        {0, 0},
    };
    // The cast is for the message only, where inputs that differ by 2^-20 can look the same.
    for (const TCase& c : cases)
        EXPECT_EQ(RoundToReal48(c.In), c.Out) << static_cast<double>(c.In);
}

TEST_F(TallyRollTest, EditsOfSingleLinesLeaveMarkersAlone) {
    KeyAll({{5, opAdd}});
    TTallyEntry& marker = (*Roll)[0];
    TTallyEntry& line = (*Roll)[1];

    // A marker's opNone is what makes it a marker and restarts the count after it, so setting an
    // operator on it must have no effect.
    SetOperator(marker, opAdd);
    ToggleSubtotal(marker);
    EXPECT_EQ(marker.Op, opNone);
    EXPECT_FALSE(marker.Subtotal);

    SetOperator(line, opMultiply);
    EXPECT_EQ(line.Op, opMultiply);
    ToggleSubtotal(line);
    EXPECT_TRUE(line.Subtotal);
    ToggleSubtotal(line);
    EXPECT_FALSE(line.Subtotal);
    ToggleCheck(line);
    EXPECT_TRUE(line.Checked);
    ToggleCheck(line);
    EXPECT_FALSE(line.Checked);
}

TEST_F(TallyRollTest, ClearAllChecksAndSubtotalsTouchOnlyTheirFlag) {
    KeyAll({{5, opAdd}, {6, opAdd}, {7, opEquals}});
    // Starts at 1 to pass over the marker, on which ToggleSubtotal does nothing.
    for (std::size_t i = 1; i < Roll->Count(); ++i) {
        ToggleCheck((*Roll)[i]);
        ToggleSubtotal((*Roll)[i]);
    }
    // Checks go first while the subtotals are still set, which shows that clearing one flag leaves
    // the other in place.
    Roll->ClearAllChecks();
    for (std::size_t i = 1; i < Roll->Count(); ++i) {
        EXPECT_FALSE((*Roll)[i].Checked);
        EXPECT_TRUE((*Roll)[i].Subtotal);
    }
    Roll->ClearAllSubtotals();
    for (std::size_t i = 1; i < Roll->Count(); ++i)
        EXPECT_FALSE((*Roll)[i].Subtotal);
}

TEST(TallyRollListTest, InsertTakeAndIndexOfKeepTheOrder) {
    TTallyRoll roll;
    auto make = [](long double value) {
        auto entry = std::make_unique<TTallyEntry>();
        entry->Value = value;
        return entry;
    };
    ASSERT_TRUE(roll.Append(make(1)));
    ASSERT_TRUE(roll.Append(make(3)));
    ASSERT_TRUE(roll.Insert(1, make(2)));
    ASSERT_TRUE(roll.Insert(0, make(0)));
    // Inserting at Count() is allowed and works as an append: with four lines, index 4 is the end.
    // With five lines, index 6 would leave a gap and is refused, as is a null entry.
    ASSERT_TRUE(roll.Insert(4, make(4)));
    EXPECT_FALSE(roll.Insert(6, make(9)));
    EXPECT_FALSE(roll.Append(nullptr));
    ASSERT_EQ(roll.Count(), 5u);
    for (std::size_t i = 0; i < roll.Count(); ++i) {
        EXPECT_EQ(roll[i].Value, static_cast<long double>(i));
        EXPECT_EQ(roll.IndexOf(&roll[i]), static_cast<std::ptrdiff_t>(i));
    }

    TTallyEntry stranger;
    EXPECT_EQ(roll.IndexOf(&stranger), -1);
    EXPECT_EQ(roll.IndexOf(nullptr), -1);

    const TTallyEntry* two = &roll[2];
    auto taken = roll.Take(2);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->Value, 2);
    // The old address is only looked up, never read. No line is added between the take and this
    // check, as a new one could be given the same room and be found there.
    EXPECT_EQ(roll.IndexOf(two), -1);
    EXPECT_EQ(roll[2].Value, 3);
    // Four lines are left after the take, so index 4 is one past the last and gives null.
    EXPECT_EQ(roll.Take(4), nullptr);
    roll.Remove(0);
    ASSERT_EQ(roll.Count(), 3u);
    EXPECT_EQ(roll[0].Value, 1);
    EXPECT_EQ(roll.Last().Value, 4);
}

// Lines are kept in blocks: a line keeps its place in memory through inserts and takes around
// it and appends past a block, a taken line's room is used again, and a moved roll keeps its
// lines and their notes.
TEST(TallyRollListTest, LinesKeepTheirAddressesAndNotesThroughEditsAndMoves) {
    TTallyRoll roll;
    auto make = [](long double value, const char* note = nullptr) {
        auto entry = std::make_unique<TTallyEntry>();
        entry->Value = value;
        // Fields other than the value are set too, so that the check after the move shows that
        // each line comes back whole, with its own tax flag and no other.
        entry->Result = -value;
        entry->Op = opAdd;
        entry->TaxB = true;
        if (note) entry->Note = note;
        return entry;
    };
    for (int i = 0; i < 600; ++i)
        ASSERT_TRUE(roll.Append(make(i, i % 7 == 0 ? "seventh" : nullptr)));
    // Recorded once all 600 lines are in, before the take, the inserts, the further appends and
    // the move that must not shift them.
    std::vector<const TTallyEntry*> before;
    for (std::size_t i = 0; i < roll.Count(); ++i)
        before.push_back(&roll[i]);

    auto taken = roll.Take(300);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->Value, 300);
    EXPECT_EQ(taken->Result, -300);
    ASSERT_TRUE(roll.Insert(300, make(1000, "new")));
    ASSERT_TRUE(roll.Insert(0, make(2000)));
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(roll.Append(make(3000 + i)));

    TTallyRoll moved = std::move(roll);
    // 600 lines, less one taken, plus two inserted and 300 appended.
    ASSERT_EQ(moved.Count(), 901u);
    EXPECT_EQ(moved[0].Value, 2000);
    EXPECT_EQ(moved[301].Value, 1000);
    EXPECT_EQ(moved[301].Note, "new");
    for (std::size_t i = 0; i < 600; ++i) {
        if (i == 300) continue;
        const TTallyEntry& line = moved[i + 1];
        EXPECT_EQ(&line, before[i]) << i;
        EXPECT_EQ(line.Value, static_cast<long double>(i)) << i;
        EXPECT_EQ(line.Result, -static_cast<long double>(i)) << i;
        EXPECT_TRUE(line.TaxB && !line.TaxA && !line.TaxC) << i;
        EXPECT_EQ(line.Note.has_value(), i % 7 == 0) << i;
    }
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(moved[601 + static_cast<std::size_t>(i)].Value, 3000 + i);
}

TEST(TallyRollListTest, AFullRollRefusesMoreLinesAndStaysAsItWas) {
    TTallyRoll roll;
    for (std::size_t i = 0; i < TTallyRoll::MaxLines; ++i)
        ASSERT_TRUE(roll.Append(std::make_unique<TTallyEntry>()));
    EXPECT_TRUE(roll.Full());
    // The address as well as the count is kept, to show that a refused append or insert has not
    // replaced the last line.
    const TTallyEntry* last = &roll.Last();

    EXPECT_FALSE(roll.Append(std::make_unique<TTallyEntry>()));
    EXPECT_FALSE(roll.Insert(0, std::make_unique<TTallyEntry>()));
    EXPECT_EQ(roll.Count(), TTallyRoll::MaxLines);
    EXPECT_EQ(&roll.Last(), last);

    roll.Remove(0);
    EXPECT_TRUE(roll.Append(std::make_unique<TTallyEntry>()));
}

// The capacity the tally file records: 256, one step of 256 whenever a line would not fit, at
// most 16380, never shrinking; a roll made with another limit (read from a file) keeps it.
TEST(TallyRollListTest, LimitGrowsByStepsUpToTheLargestRoll) {
    TTallyRoll roll;
    struct TCase {
        std::size_t Lines, Limit;
    };
    std::size_t lines = 0;
    // The cases build on one another: lines is not reset, so each only appends what is missing up
    // to its own count, and they must stay in rising order. 16129 lines would need 16128 + 256 =
    // 16384, which is cut to 16380.
    for (TCase c :
         {TCase{0, 256}, TCase{256, 256}, TCase{257, 512}, TCase{512, 512}, TCase{513, 768},
          TCase{16128, 16128}, TCase{16129, 16380}, TCase{16380, 16380}}) {
        for (; lines < c.Lines; ++lines)
            ASSERT_TRUE(roll.Append(std::make_unique<TTallyEntry>()));
        EXPECT_EQ(roll.Limit(), c.Limit) << c.Lines << " lines";
    }
    while (roll.Count() > 1)
        roll.Remove(0);
    EXPECT_EQ(roll.Limit(), 16380u);

    TTallyRoll read(300);
    EXPECT_EQ(read.Limit(), 300u);
    for (int i = 0; i < 300; ++i)
        read.Append(std::make_unique<TTallyEntry>());
    EXPECT_EQ(read.Limit(), 300u);
    read.Insert(0, std::make_unique<TTallyEntry>());
    // Growth adds 256 to the limit the roll was made with and does not round to a multiple of 256:
    // 300 becomes 556.
    EXPECT_EQ(read.Limit(), 556u);
    EXPECT_EQ(TTallyRoll(20000).Limit(), TTallyRoll::MaxLines);
}

TEST_F(TallyRollTest, StartCalculationTotalsTheLastLineAndAppendsAMarker) {
    KeyAll({{5, opAdd}});
    EXPECT_TRUE(StartCalculation(*Roll));
    ASSERT_EQ(Roll->Count(), 3u);
    EXPECT_EQ((*Roll)[1].Op, opTotal);
    EXPECT_TRUE(Roll->Last().IsMarker());
    EXPECT_EQ(Roll->Last().PrevOp, opStart);

    // A marker as the last line stays a marker.
    EXPECT_TRUE(StartCalculation(*Roll));
    ASSERT_EQ(Roll->Count(), 4u);
    EXPECT_EQ((*Roll)[2].Op, opNone);
}

TEST_F(TallyRollTest, StartCalculationOnAFullRollClosesTheCalculationOnly) {
    while (!Roll->Full())
        KeyAll({{1, opAdd}});

    // False means that no marker could be added. The last line is closed with opTotal even so, and
    // no error is reported to the host.
    EXPECT_FALSE(StartCalculation(*Roll));
    EXPECT_EQ(Roll->Count(), TTallyRoll::MaxLines);
    EXPECT_EQ(Roll->Last().Op, opTotal);
    EXPECT_TRUE(Host.Errors.empty());
}

TEST_F(TallyRollTest, RecalculateFollowsModeAndRatesAndDropsCheckMarks) {
    KeyAll({{100, opAdd}, {0, opAdd, false, 0}, {10, opDivide}, {4, opEquals}});
    StartCalculation(*Roll);
    KeyAll({{1.006L, opMultiply}, {3, opEquals}});
    StartCalculation(*Roll);
    KeyAll({{7, opSubtract}, {2, opAdd}});
    for (std::size_t i = 0; i < Roll->Count(); ++i)
        (*Roll)[i].Checked = true;
    (*Roll)[6].Note = "fuel";
    // These hold the old figures, 117.5 + 10 = 127.5 and 127.5 / 4 = 31.875, so that the later
    // checks can only pass if the lines were really computed again.
    ASSERT_EQ((*Roll)[2].Value, 17.5L);
    ASSERT_EQ((*Roll)[4].Result, 31.875L);
    ASSERT_NE((*Roll)[7].Result, 3.03L);
    ASSERT_EQ((*Roll)[8].PrevOp, opStart);

    Options.DisplayMode = dmTwoPlaces;
    Options.TaxRate[0] = 10;
    Host.Trace.clear();
    Recalc();

    ASSERT_EQ(Roll->Count(), 11u);
    EXPECT_EQ((*Roll)[2].Value, 10);     // tax from the new rate
    EXPECT_EQ((*Roll)[2].Result, 110);   // and the result after it
    EXPECT_EQ((*Roll)[4].Result, 30);    // (110 + 10) / 4
    EXPECT_EQ((*Roll)[7].Result, 3.03L); // 1.006 is used as 1.01
    EXPECT_EQ((*Roll)[10].Result, 5);
    EXPECT_EQ((*Roll)[6].Note, "fuel");
    // Markers after the first now carry the total above them.
    EXPECT_EQ((*Roll)[5].PrevOp, opTotal);
    EXPECT_EQ((*Roll)[8].PrevOp, opTotal);
    // A later marker takes over the operator above it but not the result: it stays 0, and the next
    // calculation does not start from the old total.
    EXPECT_EQ((*Roll)[8].Result, 0);
    EXPECT_TRUE(Host.Errors.empty());
    ExpectConsistentAfterRecalculate(*Roll);
    // Entries keep their addresses; the roll's owner tells the views.
    EXPECT_TRUE(Host.Trace.empty());
}

TEST_F(TallyRollTest, RecalculateKeepsALineThatNoLongerComputes) {
    // A long roll of calculations k + 2 x 3 / 4 - 1 = with their totals, then a tax line and
    // 9 sqrt + 1 =.
    auto build = [this] {
        // Set again on each build because a case may have changed it, and the lines must first be
        // computed at the normal rate.
        Options.TaxRate[0] = 17.5L;
        Roll = std::make_unique<TTallyRoll>();
        StartCalculation(*Roll);
        for (int k = 1; k <= 30; ++k) {
            KeyAll({{static_cast<long double>(k), opAdd},
                    {2, opMultiply},
                    {3, opDivide},
                    {4, opSubtract},
                    {1, opEquals}});
            StartCalculation(*Roll);
        }
        KeyAll({{1e13L, opAdd}, {0, opAdd, false, 0}, {5, opEquals}});
        StartCalculation(*Roll);
        KeyAll({{9, opSqrt}, {0, opAdd}, {1, opEquals}});
    };
    // Finds the nth line, counted from 1, that is divided by, which is the line after the one
    // holding the / sign. The && makes nth go down only on such lines. ADD_FAILURE is used because
    // an ASSERT cannot be used in a lambda that returns a value.
    auto divisor = [this](int nth) {
        for (std::size_t i = 0; i < Roll->Count(); ++i)
            if ((*Roll)[i].PrevOp == opDivide && --nth == 0) return i;
        ADD_FAILURE() << "no divisor " << nth;
        return std::size_t{0};
    };

    struct TCase {
        const char* Name;
        // Called after build, so the line numbers it returns are looked up in the roll of that
        // case.
        std::function<std::vector<std::size_t>()> Amend; // gives the lines that fail
        std::vector<int> Errors;
    };
    const TCase cases[] = {
        {"divisor amended to 0",
         [&] {
             std::size_t at = divisor(15);
             (*Roll)[at].Value = 0;
             return std::vector<std::size_t>{at};
         },
         {strDivideByZero}},
        {"two divisors amended to 0",
         [&] {
             std::size_t a = divisor(3), b = divisor(20);
             (*Roll)[a].Value = (*Roll)[b].Value = 0;
             return std::vector<std::size_t>{a, b};
         },
         {strDivideByZero}}, // one message for the whole recalculation
        {"negative value before a root",
         [&] {
             // The roll ends with 9 sqrt, 0 +, 1 =, so the second line from the end carries out
             // the root and the line before it holds the number under it.
             std::size_t root = Roll->Count() - 2;
             (*Roll)[root - 1].Value = -9;
             return std::vector<std::size_t>{root};
         },
         {strNegativeRoot}},
        {"tax rate pushing a result to 1e14",
         [&] {
             Options.TaxRate[0] = 900;
             // Six from the end is the tax line: the 5, a marker and the three lines of the root
             // follow it. At 900 % the tax on 1e13 is 9e13, and the result would be exactly 1e14.
             return std::vector<std::size_t>{Roll->Count() - 6};
         },
         {strOverflow}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        build();
        const std::size_t lines = Roll->Count();
        std::vector<long double> oldResults;
        for (std::size_t i = 0; i < lines; ++i)
            oldResults.push_back((*Roll)[i].Result);
        const std::vector<std::size_t> failing = c.Amend();
        // Marks the lines that are going to fail, so that the consistency check shows they lose
        // their check mark like the others.
        for (std::size_t at : failing)
            (*Roll)[at].Checked = true;
        const long double amendedValue = (*Roll)[failing[0]].Value;
        Host.Errors.clear();
        Host.Trace.clear();

        Recalc();

        EXPECT_EQ(Host.Errors, c.Errors);
        ASSERT_EQ(Roll->Count(), lines);
        ExpectConsistentAfterRecalculate(*Roll);
        // For divisor 15 the calculation is (15 + 2) x 3 / 4 - 1. With the 4 amended to 0 the line
        // keeps its old 12.75, and the next line still gives 11.75.
        for (std::size_t at : failing) {
            EXPECT_EQ((*Roll)[at].Result, oldResults[at]) << "line " << at;
            // The next line carries on from the kept result.
            EXPECT_EQ((*Roll)[at + 1].Result, oldResults[at + 1]) << "line " << at + 1;
        }
        EXPECT_EQ((*Roll)[failing[0]].Value, amendedValue); // a tax line keeps its old amount
    }
}

// A tape read back with a result beyond the limit: every line after it fails as well, and
// the user hears of it once.
TEST_F(TallyRollTest, RecalculateShowsOneMessageWhenManyLinesFail) {
    KeyAll({{9e13L, opAdd}, {9e12L, opAdd}, {1, opAdd}, {2, opSubtract}, {3, opEquals}});
    (*Roll)[2].Value = 9e13L;    // as a file could hold it,
    (*Roll)[2].Result = 1.8e14L; // with the result that went with it
    // Each line gets a result of its own, so the last loop can tell a line that kept its result
    // from one that copied its neighbour's.
    for (std::size_t i = 3; i < Roll->Count(); ++i)
        (*Roll)[i].Result = 1.8e14L + static_cast<long double>(i);
    Host.Errors.clear();
    Host.Trace.clear();

    Recalc();

    EXPECT_EQ(Host.Errors, (std::vector<int>{strOverflow}));
    EXPECT_EQ(Host.Trace, (std::vector<std::string>{"error 25"})); // told once, at the first
    EXPECT_EQ((*Roll)[1].Result, 9e13L);
    for (std::size_t i = 2; i < Roll->Count(); ++i)
        EXPECT_EQ((*Roll)[i].Result, i == 2 ? 1.8e14L : 1.8e14L + static_cast<long double>(i))
            << "line " << i << " keeps its old result";
}

TEST(SetNote, ReplacesTheNoteAndAnEmptyTextLeavesNone) {
    TTallyEntry entry;
    entry.Note = "old";
    SetNote(entry, "two\r\nlines", true);
    EXPECT_EQ(entry.Note, "two\r\nlines");
    EXPECT_TRUE(entry.NoteOnResult);
    SetNote(entry, "by entry", false);
    EXPECT_EQ(entry.Note, "by entry");
    EXPECT_FALSE(entry.NoteOnResult);
    // An empty text resets the optional instead of storing an empty string, so has_value() alone
    // tells whether a line has a note.
    SetNote(entry, "", false);
    EXPECT_FALSE(entry.Note.has_value());
}

TEST_F(TallyRollTest, RecalculateMovesALostLineZeroBehindAMarker) {
    auto bare = std::make_unique<TTallyRoll>();
    auto make = [](long double value, TTallyOp op) {
        auto entry = std::make_unique<TTallyEntry>();
        entry->Value = value;
        entry->Op = op;
        return entry;
    };
    // Built by hand because Key would need a last line to start from. PrevOp, Count and Result are
    // left for Recalculate to fill in, and the marker it puts in front makes two lines three.
    bare->Append(make(5, opAdd));
    bare->Append(make(3, opEquals));
    Recalculate(Host, *bare, Options);
    Roll = std::move(bare);

    ASSERT_EQ(Roll->Count(), 3u);
    EXPECT_EQ((*Roll)[1].Result, 5);
    EXPECT_EQ((*Roll)[2].Result, 8);
    ExpectConsistentAfterRecalculate(*Roll);
}

// The screen and the copied tape agree on which lines show a result, but for "=".
TEST(ResultLines, ScreenAndTapeDifferOnlyOnEquals) {
    struct TCase {
        TTallyOp Op;
        bool Subtotal, IsLast, AllSubTotals;
        bool View, Tape;
    } cases[] = {
        {opAdd, false, false, false, false, false}, {opAdd, true, false, false, true, true},
        {opAdd, false, true, false, true, true},    {opAdd, false, false, true, true, true},
        {opTotal, false, false, false, true, true}, {opEquals, false, false, false, false, true},
        {opEquals, false, true, false, true, true},
    };
    for (const TCase& c : cases) {
        // A + line shows its result for any one of three reasons: its own subtotal flag, being the
        // last line, or subtotals on all lines. An = line shows it on the screen only in the case
        // where it is last. The call without a fourth argument asks for the screen.
        TTallyEntry e;
        e.Op = c.Op;
        e.Subtotal = c.Subtotal;
        EXPECT_EQ(ShowsResultLine(e, c.IsLast, c.AllSubTotals), c.View) << int(c.Op);
        EXPECT_EQ(ShowsResultLine(e, c.IsLast, c.AllSubTotals, rrTape), c.Tape) << int(c.Op);
    }
}

} // namespace
