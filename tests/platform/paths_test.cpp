/*
 * Checks which folders and profile files the path functions choose from the environment, and what
 * they read from and write to WIN.INI. The fixture first clears the variables that could decide a
 * folder; each test then sets what it needs before it calls a path function. The case without a
 * home folder runs in a forked child under another user id, so the test process keeps its own
 * identity. That child sends its folders through one pipe and its messages through another, and
 * the parent checks both along with the folder left on disk.
 */
#include "platform/paths.h"

#include "tests/support/comma_locale.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include <grp.h>
#include <locale.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using TEnvValue = std::optional<std::string>;
// A variable that is absent, as distinct from "", which is a variable set to nothing; the cases
// need both.
const TEnvValue unset = std::nullopt;

class PathsTest : public ::testing::Test {
protected:
    // Values from the shell that runs the tests would otherwise take precedence over HOME and
    // change the expected folders.
    PathsTest() {
        for (const char* name :
             {"TAPEWISE_WINDIR", "TAPEWISE_DATADIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            Env.Set(name, unset);
        Env.Set("HOME", "/home/tester");
    }

    TScopedEnv Env;
    TTempFolder Temp;
};

struct TDirCase {
    TEnvValue Override, Xdg, Home;
    // One text serves both functions, whose rules differ only in that base part.
    const char* Expected; // with "<base>" for .config or .local/share
};

TEST_F(PathsTest, FolderComesFromOverrideElseXdgElseHome) {
    const TDirCase cases[] = {
        {"/w", "/x", "/h", "/w"},
        {"/w//", unset, "/h", "/w"},
        {"", "/x", "/h", "/x/tapewise"}, // an empty variable counts as unset
        {unset, "/x/", "/h", "/x/tapewise"},
        {unset, "relative", "/h", "/h/<base>/tapewise"}, // XDG folders must be absolute
        {unset, "", "/h/", "/h/<base>/tapewise"},
        {unset, unset, "/h", "/h/<base>/tapewise"},
    };
    for (const TDirCase& c : cases) {
        Env.Set("TAPEWISE_WINDIR", c.Override);
        Env.Set("TAPEWISE_DATADIR", c.Override);
        Env.Set("XDG_CONFIG_HOME", c.Xdg);
        Env.Set("XDG_DATA_HOME", c.Xdg);
        Env.Set("HOME", c.Home);
        std::string expected = c.Expected;
        std::size_t base = expected.find("<base>");
        std::string config = expected, data = expected;
        // "/h/<base>/tapewise" turns into "/h/.config/tapewise" and "/h/.local/share/tapewise".
        // Without the mark both functions must give the same folder.
        if (base != std::string::npos) {
            config.replace(base, 6, ".config");
            data.replace(base, 6, ".local/share");
        }
        EXPECT_EQ(WindowsDir(), config) << c.Expected;
        EXPECT_EQ(DataDir(), data) << c.Expected;
    }
}

// The folders as a user without a home folder sees them: a child process takes on a user id
// that has no password entry, and has HOME as given.
struct TNoHomeRun {
    std::string WindowsDir, DataDir, Errors;
};

// Reads until end of file, which a pipe reports only once every copy of its write end is closed,
// so the caller closes its own copies first. Takes over fd and closes it.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return text;
}

// Must be called as root, since the child changes its user id. The change happens after the fork
// because a process that has given up root this way cannot take it back. If a pipe cannot be made,
// all three texts are empty.
TNoHomeRun RunWithoutHome(uid_t user, const TEnvValue& home, const TEnvValue& tmpDir) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(err[1], 2);
        // The user id goes last: once it is changed, the process may no longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) _exit(1);
        if (home)
            ::setenv("HOME", home->c_str(), 1);
        else
            ::unsetenv("HOME");
        if (tmpDir)
            ::setenv("TMPDIR", tmpDir->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        // Asked more than once, as the program does.
        std::string text = WindowsDir() + "\n" + DataDir() + "\n" + SettingsPath() + "\n";
        // Leaving through _exit keeps the child from running the exit handlers and flushing the
        // buffered output it inherited from the test program.
        ssize_t written = ::write(out[1], text.data(), text.size());
        ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(out[1]);
    ::close(err[1]);
    TNoHomeRun run;
    std::istringstream lines(ReadAll(out[0]));
    // The third line, from SettingsPath, is not kept; that call is there to show that a further
    // question brings no further message.
    std::getline(lines, run.WindowsDir);
    std::getline(lines, run.DataDir);
    run.Errors = ReadAll(err[0]);
    ::waitpid(child, nullptr, 0);
    return run;
}

TEST_F(PathsTest, WithoutAHomeFolderAPrivateFolderInTheTemporaryFolderStandsIn) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a user without a password entry";
    uid_t user = 4243;
    // Stops at the first id from 4243 up without a password entry, so no home folder can be found
    // there either.
    while (::getpwuid(user))
        ++user;
    // The unprivileged child must be able to create its folder here, as in /tmp.
    ASSERT_EQ(::chmod(Temp.Path().c_str(), 01777), 0);
    const std::string name = "tapewise-" + std::to_string(user);
    const std::string inTemp = Temp / name;
    const std::string inSystemTemp = "/tmp/" + name;

    struct TCase {
        const char* Name;
        TEnvValue Home, TmpDir;
        // Only the start of the folder's path, because a fresh folder's name goes on after the
        // hyphen.
        std::string Expected;
        mode_t MadeBefore; // 0: not there before
        // Used only when MadeBefore is not 0.
        uid_t Owner;
    };
    const TCase cases[] = {
        {"TMPDIR", unset, Temp.Path().string(), inTemp, 0, user},
        {"TMPDIR with slashes", unset, Temp.Path().string() + "//", inTemp, 0, user},
        {"no TMPDIR", unset, unset, inSystemTemp, 0, user},
        {"relative TMPDIR", unset, "tmp", inSystemTemp, 0, user},
        {"empty HOME", "", Temp.Path().string(), inTemp, 0, user},
        {"relative HOME", "home", Temp.Path().string(), inTemp, 0, user},
        {"open to others", unset, Temp.Path().string(), inTemp, 0755, user}, // closed again
        // Someone else's folder of that name is not used: a fresh private one is.
        {"someone else's", unset, Temp.Path().string(), inTemp + "-", 0777, 0},
    };
    for (const TCase& c : cases) {
        std::error_code error;
        std::filesystem::remove_all(inTemp, error);
        std::filesystem::remove(inSystemTemp, error);
        if (c.MadeBefore) {
            ASSERT_EQ(::mkdir(inTemp.c_str(), c.MadeBefore), 0);
            // mkdir's mode is cut by the umask, 0777 to 0755 under 022 for example; chmod sets it
            // exactly.
            ASSERT_EQ(::chmod(inTemp.c_str(), c.MadeBefore), 0);
            ASSERT_EQ(::chown(inTemp.c_str(), c.Owner, c.Owner), 0);
        }
        TNoHomeRun run = RunWithoutHome(user, c.Home, c.TmpDir);
        // "/tmp/tapewise-4243/.config/tapewise" leaves "/tmp/tapewise-4243".
        std::string base = run.WindowsDir.substr(0, run.WindowsDir.find("/.config/"));
        EXPECT_EQ(base.substr(0, c.Expected.size()), c.Expected) << c.Name;
        EXPECT_EQ(run.WindowsDir, base + "/.config/tapewise") << c.Name;
        EXPECT_EQ(run.DataDir, base + "/.local/share/tapewise") << c.Name;
        struct stat info {};
        // lstat does not follow a symbolic link, so a link to a folder would fail the check below.
        ASSERT_EQ(::lstat(base.c_str(), &info), 0) << c.Name << ": " << base;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << c.Name;
        EXPECT_EQ(info.st_uid, user) << c.Name;
        EXPECT_EQ(info.st_mode & 07777, 0700u) << c.Name;
        // Said once, naming the folder.
        EXPECT_EQ(std::count(run.Errors.begin(), run.Errors.end(), '\n'), 1) << run.Errors;
        EXPECT_NE(run.Errors.find(base), std::string::npos) << run.Errors;
        // inTemp is cleared at the start of each round, but a fresh folder's name is known only
        // here.
        if (base != inTemp) std::filesystem::remove(base, error);
    }
    std::error_code error;
    std::filesystem::remove(inSystemTemp, error);
}

TEST_F(PathsTest, ProfilesLiveInTheWindowsDir) {
    Env.Set("TAPEWISE_WINDIR", "/w");
    EXPECT_EQ(SettingsPath(), "/w/TAPEWISE.INI");
    EXPECT_EQ(SystemProfilePath(), "/w/WIN.INI");
}

TEST_F(PathsTest, RunningProgramDirHoldsTheRunningProgram) {
    std::string dir = RunningProgramDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.front(), '/');
    EXPECT_EQ(dir.back(), '/');
    // The link gives the program's name, and equivalent compares the files themselves, not the
    // spelling of their paths.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    EXPECT_TRUE(std::filesystem::equivalent(dir + self, "/proc/self/exe"));
}

TEST_F(PathsTest, DecimalSeparatorComesFromTheSystemProfileElseDot) {
    Env.Set("TAPEWISE_WINDIR", Temp.Path().string());
    // Fixes the fallback at a dot, so a refused value shows as '.'.
    Env.Set("LC_ALL", "C");
    EXPECT_EQ(SystemDecimalSeparator(), '.'); // no WIN.INI

    // The first character decides: ";x" gives ';', while "9," is refused for its 9 and the comma
    // is not considered. Section and key match in either case.
    const std::pair<const char*, char> cases[] = {
        {"[intl]\nsDecimal=,\n", ','},
        {"[INTL]\nsdecimal = ;x\n", ';'},
        {"[intl]\nsDecimal='\n", '\''},
        {"[intl]\nsDecimal=.\n", '.'},
        {"[intl]\nsDecimal=\n", '.'},         // empty: as if absent
        {"[intl]\nsDecimal=\xC2\xB7\n", '.'}, // not one plain character
        {"[other]\nsDecimal=,\n", '.'},
        // Characters that would read as part of the number itself.
        {"[intl]\nsDecimal=5\n", '.'},
        {"[intl]\nsDecimal=0\n", '.'},
        {"[intl]\nsDecimal=9,\n", '.'},
        {"[intl]\nsDecimal=-\n", '.'},
        {"[intl]\nsDecimal=+\n", '.'},
        {"[intl]\nsDecimal=E\n", '.'},
        {"[intl]\nsDecimal=e\n", '.'},
        {"[intl]\nsDecimal=\t\n", '.'},
    };
    for (const auto& [text, expected] : cases) {
        WriteFileText(Temp / "WIN.INI", text);
        EXPECT_EQ(SystemDecimalSeparator(), expected) << text;
    }
}

TEST_F(PathsTest, DecimalSeparatorFallsBackToTheEnvironmentsLocale) {
    std::optional<std::string> comma = CommaLocale();
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma installed";
    Env.Set("TAPEWISE_WINDIR", Temp.Path().string());
    // With a comma as the fallback, a dot taken from the profile can be told from a refused value:
    // "." gives '.', "5" gives ','.
    Env.Set("LC_ALL", *comma);
    EXPECT_EQ(SystemDecimalSeparator(), ',');
    WriteFileText(Temp / "WIN.INI", "[intl]\nsDecimal=.\n");
    EXPECT_EQ(SystemDecimalSeparator(), '.');
    WriteFileText(Temp / "WIN.INI", "[intl]\nsDecimal=5\n");
    EXPECT_EQ(SystemDecimalSeparator(), ',');
}

TEST_F(PathsTest, ProgramDirectoryGoesIntoTheSystemProfile) {
    // Two folder levels are missing, and the write has to create them.
    std::string windowsDir = Temp / "not/yet";
    Env.Set("TAPEWISE_WINDIR", windowsDir);
    const std::string longDir = "/opt/" + std::string(300, 'd') + "/";
    ASSERT_TRUE(WriteProgramDirectory(longDir));
    EXPECT_EQ(ReadFileText(windowsDir + "/WIN.INI"), "[Tapewise]\nDirectory=" + longDir + "\n");

    // Only the value may change: the existing section and key keep their lower case, and the other
    // lines stay in place.
    WriteFileText(windowsDir + "/WIN.INI",
                  "[intl]\nsDecimal=,\n[tapewise]\ndirectory=/old/\nOther=1\n");
    ASSERT_TRUE(WriteProgramDirectory("/usr/lib/tapewise/"));
    EXPECT_EQ(ReadFileText(windowsDir + "/WIN.INI"),
              "[intl]\nsDecimal=,\n[tapewise]\ndirectory=/usr/lib/tapewise/\nOther=1\n");

    // A plain file stands where the folder should be, so WIN.INI cannot be created, even by root.
    WriteFileText(Temp / "plain", "");
    Env.Set("TAPEWISE_WINDIR", Temp / "plain");
    EXPECT_FALSE(WriteProgramDirectory("/usr/lib/tapewise/"));
}

} // namespace
