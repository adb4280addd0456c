/*
 * Pins down how arguments and display settings turn into a start: which file to open, which
 * options go on to Qt, which platform to use and when to stop with a message. The first two tests
 * feed tables to ParseCommandLine and ChoosePlatform separately; the last runs PrepareStart, where
 * arguments, environment and a display probe come together. The probe is passed in as a function,
 * so the outcome does not depend on a real display.
 */
#include "app/command_line.h"

#include "tests/support/scoped_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

using TArgs = std::vector<std::string>;

TEST(CommandLineTest, FilesOptionsAndTheToolkitsOwn) {
    struct TCase {
        TArgs Args;
        TCommandAction Action;
        std::string File;
        TArgs QtOptions;
    };
    const TCase cases[] = {
        {{}, caRun, "", {}},
        {{"march.twc"}, caRun, "march.twc", {}},
        {{"--help"}, caHelp, "", {}},
        {{"-h", "x.twc"}, caHelp, "x.twc", {}},
        {{"--version"}, caVersion, "", {}},
        {{"--version", "--help"}, caHelp, "", {}},
        // The toolkit's options keep their values, whichever way they are written; the file
        // may stand between them.
        {{"-style", "fusion", "x.twc", "--platform=offscreen", "-reverse"},
         caRun,
         "x.twc",
         {"-style", "fusion", "--platform=offscreen", "-reverse"}},
        // After "--" a name that looks like an option is the file, and a name that looks
        // like a toolkit option is never handed to it.
        {{"--", "-style"}, caRun, "-style", {}},
        {{"-"}, caRun, "-", {}},
        {{"--bogus"}, caError, "", {}},
        {{"-x", "a.twc"}, caError, "", {}},
        {{"--help=1"}, caError, "", {}},
        {{"-display"}, caError, "", {}},
        {{"a.twc", "b.twc"}, caError, "a.twc", {}},
    };
    for (const TCase& c : cases) {
        const TCommandLine line = ParseCommandLine(c.Args);
        const std::string shown = ::testing::PrintToString(c.Args);
        EXPECT_EQ(line.Action, c.Action) << shown;
        // For errors the message is what counts: one line, beginning with the program's name. File
        // and QtOptions of such rows are not compared.
        if (line.Action == caError) {
            EXPECT_THAT(line.Message, StartsWith("tapewise: ")) << shown;
            EXPECT_EQ(line.Message.find('\n'), std::string::npos) << shown;
            continue;
        }
        EXPECT_EQ(line.File, c.File) << shown;
        EXPECT_EQ(line.QtOptions, c.QtOptions) << shown;
    }
    // Platform and display values are also picked out for the program's own use, from the separate
    // form and the = form, with one dash or two.
    const TCommandLine line = ParseCommandLine({"-platform", "xcb:x", "--display=:3"});
    EXPECT_EQ(line.Platform, "xcb:x");
    EXPECT_EQ(line.Display, ":3");
}

TEST(CommandLineTest, X11AlsoUnderWaylandAndOneLineWithoutADisplay) {
    // An empty Platform means there is none to add: either the user already named one or the start
    // fails.
    struct TCase {
        std::string Asked, Display, Wayland;
        std::string Platform;
        bool Fails;
    };
    const TCase cases[] = {
        {"", ":0", "", "xcb", false},
        {"", ":0", "wayland-0", "xcb", false}, // XWayland
        {"xcb", ":0", "wayland-0", "", false},
        {"wayland", "", "wayland-0", "", false}, // asked for: Qt decides
        {"offscreen", "", "", "", false},
        {"", "", "", "", true},
        {"", "", "wayland-0", "", true},
        {"xcb", "", "", "", true},
    };
    for (const TCase& c : cases) {
        const TPlatformChoice choice = ChoosePlatform(c.Asked, c.Display, c.Wayland);
        const std::string shown = c.Asked + "|" + c.Display + "|" + c.Wayland;
        EXPECT_EQ(choice.Platform, c.Platform) << shown;
        // A message that is not empty is the sign of failure; its wording is not compared here.
        EXPECT_EQ(!choice.Message.empty(), c.Fails) << shown;
    }
}

// Fixed answers for the display probe that PrepareStart takes.
bool Reachable(const std::string&) {
    return true;
}
bool Unreachable(const std::string&) {
    return false;
}

TEST(CommandLineTest, StartGivesTheToolkitOnlyItsOptions) {
    TScopedEnv env;
    env.Set("QT_QPA_PLATFORM", std::nullopt);
    env.Set("DISPLAY", ":5");
    env.Set("WAYLAND_DISPLAY", "wayland-0");
    TStart start;
    std::string out, err;
    // The chosen platform is appended after the user's own options, which gives five arguments
    // with the program name. The name after "--" becomes the file and stays out of them.
    PrepareStart(start, {"/usr/bin/tapewise", "-style", "fusion", "--", "-x.twc"}, Reachable, out,
                 err);
    EXPECT_FALSE(start.Ended);
    EXPECT_EQ(start.File, "-x.twc");
    EXPECT_EQ(start.QtArgs, (TArgs{"/usr/bin/tapewise", "-style", "fusion", "-platform", "xcb"}));
    // A C argument vector ends with a null pointer beyond its count, hence six entries for five
    // arguments. ASSERT stops the test before the indexing below could run past a shorter vector.
    ASSERT_EQ(start.QtArgc, 5);
    ASSERT_EQ(start.QtArgv.size(), 6u);
    EXPECT_EQ(std::string(start.QtArgv[4]), "xcb");
    EXPECT_EQ(start.QtArgv[5], nullptr);
    EXPECT_EQ(out + err, "");

    TStart gone;
    PrepareStart(gone, {"tapewise"}, Unreachable, out, err);
    EXPECT_TRUE(gone.Ended);
    EXPECT_EQ(gone.Status, 1);
    EXPECT_EQ(err, "tapewise: cannot open the display :5\n");

    TStart help;
    // The strings are shared by the three starts, and err still holds the message of the one
    // before.
    out.clear();
    err.clear();
    // Asking for help must succeed with status 0 even where the display cannot be reached.
    PrepareStart(help, {"tapewise", "--help"}, Unreachable, out, err);
    EXPECT_TRUE(help.Ended);
    EXPECT_EQ(help.Status, 0);
    EXPECT_THAT(out, StartsWith("usage: tapewise"));
    EXPECT_THAT(out, HasSubstr("XWayland"));
    EXPECT_EQ(err, "");
}

} // namespace
