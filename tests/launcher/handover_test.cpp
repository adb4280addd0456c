// The launcher: where it looks for its settings and the program, and what it reports.
#include "launcher/handover.h"
#include "platform/translation.h"
#include "tests/support/fake_process_starter.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>

namespace {

// Runs RunHandover against a fake host and checks what it starts or reports. The host's OwnPath
// leads to the Handover.ini beside the launcher; the Directory found there, or else this default
// folder, is put directly before the name tapewise, and the process starter gets the result.
// Settings files are real ones in a temporary folder, while the program exists only as an entry in
// the fake starter.
constexpr const char* DefaultFolder = "/opt/tw/lib/tapewise/";
const std::string Refer = " - refer to Tapewise help file for more information";

class TTestHost final : public THandoverHost {
public:
    std::vector<std::string> Trace;
    // Members are initialised in the order declared, so Trace exists before Starter takes hold of
    // it. Starts and failures both land in it, in the order they happen.
    TFakeProcessStarter Starter{Trace};
    std::string Own;
    std::vector<std::string> Failures;

    std::string OwnPath() override { return Own; }
    TProcessStarter& Processes() override { return Starter; }
    void ReportFailure(const std::string& program) override {
        Trace.push_back("failure");
        Failures.push_back(HandoverFailureMessage(program));
    }
};

struct THandoverCase {
    const char* Name;
    std::optional<std::string> Settings; // Handover.ini beside the launcher; none: no file
    std::string Program;                 // the path it must try
    bool Executable = true;              // whether that path is a regular executable
    bool StartFails = false;
    bool InOwnFolder = false; // Program is relative to the launcher's folder
};

// A launcher's settings with a folder that is not absolute; the program of that name in the
// current folder is one the launcher must not find.
THandoverCase OwnFolderCase(const char* name, const char* directory, const char* program) {
    THandoverCase c{name, "[Tapewise]\nDirectory=" + std::string(directory) + "\n", program};
    c.InOwnFolder = true;
    return c;
}

class HandoverTest : public ::testing::TestWithParam<THandoverCase> {};

} // namespace

TEST_P(HandoverTest, StartsTheProgramOrReportsItsPath) {
    THandoverCase c = GetParam();
    TTempFolder folder;
    TTestHost host;
    host.Own = folder / "handover";
    if (c.InOwnFolder) {
        host.Starter.Executables.insert(c.Program);
        c.Program = folder.Path().string() + "/" + c.Program;
    }
    if (c.Settings) WriteFileText(folder / "Handover.ini", *c.Settings);
    if (c.Executable) host.Starter.Executables.insert(c.Program);
    if (c.StartFails) host.Starter.Failing.insert(c.Program);

    const bool starts = c.Executable && !c.StartFails;
    // A launcher that started nothing says so in its status too.
    EXPECT_EQ(RunHandover(host, DefaultFolder), starts ? 0 : 1);
    if (starts) {
        EXPECT_EQ(host.Trace, std::vector<std::string>{"start " + c.Program});
        EXPECT_TRUE(host.Failures.empty());
    } else {
        // Nothing else is started, and the box names exactly the path that was tried.
        EXPECT_TRUE(host.Starter.Started.empty());
        EXPECT_EQ(host.Failures, std::vector<std::string>{"Couldn't start " + c.Program + Refer});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Launcher, HandoverTest,
    ::testing::Values(
        THandoverCase{"NoSettingsFile", std::nullopt, "/opt/tw/lib/tapewise/tapewise"},
        THandoverCase{"NoSection", "[Other]\nDirectory=/srv/\n", "/opt/tw/lib/tapewise/tapewise"},
        THandoverCase{"NoKey", "[Tapewise]\nFolder=/srv/\n", "/opt/tw/lib/tapewise/tapewise"},
        THandoverCase{"Directory", "[tapewise]\r\ndirectory = /home/u/tw/ \r\n",
                      "/home/u/tw/tapewise"},
        THandoverCase{"NoTrailingSlash", "[Tapewise]\nDirectory=/opt/tools\n", "/opt/toolstapewise",
                      false},
        THandoverCase{"NotExecutable", "[Tapewise]\nDirectory=/srv/\n", "/srv/tapewise", false},
        THandoverCase{"StartFails", "[Tapewise]\nDirectory=/srv/\n", "/srv/tapewise", true, true},
        OwnFolderCase("EmptyDirectory", "", "tapewise"),
        OwnFolderCase("RelativeDirectory", "bin/", "bin/tapewise"),
        OwnFolderCase("DotDirectory", "./", "./tapewise")),
    [](const auto& info) { return info.param.Name; });

TEST(Handover, SettingsBesideALauncherInALongFolderAreFound) {
    TTempFolder base;
    std::filesystem::path folder = base.Path() / std::string(70, 'd') / std::string(70, 'e');
    std::filesystem::create_directories(folder);
    // The two folder names and their slashes add 142 characters to the base; the check stops the
    // test if a short base would leave the path too short to prove anything.
    ASSERT_GT(folder.string().size(), 160u);
    WriteFileText((folder / "Handover.ini").string(), "[Tapewise]\nDirectory=/srv/tw/\n");
    TTestHost host;
    host.Own = (folder / "handover").string();
    host.Starter.Executables.insert("/srv/tw/tapewise");
    RunHandover(host, DefaultFolder);
    EXPECT_EQ(host.Trace, std::vector<std::string>{"start /srv/tw/tapewise"});
}

TEST(Handover, ADirectoryTooLongForAPathIsRefusedWhole) {
    TTempFolder folder;
    const std::string tooLong = "/" + std::string(PATH_MAX, 'x') + "/";
    WriteFileText(folder / "Handover.ini", "[Tapewise]\nDirectory=" + tooLong + "\n");
    TTestHost host;
    host.Own = folder / "handover";
    // Even a path the system would call executable is not tried, nor cut to one that fits.
    host.Starter.Executables.insert(tooLong + "tapewise");
    EXPECT_EQ(RunHandover(host, DefaultFolder), 1);
    EXPECT_TRUE(host.Starter.Started.empty());
    EXPECT_EQ(host.Failures,
              std::vector<std::string>{"Couldn't start " + tooLong + "tapewise" + Refer});
}

TEST(Handover, WithoutItsOwnPathTheDefaultFolderIsUsed) {
    TTestHost host;
    host.Starter.Executables.insert("/opt/tw/lib/tapewise/tapewise");
    RunHandover(host, DefaultFolder);
    EXPECT_EQ(host.Trace, std::vector<std::string>{"start /opt/tw/lib/tapewise/tapewise"});
    EXPECT_EQ(HandoverSettingsPath("/a/b/handover"), "/a/b/Handover.ini");

    // With no folder of its own a relative folder has nothing to be taken from: it is not
    // looked for in the current folder.
    TTestHost lost;
    lost.Starter.Executables.insert("lib/tapewise");
    RunHandover(lost, "lib/");
    EXPECT_TRUE(lost.Starter.Started.empty());
    EXPECT_EQ(lost.Failures, std::vector<std::string>{"Couldn't start lib/tapewise" + Refer});
    EXPECT_EQ(HandoverSettingsPath(""), "");
}

TEST(Handover, TheFailureIsToldInTheUsersLanguage) {
    // The build's own catalogues, as the launcher beside them reads them.
    const std::pair<const char*, const char*> titles[] = {{"de", "Fehler"}, {"fr", "Erreur"}};
    for (const auto& [language, title] : titles) {
        ASSERT_EQ(UseTranslation(TAPEWISE_LOCALE_DIR, {language}), language);
        TTestHost host;
        RunHandover(host, "/nonexistent/");
        ASSERT_EQ(host.Failures.size(), 1u);
        const std::string& message = host.Failures[0];
        EXPECT_NE(message.find("/nonexistent/tapewise"), std::string::npos) << message;
        EXPECT_EQ(message.find("Couldn't"), std::string::npos) << message;
        EXPECT_EQ(HandoverFailureTitle(), title);
    }
    UseCatalogue(std::nullopt);
    EXPECT_EQ(HandoverFailureTitle(), "Error");
}
