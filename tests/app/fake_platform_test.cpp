// The fake platform is what every window test stands on; these pin the window behaviour it
// imitates where a mistake would mislead those tests.
#include "tests/support/fake_platform.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <map>

namespace {

// The csGroup style on 10 opens a radio group that takes in 11, and the one on 20 opens the next,
// so checking 20 must leave 10 and 11 alone. Control 30 is hidden so that a click on it can be
// refused.
TDialogTemplate ListWindow() {
    TDialogTemplate t;
    t.Name = "LISTWIN";
    t.Width = 120;
    t.Height = 100;
    // 100 x 40 dialog units: 175 x 65 pixels, a client area of 157 x 63.
    t.Controls = {
        {800, TControlKind::List, "", 0, 0, 100, 40, csVScroll},
        {10, TControlKind::RadioButton, "a", 0, 50, 20, 10, csGroup},
        {11, TControlKind::RadioButton, "b", 20, 50, 20, 10, 0},
        {20, TControlKind::RadioButton, "c", 40, 50, 20, 10, csGroup},
        {30, TControlKind::PushButton, "go", 60, 50, 20, 10, csHidden},
    };
    return t;
}

// Lines are as high as their item data says.
struct TOwner : TWindowEvents {
    std::vector<std::string> Seen;
    TListControl* List = nullptr;
    // Logs the list's count at the moment of the call, which shows whether the line was already in
    // the list when it was measured; -1 means no list is set yet.
    int OnMeasureItem(int, int index, std::uintptr_t data) override {
        Seen.push_back("measure " + std::to_string(index) + " of " +
                       std::to_string(List ? List->Count() : -1));
        return static_cast<int>(data);
    }
    void OnControl(int id, int notification) override {
        Seen.push_back("control " + std::to_string(id) + " " + std::to_string(notification));
    }
    void OnDrawItem(const TDrawItem& item) override {
        item.Canvas->FillRect(item.Rect, Rgb(255, 0, 0));
        item.Canvas->DrawText(item.Rect, "x" + std::to_string(item.Index), tfRight);
    }
};

// Members are initialised in this order: the window needs Platform and Owner, and Fake and List
// refer to things that exist only once the window does. Destruction runs in reverse, so the window
// goes before its owner and platform.
struct FakeListTest : ::testing::Test {
    TFakePlatform Platform;
    TOwner Owner;
    std::unique_ptr<TWindow> Window = Platform.CreateMainWindow(ListWindow(), nullptr, Owner);
    TFakeWindow& Fake = *Platform.Main;
    TFakeList& List = Fake.FakeList(800);
    void SetUp() override { Owner.List = &List; }
};

TEST_F(FakeListTest, MeasuresLinesOnceTheyAreInTheList) {
    List.Add(20);
    List.Add(30);
    List.Insert(1, 10);
    EXPECT_EQ(Owner.Seen,
              (std::vector<std::string>{"measure 0 of 1", "measure 1 of 2", "measure 1 of 3"}));
    EXPECT_EQ(List.LineHeight(1), 10);
    EXPECT_EQ(List.LineRect(2), (TRect{0, 30, 157, 60}));
}

TEST_F(FakeListTest, SelectionFollowsItsLineAndScrollsIntoView) {
    for (int h : {20, 20, 20, 20, 20})
        List.Add(h); // 100 pixels in a 63-pixel list
    List.Select(2);
    EXPECT_EQ(List.TopIndex(), 0);
    // Inserting or removing above the selection shifts its index, 2 to 3 and back, so the same
    // line stays selected.
    List.Insert(0, 20);
    EXPECT_EQ(List.Selected(), 3);
    List.Remove(0);
    EXPECT_EQ(List.Selected(), 2);
    List.Select(4); // lines 2..4 fit: 60 <= 63
    EXPECT_EQ(List.TopIndex(), 2);
    EXPECT_EQ(List.LineRect(4), (TRect{0, 40, 157, 60}));
    EXPECT_EQ(List.LineRect(1).Top, -20);
    List.Select(0);
    EXPECT_EQ(List.TopIndex(), 0);
    // An index that is too large is held at the first one from which the remaining lines fit.
    List.SetTopIndex(99);
    EXPECT_EQ(List.TopIndex(), List.MaxTopIndex());
    EXPECT_EQ(List.MaxTopIndex(), 2);
    // Index 5 is one past the last line and clears the selection.
    List.Select(5);
    EXPECT_EQ(List.Selected(), -1);
    List.Remove(0);
    List.Remove(0);
    EXPECT_EQ(List.TopIndex(), 0); // the three left fit
}

TEST_F(FakeListTest, DrawHelperGivesTheLineRectAndWhatWasDrawn) {
    List.Add(13);
    List.Add(26);
    List.Select(1);
    const auto drawn = Fake.DrawLine(800, 1);
    EXPECT_TRUE(drawn.Selected);
    EXPECT_EQ(drawn.Rect, (TRect{0, 13, 157, 39}));
    EXPECT_EQ(drawn.Log, (std::vector<std::string>{"fill 0,13,157,39 #ff0000",
                                                   "text 0,13,157,39 right \"x1\""}));
}

TEST_F(FakeListTest, ClicksCheckRadioGroupsAndRefuseHiddenControls) {
    Fake.Click(11);
    Fake.Click(20);
    Fake.Click(10);
    EXPECT_TRUE(Fake.IsChecked(10));
    EXPECT_FALSE(Fake.IsChecked(11));
    EXPECT_TRUE(Fake.IsChecked(20)); // another group
    EXPECT_EQ(Owner.Seen,
              (std::vector<std::string>{"control 11 0", "control 20 0", "control 10 0"}));
    // The macro passes only if the statement fails with this text, so it is the fake's own
    // complaint that is tested.
    EXPECT_NONFATAL_FAILURE(Fake.Click(30), "hidden");
    EXPECT_NONFATAL_FAILURE(Fake.SetText(99, "x"), "no control 99");
}

TEST(FakePlatform, ScriptsDialogsAndAnswersMessageBoxes) {
    TFakePlatform platform;
    TDialogTemplate t;
    t.Name = "ASK";
    t.Controls = {{1, TControlKind::DefaultButton, "Ok", 0, 0, 10, 10, 0},
                  {2, TControlKind::PushButton, "Cancel", 20, 0, 10, 10, 0}};
    struct TAsk : TDialogHandler {
        TFakePlatform* Platform = nullptr;
        int Answer = 0;
        void OnInit(TWindow& dialog) override { dialog.SetCaption("Sure?"); }
        void OnControl(int id, int notification) override {
            if (id == 1)
                Answer = Platform->MessageBox(Dialog, "Really", "Ask", TMsgIcon::Question,
                                              TMsgButtons::YesNo);
            // On No the base handler, which ends the dialog, is not reached, so the dialog stays
            // open.
            if (id == 1 && Answer == daNo) return;
            TDialogHandler::OnControl(id, notification);
        }
    } handler;
    handler.Platform = &platform;
    // One answer is queued: the first box takes daNo, the second finds the queue empty and gets
    // daYes.
    platform.MessageBoxAnswers = {daNo};
    // Both scripts serve one RunDialog call. Enter clicks the default button 1 and No keeps the
    // dialog open, so the second script runs and clicks 1 again; Yes then ends it with code 1.
    platform.DialogScripts.push_back([](TFakeWindow& d, TDialogHandler&) { d.PressEnter(); });
    platform.DialogScripts.push_back([](TFakeWindow& d, TDialogHandler&) { d.Click(1); });
    EXPECT_EQ(platform.RunDialog(nullptr, t, handler), daOk);
    EXPECT_EQ(handler.Dialog, nullptr);
    EXPECT_EQ(platform.Trace, (std::vector<std::string>{
                                  "dialog ASK", "ASK caption Sure?", "ASK enter", "ASK click 1",
                                  "msgbox Ask: Really [question yesno]", "ASK click 1",
                                  "msgbox Ask: Really [question yesno]", "ASK end 1"}));
    ASSERT_EQ(platform.MessageBoxes.size(), 2u);
    EXPECT_EQ(platform.MessageBoxes[0].Answer, daNo);
    EXPECT_EQ(platform.MessageBoxes[1].Answer, daYes);
    EXPECT_EQ(platform.MessageBoxes[1].Owner, platform.Dialogs.back().get());
    // Unscripted, the dialog is cancelled as if Esc had been pressed.
    EXPECT_EQ(platform.RunDialog(nullptr, t, handler), daCancel);
    EXPECT_EQ(platform.TraceOf("ASK esc").size(), 1u);
}

} // namespace
