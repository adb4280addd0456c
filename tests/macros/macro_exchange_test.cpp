// Export and import of single macros in the main window: the file dialogs, the files, and
// every file that import refuses, leaving the slot and the macro file as they were.
#include "app/command_ids.h"
#include "macros/macro_dialogs.h"
#include "macros/macro_file.h"
#include "tests/macros/macro_bytes.h"
#include "tests/support/main_window_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Each test starts with macros 2 and 4 defined in the file and in the running window. Dialogs run
// inside the menu command that opens them, so answers and scripts are queued before the command;
// with no answer queued, the file dialog counts as cancelled.
class MacroExchangeTest : public MainWindowTest {
protected:
    // The macro file has to be there before Start, so that the window comes up with these macros.
    void SetUp() override {
        MainWindowTest::SetUp();
        TMacroSet set;
        set.Replace(2, {"12+30=", "Adds up", "Sum \u00e9"});
        set.Replace(4, {"4", std::nullopt, "Four"});
        WriteMacroFile(MacroPath(), set);
        Start();
    }
    const TMacro& Macro(int n) { return Main->Macros().Set()[n]; }
    // rfind with position 0 matches only at the start of a line, so this counts the trace lines
    // with that prefix, adding 0 or 1 for each. The count covers the whole trace, so tests compare
    // it with one taken beforehand.
    int MenuRebuilds() const {
        int n = 0;
        for (const std::string& line : Platform.Trace)
            n += line.rfind("menu replace 3 0 ", 0) == 0;
        return n;
    }
    std::string Exchange(const std::string& name) const { return Folder / name; }
};

} // namespace

TEST_F(MacroExchangeTest, ExportWritesTheMacroWithoutItsNumber) {
    Platform.FileChooser.Answers.push_back(Exchange("sum.twe"));
    const int rebuilds = MenuRebuilds();
    // The commands are numbered from macro 1, so First + 1 is macro 2.
    Win().ChooseMenuItem(cmMacroExportFirst + 1);
    ASSERT_EQ(Platform.FileChooser.Calls.size(), 1u);
    const auto& call = Platform.FileChooser.Calls[0];
    EXPECT_TRUE(call.Save);
    EXPECT_EQ(call.Owner, &Win());
    EXPECT_EQ(call.Request.Title, "Export Tapewise Macro");
    EXPECT_EQ(call.Request.Filter, "Tpws Macro Exp (*.TWE)");
    EXPECT_EQ(call.Request.DefaultSuffix, "twe");
    // The bytes depend on the macro's fields alone, so the file can be imported into another slot.
    EXPECT_EQ(ReadFileText(Exchange("sum.twe")), *ExportFileBytes(Macro(2)));
    EXPECT_EQ(MenuRebuilds(), rebuilds + 1);
    // An undefined macro is the 28-byte file.
    Platform.FileChooser.Answers.push_back(Exchange("none.twe"));
    // First + 2 is macro 3, which SetUp leaves undefined; its 28 bytes are 2 for the length of the
    // magic, 16 for the magic and 10 for the record.
    Win().ChooseMenuItem(cmMacroExportFirst + 2);
    EXPECT_EQ(ReadFileText(Exchange("none.twe")).size(), 28u);
    // The next dialog starts where the last file went.
    Win().ChooseMenuItem(cmMacroExportFirst);
    // No answer is left for this dialog, so it is cancelled, but its request is recorded all the
    // same.
    EXPECT_EQ(Platform.FileChooser.Calls.back().Request.Folder, Folder.Path().string());
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_F(MacroExchangeTest, ACancelledOrFailedExportStillRefreshesTheMenus) {
    const int rebuilds = MenuRebuilds();
    Win().ChooseMenuItem(cmMacroExportFirst + 1);
    EXPECT_EQ(MenuRebuilds(), rebuilds + 1);
    // A folder where the file should go: nothing is written, message 7 without owner.
    std::filesystem::create_directory(Exchange("taken.twe"));
    Platform.FileChooser.Answers.push_back(Exchange("taken.twe"));
    ::testing::internal::CaptureStderr();
    Win().ChooseMenuItem(cmMacroExportFirst + 1);
    // The box says that it failed; standard error also says why.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tapewise: Couldn't save file: " + Exchange("taken.twe") + ": Is a directory\n");
    EXPECT_THAT(Boxes(), ElementsAre("Couldn't save file"));
    EXPECT_EQ(Platform.MessageBoxes[0].Owner, nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(Exchange("taken.twe")));
    EXPECT_EQ(MenuRebuilds(), rebuilds + 2);
    // A folder that is not there (taken away since the dialog) is not made.
    Platform.FileChooser.Answers.push_back(Exchange("gone/sum.twe"));
    ::testing::internal::CaptureStderr();
    Win().ChooseMenuItem(cmMacroExportFirst + 1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(Boxes(), ElementsAre("Couldn't save file", "Couldn't save file"));
    EXPECT_FALSE(std::filesystem::exists(Exchange("gone")));
}

TEST_F(MacroExchangeTest, ImportReplacesTheSlotAndSavesTheSet) {
    Platform.FileChooser.Answers.push_back(Exchange("sum.twe"));
    Win().ChooseMenuItem(cmMacroExportFirst + 1);
    // Into slot 40 through More...: no menu label changes.
    const std::vector<TMenuItem> before = Win().FakeMenu()->Submenu(mpMacros, mpMacroExecute);
    Platform.DialogScripts.push_back([](TFakeWindow& d, TDialogHandler&) {
        d.FakeList(idMacroList).Select(39);
        d.Click(daOk);
    });
    Platform.FileChooser.Answers.push_back(Exchange("sum.twe"));
    Win().ChooseMenuItem(cmMacroImportMore);
    const auto& call = Platform.FileChooser.Calls.back();
    EXPECT_FALSE(call.Save);
    EXPECT_EQ(call.Request.Title, "Import Tapewise Macro");
    EXPECT_EQ(call.Request.Filter, "Tpws Macro Exp (*.TWE)");
    EXPECT_EQ(Macro(40), Macro(2));
    EXPECT_EQ(ParseMacroFile(ReadFileText(MacroPath())).Set[40], Macro(2));
    EXPECT_EQ(Win().FakeMenu()->Submenu(mpMacros, mpMacroExecute).size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(Win().FakeMenu()->Submenu(mpMacros, mpMacroExecute)[i].Text, before[i].Text);
    // Into slot 4 an undefined macro: its label becomes the undefined one.
    WriteExportFile(Exchange("none.twe"), TMacro{});
    Platform.FileChooser.Answers.push_back(Exchange("none.twe"));
    Win().ChooseMenuItem(cmMacroImportFirst + 3);
    EXPECT_EQ(Macro(4), TMacro{});
    EXPECT_EQ(Win().FakeMenu()->Submenu(mpMacros, mpMacroImport)[3].Text, "Macro 4 (Undefined)");
    EXPECT_THAT(Boxes(), IsEmpty());
}

// Whatever import refuses leaves the slot and the macro file as they were: another file's
// magic or another record give message 38, a record cut short message 5.
TEST_F(MacroExchangeTest, ARefusedImportChangesNothing) {
    const std::string good = *ExportFileBytes(TMacro{"9", std::nullopt, "Nine"});
    const std::string magic = Str("RQD482916TPWSEXP");
    struct TCase {
        const char* Name;
        std::string Bytes;
        const char* Message;
    } cases[] = {
        {"the macro file", ReadFileText(MacroPath()), "Not an exported Tapewise Macro File"},
        {"a tally file", Str("RQD482916TPWS") + U16(0), "Not an exported Tapewise Macro File"},
        {"a text file", "12+30=\n", "Not an exported Tapewise Macro File"},
        {"an entry record", magic + Record("9", "", "", 1001),
         "Not an exported Tapewise Macro File"},
        {"cut short", good.substr(0, good.size() - 2), "File read failed"},
        {"the magic alone", magic, "File read failed"},
    };
    // Taken once before the loop, so a change made by any case shows in that case's comparison.
    const std::string stored = ReadFileText(MacroPath());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Emptied for each case, so ElementsAre below demands exactly one box for this file.
        Platform.MessageBoxes.clear();
        WriteFileText(Exchange("in.twe"), c.Bytes);
        Platform.FileChooser.Answers.push_back(Exchange("in.twe"));
        // First + 3 is macro 4, which is defined, so a slot cleared or half filled by a refused
        // file would be noticed.
        Win().ChooseMenuItem(cmMacroImportFirst + 3);
        EXPECT_THAT(Boxes(), ElementsAre(c.Message));
        EXPECT_EQ(Platform.MessageBoxes[0].Owner, &Win());
        EXPECT_EQ(Platform.MessageBoxes[0].Icon, TMsgIcon::Stop);
        EXPECT_EQ(Macro(4), (TMacro{"4", std::nullopt, "Four"}));
        EXPECT_EQ(ReadFileText(MacroPath()), stored);
    }
    // Cancelled: nothing at all.
    Platform.MessageBoxes.clear();
    Win().ChooseMenuItem(cmMacroImportFirst + 3);
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_EQ(Macro(4).MenuText, "Four");
}
