// Saving onto a full disk: every file the program saves over gives its message when the disk
// is full, and the file it was to replace stays whole, with nothing left beside it. Each case
// writes its file once while there is room, the disk is filled, and it saves again.
#include "app/command_ids.h"
#include "macros/macro_file.h"
#include "macros/macro_ids.h"
#include "platform/strings.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/small_file_system.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What goes to standard error while it lives: through a pipe, which no file size limit holds.
class TCapturedStderr {
public:
    TCapturedStderr() {
        std::fflush(stderr);
        if (::pipe2(Pipe, O_NONBLOCK) != 0) throw std::runtime_error("pipe");
        Saved = ::dup(2);
        ::dup2(Pipe[1], 2);
    }
    ~TCapturedStderr() { Restore(); }
    std::string Text() {
        Restore();
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = ::read(Pipe[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

private:
    void Restore() {
        if (Saved < 0) return;
        std::fflush(stderr);
        ::dup2(Saved, 2);
        ::close(Saved);
        ::close(Pipe[1]);
        Saved = -1;
    }
    int Pipe[2] = {-1, -1};
    int Saved = -1;
};

class FullDiskTest;

struct TFullDiskCase {
    const char* Name;
    const char* FileName; // in the small file system
    // Writes the file the first time, as the user would.
    void (*WriteOld)(FullDiskTest&, const std::string& path);
    // Saves over it again with something new in it, once the disk is full.
    void (*SaveAgain)(FullDiskTest&, const std::string& path);
    // What the user is told: a message box or a line on standard error holds it.
    std::string Message;
};

class FullDiskTest : public MainWindowTest, public ::testing::WithParamInterface<TFullDiskCase> {
public:
    void Restart() {
        Main.reset();
        ResetWindowGlobals();
        Start();
    }
    void SetSettingsFolder(const fs::path& folder) { Env.Set("TAPEWISE_WINDIR", folder.string()); }
    void SetDataFolder(const fs::path& folder) { Env.Set("TAPEWISE_DATADIR", folder.string()); }
    // Imports keystrokes into macro 1 from an exported macro outside the small file system.
    void ImportMacro(const std::string& keystrokes) {
        const std::string exchange = (Folder.Path() / "import.twe").string();
        ASSERT_TRUE(WriteExportFile(exchange, {keystrokes, std::nullopt, std::nullopt}));
        Platform.FileChooser.Answers.push_back(exchange);
        Win().SendCommand(cmMacroImportFirst);
    }
    void SaveAs(const std::string& path) {
        Platform.FileChooser.Answers.push_back(path);
        Win().SendCommand(cmSaveAs);
    }
    using MainWindowTest::Keys;
    using MainWindowTest::Start;
    using MainWindowTest::Win;
};

std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

const TFullDiskCase Cases[] = {
    {"Tally", "march.twc",
     [](FullDiskTest& t, const std::string& path) {
         t.Start();
         t.Keys("12+30=");
         t.SaveAs(path);
     },
     [](FullDiskTest& t, const std::string&) {
         t.Keys("7+8=");
         t.Win().SendCommand(cmSave);
     },
     LoadString(strCouldNotSaveFile)},
    {"Settings", "TAPEWISE.INI",
     [](FullDiskTest& t, const std::string& path) {
         t.SetSettingsFolder(fs::path(path).parent_path());
         t.Start();
         t.Win().SendCommand(cmModeFourPlaces);
         t.Win().RequestClose();
     },
     [](FullDiskTest& t, const std::string&) {
         t.Restart();
         t.Win().SendCommand(cmAlwaysOnTop);
         t.Win().SendCommand(cmModeSixPlaces);
         t.Win().RequestClose();
     },
     LoadString(strCouldNotSaveFile)},
    {"Macros", "TAPEWISE.TWM",
     [](FullDiskTest& t, const std::string& path) {
         t.SetDataFolder(fs::path(path).parent_path());
         t.Start(); // the first start writes the file
         t.ImportMacro("12+30=");
     },
     [](FullDiskTest& t, const std::string&) { t.ImportMacro(std::string(2000, '7') + "="); },
     LoadString(strCouldNotSaveMacros)},
};

} // namespace

TEST_P(FullDiskTest, TheSaveSaysSoAndTheOldFileStaysWhole) {
    const TFullDiskCase& c = GetParam();
    TSmallFileSystem disk(Folder.Path(), 64 * 1024);
    const std::string path = disk / c.FileName;
    c.WriteOld(*this, path);
    const std::string old = ReadFileText(path);
    ASSERT_FALSE(old.empty()) << "no file was written while there was room";
    disk.Fill();

    const std::size_t boxesBefore = Platform.MessageBoxes.size();
    TCapturedStderr errors;
    c.SaveAgain(*this, path);
    std::string told = errors.Text();
    for (std::size_t i = boxesBefore; i < Platform.MessageBoxes.size(); ++i) {
        told += Platform.MessageBoxes[i].Text + "\n";
        // The box keeps its text and says why below it.
        EXPECT_EQ(Platform.MessageBoxes[i].Detail, LoadString(strDiskFull)) << "on " << disk.Kind();
    }

    EXPECT_THAT(told, ::testing::HasSubstr(c.Message)) << "on " << disk.Kind();
    EXPECT_EQ(ReadFileText(path), old) << "on " << disk.Kind();
    std::set<std::string> expected = {c.FileName};
    if (std::string(disk.Kind()) == "tmpfs") expected.insert(TSmallFileSystem::FillerName);
    // The copies' lock around the macro file's saves, empty and made while there was room.
    if (c.FileName == std::string("TAPEWISE.TWM")) expected.insert(".TAPEWISE.TWM.lock");
    EXPECT_EQ(FilesIn(disk.Path()), expected) << "on " << disk.Kind();
}

INSTANTIATE_TEST_SUITE_P(EveryFileSaved, FullDiskTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });
