// The macro set in the main window: the first start, damaged files kept aside, a file the user
// may not read, saving after each change (also when it fails) and the four Macros submenus.
#include "app/command_ids.h"
#include "macros/macro_dialogs.h"
#include "macros/macro_file.h"
#include "platform/safe_file.h"
#include "platform/strings.h"
#include "tests/macros/macro_bytes.h"
#include "tests/support/child_process.h"
#include "tests/support/main_window_fixture.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <poll.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class MacroStoreTest : public MainWindowTest {
protected:
    std::string Kept(int n) const { return MacroPath() + ".damaged." + std::to_string(n); }
    std::string DataFolder() const { return (Folder.Path() / "data").string(); }

    // The names beside the macro file that start as a kept file's.
    std::vector<std::string> KeptFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(DataFolder()))
            if (entry.path().filename().string().starts_with("TAPEWISE.TWM.damaged"))
                names.push_back(entry.path().filename().string());
        return names;
    }

    // The test's folders, with the data folder and the macro file the scenario user's own.
    void OpenToScenarioUser() {
        ASSERT_EQ(::chmod(Folder.Path().c_str(), 0755), 0);
        GiveToScenarioUser(DataFolder());
        GiveToScenarioUser(MacroPath());
    }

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

// The program comes without a macro file on Linux: the first start writes one as if it had
// been installed, without a word.
TEST_F(MacroStoreTest, TheFirstStartWritesAFreshFileInANewFolderWithoutAWord) {
    fs::remove_all(Folder.Path() / "data");
    Start();
    EXPECT_THAT(Boxes(), ::testing::IsEmpty());
    EXPECT_EQ(ReadFileText(MacroPath()), *MacroFileBytes(TMacroSet{}));
    EXPECT_THAT(KeptFiles(), ::testing::IsEmpty());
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
    // The second start finds it and says nothing either.
    Main.reset();
    Start();
    EXPECT_THAT(Boxes(), ::testing::IsEmpty());
}

// Each file that is there but not taken is kept, never overwritten: renamed aside under the
// next number (a file kept by an older version stays as it is), said so in the message, and a
// fresh set saved in its place.
TEST_F(MacroStoreTest, EachFileNotTakenIsKeptAsideBeforeTheFreshSetIsSaved) {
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
    WriteFileText(MacroPath() + ".damaged", "kept by an older version");
    int number = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFileText(MacroPath(), c.Bytes);
        Platform.MessageBoxes.clear();
        Start();
        EXPECT_THAT(Boxes(),
                    ::testing::ElementsAre(CannotLoad + ". The file it could not load is kept as " +
                                           Kept(++number) + ". [no owner]"));
        EXPECT_EQ(ReadFileText(MacroPath()), *MacroFileBytes(TMacroSet{}));
        Main.reset();
    }
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ReadFileText(Kept(static_cast<int>(i) + 1)), cases[i].Bytes) << cases[i].Name;
    EXPECT_EQ(ReadFileText(MacroPath() + ".damaged"), "kept by an older version");
}

// The newest three dozen are kept; a name in the way is passed over, and nothing that is no
// kept file of this kind is touched.
TEST_F(MacroStoreTest, TheNewestKeptFilesStayAndTheOldestGo) {
    for (int n = 3; n < 3 + KeptDamagedFiles; ++n)
        WriteFileText(Kept(n), "damaged " + std::to_string(n));
    const std::vector<std::string> others = {MacroPath() + ".damaged", MacroPath() + ".damaged.x",
                                             MacroPath() + ".damaged.01"};
    for (const std::string& other : others)
        WriteFileText(other, "not a numbered kept file");
    WriteFileText(MacroPath(), "damaged again");
    ::symlink("nowhere", Kept(3 + KeptDamagedFiles).c_str()); // taken by something else
    Start();
    const int newest = 3 + KeptDamagedFiles + 1;
    EXPECT_THAT(Boxes()[0], ::testing::HasSubstr("kept as " + Kept(newest) + "."));
    EXPECT_EQ(ReadFileText(Kept(newest)), "damaged again");
    EXPECT_TRUE(fs::is_symlink(Kept(newest - 1)));
    // 3 and 4 went: 36 kept files are left, the link in the way among them.
    EXPECT_FALSE(fs::exists(Kept(3)));
    EXPECT_FALSE(fs::exists(Kept(4)));
    EXPECT_EQ(ReadFileText(Kept(5)), "damaged 5");
    EXPECT_EQ(KeptFiles().size(), static_cast<std::size_t>(KeptDamagedFiles) + others.size());
    for (const std::string& other : others)
        EXPECT_EQ(ReadFileText(other), "not a numbered kept file");
}

TEST_F(MacroStoreTest, AFifoInItsPlaceIsKeptAsideWithoutWaitingOnIt) {
    fs::remove(MacroPath());
    ASSERT_EQ(::mkfifo(MacroPath().c_str(), 0600), 0);
    Start();
    ASSERT_EQ(Platform.MessageBoxes.size(), 1u);
    EXPECT_THAT(Platform.MessageBoxes[0].Text, ::testing::HasSubstr("kept as " + Kept(1)));
    EXPECT_TRUE(fs::is_fifo(Kept(1)));
    EXPECT_EQ(ReadFileText(MacroPath()), *MacroFileBytes(TMacroSet{}));
}

// When the damaged file cannot be moved aside (its folder is read-only to the user), nothing is
// written over it: every save says it failed, and the macros still work for the run.
TEST_F(MacroStoreTest, ADamagedFileThatCannotBeMovedIsNeverOverwritten) {
    WriteFileText(MacroPath(), "damaged");
    OpenToScenarioUser();
    ASSERT_EQ(::chmod(DataFolder().c_str(), 0555), 0);
    EXPECT_TRUE(PassesAsScenarioUser([&] {
        Start();
        EXPECT_THAT(Boxes(), ::testing::ElementsAre(CannotLoad + " [no owner]",
                                                    "Couldn't save Macros [no owner]"));
        Define(3, "12+", "Rent");
        EXPECT_EQ(Boxes().back(), "Couldn't save Macros [no owner]");
        EXPECT_EQ(ReadFileText(MacroPath()), "damaged");
        EXPECT_EQ(Submenu(mpMacroExecute)[2], "6003 Rent");
        // Once the way is clear, the next save keeps it aside first.
        ASSERT_EQ(::chmod(DataFolder().c_str(), 0755), 0);
        Define(4, "1", "One");
        EXPECT_EQ(ReadFileText(Kept(1)), "damaged");
        EXPECT_EQ(StoredSet().Set[3].MenuText, "Rent");
        EXPECT_EQ(StoredSet().Set[4].MenuText, "One");
    }));
}

// A file the user may not read is not damaged: the user is told so, and the run goes on with a
// fresh set that is never saved over that file nor moves it.
TEST_F(MacroStoreTest, AFileTheUserMayNotReadIsLeftAsItIs) {
    TMacroSet set;
    set.Replace(3, {"12+", std::nullopt, "Rent"});
    WriteMacroFile(MacroPath(), set);
    const std::string before = ReadFileText(MacroPath());
    OpenToScenarioUser();
    ASSERT_EQ(::chmod(MacroPath().c_str(), 0200), 0); // the user could still write it
    EXPECT_TRUE(PassesAsScenarioUser([&] {
        Start();
        EXPECT_THAT(Boxes(), ::testing::ElementsAre(
                                 "No permission to read the Macro file " + MacroPath() +
                                 ". It is left as it is, and macro changes of this run are not "
                                 "kept. [no owner]"));
        EXPECT_EQ(Submenu(mpMacroExecute)[2], "6003 Macro 3 (Undefined)");
        Define(4, "7*6=", "Four");
        EXPECT_EQ(Boxes().back(), "Couldn't save Macros [no owner]");
        EXPECT_EQ(Submenu(mpMacroExecute)[3], "6004 Four");
        Win().ChooseMenuItem(cmMacroExecuteFirst + 3);
        EXPECT_EQ(State().DisplayText, "42");
    }));
    EXPECT_EQ(ReadFileText(MacroPath()), before);
    EXPECT_THAT(KeptFiles(), ::testing::IsEmpty());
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

// ---- several copies of the program on one macro file

namespace {

class MacroCopiesTest : public MacroStoreTest {
protected:
    // Another copy of the program saves its change to slot n as every copy does: into the
    // file as it is.
    void AnotherCopySaves(int n, const std::string& keystrokes, const std::string& menuText) {
        TMacroSet set = StoredSet().Set;
        set.Replace(n, {keystrokes, std::nullopt, menuText});
        ASSERT_TRUE(WriteMacroFile(MacroPath(), set));
    }
    void Import(int n, const std::string& keystrokes, const std::string& menuText) {
        const std::string exchange = (Folder.Path() / "import.twe").string();
        ASSERT_TRUE(WriteExportFile(exchange, {keystrokes, std::nullopt, menuText}));
        Platform.FileChooser.Answers.push_back(exchange);
        Win().ChooseMenuItem(cmMacroImportFirst + n - 1);
    }
    std::optional<std::string> StoredText(int n) const { return StoredSet().Set[n].MenuText; }
};

// One process tells another that it may go on: a byte through a pipe.
class TSignal {
public:
    TSignal() {
        if (::pipe(Fds) != 0) throw std::runtime_error("no pipe");
    }
    ~TSignal() {
        ::close(Fds[0]);
        ::close(Fds[1]);
    }
    TSignal(const TSignal&) = delete;
    TSignal& operator=(const TSignal&) = delete;
    void Give() { EXPECT_EQ(::write(Fds[1], "x", 1), 1); }
    // False when it has not come within ten seconds.
    bool Take() {
        pollfd p{Fds[0], POLLIN, 0};
        char c = 0;
        return ::poll(&p, 1, 10000) == 1 && ::read(Fds[0], &c, 1) == 1;
    }

private:
    int Fds[2] = {-1, -1};
};

} // namespace

// The program twice on the same folders, each in its own process: each keeps the other's
// macros in the file and sees them in its own menus.
TEST_F(MacroCopiesTest, TwoCopiesAtOnceKeepEachOthersMacros) {
    TSignal started, dialogOpen, saved, defined, end;
    const pid_t other = StartChild([&] {
        Start();
        started.Give();
        // The second copy's Macro dialog is open while the first one saves.
        Platform.DialogScripts.push_back([&](TFakeWindow&, TDialogHandler&) {
            dialogOpen.Give();
            EXPECT_TRUE(saved.Take());
        });
        Define(2, "2", "Two");
        // The first copy's macro came in with the save.
        EXPECT_EQ(Submenu(mpMacroExecute)[0], "6001 One");
        defined.Give();
        ASSERT_TRUE(end.Take());
        EXPECT_THAT(Boxes(), ::testing::IsEmpty());
    });
    ASSERT_TRUE(started.Take());
    Start();
    ASSERT_TRUE(dialogOpen.Take());
    Define(1, "1", "One");
    saved.Give();
    ASSERT_TRUE(defined.Take());
    Win().OpenMenu(mpMacros);
    EXPECT_EQ(Submenu(mpMacroExecute)[1], "6002 Two");
    Define(3, "3", "Three");
    end.Give();
    EXPECT_TRUE(EndedWell(other));
    EXPECT_EQ(StoredText(1), "One");
    EXPECT_EQ(StoredText(2), "Two");
    EXPECT_EQ(StoredText(3), "Three");
    EXPECT_THAT(Boxes(), ::testing::IsEmpty());
}

// Two copies define macros as fast as they can, each in slots of its own, and are killed
// (SIGKILL) at any moment and started again, over and over. After every kill the file is whole
// and holds every definition either copy had saved; no kill leaves anything that looks damaged.
TEST_F(MacroCopiesTest, CopiesKilledAtAnyMomentLeaveAWholeFileWithEverySavedSlot) {
    constexpr int Kills = 60;
    constexpr int SlotsEach = 100;
    struct TCopy {
        int First; // its slots: First .. First + SlotsEach - 1
        pid_t Pid = -1;
        int Reports = -1;
        int Next = 0; // the number of its next definition
        int Saved = 0;
    } copies[] = {{1}, {1 + SlotsEach}};
    // Definition i of a copy gives slot First + i % SlotsEach the keystrokes i, and says so
    // once it is saved.
    auto start = [&](TCopy& copy) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const int first = copy.First, from = copy.Next, report = fds[1];
        copy.Pid = StartChild([&, first, from, report] {
            ::close(fds[0]);
            Start();
            for (int i = from;; ++i) {
                const int slot = first + i % SlotsEach;
                Define(slot, std::to_string(i), "");
                if (!Platform.MessageBoxes.empty()) ::_exit(3);
                const std::string line = std::to_string(slot) + " " + std::to_string(i) + "\n";
                if (::write(report, line.data(), line.size()) < 0) ::_exit(4);
            }
        });
        ::close(fds[1]);
        copy.Reports = fds[0];
    };
    std::map<int, int> saved; // slot: the last definition reported saved
    auto kill = [&](TCopy& copy) {
        ::kill(copy.Pid, SIGKILL);
        int status = 0;
        ::waitpid(copy.Pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "a copy ended by itself: " << status;
        std::string reports;
        char buffer[4096];
        for (ssize_t n; (n = ::read(copy.Reports, buffer, sizeof buffer)) > 0;)
            reports.append(buffer, static_cast<std::size_t>(n));
        ::close(copy.Reports);
        std::istringstream lines(reports);
        for (int slot, i; lines >> slot >> i;) {
            saved[slot] = i;
            copy.Next = i + 1;
            ++copy.Saved;
        }
    };
    auto checkFile = [&](int round) {
        const TMacroFileRead stored = StoredSet();
        ASSERT_TRUE(stored.Taken) << "after kill " << round;
        for (const auto& [slot, i] : saved) {
            // The copy may have saved it again since, and been killed before it said so.
            const std::optional<std::string>& keys = stored.Set[slot].Keystrokes;
            ASSERT_TRUE(keys) << "slot " << slot << " lost after kill " << round;
            EXPECT_GE(std::stoi(*keys), i) << "slot " << slot << " after kill " << round;
        }
    };

    std::mt19937 random(20);
    for (TCopy& copy : copies)
        start(copy);
    for (int round = 0; round < Kills && !HasFailure(); ++round) {
        TCopy& copy = copies[round % 2];
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 30000));
        kill(copy);
        checkFile(round);
        start(copy);
    }
    for (TCopy& copy : copies)
        kill(copy);
    checkFile(Kills);
    for (const TCopy& copy : copies)
        EXPECT_GT(copy.Saved, 0) << "the copy of slots from " << copy.First << " never saved";
    // A save after the kills: the file is taken as it is, and nothing but it and the lock are
    // left in the folder.
    Start();
    Define(255, "1", "Last");
    EXPECT_THAT(Boxes(), ::testing::IsEmpty());
    checkFile(Kills);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(DataFolder()))
        names.push_back(entry.path().filename().string());
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("TAPEWISE.TWM", ".TAPEWISE.TWM.lock"));
}

// A change replaces only its own slot in the file as it is now: what another copy saved
// meanwhile (here while the Macro dialog was open) stays, and this copy has it too.
TEST_F(MacroCopiesTest, AChangeKeepsWhatAnotherCopySavedMeanwhile) {
    Start();
    Platform.DialogScripts.push_back(
        [&](TFakeWindow&, TDialogHandler&) { AnotherCopySaves(1, "1", "One"); });
    Define(2, "2", "Two");
    EXPECT_EQ(StoredText(1), "One");
    EXPECT_EQ(StoredText(2), "Two");
    EXPECT_EQ(Submenu(mpMacroExecute)[0], "6001 One");
    EXPECT_EQ(Submenu(mpMacroExecute)[1], "6002 Two");
    // An import the same way, the other copy's save coming just before it.
    AnotherCopySaves(5, "5", "Five");
    Import(6, "6", "Six");
    EXPECT_EQ(StoredText(5), "Five");
    EXPECT_EQ(StoredText(6), "Six");
    EXPECT_EQ(StoredText(1), "One");
    EXPECT_EQ(Submenu(mpMacroDefine)[4], "6105 Five");
    EXPECT_THAT(Boxes(), ::testing::IsEmpty());
}

// Another copy's save is taken in before the Macros menu opens and before a macro runs or is
// shown for a change.
TEST_F(MacroCopiesTest, AnotherCopysSaveIsTakenInBeforeTheMacrosAreUsed) {
    Start();
    AnotherCopySaves(2, "12+30=", "Sum");
    Win().OpenMenu(mpMacros);
    for (int position : {mpMacroExecute, mpMacroDefine, mpMacroImport, mpMacroExport})
        EXPECT_THAT(Submenu(position)[1], ::testing::EndsWith(" Sum"));

    AnotherCopySaves(3, "7*6=", "Product");
    Win().SendCommand(cmMacroExecuteFirst + 2); // F3, without the menu
    EXPECT_EQ(State().DisplayText, "42");
    EXPECT_EQ(Submenu(mpMacroExecute)[2], "6003 Product");

    AnotherCopySaves(4, "9", "Nine");
    std::string shown;
    Platform.DialogScripts.push_back([&](TFakeWindow& d, TDialogHandler&) {
        shown = d.Text(idMacroMenuText);
        d.Click(daCancel);
    });
    Win().SendCommand(cmMacroDefineFirst + 3);
    EXPECT_EQ(shown, "Nine");
}

// A change that could not be saved stays in this copy when another copy's save is taken in,
// and goes into the file with the next save that works.
TEST_F(MacroCopiesTest, AChangeNotSavedOutlivesAnotherCopysSave) {
    Start();
    ASSERT_EQ(::chmod(MacroPath().c_str(), 0444), 0);
    Define(5, "5", "Mine");
    EXPECT_THAT(Boxes(), ::testing::ElementsAre("Couldn't save Macros [no owner]"));
    ASSERT_EQ(::chmod(MacroPath().c_str(), 0644), 0);
    AnotherCopySaves(1, "1", "Theirs");
    Win().OpenMenu(mpMacros);
    EXPECT_EQ(Submenu(mpMacroExecute)[0], "6001 Theirs");
    EXPECT_EQ(Submenu(mpMacroExecute)[4], "6005 Mine");
    Define(6, "6", "Six");
    EXPECT_EQ(StoredText(1), "Theirs");
    EXPECT_EQ(StoredText(5), "Mine");
    EXPECT_EQ(StoredText(6), "Six");
}
