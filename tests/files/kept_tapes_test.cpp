// A tape is never lost: the tape a New or an Open replaces and the one open at Exit are kept
// in recent/, the live tape is written a second after a change, and a run that did not close
// offers its tape back at the next start.
#include "app/command_ids.h"
#include "core/tape_text.h"
#include "files/kept_tapes.h"
#include "tests/files/tally_bytes.h"
#include "tests/support/main_window_fixture.h"

#include <gmock/gmock.h>

#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

void SetWritten(const std::string& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

class KeptTapesTest : public MainWindowTest {
protected:
    std::string Recent() const { return (Folder.Path() / "data" / "recent").string(); }
    std::string RunningFile() const { return Recent() + "/running.twc"; }
    std::string Tape() {
        return RollAsText(*State().Roll, true, false, Main->Calculator().Format());
    }
    std::vector<std::string> Kept() {
        Main->Files().WaitForWrites();
        return KeptTapes(Recent());
    }
    std::string TapeOf(const std::string& path) {
        const TTallyRead read = ReadTallyFile(path);
        EXPECT_EQ(read.Message, 0) << path;
        return read.Message ? "" : RollAsText(*read.Tally.Roll, true, false, TNumberFormat{});
    }
    // Start-up as the program does it: the window, then the restore question.
    void StartUp(const std::string& fileToOpen = "") {
        Start();
        Main->AfterShow(fileToOpen);
    }
    // The live tape written, as a second after the last change.
    void LetTheSecondPass() {
        Platform.Timers.FireAll();
        Main->Files().WaitForWrites();
    }
    // The program ends without its close steps, as when it is killed.
    void Crash() {
        Main->Files().WaitForWrites();
        Main.reset();
        ResetWindowGlobals();
    }
    std::vector<std::string> Questions() {
        std::vector<std::string> texts;
        for (const auto& box : Platform.MessageBoxes)
            if (box.Icon == TMsgIcon::Question) texts.push_back(box.Text);
        return texts;
    }
};

} // namespace

TEST_F(KeptTapesTest, TheTapeANewOrAnOpenReplacesIsKeptWhenItHoldsLines) {
    Start();
    Win().SendCommand(cmNew); // only a marker line: nothing to keep
    Keys("CC");
    Win().SendCommand(cmNew); // markers only
    EXPECT_THAT(Kept(), IsEmpty());

    Keys("12+30=");
    Win().Type(idTitleBox, "March");
    const std::string march = Tape();
    Win().SendCommand(cmNew);
    std::vector<std::string> kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(TapeOf(kept[0]), march);
    EXPECT_EQ(ReadTallyFile(kept[0]).Tally.Title, "March");

    Keys("7+");
    const std::string seven = Tape();
    WriteFileText(Folder / "other.twc", TTallyBytes{}.Bytes());
    Platform.FileChooser.Answers.push_back(Folder / "other.twc");
    Win().SendCommand(cmOpen);
    kept = Kept();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(TapeOf(kept[1]), seven);

    // A failed Open replaces nothing, so keeps nothing.
    Keys("8+");
    Platform.FileChooser.Answers.push_back(Folder / "missing.twc");
    Win().SendCommand(cmOpen);
    EXPECT_EQ(Kept().size(), 2u);
}

TEST_F(KeptTapesTest, TheTapeOpenAtExitIsKeptAndTheNewestTwentyStay) {
    Start();
    fs::create_directories(Recent());
    WriteFileText(Recent() + "/my own notes.twc", "not ours to remove");
    for (int i = 0; i < 24; ++i) {
        Keys(std::to_string(i) + "+");
        Win().SendCommand(cmNew);
    }
    Keys("99+");
    const std::string last = Tape();
    Win().RequestClose();
    const std::vector<std::string> kept = KeptTapes(Recent());
    ASSERT_EQ(kept.size(), KeptTapeCount);
    EXPECT_EQ(TapeOf(kept.back()), last);
    EXPECT_THAT(TapeOf(kept.front()), ::testing::HasSubstr(" 5\r\n")) << "the oldest left";
    EXPECT_TRUE(fs::exists(Recent() + "/my own notes.twc"));
    // Kept in the order they came, under names of their time.
    for (const std::string& path : kept)
        EXPECT_THAT(fs::path(path).filename().string(),
                    ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}"
                                            "(_[0-9]+)?\\.twc"));
}

TEST(KeptTapeNames, AreTheLocalTimeWithACounterForTheSameSecond) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 22;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    EXPECT_EQ(KeptTapeName(t), "2026-12-22_09-05-07.twc");
    EXPECT_EQ(KeptTapeName(t, 2), "2026-12-22_09-05-07_2.twc");

    // Written at the same moment, they are listed in the order of their names.
    TTempFolder folder;
    for (const char* name : {"2026-12-22_09-05-07_10.twc", "2026-12-22_09-05-07.twc",
                             "2026-12-22_09-05-07_2.twc", "2025-01-01_00-00-00.twc", "running.twc",
                             "2026-12-22_09-05-07_1.twc", "x2026-12-22_09-05-07.twc"}) {
        WriteFileText(folder / name, "x");
        SetWritten(folder / name, 1'000'000'000);
    }
    std::vector<std::string> names;
    for (const std::string& path : KeptTapes(folder.Path().string()))
        names.push_back(fs::path(path).filename().string());
    EXPECT_THAT(names, ElementsAre("2025-01-01_00-00-00.twc", "2026-12-22_09-05-07.twc",
                                   "2026-12-22_09-05-07_2.twc", "2026-12-22_09-05-07_10.twc"));
}

// The clock that named a tape may have been ahead, or the user has moved west: the age that
// counts is the time each was written. The tape just kept is never the one that goes.
TEST(KeptTapesPruning, GoesByTheTimeWrittenAndNeverTakesTheTapeJustKept) {
    const std::time_t now = std::time(nullptr);
    const struct {
        const char* What;
        std::time_t FirstWritten; // of the 20 there already, one a minute
    } cases[] = {
        {"named later, written earlier", now - 86400},
        {"named and written later", now + 86400},
    };
    for (const auto& c : cases) {
        TTempFolder folder;
        const std::string recent = folder.Path().string();
        std::vector<std::string> old;
        for (int i = 0; i < 20; ++i) {
            old.push_back(recent + "/2099-01-01_00-00-" + (i < 10 ? "0" : "") + std::to_string(i) +
                          ".twc");
            WriteFileText(old.back(), "tape " + std::to_string(i));
            // Named in one order, written in the other.
            SetWritten(old.back(), c.FirstWritten + 60 * (19 - i));
        }
        WriteFileText(recent + "/2000-01-01_00-00-00.twc", ""); // holds nothing: never counts
        const std::optional<std::string> kept = KeepTape(recent, TTallyBytes{}.Bytes(), now);
        ASSERT_TRUE(kept) << c.What;
        const std::vector<std::string> left = KeptTapes(recent);
        EXPECT_EQ(left.size(), KeptTapeCount) << c.What;
        EXPECT_TRUE(fs::exists(*kept)) << c.What;
        EXPECT_FALSE(fs::exists(old[19])) << c.What << ": the one written first goes";
        EXPECT_FALSE(fs::exists(recent + "/2000-01-01_00-00-00.twc")) << c.What;
        for (int i = 0; i < 19; ++i)
            EXPECT_TRUE(fs::exists(old[static_cast<std::size_t>(i)])) << c.What << " " << i;
    }
}

// Written a second after a change, once for all the changes of that second, off the keys'
// thread; only a tape with lines has a live file.
TEST_F(KeptTapesTest, TheLiveTapeIsWrittenASecondAfterAChange) {
    StartUp();
    EXPECT_THAT(Platform.Timers.RunningDelays(), ElementsAre(1000));
    LetTheSecondPass();
    EXPECT_FALSE(fs::exists(RunningFile())) << "a tape of its marker only";

    Keys("12+");
    EXPECT_THAT(Platform.Timers.RunningDelays(), ElementsAre(1000));
    Keys("30+");
    EXPECT_FALSE(fs::exists(RunningFile())) << "not before the second has passed";
    LetTheSecondPass();
    EXPECT_EQ(TapeOf(RunningFile()), Tape());
    EXPECT_THAT(Platform.Timers.RunningDelays(), IsEmpty());

    // The title, once it has been typed and left.
    Win().MoveFocus(idTitleBox);
    Win().Type(idTitleBox, "Rent");
    Win().MoveFocus(idMemoryFirst);
    LetTheSecondPass();
    EXPECT_EQ(ReadTallyFile(RunningFile()).Tally.Title, "Rent");

    // New leaves nothing to lose: the live file goes.
    Win().SendCommand(cmNew);
    LetTheSecondPass();
    EXPECT_FALSE(fs::exists(RunningFile()));
    EXPECT_EQ(Kept().size(), 1u);
}

TEST_F(KeptTapesTest, ANormalCloseKeepsTheTapeAndRemovesTheLiveOne) {
    StartUp();
    Keys("5+6=");
    const std::string tape = Tape();
    LetTheSecondPass();
    ASSERT_TRUE(fs::exists(RunningFile()));
    Win().RequestClose();
    EXPECT_FALSE(fs::exists(RunningFile()));
    const std::vector<std::string> kept = KeptTapes(Recent());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(TapeOf(kept[0]), tape);
    // An end request after the close keeps nothing twice.
    Main->CanClose();
    EXPECT_EQ(KeptTapes(Recent()).size(), 1u);
}

TEST_F(KeptTapesTest, ARunThatDidNotCloseOffersItsTapeBack) {
    StartUp();
    Keys("12+30=");
    Win().Type(idTitleBox, "March");
    Keys("5M");
    const std::string tape = Tape();
    LetTheSecondPass();
    Crash();

    Platform.MessageBoxAnswers.push_back(daYes);
    StartUp();
    EXPECT_THAT(Questions(), ElementsAre("Tapewise did not close normally last time. Restore "
                                         "its tally roll of 2 lines?"));
    const auto& box = Platform.MessageBoxes.back();
    EXPECT_EQ(box.Title, "Tapewise");
    EXPECT_EQ(box.Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(box.Owner, &Win());
    EXPECT_TRUE(Win().Shown) << "the question comes once the window is there";
    EXPECT_EQ(Tape(), tape);
    EXPECT_EQ(Win().Text(idTitleBox), "March");
    EXPECT_EQ(State().Memory[0], 5);
    EXPECT_EQ(Win().Caption(), "Tapewise");
    EXPECT_EQ(Main->Files().FileName(), "");
    EXPECT_THAT(Kept(), IsEmpty());

    // Restored, it is the live tape again: another crash offers it once more.
    Keys("1+");
    LetTheSecondPass();
    Crash();
    Platform.MessageBoxAnswers.push_back(daNo);
    StartUp();
    EXPECT_EQ(Questions().size(), 2u);
    EXPECT_EQ(State().Roll->Count(), 1u) << "No starts afresh";
    // No keeps it among the recent tapes, where Open finds it.
    const std::vector<std::string> kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_THAT(TapeOf(kept[0]), ::testing::HasSubstr(" 1\r\n"));
    EXPECT_FALSE(fs::exists(RunningFile()));

    // A normal start asks nothing.
    Win().RequestClose();
    Main.reset();
    StartUp();
    EXPECT_EQ(Questions().size(), 2u);
}

TEST_F(KeptTapesTest, ALiveTapeThatCannotBeReadIsKeptWithoutAQuestion) {
    fs::create_directories(Recent());
    WriteFileText(RunningFile(), "damaged");
    StartUp();
    EXPECT_THAT(Questions(), IsEmpty());
    EXPECT_FALSE(fs::exists(RunningFile()));
    const std::vector<std::string> kept = KeptTapes(Recent());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFileText(kept[0]), "damaged");
}

// Copies of the program running at the same time each have a live tape of their own, and
// none takes another's for one that did not close.
TEST_F(KeptTapesTest, CopiesRunningAtTheSameTimeKeepTheirOwnLiveTapes) {
    StartUp();
    Keys("1+");
    LetTheSecondPass();

    TFakePlatform otherPlatform;
    auto other = std::make_unique<TMainWindow>(otherPlatform);
    other->Create();
    other->Show();
    other->AfterShow("");
    EXPECT_TRUE(otherPlatform.MessageBoxes.empty()) << "the first copy is still running";
    EXPECT_EQ(other->Files().RunningTapeFile(), Recent() + "/running-2.twc");
    other->DispatchControl(102, nfClicked);
    other->DispatchControl(idAdd, nfClicked);
    otherPlatform.Timers.FireAll();
    other->Files().WaitForWrites();
    EXPECT_THAT(TapeOf(Recent() + "/running-2.twc"), ::testing::HasSubstr("2"));
    EXPECT_EQ(TapeOf(RunningFile()), Tape());

    // The second copy dies; the first closes; the next start has nothing of the first slot
    // to offer, but offers the second's tape, and takes it as its own.
    const std::string second = TapeOf(Recent() + "/running-2.twc");
    other.reset();
    Win().RequestClose();
    Main.reset();
    Platform.MessageBoxAnswers.push_back(daYes);
    StartUp();
    EXPECT_THAT(Questions(), ElementsAre("Tapewise did not close normally last time. Restore "
                                         "its tally roll of 1 line?"));
    EXPECT_EQ(Tape(), second);
    EXPECT_FALSE(fs::exists(Recent() + "/running-2.twc"));
    EXPECT_EQ(TapeOf(RunningFile()), second) << "the live tape of this copy now";
    EXPECT_EQ(Kept().size(), 1u); // the first's tape at its close
}

// Every tape left by a copy that did not close is offered, one question each; what is not
// restored is kept, and a tape restored in place of another keeps that one.
TEST_F(KeptTapesTest, EveryCopyThatDidNotCloseHasItsTapeOffered) {
    fs::create_directories(Recent());
    std::string tapes[3];
    for (int i = 0; i < 3; ++i) {
        TTallyBytes file;
        file.Lines.push_back(ValueLine(10 + i));
        WriteFileText(RunningTapePath(Recent(), i + 1), file.Bytes());
        tapes[i] = TapeOf(RunningTapePath(Recent(), i + 1));
    }
    Platform.MessageBoxAnswers = {daYes, daNo, daYes};
    StartUp();
    EXPECT_EQ(Questions().size(), 3u);
    EXPECT_EQ(Tape(), tapes[2]) << "the last one restored";
    EXPECT_EQ(TapeOf(RunningFile()), tapes[2]);
    for (int slot = 2; slot <= 3; ++slot)
        EXPECT_FALSE(fs::exists(RunningTapePath(Recent(), slot))) << slot;
    std::vector<std::string> kept;
    for (const std::string& path : Kept())
        kept.push_back(TapeOf(path));
    EXPECT_THAT(kept, ::testing::UnorderedElementsAre(tapes[0], tapes[1]));
}

TEST_F(KeptTapesTest, AFileNamedAtStartIsOpenedAfterTheQuestion) {
    TTallyBytes file;
    file.Lines.push_back(ValueLine(77));
    WriteFileText(Folder / "named.twc", file.Bytes());
    StartUp(Folder / "named.twc");
    EXPECT_EQ(Win().Caption(), "Tapewise - " + (Folder / "named.twc"));
    EXPECT_EQ(Win().Text(idMainDisplay), "77");
    Win().RequestClose();
    Main.reset();

    // A relative name is taken from the working folder and shown in full.
    const fs::path here = fs::current_path();
    fs::current_path(Folder.Path());
    StartUp("named.twc");
    fs::current_path(here);
    EXPECT_EQ(Main->Files().FileName(), Folder / "named.twc");
    Win().RequestClose();
    Main.reset();

    StartUp(Folder / "missing.twc");
    EXPECT_EQ(Platform.MessageBoxes.back().Text, "Not a valid Tapewise file");
    EXPECT_EQ(Win().Caption(), "Tapewise");
}
