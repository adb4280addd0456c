// New, Open, Save and Save as on the main window: what each leaves behind, the dialogs they
// ask, the caption, and a failed Open or Save that changes nothing it should not.
#include "app/command_ids.h"
#include "core/tape_text.h"
#include "files/file_dump.h"
#include "tests/files/tally_bytes.h"
#include "tests/support/main_window_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>

#include <sys/stat.h>

using ::testing::ElementsAre;

namespace {

class TallyCommandsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // HOME is the test's own folder, so the place where the dialogs start when no folder has
        // been used yet is known.
        Env.Set("HOME", Folder.Path().string());
        Start();
    }

    void SaveAs(const std::optional<std::string>& chosen) {
        Platform.FileChooser.Answers.push_back(chosen);
        Win().SendCommand(cmSaveAs);
    }
    void Open(const std::optional<std::string>& chosen) {
        Platform.FileChooser.Answers.push_back(chosen);
        Win().SendCommand(cmOpen);
    }
    std::string Tape() {
        return RollAsText(*State().Roll, true, false, Main->Calculator().Format());
    }
    std::string FileName() { return Main->Files().FileName(); }
    // A tally worth losing: lines, a title and a memory.
    void KeySomeTally() {
        Keys("12+30=5M");
        Win().Type(idTitleBox, "March");
    }

    // Everything a failed Open or Save must leave as it was.
    struct TSnapshot {
        // Tape is the text of the roll and ListLines the count in the view, so a view that no
        // longer follows its roll shows up too.
        std::string Tape, Title, Caption, FileName, Display, MemoryDisplay;
        long double Memory0;
        int ListLines;
        // Being defaulted, it compares a field added later without further work, as long as
        // Snapshot fills that field.
        bool operator==(const TSnapshot&) const = default;
    };
    TSnapshot Snapshot() {
        // The values go to the fields by position. The first six are all strings, so fields
        // reordered without these lines would still compile.
        return {Tape(),
                Win().Text(idTitleBox),
                Win().Caption(),
                FileName(),
                Win().Text(idMainDisplay),
                Win().Text(idMemoryDisplay),
                State().Memory[0],
                Roll().Count()};
    }
};

} // namespace

TEST_F(TallyCommandsTest, NewThenSaveAsWritesThe162ByteFile) {
    KeySomeTally();
    Win().SendCommand(cmNew);
    SaveAs(Folder / "new.twc");
    const std::string bytes = ReadFileText(Folder / "new.twc");
    // 15 bytes of magic with its length, 2 of empty title, 8 of collection header, 37 for the
    // marker's record and 100 of memories make 162. The tally keyed before New must leave no trace
    // in them.
    ASSERT_EQ(bytes.size(), 162u);
    EXPECT_EQ(bytes, TTallyBytes{}.Bytes());
}

TEST_F(TallyCommandsTest, NewStartsABlankTallyAndButton341DoesTheSame) {
    for (int way = 0; way < 2; ++way) {
        KeySomeTally();
        // Saving first gives the tally a name, so that New has a name and a caption to clear.
        SaveAs(Folder / "march.twc");
        // A register other than the first, so that a selection put back to the start would be
        // noticed.
        Win().Click(idMemoryFirst + 3);
        if (way == 0)
            Win().SendCommand(cmNew);
        else
            Win().Click(idNewButton);
        // A blank roll is not empty: it holds one marker line, and the view shows it.
        ASSERT_EQ(State().Roll->Count(), 1u) << way;
        EXPECT_TRUE(State().Roll->Last().IsMarker());
        EXPECT_EQ(State().Roll->Limit(), 256u);
        EXPECT_EQ(Roll().Count(), 1);
        for (long double m : State().Memory)
            EXPECT_EQ(m, 0);
        EXPECT_EQ(Win().Text(idMemoryDisplay), "0");
        EXPECT_TRUE(Win().IsChecked(idMemoryFirst + 3)) << "the selected register stays";
        EXPECT_EQ(Win().Text(idMainDisplay), "0");
        EXPECT_EQ(Win().Text(idTitleBox), "");
        EXPECT_EQ(Win().Caption(), "Tapewise");
        EXPECT_EQ(FileName(), "");
    }
}

TEST_F(TallyCommandsTest, SaveIsGreyedWithoutANameAndActsAsSaveAsWhenItComesAnyway) {
    Win().OpenMenu(mpFile);
    EXPECT_FALSE(Win().FakeMenu()->IsEnabled(cmSave));
    Keys("7+");
    Platform.FileChooser.Answers.push_back(Folder / "seven.twc");
    // The command is sent straight to the window, past the greyed menu item, so its handler has to
    // cope with a missing name by itself.
    Win().SendCommand(cmSave);
    ASSERT_EQ(Platform.FileChooser.Calls.size(), 1u);
    EXPECT_TRUE(Platform.FileChooser.Calls[0].Save);
    EXPECT_EQ(FileName(), Folder / "seven.twc");
    Win().OpenMenu(mpFile);
    EXPECT_TRUE(Win().FakeMenu()->IsEnabled(cmSave));

    // With a name, Save writes at once: twice in a row, the same bytes.
    Keys("1=");
    Win().SendCommand(cmSave);
    const std::string first = ReadFileText(Folder / "seven.twc");
    Win().SendCommand(cmSave);
    // Still the one dialog from the first save: neither of these two asked for a name.
    EXPECT_EQ(Platform.FileChooser.Calls.size(), 1u);
    EXPECT_EQ(ReadFileText(Folder / "seven.twc"), first);
    // The marker, 7+ and 1=.
    EXPECT_EQ(ParseTallyFile(first).Tally.Roll->Count(), 3u);
}

TEST_F(TallyCommandsTest, SaveAsThenOpenBringsTheWholeTallyBack) {
    KeySomeTally();
    // Register 2 stays selected through New and Open, so the memory display must show its 7 after
    // loading and not the 5 of register 0.
    Win().Click(idMemoryFirst + 2);
    // The last C clears the sum, so the forty 1+ below end at 40.
    Keys("C7MC");
    for (int i = 0; i < 40; ++i) // a roll longer than the view
        Keys("1+");
    Keys("=");
    const std::string tape = Tape();
    const std::string path = Folder / "march.twc";
    SaveAs(path);
    EXPECT_EQ(Win().Caption(), "Tapewise - " + path);

    Win().SendCommand(cmNew);
    // Without this, an Open that did nothing could pass the comparison below.
    ASSERT_NE(Tape(), tape);
    // Marked after New, so that the steps looked at below are those of Open alone.
    std::size_t before = Platform.Trace.size();
    Open(path);
    EXPECT_EQ(Tape(), tape);
    EXPECT_EQ(Win().Text(idTitleBox), "March");
    EXPECT_EQ(State().Memory[0], 5);
    EXPECT_EQ(State().Memory[2], 7);
    EXPECT_EQ(Win().Text(idMemoryDisplay), "7") << "register 2 is selected";
    EXPECT_EQ(Win().Text(idMainDisplay), "40");
    EXPECT_EQ(Win().Caption(), "Tapewise - " + path);
    EXPECT_EQ(FileName(), path);
    // The view shows every line and its end.
    EXPECT_EQ(Roll().Count(), static_cast<int>(State().Roll->Count()));
    EXPECT_EQ(Roll().Top, Roll().MaxTopIndex());
    // In a roll that fits the view both Top and its maximum would be 0, and the line above would
    // prove nothing.
    EXPECT_GT(Roll().Top, 0);
    const auto steps = TraceFrom(before);
    EXPECT_NE(std::find(steps.begin(), steps.end(), "cursor busy"), steps.end());
    // The caption comes last, when the tally is already in place.
    EXPECT_EQ(steps.back(), "caption Tapewise - " + path);
}

// As after "=": the loaded result is not a number being keyed, so a digit starts a new one.
TEST_F(TallyCommandsTest, AfterOpenTheNextDigitStartsANumberOfItsOwn) {
    Keys("500+");
    SaveAs(Folder / "five.twc");
    Win().SendCommand(cmNew);
    // A number left half keyed, which Open has to drop: if it were still being keyed, the 3 below
    // would make it 123.
    Keys("12");
    Open(Folder / "five.twc");
    ASSERT_EQ(Win().Text(idMainDisplay), "500");
    Keys("3");
    EXPECT_EQ(Win().Text(idMainDisplay), "3");
    Keys("=");
    // The total of 500 came back as a working total and not just as a shown number, so 3 is added
    // to it.
    EXPECT_EQ(Win().Text(idMainDisplay), "503");
}

TEST_F(TallyCommandsTest, TheDialogsStartInTheCurrentFolderElseTheLastUsedElseHome) {
    std::filesystem::create_directories(Folder / "a");
    std::filesystem::create_directories(Folder / "b");
    Open(std::nullopt); // cancelled: nothing changes
    SaveAs(std::nullopt);
    // Neither cancelled dialog counts as using a folder, so the Save as that follows starts in
    // HOME again.
    Keys("1+");
    SaveAs(Folder / "a/one.twc");
    Open(std::nullopt);
    // New drops the file name, so from here folder a is no longer the current file's but only the
    // last used.
    Win().SendCommand(cmNew);
    Open(Folder / "b/missing.twc"); // fails, but its folder was used
    Open(std::nullopt);
    // The four Opens in order: HOME with nothing used yet, a as the folder of the current file, a
    // as the last used, and b after the failed Open there.
    EXPECT_THAT(Platform.TraceOf("opendialog"),
                ElementsAre("opendialog Load Tapewise in " + Folder.Path().string(),
                            "opendialog Load Tapewise in " + (Folder / "a"),
                            "opendialog Load Tapewise in " + (Folder / "a"),
                            "opendialog Load Tapewise in " + (Folder / "b")));
    EXPECT_THAT(Platform.TraceOf("savedialog"),
                ElementsAre("savedialog Save Tapewise in " + Folder.Path().string(),
                            "savedialog Save Tapewise in " + Folder.Path().string()));
    for (const auto& call : Platform.FileChooser.Calls) {
        EXPECT_EQ(call.Request.Filter, "Tapewises (*.TWC)");
        EXPECT_EQ(call.Request.DefaultSuffix, "twc");
        EXPECT_EQ(call.Owner, &Win());
    }
}

// A file that is not read completely changes nothing: roll, view, title, memories, displays,
// file name and caption all stay, whatever the file's fault.
TEST_F(TallyCommandsTest, AFailedOpenLeavesTheTallyAsItWas) {
    KeySomeTally();
    const std::string current = Folder / "current.twc";
    SaveAs(current);
    Keys("8+");
    TTallyBytes cut;
    cut.Title = "Cut";
    cut.Lines.push_back(ValueLine(99));
    const std::string cutBytes = cut.Bytes();
    TTallyBytes foreign = cut;
    foreign.Lines[1].Type = 1002;
    struct TCase {
        const char* Name;
        std::string Bytes;
        const char* Message;
    } cases[] = {
        {"text.twc", "12 + 30 = 42\n", "Not a valid Tapewise file"},
        {"cut.twc", cutBytes.substr(0, cutBytes.size() - 120), "File read failed"},
        {"foreign.twc", foreign.Bytes(), "File read failed"},
    };
    for (const TCase& c : cases) {
        WriteFileText(Folder / c.Name, c.Bytes);
        const TSnapshot before = Snapshot();
        const std::size_t boxes = Platform.MessageBoxes.size();
        Open(Folder / c.Name);
        ASSERT_EQ(Platform.MessageBoxes.size(), boxes + 1) << c.Name;
        const auto& box = Platform.MessageBoxes.back();
        EXPECT_EQ(box.Text, c.Message) << c.Name;
        EXPECT_EQ(box.Title, "Error");
        EXPECT_EQ(box.Icon, TMsgIcon::Stop);
        EXPECT_EQ(box.Owner, &Win());
        EXPECT_TRUE(Snapshot() == before) << c.Name;
        EXPECT_EQ(FileName(), current);
    }
    Open(Folder / "missing.twc");
    EXPECT_EQ(Platform.MessageBoxes.back().Text, "Not a valid Tapewise file");
    EXPECT_EQ(FileName(), current);
}

// A number keyed but not entered does not outlive a failed Open: the display shows the roll's
// last result, as after "=", so the next operator cannot take the number. (Keyed after "=",
// the number has started a calculation of its own, whose blank line's result is 0.)
TEST_F(TallyCommandsTest, AFailedOpenShowsTheRollsLastResult) {
    TTallyBytes foreign;
    foreign.Lines.push_back(ValueLine(99));
    foreign.Lines[1].Type = 1002;
    WriteFileText(Folder / "text.twc", "12 + 30 = 42\n");
    WriteFileText(Folder / "foreign.twc", foreign.Bytes());
    const struct {
        const char* Keyed;
        const char* File;
        const char* Shown;
    } cases[] = {
        {"12+30+", "text.twc", "42"},
        {"12+30+", "foreign.twc", "42"},
        {"12+30=", "text.twc", "0"},
    };
    for (const auto& c : cases) {
        Win().SendCommand(cmNew);
        Keys(c.Keyed);
        Keys("45");
        ASSERT_EQ(Win().Text(idMainDisplay), "45");
        const std::string tape = Tape();
        Open(Folder / c.File);
        EXPECT_EQ(Win().Text(idMainDisplay), c.Shown) << c.Keyed << " " << c.File;
        EXPECT_EQ(Tape(), tape);
        Keys("+");
        for (std::size_t i = 0; i < State().Roll->Count(); ++i)
            EXPECT_NE((*State().Roll)[i].Value, 45) << c.Keyed << " " << c.File << " line " << i;
    }
}

// Only the registers are lost with a memory block cut short; the roll and title open.
TEST_F(TallyCommandsTest, ATallyWithItsMemoriesCutShortOpensWithRegistersZero) {
    Keys("5M");
    TTallyBytes file;
    file.Title = "Cut";
    file.Lines.push_back(ValueLine(99));
    file.Memories = Ext(7) + Ext(8) + std::string(30, '\0');
    WriteFileText(Folder / "cut.twc", file.Bytes());
    Open(Folder / "cut.twc");
    EXPECT_TRUE(Platform.MessageBoxes.empty());
    EXPECT_EQ(Win().Text(idTitleBox), "Cut");
    EXPECT_EQ(Win().Text(idMainDisplay), "99");
    EXPECT_EQ(State().Memory[0], 0);
    EXPECT_EQ(Win().Text(idMemoryDisplay), "0");
    EXPECT_EQ(FileName(), Folder / "cut.twc");
}

// A save that fails says so, leaves the old file whole and names no file: the caption too.
TEST_F(TallyCommandsTest, AFailedSaveNamesNoFileAndSaysSo) {
    KeySomeTally();
    const std::string path = Folder / "locked.twc";
    SaveAs(path);
    const std::string old = ReadFileText(path);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    Keys("9+");
    Win().SendCommand(cmSave);
    ASSERT_FALSE(Platform.MessageBoxes.empty());
    const auto& box = Platform.MessageBoxes.back();
    EXPECT_EQ(box.Text, "Couldn't save file");
    EXPECT_EQ(box.Title, "Error");
    EXPECT_EQ(box.Icon, TMsgIcon::Stop);
    EXPECT_EQ(box.Owner, nullptr);
    EXPECT_EQ(ReadFileText(path), old);
    EXPECT_EQ(FileName(), "");
    EXPECT_EQ(Win().Caption(), "Tapewise");
    Win().OpenMenu(mpFile);
    EXPECT_FALSE(Win().FakeMenu()->IsEnabled(cmSave));

    // Where no folder can be: the same. The caption never names the file that was not saved,
    // not even while the message is up.
    WriteFileText(Folder / "plain", "x");
    SaveAs(Folder / "good.twc");
    const std::size_t before = Platform.Trace.size();
    SaveAs(Folder / "plain/under.twc");
    EXPECT_EQ(Platform.MessageBoxes.back().Text, "Couldn't save file");
    std::string captionAtMessage = "caption Tapewise - " + (Folder / "good.twc");
    for (const std::string& step : TraceFrom(before)) {
        if (step.starts_with("msgbox")) break;
        if (step.starts_with("caption ")) captionAtMessage = step;
    }
    EXPECT_EQ(captionAtMessage, "caption Tapewise - " + (Folder / "good.twc"));
    EXPECT_EQ(Win().Caption(), "Tapewise");
}

// A folder taken away since the tally was opened (a stick pulled out, a share gone) is not
// made again: the tally would land on the local disk under an empty mount point. Export of a
// macro does the same; the program's own folders are still made (the kept tapes, the data
// folder).
TEST_F(TallyCommandsTest, SaveIntoAFolderThatIsGoneFailsAndMakesNoFolder) {
    KeySomeTally();
    const std::filesystem::path sub = Folder / "stick";
    std::filesystem::create_directory(sub);
    SaveAs(sub / "a.twc");
    ASSERT_EQ(FileName(), sub / "a.twc");
    std::filesystem::remove_all(sub);
    Win().SendCommand(cmSave);
    ASSERT_FALSE(Platform.MessageBoxes.empty());
    EXPECT_EQ(Platform.MessageBoxes.back().Text, "Couldn't save file");
    EXPECT_FALSE(std::filesystem::exists(sub));
    EXPECT_EQ(FileName(), "");
    SaveAs(Folder / "deeper/b.twc");
    EXPECT_EQ(Platform.MessageBoxes.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(Folder / "deeper"));
}

// Titles and notes in Polish, Greek and Japanese are saved as UTF-8 and come back whole, in
// the window and in tapewise-file; a text Windows-1252 holds is still written in it.
TEST_F(TallyCommandsTest, TitlesAndNotesNoCodePageHoldsAreSavedWhole) {
    struct TCase {
        std::string Title, Note;
    } cases[] = {
        {"Rechnung f\u00FCr \u0141\u00F3d\u017A",
         "Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144 \u2013 "
         "\u0395\u03BB\u03BB\u03AC\u03B4\u03B1"},
        {"\u039B\u03BF\u03B3\u03B1\u03C1\u03B9\u03B1\u03C3\u03BC\u03CC\u03C2",
         "\u03C6\u03CC\u03C1\u03BF\u03C2 24%"},
        {"\u8ACB\u6C42\u66F8", "\u5BB6\u8CC3\u3001\u4E09\u6708"},
        {"M\u00E4rz", "Caf\u00E9 \u20AC5"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Title);
        Keys("C12+30=");
        Win().Type(idTitleBox, c.Title);
        Main->Calculator().SetLineNote(State().Roll->Count() - 1, c.Note, false);
        const std::string path = Folder / "tally.twc";
        SaveAs(path);
        Keys("C");
        Win().Type(idTitleBox, "");
        Open(path);
        EXPECT_EQ(Win().Text(idTitleBox), c.Title);
        EXPECT_EQ(State().Roll->Last().Note, c.Note);
        std::string out, err;
        EXPECT_EQ(RunFileTool({"json", path}, out, err), 0);
        EXPECT_NE(out.find("\"title\":\"" + c.Title + "\""), std::string::npos) << out;
        EXPECT_NE(out.find("\"Note\":\"" + c.Note + "\""), std::string::npos) << out;
    }
    // The last, in Windows-1252 as ever: its title and note byte for byte.
    const std::string bytes = ReadFileText(Folder / "tally.twc");
    EXPECT_NE(bytes.find(U16(4) + "M\xE4rz"), std::string::npos);
    EXPECT_NE(bytes.find(U16(7) + "Caf\xE9 \x80"
                                  "5"),
              std::string::npos);
}

// The whole name, however long, and its bytes as the file system has them.
TEST_F(TallyCommandsTest, FileNamesAreNeverCutAndKeepTheirBytes) {
    std::string folder = Folder.Path().string();
    // Each round adds 28 characters, 168 in all, so the path is long enough wherever the temporary
    // folder lies.
    for (int i = 0; i < 6; ++i)
        folder += "/a-rather-long-folder-name-" + std::to_string(i);
    std::filesystem::create_directories(folder);
    // A lone E9 before a space is not valid UTF-8, so a name passed through a UTF-8 conversion on
    // its way would not come back the same.
    const std::string path = folder + "/caf\xE9 tally.twc"; // Latin-1, not UTF-8
    ASSERT_GT(path.size(), 129u);
    Keys("4+");
    SaveAs(path);
    EXPECT_EQ(FileName(), path);
    EXPECT_EQ(Win().Caption(), "Tapewise - " + path);
    Win().SendCommand(cmNew);
    Open(path);
    EXPECT_EQ(State().Roll->Count(), 2u);
    // Looked up with the same bytes, so a file saved under a converted name would not be found.
    EXPECT_TRUE(std::filesystem::exists(path));
}
