// A copy of the program stopped inside its save (a debugger, Ctrl+Z, a hung home folder) while
// it holds the lock of the settings or the macro file: another copy's window never freezes for
// it, and what that copy changed goes into the file once the stopped one has gone on, merged
// into the file as the stopped one left it. Each copy is a process of its own; the stopped one
// is stopped by the test hook TAPEWISE_STOP_IN_SAVE inside its save.
#include "app/command_ids.h"
#include "macros/macro_file.h"
#include "macros/macro_ids.h"
#include "platform/profile.h"
#include "tests/support/main_window_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using TSteady = std::chrono::steady_clock;

class StoppedCopyTest : public MainWindowTest {
protected:
    // A copy in a child process that does first, reports how long its longest step took (in
    // milliseconds) and waits; told to go on, it does then and ends.
    struct TCopy {
        pid_t Pid = -1;
        int Report = -1;
        int Go = -1;
    };
    TCopy StartCopy(const std::function<long()>& first, const std::function<void()>& then = {}) {
        int report[2], go[2];
        EXPECT_EQ(::pipe(report), 0);
        EXPECT_EQ(::pipe(go), 0);
        TCopy copy;
        copy.Pid = ::fork();
        if (copy.Pid == 0) {
            ::close(report[0]);
            ::close(go[1]);
            int code = 1;
            try {
                const long longest = first();
                char byte = 0;
                if (::write(report[1], &longest, sizeof longest) == sizeof longest &&
                    ::read(go[0], &byte, 1) == 1) {
                    if (then) then();
                    code = ::testing::Test::HasFailure() ? 1 : 0;
                }
            } catch (...) {
            }
            ::_exit(code);
        }
        ::close(report[1]);
        ::close(go[0]);
        copy.Report = report[0];
        copy.Go = go[1];
        return copy;
    }
    static long Longest(TCopy& copy) {
        long ms = -1;
        EXPECT_EQ(::read(copy.Report, &ms, sizeof ms), static_cast<ssize_t>(sizeof ms));
        return ms;
    }
    static void GoOn(TCopy& copy) {
        const char byte = 'g';
        EXPECT_EQ(::write(copy.Go, &byte, 1), 1);
    }
    static int WaitEnd(TCopy& copy) {
        int status = 0;
        ::waitpid(copy.Pid, &status, 0);
        ::close(copy.Report);
        ::close(copy.Go);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    // A copy that stops itself inside its save of file (the test hook), while doing what.
    pid_t StartStoppingCopy(const std::string& file, const std::function<void()>& what) {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            try {
                Start();
                ::setenv("TAPEWISE_STOP_IN_SAVE", file.c_str(), 1);
                what();
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
        EXPECT_TRUE(WIFSTOPPED(status)) << "the copy did not stop in its save of " << file;
        return pid;
    }
    static int ResumeAndWait(pid_t pid) {
        ::kill(pid, SIGCONT);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static long Since(TSteady::time_point start) {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(TSteady::now() - start).count());
    }
    // Macro n defined as keys, by importing an exported macro.
    void Import(int n, const std::string& keys) {
        const std::string exchange = (Folder.Path() / ("m" + std::to_string(n) + ".twe")).string();
        ASSERT_TRUE(WriteExportFile(exchange, {keys, std::nullopt, std::nullopt}));
        Platform.FileChooser.Answers.push_back(exchange);
        Win().SendCommand(cmMacroImportFirst + n - 1);
    }
    std::optional<std::string> InFile(int n) {
        const TMacroFileRead read = ParseMacroFile(ReadFileText(MacroPath()));
        EXPECT_TRUE(read.Taken);
        return read.Set[n].Keystrokes;
    }
};

} // namespace

TEST_F(StoppedCopyTest, ACloseDoesNotWaitForAStoppedCopysSettingsSaveAndItsValuesGoInAfter) {
    const pid_t stopped = StartStoppingCopy("TAPEWISE.INI", [&] {
        Win().SendCommand(cmModeFourPlaces);
        Win().RequestClose();
    });
    TCopy other = StartCopy(
        [&] {
            Start();
            Win().SendCommand(cmEntryCount); // off
            const TSteady::time_point start = TSteady::now();
            EXPECT_TRUE(Win().RequestClose());
            return Since(start);
        },
        [&] { Main->FinishPendingSaves(); });
    EXPECT_LT(Longest(other), 2000) << "the window stayed up while the other copy was stopped";
    // The stopped copy goes on and saves; then the other one's change goes into its file.
    GoOn(other);
    EXPECT_EQ(ResumeAndWait(stopped), 0);
    EXPECT_EQ(WaitEnd(other), 0);
    const TProfileFile profile(SettingsFile());
    EXPECT_EQ(profile.ReadInteger("Options", "Mode", -1), dmFourPlaces);
    EXPECT_EQ(profile.ReadInteger("Options", "Count", -1), 0);
}

TEST_F(StoppedCopyTest, AStoppedCopysMacroSaveFreezesNoStartAndNoDefinitionAndLosesNoMacro) {
    const pid_t stopped = StartStoppingCopy("TAPEWISE.TWM", [&] { Import(1, "12+"); });
    TCopy other = StartCopy(
        [&] {
            TSteady::time_point start = TSteady::now();
            Start();
            long longest = Since(start);
            start = TSteady::now();
            Import(2, "30=");
            longest = std::max(longest, Since(start));
            EXPECT_TRUE(Platform.MessageBoxes.empty()) << Platform.MessageBoxes[0].Text;
            return longest;
        },
        [&] {
            // Once the stopped copy has gone on, the next try saves the macro, with the run
            // still under way.
            for (int tries = 0; tries < 500 && Main->Macros().SavePending(); ++tries) {
                Platform.Timers.FireAll();
                ::usleep(10000);
            }
            EXPECT_FALSE(Main->Macros().SavePending());
            EXPECT_EQ(InFile(2), std::optional<std::string>("30="));
            EXPECT_TRUE(Win().RequestClose());
        });
    EXPECT_LT(Longest(other), 2000) << "a start or a definition waited for the stopped copy";
    EXPECT_EQ(ResumeAndWait(stopped), 0);
    GoOn(other);
    EXPECT_EQ(WaitEnd(other), 0);
    EXPECT_EQ(InFile(1), std::optional<std::string>("12+"));
    EXPECT_EQ(InFile(2), std::optional<std::string>("30="));
}
