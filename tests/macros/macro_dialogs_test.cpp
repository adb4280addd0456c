// The MACRO and MMANAGE dialogs and the commands that open them, on the fake platform.
#include "app/command_ids.h"
#include "macros/macro_dialogs.h"
#include "macros/macro_file.h"
#include "tests/support/main_window_fixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// These tests drive the macro dialogs from the menu commands to the stored result. Each one queues
// scripts that stand in for the user, then sends a command; the dialog opens, its script checks
// and fills the fields and presses a button, and the test goes on to look at the macro set, the
// macro file or the menus. A script must be queued before the command that opens its dialog, and a
// command that opens two dialogs uses two scripts in the order queued.
class MacroDialogsTest : public MainWindowTest {
protected:
    // The file is written first because the window takes its macros from it when it starts.
    void StartWith(const TMacroSet& set) {
        WriteMacroFile(MacroPath(), set);
        Start();
    }
    void Script(TFakePlatform::TDialogScript script) {
        Platform.DialogScripts.push_back(std::move(script));
    }
    // The selection dialog: line `index` chosen, then Ok.
    void Choose(int index) {
        // The index is captured by value: the script runs when the dialog opens, after Choose has
        // returned.
        Script([index](TFakeWindow& d, TDialogHandler&) {
            d.FakeList(idMacroList).Select(index);
            d.Click(daOk);
        });
    }
    // Needs at least one dialog opened before; closed dialogs stay in the list, so their template,
    // owner and end code can still be read.
    const TFakeWindow& LastDialog() const { return *Platform.Dialogs.back(); }
    const TMacro& Macro(int n) { return Main->Macros().Set()[n]; }
};

} // namespace

TEST_F(MacroDialogsTest, DefineShowsTheMacroInItsFieldsAndOkStoresThem) {
    TMacroSet set;
    set.Replace(4, {"12+\r\n30=", "Adds", "Sum"});
    StartWith(set);
    Script([](TFakeWindow& d, TDialogHandler&) {
        EXPECT_EQ(d.Caption(), "Macro 4");
        EXPECT_EQ(d.Text(idMacroKeystrokes), "12+\r\n30=");
        EXPECT_EQ(d.Text(idMacroDescription), "Adds");
        EXPECT_EQ(d.Text(idMacroMenuText), "Sum");
        EXPECT_EQ(d.TextLimit(idMacroKeystrokes), 2047);
        EXPECT_EQ(d.TextLimit(idMacroDescription), 255);
        EXPECT_EQ(d.TextLimit(idMacroMenuText), 31);
        d.Type(idMacroMenuText, "Total");
        d.Click(daOk);
    });
    // The define commands count from macro 1, so First + 3 is macro 4.
    Win().ChooseMenuItem(cmMacroDefineFirst + 3);
    EXPECT_EQ(LastDialog().Template.Name, "MACRO");
    EXPECT_EQ(LastDialog().Owner, &Win());
    EXPECT_EQ(Macro(4), (TMacro{"12+\r\n30=", "Adds", "Total"}));
    // Ok has to reach the disk as well as the set in memory, so the file is read back and parsed.
    EXPECT_EQ(ParseMacroFile(ReadFileText(MacroPath())).Set[4].MenuText, "Total");
}

TEST_F(MacroDialogsTest, CancelChangesNothingAndEmptyFieldsMakeTheMacroUndefined) {
    TMacroSet set;
    set.Replace(5, {"5", "Five", "Five"});
    StartWith(set);
    // Kept to show that Cancel leaves the file the same byte for byte, although a field was
    // emptied before it.
    const std::string stored = ReadFileText(MacroPath());
    Script([](TFakeWindow& d, TDialogHandler&) {
        d.Type(idMacroKeystrokes, "");
        d.Click(daCancel);
    });
    Win().ChooseMenuItem(cmMacroDefineFirst + 4);
    EXPECT_EQ(Macro(5), (TMacro{"5", "Five", "Five"}));
    EXPECT_EQ(ReadFileText(MacroPath()), stored);

    Script([](TFakeWindow& d, TDialogHandler&) {
        for (int id : {idMacroKeystrokes, idMacroDescription, idMacroMenuText})
            d.Type(id, "");
        d.Click(daOk);
    });
    Win().ChooseMenuItem(cmMacroDefineFirst + 4);
    // TMacro{} has no texts at all, which differs from three empty strings: an emptied field must
    // be stored as an absent text.
    EXPECT_EQ(Macro(5), TMacro{});
    // Submenu items count from 0, so item 4 is macro 5.
    EXPECT_EQ(Win().FakeMenu()->Submenu(mpMacros, mpMacroExecute)[4].Text, "Macro 5 (Undefined)");
}

// Texts longer than the fields (from an import) are shown cut; only Ok stores the cut texts.
TEST_F(MacroDialogsTest, TextsLongerThanTheFieldsAreCutOnlyByOk) {
    // Each text is over its field's limit: 3000 against 2047, 300 against 255 and 40 against 31.
    const TMacro imported{std::string(3000, '1'), std::string(300, 'd'), std::string(40, 'm')};
    TMacroSet set;
    set.Replace(6, imported);
    StartWith(set);
    Script([](TFakeWindow& d, TDialogHandler&) {
        EXPECT_EQ(d.Text(idMacroKeystrokes), std::string(2047, '1'));
        EXPECT_EQ(d.Text(idMacroDescription), std::string(255, 'd'));
        EXPECT_EQ(d.Text(idMacroMenuText), std::string(31, 'm'));
        d.Click(daCancel);
    });
    Win().ChooseMenuItem(cmMacroDefineFirst + 5);
    EXPECT_EQ(Macro(6), imported);
    // Nothing is typed here: Ok alone takes the texts from the fields, and so stores them cut.
    Script([](TFakeWindow& d, TDialogHandler&) { d.Click(daOk); });
    Win().ChooseMenuItem(cmMacroDefineFirst + 5);
    EXPECT_EQ(Macro(6),
              (TMacro{std::string(2047, '1'), std::string(255, 'd'), std::string(31, 'm')}));
}

// A text with lone line feeds is shown whole in the field, which counts each as two.
TEST_F(MacroDialogsTest, LoneLineFeedsDoNotCutTheShownText) {
    TMacroSet set;
    std::string keys;
    // This gives 2000 characters, but 3000 as the field counts them: 1000 digits and 1000 line
    // feeds at two each. The usual limit of 2047 would cut the text, so the dialog has to raise it
    // to 3000.
    for (int i = 0; i < 1000; ++i)
        keys += "1\n";
    set.Replace(7, {keys, std::nullopt, std::nullopt});
    StartWith(set);
    Script([](TFakeWindow& d, TDialogHandler&) {
        EXPECT_EQ(d.TextLimit(idMacroKeystrokes), 3000);
        d.Click(daOk);
    });
    Win().ChooseMenuItem(cmMacroDefineFirst + 6);
    // The line feeds must come back alone, not as the pairs the field counts.
    EXPECT_EQ(Macro(7).Keystrokes, keys);
}

TEST_F(MacroDialogsTest, MoreListsMacros1To255AndOpensTheChosenOne) {
    TMacroSet set;
    set.Replace(1, {std::nullopt, std::nullopt, "Rent"});
    set.Replace(30, {"3", std::nullopt, "Thirty\tdays"});
    set.Replace(255, {"9", std::nullopt, std::nullopt});
    StartWith(set);
    Script([](TFakeWindow& d, TDialogHandler&) {
        EXPECT_EQ(d.Caption(), "Select Macro to Define");
        TFakeList& list = d.FakeList(idMacroList);
        ASSERT_EQ(list.Count(), 255);
        // An item's data is its macro's number, one more than its line, because the list starts at
        // macro 1.
        EXPECT_EQ(list.ItemData(0), 1u);
        EXPECT_EQ(list.ItemData(254), 255u);
        EXPECT_EQ(list.Selected(), 0);
        EXPECT_EQ(list.LineHeight(0), 13);
        // A double click only selects.
        list.Select(29);
        d.DoubleClick(idMacroList);
        // No end code means that the dialog is still open.
        EXPECT_FALSE(d.EndCode);
        // The number, and the menu text at a tab stop when there is one.
        auto drawn = [&d](int index) {
            // Keeps just the text calls of a drawn line, so a line split at its tab gives two
            // strings: "1\tRent" becomes "1" and "Rent".
            std::vector<std::string> out;
            for (const auto& call : d.DrawLine(idMacroList, index).Calls)
                if (call.Kind == TRecordingCanvas::TCall::ckText) out.push_back(call.Text);
            return out;
        };
        EXPECT_THAT(drawn(0), ElementsAre("1", "Rent"));
        // The tab inside the menu text is drawn as a blank, or it would act as a second tab stop;
        // the macro itself keeps its tab, as the next dialog shows.
        EXPECT_THAT(drawn(29), ElementsAre("30", "Thirty days"));
        EXPECT_THAT(drawn(254), ElementsAre("255"));
        d.Click(daOk);
    });
    Script([](TFakeWindow& d, TDialogHandler&) {
        EXPECT_EQ(d.Caption(), "Macro 30");
        EXPECT_EQ(d.Text(idMacroMenuText), "Thirty\tdays");
        d.Click(daCancel);
    });
    Win().ChooseMenuItem(cmMacroDefineMore);
    EXPECT_EQ(Platform.Dialogs.size(), 2u);
    EXPECT_EQ(Platform.Dialogs[0]->Template.Name, "MMANAGE");
    EXPECT_EQ(*Platform.Dialogs[0]->EndCode, 1029);
}

TEST_F(MacroDialogsTest, SelectionLinesAndTheirCodes) {
    EXPECT_EQ(SelectionLine(7, TMacro{}), "7");
    EXPECT_EQ(SelectionLine(7, TMacro{"1", std::nullopt, std::nullopt}), "7");
    // The line break's two characters become a single blank.
    EXPECT_EQ(SelectionLine(12, TMacro{std::nullopt, std::nullopt, "Tax\r\nin"}), "12\tTax in");
    EXPECT_EQ(SelectionLine(3, TMacro{std::nullopt, std::nullopt, std::string(50, 'x')}),
              "3\t" + std::string(31, 'x'));
    // As the menus show them: the key's mark left out, "&&" as one "&".
    for (const auto& [menuText, listed] :
         {std::pair{"&Port", "Port"}, std::pair{"Tax && &Port", "Tax & Port"},
          std::pair{"Sum&", "Sum"}, std::pair{"&&&&", "&&"}})
        EXPECT_EQ(SelectionLine(4, TMacro{std::nullopt, std::nullopt, menuText}),
                  std::string("4\t") + listed);
}

// Each action word in the caption; Cancel, and Ok with no line selected, do nothing.
TEST_F(MacroDialogsTest, MoreForEachActionAndItsWaysOut) {
    Start();
    struct TCase {
        int Command;
        const char* Caption;
    };
    for (const TCase c : {TCase{cmMacroExecuteMore, "Select Macro to Execute"},
                          TCase{cmMacroDefineMore, "Select Macro to Define"},
                          TCase{cmMacroImportMore, "Select Macro to Import"},
                          TCase{cmMacroExportMore, "Select Macro to Export"}}) {
        SCOPED_TRACE(c.Caption);
        // Dialogs of earlier cases stay in the list, so this case's two are found from the count
        // before it.
        const std::size_t dialogs = Platform.Dialogs.size();
        Script([](TFakeWindow& d, TDialogHandler&) { d.Click(daCancel); });
        Win().ChooseMenuItem(c.Command);
        Script([](TFakeWindow& d, TDialogHandler&) {
            // -1 takes away the selection the dialog opens with.
            d.FakeList(idMacroList).Select(-1);
            d.Click(daOk);
        });
        Win().ChooseMenuItem(c.Command);
        ASSERT_EQ(Platform.Dialogs.size(), dialogs + 2);
        EXPECT_EQ(Platform.Dialogs[dialogs]->Caption(), c.Caption);
        EXPECT_EQ(*Platform.Dialogs[dialogs]->EndCode, daCancel);
        // With no line selected the sum is 1000 - 1 = 999, which must not be taken for a macro.
        EXPECT_EQ(*Platform.Dialogs[dialogs + 1]->EndCode, 999);
        // Import and export would go on to a file dialog if the way out were missed.
        EXPECT_TRUE(Platform.FileChooser.Calls.empty());
    }
}

// Each menu command reaches its action with its macro's number.
TEST_F(MacroDialogsTest, TheCommandsReachTheirMacros) {
    TMacroSet set;
    set.Replace(13, {"13", std::nullopt, std::nullopt});
    set.Replace(24, {"24", std::nullopt, std::nullopt});
    set.Replace(200, {"200", std::nullopt, std::nullopt});
    StartWith(set);
    Win().SendCommand(cmMacroExecuteFirst + 12); // Shift+F1
    EXPECT_EQ(State().DisplayText, "13");
    Win().SendCommand(cmMacroExecuteLast);
    // No operator is keyed between the runs, so each macro's digits join those already shown: 13,
    // then 1324, then 1324200.
    EXPECT_EQ(State().DisplayText, "1324");
    Choose(199);
    Win().SendCommand(cmMacroExecuteMore);
    EXPECT_EQ(State().DisplayText, "1324200");
    Script([](TFakeWindow& d, TDialogHandler&) {
        EXPECT_EQ(d.Caption(), "Macro 24");
        d.Click(daCancel);
    });
    Win().SendCommand(cmMacroDefineLast);
    EXPECT_EQ(LastDialog().Template.Name, "MACRO");
}
