// Find and Find Next on the fake platform.
#include "core/options.h"
#include "roll/find.h"

#include "tests/support/roll_edit_fixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const std::string NotFound(const std::string& text) {
    return "Entry with value \"" + text + "\" not found";
}
// The longer form applies when the search began below a selected line. A search of the whole roll
// that fails gives NotFound alone.
const std::string NotFoundBelow(const std::string& text) {
    return NotFound(text) + " between current selection and end of tally roll.";
}

// FindFor and Next act on the same Find, so what one dialog search stores is what the following
// Next repeats. GoogleTest builds a new fixture for each test, so no search carries over from one
// test to another.
class FindTest : public RollEditTest {
protected:
    TFindState Find;

    void FindFor(const std::string& text) {
        // The answer has to be in place before FindEntry, because the dialog opens and closes
        // inside that call.
        Answer([text](TFakeWindow& d) {
            d.Type(idFindText, text);
            d.Click(daOk);
        });
        FindEntry(*Host, Find);
    }
    void Next() { FindNextEntry(*Host, Find); }
};

TEST_F(FindTest, FindThenFindNextWalkDownTheRoll) {
    Keys("12+5*5=");
    FindFor("5");
    EXPECT_EQ(List().Selected(), 2);
    Next();
    EXPECT_EQ(List().Selected(), 3);
    EXPECT_THAT(MessageTexts(), IsEmpty());
    Next();
    EXPECT_EQ(List().Selected(), 3);
    // One sentence, where the joined strings left two spaces before "between".
    EXPECT_THAT(MessageTexts(), ElementsAre("Entry with value \"5\" not found between current "
                                            "selection and end of tally roll."));
    const auto& box = Platform.MessageBoxes.back();
    EXPECT_EQ(box.Title, "Error");
    EXPECT_EQ(box.Icon, TMsgIcon::Exclamation);
    EXPECT_EQ(box.Owner, &Win());
}

TEST_F(FindTest, NumbersAreComparedNotTexts) {
    struct TCase {
        TDisplayMode Mode;
        char Separator;
        const char* Keys;
        const char* Search;
        int Found; // -1: not found, the message without the selection part
    };
    const TCase cases[] = {
        {dmTwoPlaces, '.', "7+12.5=", "12.5", 2},  // shown as "+ 12.50"
        {dmTwoPlaces, '.', "7+12.5=", "12.50", 2}, // typed with its zeros
        {dmFloating, ',', "7+12.5=", "12,5", 2},   // the user's separator
        {dmFloating, '.', "12-12=", "-12", -1},    // a negative value needs a negative search
        {dmFloating, '.', "3+12", "12", -1},       // 12 is keyed, not yet a line
        {dmFloating, '.', "5=3+0=", "0", 2},       // 0 stops at the next blank line
        {dmFloating, '.', "", "0", -1},            // only the first marker: never found
        {dmFloating, '.', "4+7=", "9", -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Keys) + " / " + c.Search);
        // A new host gives each case an empty roll. Platform is shared by all the cases, so its
        // message boxes are cleared separately below, or an earlier case's message would fail the
        // checks.
        Host = std::make_unique<TRollEditTestHost>(Platform);
        TTallyOptions options;
        options.DisplayMode = c.Mode;
        options.DecimalSeparator = c.Separator;
        Host->Calc.SetOptions(options);
        Host->Calc.ClearKey();
        Keys(c.Keys);
        Platform.MessageBoxes.clear();
        List().Select(1);
        FindFor(c.Search);
        if (c.Found >= 0) {
            EXPECT_EQ(List().Selected(), c.Found);
            EXPECT_THAT(MessageTexts(), IsEmpty());
        } else {
            EXPECT_EQ(List().Selected(), Roll().Count() > 1 ? 1 : -1);
            EXPECT_THAT(MessageTexts(), ElementsAre(NotFound(c.Search)));
        }
    }
}

TEST_F(FindTest, ANegativeValueIsFoundByANegativeSearch) {
    Keys("12+");
    Host->Calc.DigitButton(1);
    Host->Calc.DigitButton(2);
    Host->Calc.SignKey();
    Keys("=");
    FindFor("-12");
    EXPECT_EQ(List().Selected(), 2);
    FindFor("12");
    EXPECT_EQ(List().Selected(), 1);
}

TEST_F(FindTest, FindNextWithoutASelectionSearchesTheWholeRoll) {
    Keys("12+5=");
    FindFor("12");
    EXPECT_EQ(List().Selected(), 1);
    List().Select(-1);
    Next();
    EXPECT_EQ(List().Selected(), 1);
    // The state is changed directly, without a dialog, and stays valid from the search for 12.
    // Value and text are set together so that the message names the number searched for.
    Find.FindValue = 99;
    Find.FindText = "99";
    List().Select(-1);
    Next();
    EXPECT_THAT(MessageTexts(), ElementsAre(NotFound("99")));
    List().Select(1);
    Next();
    // The first message is still in the list, so only the last one is compared.
    EXPECT_EQ(MessageTexts().back(), NotFoundBelow("99"));
}

TEST_F(FindTest, FindNextBeforeAnyFind) {
    Keys("12+5=");
    Next();
    EXPECT_THAT(MessageTexts(), ElementsAre("No previous Find to repeat"));
    EXPECT_EQ(Platform.MessageBoxes[0].Icon, TMsgIcon::Exclamation);
    EXPECT_EQ(Platform.MessageBoxes[0].Title, "Error");
    EXPECT_EQ(DialogCount(), 0u);
}

TEST_F(FindTest, TheDialogWantsANumberAndCancelKeepsTheLastSearch) {
    Keys("12+5=");
    FindFor("5");
    ASSERT_TRUE(Find.FindValid);
    EXPECT_EQ(LastDialog().Template.Name, "FIND");
    EXPECT_EQ(LastDialog().Caption(), "Find:-");
    EXPECT_EQ(LastDialog().TextLimit(idFindText), 12);
    EXPECT_EQ(LastDialog().Owner, &Win());

    // "5+" shows that a number at the start is not enough; the whole text must be numeric.
    for (const char* bad : {"", "five", "5+"}) {
        SCOPED_TRACE(bad);
        Platform.Trace.clear();
        Platform.MessageBoxes.clear();
        Answer([bad](TFakeWindow& d) {
            EXPECT_EQ(d.Text(idFindText), ""); // empty when it opens
            d.Type(idFindText, bad);
            d.Click(daOk);
            // A refused Ok leaves the dialog open with no end code, so Cancel is needed to end it.
            EXPECT_FALSE(d.EndCode.has_value());
            d.Click(daCancel);
        });
        FindEntry(*Host, Find);
        EXPECT_THAT(Platform.TraceOf("beep"), ElementsAre("beep default"));
        ASSERT_EQ(Platform.MessageBoxes.size(), 1u);
        EXPECT_EQ(Platform.MessageBoxes[0].Text, "Find Target Must be Numeric");
        EXPECT_EQ(Platform.MessageBoxes[0].Icon, TMsgIcon::Stop);
        EXPECT_EQ(Platform.MessageBoxes[0].Owner, &LastDialog());
        EXPECT_EQ(Find.FindValue, 5);
        EXPECT_EQ(Find.FindText, "5");
    }
    List().Select(1);
    Next();
    EXPECT_EQ(List().Selected(), 2);

    // Only 12 characters go in.
    FindFor("1234567890123");
    // Thirteen characters were typed and the last one, the 3, was dropped.
    EXPECT_EQ(Find.FindText, "123456789012");
}

} // namespace
