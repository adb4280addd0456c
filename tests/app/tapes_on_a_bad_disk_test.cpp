// A tape is never thrown away without a word when its folder cannot be written: on a full disk
// or a read-only one, New, Open and Exit ask before the tape goes (save it elsewhere, throw it
// away, or stay), the live tape stays until its replacement is kept, and a start says once
// that no tape will be kept.
#include "app/command_ids.h"
#include "core/tape_text.h"
#include "files/kept_tapes.h"
#include "files/tally_file.h"
#include "platform/strings.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/small_file_system.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class TapesOnABadDiskTest : public MainWindowTest {
protected:
    void StartIn(const fs::path& data) {
        Env.Set("TAPEWISE_DATADIR", data.string());
        WriteMacroFile((data / "TAPEWISE.TWM").string(), TMacroSet{});
        Start();
        Main->AfterShow("");
    }
    std::string Recent() const { return DataFolder + "/recent"; }
    std::string Tape() { return RollAsText(*State().Roll, true, false, TNumberFormat{}); }
    void LetTheSecondPass() {
        Platform.Timers.FireAll();
        Main->Files().WaitForWrites();
    }
    // The boxes shown from index from on: "TEXT | DETAIL".
    std::vector<std::string> BoxesFrom(std::size_t from) const {
        std::vector<std::string> shown;
        for (std::size_t i = from; i < Platform.MessageBoxes.size(); ++i)
            shown.push_back(Platform.MessageBoxes[i].Text + " | " +
                            Platform.MessageBoxes[i].Detail);
        return shown;
    }
    std::string NotKept() const { return FillPlaceholder(LoadString(strTapeNotKept), Recent()); }
    std::string DataFolder;
};

} // namespace

TEST_F(TapesOnABadDiskTest, OnAFullDiskNewOpenAndExitAskBeforeTheTapeGoes) {
    TSmallFileSystem disk(Folder.Path(), 64 * 1024);
    DataFolder = disk.Path().string();
    StartIn(disk.Path());
    Keys("12+30=");
    const std::string tape = Tape();
    LetTheSecondPass();
    const std::string running = Main->Files().RunningTapeFile();
    ASSERT_TRUE(fs::exists(running));
    disk.Fill();
    const std::string full = LoadString(strDiskFull);

    // Cancel: nothing happens, and the live tape is still there.
    std::size_t from = Platform.MessageBoxes.size();
    Platform.MessageBoxAnswers = {daCancel};
    Win().SendCommand(cmNew);
    EXPECT_THAT(BoxesFrom(from), ElementsAre(NotKept() + " | " + full)) << "on " << disk.Kind();
    EXPECT_EQ(Platform.MessageBoxes.back().Buttons, TMsgButtons::YesNoCancel);
    EXPECT_EQ(Tape(), tape);
    LetTheSecondPass();
    EXPECT_TRUE(fs::exists(running));
    // Open, the same: Cancel keeps the tape, and the file is not taken.
    const std::string other = (Folder.Path() / "other.twc").string();
    const long double none[10] = {};
    ASSERT_TRUE(WriteTallyFile(other, "Other", *ReadTallyFile(running).Tally.Roll, none));
    Platform.MessageBoxAnswers = {daCancel};
    Platform.FileChooser.Answers = {other};
    from = Platform.MessageBoxes.size();
    Win().SendCommand(cmOpen);
    EXPECT_THAT(BoxesFrom(from), ElementsAre(NotKept() + " | " + full));
    EXPECT_EQ(Main->Files().FileName(), "");
    EXPECT_EQ(Main->TitleText(), "");

    // Yes: Save As, elsewhere; a cancelled dialog asks again; then New goes on.
    const std::string elsewhere = (Folder.Path() / "elsewhere.twc").string();
    Platform.MessageBoxAnswers = {daYes, daYes};
    Platform.FileChooser.Answers = {std::nullopt, elsewhere};
    from = Platform.MessageBoxes.size();
    Win().SendCommand(cmNew);
    EXPECT_EQ(BoxesFrom(from).size(), 2u);
    EXPECT_EQ(RollAsText(*ReadTallyFile(elsewhere).Tally.Roll, true, false, TNumberFormat{}), tape);
    EXPECT_FALSE(HasKeyedLines(*State().Roll));

    // Exit: Cancel stays; No throws the tape away knowingly and closes.
    Keys("7+8=");
    Platform.MessageBoxAnswers = {daCancel};
    EXPECT_FALSE(Win().RequestClose());
    EXPECT_TRUE(HasKeyedLines(*State().Roll));
    Platform.MessageBoxAnswers = {daNo};
    EXPECT_TRUE(Win().RequestClose());
}

TEST_F(TapesOnABadDiskTest, AnEndThatCannotWaitLeavesTheLiveTapeForTheNextStart) {
    TSmallFileSystem disk(Folder.Path(), 64 * 1024);
    DataFolder = disk.Path().string();
    StartIn(disk.Path());
    Keys("12+30=");
    LetTheSecondPass();
    const std::string running = Main->Files().RunningTapeFile();
    disk.Fill();
    const std::size_t from = Platform.MessageBoxes.size();
    Main->OnEndRequest();
    EXPECT_THAT(BoxesFrom(from), IsEmpty());
    ASSERT_TRUE(fs::exists(running)) << "on " << disk.Kind();
    EXPECT_TRUE(HasKeyedLines(*ReadTallyFile(running).Tally.Roll));
}

TEST_F(TapesOnABadDiskTest, AReadOnlyDataFolderIsSaidAtStartAndAtExit) {
    TReadOnlyFolder data(Folder.Path() / "readonly");
    DataFolder = data.Path().string();
    WriteMacroFile((data.Path() / "TAPEWISE.TWM").string(), TMacroSet{});
    fs::create_directories(Recent());
    if (!data.MakeReadOnly()) GTEST_SKIP() << "no read-only bind mount here: " << data.Why();
    Env.Set("TAPEWISE_DATADIR", DataFolder);
    Start();
    Main->AfterShow("");
    EXPECT_THAT(BoxesFrom(0),
                ElementsAre(FillPlaceholder(LoadString(strTapesWillNotKeep), Recent()) + " | " +
                            LoadString(strDiskReadOnly)));
    Keys("12+30=");
    Platform.MessageBoxAnswers = {daNo};
    EXPECT_TRUE(Win().RequestClose());
    EXPECT_THAT(BoxesFrom(1), ElementsAre(NotKept() + " | " + LoadString(strDiskReadOnly)));
}
