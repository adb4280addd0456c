// The macro set in the main window: the first start, a damaged file kept aside, saving after
// each change (also when it fails) and the four Macros submenus.
#include "app/command_ids.h"
#include "macros/macro_dialogs.h"
#include "macros/macro_file.h"
#include "platform/safe_file.h"
#include "platform/strings.h"
#include "tests/macros/macro_bytes.h"
#include "tests/support/main_window_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class MacroStoreTest : public MainWindowTest {
protected:
    std::string Damaged() const { return MacroPath() + ".damaged"; }

    // The texts of the message boxes shown so far, and whether each had no owner.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : Platform.MessageBoxes)
            texts.push_back(box.Text + (box.Owner ? "" : " [no owner]"));
        return texts;
    }

    // Macros > Define > macro n, the MACRO dialog filled in and closed with Ok.
    void Define(int n, const std::string& keystrokes, const std::string& menuText,
                const std::string& description = "") {
        Platform.DialogScripts.push_back([=](TFakeWindow& d, TDialogHandler&) {
            d.Type(idMacroKeystrokes, keystrokes);
            d.Type(idMacroDescription, description);
            d.Type(idMacroMenuText, menuText);
            d.Click(daOk);
        });
        if (n <= MenuMacroCount) {
            Win().ChooseMenuItem(cmMacroDefineFirst + n - 1);
        } else {
            Platform.DialogScripts.push_front([n](TFakeWindow& d, TDialogHandler&) {
                d.FakeList(idMacroList).Select(n - 1);
                d.Click(daOk);
            });
            Win().ChooseMenuItem(cmMacroDefineMore);
        }
    }

    // The labels and commands of a submenu, as "6003 Rent".
    std::vector<std::string> Submenu(int position) {
        std::vector<std::string> items;
        for (const TMenuItem& item : Win().FakeMenu()->Submenu(mpMacros, position))
            items.push_back(std::to_string(item.Id) + " " + item.Text);
        return items;
    }

    TMacroFileRead StoredSet() const { return ParseMacroFile(ReadFileText(MacroPath())); }
};

const std::string CannotLoad = "Cannot load Macro file, will re-initialize";

} // namespace

TEST_F(MacroStoreTest, TheFirstStartSaysSoAndWritesAFreshFileInANewFolder) {
    fs::remove_all(Folder.Path() / "data");
    Start();
    EXPECT_THAT(Boxes(), ::testing::ElementsAre(CannotLoad + " [no owner]"));
    EXPECT_EQ(Platform.MessageBoxes[0].Title, "Error");
    EXPECT_EQ(Platform.MessageBoxes[0].Icon, TMsgIcon::Stop);
    EXPECT_EQ(ReadFileText(MacroPath()), *MacroFileBytes(TMacroSet{}));
    EXPECT_FALSE(fs::exists(Damaged()));
    // Each submenu: 24 undefined labels with their numbers, then More...
    struct TSub {
        int Position, First, More;
    };
    for (const TSub s : {TSub{mpMacroExecute, 6001, 6099}, TSub{mpMacroDefine, 6101, 6199},
                         TSub{mpMacroImport, 6201, 6299}, TSub{mpMacroExport, 6301, 6399}}) {
        const std::vector<std::string> items = Submenu(s.Position);
        ASSERT_EQ(items.size(), 25u);
        for (int n = 1; n <= 24; ++n)
            EXPECT_EQ(items[n - 1], std::to_string(s.First + n - 1) + " Macro " +
                                        std::to_string(n) + " (Undefined)");
        EXPECT_EQ(items[24], std::to_string(s.More) + " More...");
    }
    // The second start finds it and says nothing.
    Main.reset();
    Platform.MessageBoxes.clear();
    Start();
    EXPECT_THAT(Boxes(), ::testing::IsEmpty());
}

// A file that is there but not taken is kept, never overwritten: renamed aside (over an
// older one), said so in the message, and a fresh set saved in its place.
TEST_F(MacroStoreTest, AFileNotTakenIsKeptAsideBeforeTheFreshSetIsSaved) {
    struct TCase {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"foreign", "[Options]\nnot a macro file\n"},
        {"another count", MacroFile(255)},
        {"a null slot", MacroFile(Records(40) + U16(0) + Records(215))},
        {"cut short", MacroFile().substr(0, 2000)},
        {"empty", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFileText(MacroPath(), c.Bytes);
        WriteFileText(Damaged(), "an older one");
        Platform.MessageBoxes.clear();
        Start();
        EXPECT_THAT(Boxes(),
                    ::testing::ElementsAre(CannotLoad + ". The file it could not load is kept as " +
                                           Damaged() + ". [no owner]"));
        EXPECT_EQ(ReadFileText(Damaged()), c.Bytes);
        EXPECT_EQ(ReadFileText(MacroPath()), *MacroFileBytes(TMacroSet{}));
        Main.reset();
    }
}

TEST_F(MacroStoreTest, AFifoInItsPlaceIsKeptAsideWithoutWaitingOnIt) {
    fs::remove(MacroPath());
    ASSERT_EQ(::mkfifo(MacroPath().c_str(), 0600), 0);
    Start();
    ASSERT_EQ(Platform.MessageBoxes.size(), 1u);
    EXPECT_THAT(Platform.MessageBoxes[0].Text, ::testing::HasSubstr("kept as " + Damaged()));
    EXPECT_TRUE(fs::is_fifo(Damaged()));
    EXPECT_EQ(ReadFileText(MacroPath()), *MacroFileBytes(TMacroSet{}));
}

// When the damaged file cannot be moved aside, nothing is written over it: every save says
// it failed, and the macros still work for the run.
TEST_F(MacroStoreTest, ADamagedFileThatCannotBeMovedIsNeverOverwritten) {
    WriteFileText(MacroPath(), "damaged");
    fs::create_directories(Damaged() + "/in the way");
    Start();
    EXPECT_THAT(Boxes(), ::testing::ElementsAre(CannotLoad + " [no owner]",
                                                "Couldn't save Macros [no owner]"));
    Define(3, "12+", "Rent");
    EXPECT_EQ(Boxes().back(), "Couldn't save Macros [no owner]");
    EXPECT_EQ(ReadFileText(MacroPath()), "damaged");
    EXPECT_EQ(Submenu(mpMacroExecute)[2], "6003 Rent");
    // Once the way is clear, the next save keeps it aside first.
    fs::remove_all(Damaged());
    Define(4, "1", "One");
    EXPECT_EQ(ReadFileText(Damaged()), "damaged");
    EXPECT_EQ(StoredSet().Set[3].MenuText, "Rent");
}

TEST_F(MacroStoreTest, ADefinitionIsSavedAndNamesItsItemInAllFourSubmenus) {
    Start();
    Define(3, "M1M?\"Amount\"MR*1.175=", "Rent", "Rent with tax");
    for (int position : {mpMacroExecute, mpMacroDefine, mpMacroImport, mpMacroExport})
        EXPECT_THAT(Submenu(position)[2], ::testing::EndsWith(" Rent"));
    EXPECT_EQ(Submenu(mpMacroImport)[2], "6203 Rent");
    const TMacroFileRead stored = StoredSet();
    ASSERT_TRUE(stored.Taken);
    EXPECT_EQ(stored.Set[3], (TMacro{"M1M?\"Amount\"MR*1.175=", "Rent with tax", "Rent"}));
    EXPECT_EQ(Main->Macros().Set()[3], stored.Set[3]);
    // A macro beyond 24 is stored and changes no label.
    const std::vector<std::string> before = Submenu(mpMacroExecute);
    Define(200, "5", "Far");
    EXPECT_EQ(Submenu(mpMacroExecute), before);
    EXPECT_EQ(StoredSet().Set[200].MenuText, "Far");
    EXPECT_THAT(Boxes(), ::testing::IsEmpty());
}

TEST_F(MacroStoreTest, ARestartFindsTheMacrosAgain) {
    Start();
    Define(5, "7*", "&Seven");
    Main.reset();
    ResetWindowGlobals();
    Start();
    EXPECT_EQ(Submenu(mpMacroExecute)[4], "6005 &Seven");
    EXPECT_EQ(Main->Macros().Set()[5].Keystrokes, "7*");
}

// The file as read-only: every change says it could not be saved, and works for the run.
TEST_F(MacroStoreTest, AReadOnlyFileGivesMessage9AfterEachChange) {
    ::chmod(MacroPath().c_str(), 0444);
    const std::string before = ReadFileText(MacroPath());
    Start();
    Define(2, "12+30=", "Sum");
    Define(7, "9", "Nine");
    EXPECT_THAT(Boxes(), ::testing::ElementsAre("Couldn't save Macros [no owner]",
                                                "Couldn't save Macros [no owner]"));
    EXPECT_EQ(ReadFileText(MacroPath()), before);
    EXPECT_EQ(Submenu(mpMacroExecute)[1], "6002 Sum");
    Win().ChooseMenuItem(cmMacroExecuteFirst + 1);
    EXPECT_EQ(State().DisplayText, "42");
}

TEST_F(MacroStoreTest, LabelsShowTheFirst31CharactersOnOneLine) {
    TMacroSet set;
    set.Replace(1, {"1", std::nullopt, std::nullopt}); // keystrokes, but no menu text
    set.Replace(2, {std::nullopt, std::nullopt, "Two\r\nlines\tand a tab"});
    set.Replace(3, {std::nullopt, std::nullopt, std::string(40, 'x')});
    set.Replace(4, {std::nullopt, std::nullopt, "Tax && &Rent"});
    WriteMacroFile(MacroPath(), set);
    Start();
    const std::vector<std::string> items = Submenu(mpMacroDefine);
    EXPECT_EQ(items[0], "6101 Macro 1 (Undefined)");
    EXPECT_EQ(items[1], "6102 Two lines and a tab");
    EXPECT_EQ(items[2], "6103 " + std::string(31, 'x'));
    EXPECT_EQ(items[3], "6104 Tax && &Rent");
    // What is stored stays as it was.
    EXPECT_EQ(Main->Macros().Set()[3].MenuText, std::string(40, 'x'));
}
