// Two copies of the program at once on the same folders, each in a process of its own, as
// people run them (two tallies side by side): what each one changed survives the other's
// close, and killing either at any moment of its close leaves a whole settings file.
#include "app/command_ids.h"
#include "app/settings.h"
#include "core/options.h"
#include "platform/profile.h"
#include "tests/support/main_window_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class TwoCopiesTest : public MainWindowTest {
protected:
    // One copy in a child process: starts on the shared folders, makes its changes, says it
    // is ready, closes once told to and ends with 0 when the close went through.
    struct TCopy {
        pid_t Pid = -1;
        int Ready = -1; // read end: a byte once the copy has made its changes
        int Go = -1;    // write end: a byte lets it close
    };

    TCopy StartCopy(const std::function<void()>& changes) {
        int ready[2], go[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(go), 0);
        TCopy copy;
        copy.Pid = ::fork();
        if (copy.Pid == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            int code = 1;
            try {
                Start();
                changes();
                char byte = 'r';
                if (::write(ready[1], &byte, 1) == 1 && ::read(go[0], &byte, 1) == 1)
                    code = Win().RequestClose() ? 0 : 2;
            } catch (...) {
            }
            ::_exit(code); // never back into the test runner
        }
        ::close(ready[1]);
        ::close(go[0]);
        copy.Ready = ready[0];
        copy.Go = go[1];
        return copy;
    }

    static bool WaitReady(TCopy& copy) {
        char byte = 0;
        return ::read(copy.Ready, &byte, 1) == 1;
    }
    static void LetClose(TCopy& copy) {
        char byte = 'g';
        EXPECT_EQ(::write(copy.Go, &byte, 1), 1);
    }
    // The copy's exit code, or -SIGNAL when a signal ended it.
    static int WaitEnd(TCopy& copy) {
        int status = 0;
        ::waitpid(copy.Pid, &status, 0);
        ::close(copy.Ready);
        ::close(copy.Go);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    // Every key of the table, each once, and nothing but sections, keys and blank lines.
    void ExpectWholeFile(const std::string& context) {
        const std::string text = ReadFileText(SettingsFile());
        TSettings settings;
        TPrinterFont font;
        const TProfileTable rows = SettingsTable(settings, font);
        const TProfileFile profile(SettingsFile(), text);
        for (const TProfileRow& row : rows)
            EXPECT_TRUE(profile.HasKey(row.Section, row.Key))
                << context << ": " << row.Section << " " << row.Key << " missing:\n"
                << text;
        std::size_t lines = 0, start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1) {
            const std::string line = text.substr(start, end - start);
            if (!line.empty()) ++lines;
            EXPECT_TRUE(line.empty() || line.front() == '[' || line.find('=') != std::string::npos)
                << context << ": " << line;
        }
        EXPECT_EQ(start, text.size()) << context << ": the last line is cut:\n" << text;
        std::set<std::string> sections;
        for (const TProfileRow& row : rows)
            sections.insert(row.Section);
        EXPECT_EQ(lines, rows.size() + sections.size())
            << context << ": each section and each key once:\n"
            << text;
    }
};

// Whether the process has the file open (its name as the process holds it).
bool HasOpen(pid_t process, const std::string& path) {
    std::error_code error;
    const std::string folder = "/proc/" + std::to_string(process) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target == path) return true;
    }
    return false;
}

struct TTwoCopiesCase {
    const char* Name;
    int FirstCommand;                // what the copy that closes first changed
    std::vector<int> SecondCommands; // what the one that closes later changed, in order
    int EntryCount;                  // the file's [Options] Count and Mode after both closed
    int Mode;
};

class TwoCopiesCloseTest : public TwoCopiesTest,
                           public ::testing::WithParamInterface<TTwoCopiesCase> {};

} // namespace

TEST_P(TwoCopiesCloseTest, EachCopyWritesOnlyWhatItChangedIntoTheFileTheOtherLeft) {
    const TTwoCopiesCase& c = GetParam();
    TCopy first = StartCopy([&] { Win().SendCommand(c.FirstCommand); });
    ASSERT_TRUE(WaitReady(first));
    TCopy second = StartCopy([&] {
        for (const int command : c.SecondCommands)
            Win().SendCommand(command);
    });
    ASSERT_TRUE(WaitReady(second));
    LetClose(first);
    ASSERT_EQ(WaitEnd(first), 0);
    LetClose(second);
    ASSERT_EQ(WaitEnd(second), 0);

    ExpectWholeFile(c.Name);
    const TProfileFile profile(SettingsFile());
    EXPECT_EQ(profile.ReadInteger("Options", "Count", -1), c.EntryCount);
    EXPECT_EQ(profile.ReadInteger("Options", "Mode", -1), c.Mode);

    // The next run starts with both changes.
    ResetWindowGlobals();
    Start();
    EXPECT_EQ(Main->ListBox().Options.DisplayEntryCount, c.EntryCount == 1);
    EXPECT_EQ(Main->Calculator().Options().DisplayMode, c.Mode);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, TwoCopiesCloseTest,
    ::testing::Values(
        // The first turns Display Entry Count off, the second changes only the mode.
        TTwoCopiesCase{"DifferentOptions", cmEntryCount, {cmModeTwoPlaces}, 0, dmTwoPlaces},
        TTwoCopiesCase{
            "DifferentOptionsTheOtherWay", cmModeTwoPlaces, {cmEntryCount}, 0, dmTwoPlaces},
        // Both changed the mode: the later close has the last word.
        TTwoCopiesCase{"TheSameOption", cmModeTwoPlaces, {cmModeSixPlaces}, 1, dmSixPlaces},
        // A value chosen again is chosen, even the one the run started with.
        TTwoCopiesCase{"ChangedAndChangedBack",
                       cmModeFourPlaces,
                       {cmModeTwoPlaces, cmModeFloating},
                       1,
                       dmFloating}),
    [](const auto& info) { return info.param.Name; });

// Rounds of two copies closing at the same moment, one of them now and then killed outright
// somewhere in its close. Each copy owns a colour and a tax rate, new values every round: a
// copy that closed has its values in the file, a killed one all of its new values or all of
// its old ones, and the file is whole every time.
TEST_F(TwoCopiesTest, KillsDuringTheSavesOfTwoCopiesLeaveAWholeFileWithEveryValueSaved) {
    struct TOwned {
        TColor Color;
        long double Rate;
    };
    // What the file holds for each copy's values, once the round is over.
    TOwned inFile[2] = {{TColorSet{}.DisplayColor, DefaultTaxRate[0]},
                        {TColorSet{}.EntriesColor, DefaultTaxRate[1]}};
    auto readOwned = [&](int copy) {
        const TProfileFile profile(SettingsFile());
        TSettings s;
        TPrinterFont font;
        ReadProfileRows(profile, SettingsTable(s, font));
        return copy == 0 ? TOwned{s.Colors.DisplayColor, s.Tally.TaxRate[0]}
                         : TOwned{s.Colors.EntriesColor, s.Tally.TaxRate[1]};
    };

    const std::string temporary = (Folder.Path() / ".TAPEWISE.INI.tmp").string();
    std::mt19937 random(21);
    int killed = 0, killedWriting = 0;
    for (int round = 0; round < 100; ++round) {
        const TOwned fresh[2] = {{TColor(round + 1), round + 0.25L},
                                 {TColor(round + 1001), round + 0.5L}};
        TCopy copies[2];
        for (int i = 0; i < 2; ++i) {
            copies[i] = StartCopy([&, i] {
                Platform.ColorAnswers = {fresh[i].Color};
                Win().SendCommand(i == 0 ? cmColorDisplay : cmColorEntries);
                Main->Calculator().SetTaxRate(i, fresh[i].Rate);
            });
        }
        for (TCopy& copy : copies)
            ASSERT_TRUE(WaitReady(copy));
        int victim = static_cast<int>(random() % 3); // 2: nobody is killed
        for (TCopy& copy : copies)
            LetClose(copy);
        if (victim < 2 && round % 2 == 0) {
            // Every other time the copy that is writing the file is killed in mid-write, which
            // a delay alone would seldom meet.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            victim = -1;
            while (victim < 0 && std::chrono::steady_clock::now() < deadline)
                for (int i = 0; i < 2; ++i)
                    if (HasOpen(copies[i].Pid, temporary)) victim = i;
            killedWriting += victim >= 0;
        } else if (victim < 2) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 1000));
        }
        if (victim >= 0 && victim < 2) ::kill(copies[victim].Pid, SIGKILL);
        int ends[2];
        for (int i = 0; i < 2; ++i)
            ends[i] = WaitEnd(copies[i]);

        const std::string context = "round " + std::to_string(round);
        ExpectWholeFile(context);
        for (int i = 0; i < 2; ++i) {
            const TOwned now = readOwned(i);
            const bool isNew = now.Color == fresh[i].Color && now.Rate == fresh[i].Rate;
            const bool isOld = now.Color == inFile[i].Color && now.Rate == inFile[i].Rate;
            if (ends[i] == -SIGKILL) {
                ++killed;
                EXPECT_TRUE(isNew || isOld) << context << " copy " << i << " (killed)";
            } else {
                EXPECT_EQ(ends[i], 0) << context << " copy " << i;
                EXPECT_TRUE(isNew) << context << " copy " << i << ": " << now.Color << " "
                                   << static_cast<double>(now.Rate);
            }
            inFile[i] = now;
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(killed, 0);
    EXPECT_GT(killedWriting, 0);
}
