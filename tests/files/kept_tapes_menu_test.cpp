// File > Kept Tapes on the main window: filled from the folder as the File menu opens, a tape
// chosen opens as Open opens a file but under no name, its kept copy left as it was, and the
// last item opens Open's dialog in the folder, which every tally dialog's side bar offers.
#include "app/command_ids.h"
#include "core/tape_text.h"
#include "files/kept_tapes.h"
#include "tests/files/tally_bytes.h"
#include "tests/support/main_window_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

class KeptTapesMenuTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Env.Set("HOME", Folder.Path().string());
        Start();
        // Start-up as the program does it, which reads the kept tapes ahead.
        Main->AfterShow("");
    }

    std::string Recent() const { return (Folder.Path() / "data" / "recent").string(); }
    std::string Tape() { return RollAsText(*State().Roll, true, false, TNumberFormat{}); }
    std::vector<std::string> Kept() {
        Main->Files().WaitForWrites();
        return KeptTapes(Recent());
    }
    // The submenu as the File menu opens it: "id text" for each item, "-" for a separator,
    // "info text" for a greyed line.
    std::vector<std::string> Submenu() {
        Main->Files().WaitForWrites();
        Win().OpenMenu(mpFile);
        std::vector<std::string> items;
        for (const TMenuItem& item : Win().FakeMenu()->Submenu(mpFile, mpKeptTapes))
            items.push_back(item.Kind == TMenuItem::Separator ? "-"
                            : item.Kind == TMenuItem::Info
                                ? "info " + item.Text
                                : std::to_string(item.Id) + " " + item.Text);
        return items;
    }
    // Two tapes kept by New: March (titled, with a memory), then 7 × 3.
    void KeepTwoTapes() {
        Keys("12+30=5M");
        Win().Type(idTitleBox, "March");
        MarchTape = Tape();
        Win().SendCommand(cmNew);
        Keys("7*3=");
        SevenTape = Tape();
        Win().SendCommand(cmNew);
        ASSERT_EQ(Kept().size(), 2u);
    }

    std::string MarchTape, SevenTape;
};

} // namespace

TEST_F(KeptTapesMenuTest, TheFileMenuListsTheKeptTapesNewestFirst) {
    EXPECT_THAT(Submenu(), ElementsAre("info (No kept tapes)", "-", "1100 &All Kept Tapes..."));

    KeepTwoTapes();
    const std::vector<std::string> items = Submenu();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_THAT(items[0], StartsWith("1101 &1 "));
    EXPECT_THAT(items[0], EndsWith(" \u2013 7 (2 lines)"));
    EXPECT_THAT(items[1], StartsWith("1102 &2 "));
    EXPECT_THAT(items[1], EndsWith(" \u2013 March (2 lines)"));
    EXPECT_EQ(items[2], "-");
    EXPECT_EQ(items[3], "1100 &All Kept Tapes...");

    // Each time the menu opens it shows the folder as it is then.
    fs::remove(Kept().back());
    EXPECT_THAT(Submenu(), ElementsAre(EndsWith("March (2 lines)"), "-", EndsWith("Tapes...")));
}

TEST_F(KeptTapesMenuTest, ATapeChosenOpensUnderNoNameAndItsKeptCopyStays) {
    KeepTwoTapes();
    Keys("5+");
    Platform.FileChooser.Answers.push_back(Folder / "five.twc");
    Win().SendCommand(cmSaveAs);
    const std::vector<std::string> before = Kept();
    const std::string marchFile = before.front();
    const std::string marchBytes = ReadFileText(marchFile);

    Submenu();
    ASSERT_TRUE(Win().ChooseMenuItem(cmKeptTapeFirst + 1));
    EXPECT_EQ(Tape(), MarchTape);
    EXPECT_EQ(Win().Text(idTitleBox), "March");
    EXPECT_EQ(State().Memory[0], 5);
    EXPECT_EQ(Win().Caption(), "Tapewise");
    EXPECT_EQ(Main->Files().FileName(), "");
    EXPECT_THAT(Boxes(), IsEmpty());
    // As Open does, the tape it replaced is kept; the kept copy is as it was.
    std::vector<std::string> kept = Kept();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(ReadFileText(kept.back()), ReadFileText(Folder / "five.twc"));
    EXPECT_EQ(ReadFileText(marchFile), marchBytes);

    // Save asks where to put it.
    Win().SendCommand(cmSave);
    ASSERT_EQ(Platform.FileChooser.Calls.size(), 2u);
    EXPECT_TRUE(Platform.FileChooser.Calls.back().Save);

    // Going on to another kept tape makes no second copy of one left as it was opened ...
    Submenu();
    ASSERT_TRUE(Win().ChooseMenuItem(cmKeptTapeFirst + 1)); // 7 × 3, now second newest
    EXPECT_EQ(Tape(), SevenTape);
    EXPECT_EQ(Kept(), kept);
    // ... but keeps one that was changed, and so does leaving the program.
    Keys("+1=");
    const std::string changed = Tape();
    Win().SendCommand(cmNew);
    kept = Kept();
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(RollAsText(*ReadTallyFile(kept.back()).Tally.Roll, true, false, TNumberFormat{}),
              changed);
    Submenu();
    ASSERT_TRUE(Win().ChooseMenuItem(cmKeptTapeFirst + 3)); // March
    Win().RequestClose();
    EXPECT_EQ(KeptTapes(Recent()), kept);
}

TEST_F(KeptTapesMenuTest, UndoAfterOpeningAKeptTapeBringsBackTheTallyBefore) {
    KeepTwoTapes();
    Keys("5+");
    Platform.FileChooser.Answers.push_back(Folder / "five.twc");
    Win().SendCommand(cmSaveAs);
    const std::string five = Tape();
    Submenu();
    ASSERT_TRUE(Win().ChooseMenuItem(cmKeptTapeFirst + 1));
    ASSERT_EQ(Tape(), MarchTape);

    Win().SendCommand(cmUndo);
    EXPECT_EQ(Tape(), five);
    EXPECT_EQ(Win().Text(idTitleBox), "");
    EXPECT_EQ(State().Memory[0], 0);
    EXPECT_EQ(Main->Files().FileName(), Folder / "five.twc");
    EXPECT_EQ(Win().Caption(), "Tapewise - " + (Folder / "five.twc"));
    Win().SendCommand(cmRedo);
    EXPECT_EQ(Tape(), MarchTape);
    EXPECT_EQ(Win().Text(idTitleBox), "March");
    EXPECT_EQ(Main->Files().FileName(), "");
}

TEST_F(KeptTapesMenuTest, TheListWithTheFolderMissingOrHoldingADamagedTape) {
    fs::remove_all(Recent());
    EXPECT_THAT(Submenu(), ElementsAre("info (No kept tapes)", "-", "1100 &All Kept Tapes..."));

    KeepTwoTapes();
    std::tm local{};
    const std::time_t later = std::time(nullptr) + 60;
    ::localtime_r(&later, &local);
    WriteFileText(Recent() + "/" + KeptTapeName(local), MagicString() + "cut short");
    const std::vector<std::string> items = Submenu();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_THAT(items[0], StartsWith("info &1 "));
    EXPECT_THAT(items[0], EndsWith(" \u2013 (cannot be opened)"));
    EXPECT_THAT(items[1], StartsWith("1102 &2 "));
    EXPECT_THAT(items[2], StartsWith("1103 &3 "));

    // A command for the damaged one, or for one removed since the list was made, changes
    // nothing: the second says why, as Open would.
    Keys("9+");
    const std::string tape = Tape();
    Win().SendCommand(cmKeptTapeFirst);
    EXPECT_THAT(Boxes(), IsEmpty());
    const std::vector<std::string> kept = Kept();
    fs::remove(kept[kept.size() - 2]); // 7 × 3, the second listed
    Win().SendCommand(cmKeptTapeFirst + 1);
    EXPECT_THAT(Boxes(), ElementsAre("Not a valid Tapewise file"));
    EXPECT_EQ(Tape(), tape);
    Win().SendCommand(cmKeptTapeLast);
    EXPECT_EQ(Tape(), tape);
}

TEST_F(KeptTapesMenuTest, AllKeptTapesStartsOpenInTheirFolderWhichEverySideBarOffers) {
    KeepTwoTapes();
    const std::string newest = Kept().back();
    Platform.FileChooser.Answers.push_back(newest);
    Submenu();
    ASSERT_TRUE(Win().ChooseMenuItem(cmKeptTapesFolder));
    ASSERT_EQ(Platform.FileChooser.Calls.size(), 1u);
    const TFileDialogRequest& request = Platform.FileChooser.Calls[0].Request;
    EXPECT_FALSE(Platform.FileChooser.Calls[0].Save);
    EXPECT_EQ(request.Title, "Load Tapewise");
    EXPECT_EQ(request.Folder, Recent());
    EXPECT_EQ(Tape(), SevenTape);
    // Whichever way a kept tape is opened, it has no name.
    EXPECT_EQ(Main->Files().FileName(), "");

    // Open and Save as offer the folder beside their own; neither starts there.
    Win().SendCommand(cmOpen);
    Win().SendCommand(cmSaveAs);
    ASSERT_EQ(Platform.FileChooser.Calls.size(), 3u);
    for (const auto& call : {Platform.FileChooser.Calls[1], Platform.FileChooser.Calls[2]}) {
        EXPECT_THAT(call.Request.SideBarFolders, ElementsAre(Recent()));
        EXPECT_EQ(call.Request.Folder, Folder.Path().string());
    }

    // A folder that has gone is made again.
    fs::remove_all(Recent());
    Win().SendCommand(cmKeptTapesFolder);
    EXPECT_EQ(Platform.FileChooser.Calls.back().Request.Folder, Recent());
    EXPECT_TRUE(fs::is_directory(Recent()));
}
