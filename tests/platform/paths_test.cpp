#include "platform/paths.h"

#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include <locale.h>

namespace {

using TEnvValue = std::optional<std::string>;
const TEnvValue unset = std::nullopt;

class PathsTest : public ::testing::Test {
protected:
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
        if (base != std::string::npos) {
            config.replace(base, 6, ".config");
            data.replace(base, 6, ".local/share");
        }
        EXPECT_EQ(WindowsDir(), config) << c.Expected;
        EXPECT_EQ(DataDir(), data) << c.Expected;
    }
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
    std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    EXPECT_TRUE(std::filesystem::equivalent(dir + self, "/proc/self/exe"));
}

// A locale with a decimal comma, if this machine has one.
std::optional<std::string> CommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
        if (locale_t loc = ::newlocale(LC_NUMERIC_MASK, name, locale_t(0))) {
            ::freelocale(loc);
            return name;
        }
    }
    return std::nullopt;
}

TEST_F(PathsTest, DecimalSeparatorComesFromTheSystemProfileElseDot) {
    Env.Set("TAPEWISE_WINDIR", Temp.Path().string());
    Env.Set("LC_ALL", "C");
    EXPECT_EQ(SystemDecimalSeparator(), '.'); // no WIN.INI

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
    Env.Set("LC_ALL", *comma);
    EXPECT_EQ(SystemDecimalSeparator(), ',');
    WriteFileText(Temp / "WIN.INI", "[intl]\nsDecimal=.\n");
    EXPECT_EQ(SystemDecimalSeparator(), '.');
    WriteFileText(Temp / "WIN.INI", "[intl]\nsDecimal=5\n");
    EXPECT_EQ(SystemDecimalSeparator(), ',');
}

TEST_F(PathsTest, ProgramDirectoryGoesIntoTheSystemProfile) {
    std::string windowsDir = Temp / "not/yet";
    Env.Set("TAPEWISE_WINDIR", windowsDir);
    const std::string longDir = "/opt/" + std::string(300, 'd') + "/";
    ASSERT_TRUE(WriteProgramDirectory(longDir));
    EXPECT_EQ(ReadFileText(windowsDir + "/WIN.INI"), "[Tapewise]\nDirectory=" + longDir + "\n");

    WriteFileText(windowsDir + "/WIN.INI",
                  "[intl]\nsDecimal=,\n[tapewise]\ndirectory=/old/\nOther=1\n");
    ASSERT_TRUE(WriteProgramDirectory("/usr/lib/tapewise/"));
    EXPECT_EQ(ReadFileText(windowsDir + "/WIN.INI"),
              "[intl]\nsDecimal=,\n[tapewise]\ndirectory=/usr/lib/tapewise/\nOther=1\n");

    WriteFileText(Temp / "plain", "");
    Env.Set("TAPEWISE_WINDIR", Temp / "plain");
    EXPECT_FALSE(WriteProgramDirectory("/usr/lib/tapewise/"));
}

} // namespace
