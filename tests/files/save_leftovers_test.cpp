// A save killed before its end leaves its temporary file (".NAME.twc.tmp") beside the file it
// was to make; the next save into that folder removes such leftovers of ours, and only those:
// never a file of another name, of other bytes, another user's, a link, or one a live save holds.
// The saves are made and killed in processes of their own, stopped inside the save by the test
// hook TAPEWISE_STOP_IN_SAVE.
#include "app/command_ids.h"
#include "files/tally_file.h"
#include "tests/support/main_window_fixture.h"

#include <gmock/gmock.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SaveLeftoversTest : public MainWindowTest {
protected:
    std::string Place() const { return (Folder.Path() / "tallies").string(); }
    // A copy that keys a tape and saves it as name, stopped inside the save; killed when asked.
    pid_t StopInSaveAs(const std::string& name) {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            try {
                Start();
                Keys("12+30=");
                ::setenv("TAPEWISE_STOP_IN_SAVE", name.c_str(), 1);
                Platform.FileChooser.Answers.push_back(Place() + "/" + name);
                Win().SendCommand(cmSaveAs);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
        EXPECT_TRUE(WIFSTOPPED(status)) << name;
        return pid;
    }
    static void Kill(pid_t pid) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Place()))
            names.insert(entry.path().filename().string());
        return names;
    }
    void Write(const std::string& name, const std::string& bytes) const {
        ASSERT_TRUE(WriteFileSafely(Place() + "/" + name, bytes));
    }
};

} // namespace

TEST_F(SaveLeftoversTest, TheNextSaveIntoTheFolderRemovesWhatKilledSavesLeftAndNothingElse) {
    fs::create_directories(Place());
    // Stopped all at once, then killed: each in the middle of its save.
    std::vector<pid_t> saves;
    for (const char* name : {"march.twc", "April.TWC", "may.twc"})
        saves.push_back(StopInSaveAs(name));
    for (const pid_t pid : saves)
        Kill(pid);
    ASSERT_EQ(Names(), (std::set<std::string>{".march.twc.tmp", ".April.TWC.tmp", ".may.twc.tmp"}))
        << "a killed save left nothing to clear";
    // Not ours: other bytes, another kind of file, a link, another user's, a save under way.
    Write(".letter.twc.tmp", "Dear Sir");
    Write(".notes.txt.tmp", "");
    fs::create_symlink(Place() + "/.may.twc.tmp", Place() + "/.link.twc.tmp");
    Write(".nobody.twc.tmp", "");
    ASSERT_EQ(::chown((Place() + "/.nobody.twc.tmp").c_str(), 65534, 65534), 0);
    const pid_t live = StopInSaveAs("june.twc");

    Start();
    Keys("5+6=");
    Platform.FileChooser.Answers.push_back(Place() + "/july.twc");
    Win().SendCommand(cmSaveAs);
    EXPECT_EQ(Names(), (std::set<std::string>{".letter.twc.tmp", ".notes.txt.tmp", ".link.twc.tmp",
                                              ".nobody.twc.tmp", ".june.twc.tmp", "july.twc"}));
    // The save under way ends as it would have.
    ::kill(live, SIGCONT);
    ::waitpid(live, nullptr, 0);
    EXPECT_TRUE(fs::exists(Place() + "/june.twc"));
    EXPECT_FALSE(fs::exists(Place() + "/.june.twc.tmp"));
}

TEST_F(SaveLeftoversTest, AStartRemovesWhatAKilledSaveOfTheLiveTapeLeft) {
    const fs::path recent = Folder.Path() / "data" / "recent";
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            Start();
            Main->AfterShow("");
            Keys("12+30=");
            ::setenv("TAPEWISE_STOP_IN_SAVE", "running.twc", 1);
            Platform.Timers.FireAll();
            Main->Files().WaitForWrites();
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    Kill(pid);
    ASSERT_TRUE(fs::exists(recent / ".running.twc.tmp"));
    // A second copy starts while the first one's slot is free again: the leftover goes.
    Start();
    Main->AfterShow("");
    EXPECT_FALSE(fs::exists(recent / ".running.twc.tmp"));
}
