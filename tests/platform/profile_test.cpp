/*
 * Drives a reader and writer of INI texts through real files in a throwaway folder. The fixture
 * writes a text and loads it; the tests then compare the values read, the text held in memory and
 * the bytes on disk. A write shows in Text at once, while the disk is looked at only after Save.
 * Lookup, conversion and cutting come first, then rewriting and line ends, then odd names, junk
 * and saves that must fail. The failing saves check what is left in place as well as the result,
 * since a damaged old file would be worse than a refusal.
 */
#include "platform/profile.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder of its
// own and no TEST.INI in it.
class ProfileTest : public ::testing::Test {
protected:
    // A profile loaded from a file holding text.
    TProfileFile Load(const std::string& text) {
        // Going through the disk lets a test compare what Save leaves there with what was loaded.
        // A second Load in the same test starts from the new text, which the loop over line ends
        // relies on.
        WriteFileText(File, text);
        return TProfileFile(File);
    }

    // Must stay above File: members are initialized in the order of their declaration, and File
    // takes its path from this folder.
    TTempFolder Temp;
    std::string File = Temp / "TEST.INI";
};

// The rows of the next test lean on the places of these lines. Display=7 stands under a second
// [colors] to show that the first section's 255 wins, and Count stands twice in one section so
// that 1 must win over 2.
const char* const Lookup = "; settings\n"
                           "Stray=before any section\n"
                           "[Colors]\n"
                           "Display=255\n"
                           "  dIsPlAy2 =  abc def  \n"
                           "Entries\n"
                           ";Positive=1\n"
                           "Count=1\n"
                           "Count=2\n"
                           "[ OPTIONS ]\n"
                           "Mode = 3\n"
                           "Empty=\n"
                           "[colors]\n"
                           "Negative=9\n"
                           "Display=7\n";

// Expected is "-" where the lookup must fail, because the test passes "-" as the default. An empty
// Expected is something else: the key is there and its value is empty.
struct TLookupCase {
    const char* Section;
    const char* Key;
    const char* Expected;
};

TEST_F(ProfileTest, FindsKeysWithoutRegardToCaseOrSpacesAndTakesTheFirst) {
    TProfileFile profile = Load(Lookup);
    const TLookupCase cases[] = {
        {"Colors", "Display", "255"},      {"COLORS", "display", "255"},
        {"colors", "Display2", "abc def"}, {"Options", "mode", "3"},
        {"Options", "Empty", ""},          {"Colors", "Count", "1"}, // first of two keys
        {"Colors", "Negative", "-"}, // only in a later duplicate section
        {"Colors", "Stray", "-"},    // before any section
        {"Colors", "Entries", "-"},  // a line without "="
        {"Colors", "Positive", "-"}, // a comment
        {"Colors", "Mode", "-"},     // in another section
        {"Font", "Display", "-"},    // no such section
    };
    // The limit of 100 is longer than any value in the text, so cutting plays no part here.
    for (const TLookupCase& c : cases)
        EXPECT_EQ(profile.ReadString(c.Section, c.Key, "-", 100), c.Expected)
            << c.Section << "/" << c.Key;
}

// The default of -20 comes back only for a key that is absent. A key that is there but does not
// start with digits gives 0: "x", the empty value and "-5", whose sign is not accepted.
TEST_F(ProfileTest, ReadsTheLeadingDigitsAsAnInteger) {
    // F has twenty digits, more than 64 bits can hold, so a plain running sum would wrap before it
    // could be compared with a limit. G is INT_MAX itself and must come through unchanged.
    TProfileFile profile = Load("[N]\n"
                                "A=12abc\nB=x\nC=\nD=-5\nE=  007\nF=99999999999999999999\n"
                                "G=2147483647\nH=4 5\n");
    const std::pair<const char*, int> cases[] = {
        {"A", 12},      {"B", 0},       {"C", 0}, {"D", 0},        {"E", 7},
        {"F", INT_MAX}, {"G", INT_MAX}, {"H", 4}, {"Absent", -20},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(profile.ReadInteger("n", key, -20), expected) << key;
}

TEST_F(ProfileTest, CutsValuesAndDefaultsToTheMaximumLength) {
    // Wide holds three characters of two bytes each. A limit of 2 must give the first four bytes;
    // counting bytes would give one character.
    TProfileFile profile = Load("[T]\nText=abcdef\nWide=\xC3\xA4\xC3\xB6\xC3\xBC\n");
    EXPECT_EQ(profile.ReadString("T", "Text", "", 3), "abc");
    // A limit equal to the length loses nothing, and the limit of 0 below gives an empty text, not
    // the default.
    EXPECT_EQ(profile.ReadString("T", "Text", "", 6), "abcdef");
    EXPECT_EQ(profile.ReadString("T", "Text", "", 0), "");
    // The limit holds for the default too: "Courier New" cut to 4 is "Cour".
    EXPECT_EQ(profile.ReadString("T", "Absent", "Courier New", 4), "Cour");
    // A character of several bytes counts once and is not split.
    EXPECT_EQ(profile.ReadString("T", "Wide", "", 2), "\xC3\xA4\xC3\xB6");
}

TEST_F(ProfileTest, ReplacesAValueInPlaceKeepingEveryOtherLine) {
    // Line ends are mixed on purpose and the last line has none, so any tidying on the way to the
    // disk would show in the comparison.
    TProfileFile profile = Load("; my settings\r\n"
                                "\r\n"
                                "[Colors]\r\n"
                                "  Display = 255   \r\n"
                                "Unknown=keep me\n"
                                "odd line\n"
                                "[Options]\n"
                                "Mode=1");
    // Names match in any case, but the file's own spelling stays. The indent and the spaces around
    // "=" stay too; only the blanks after the old value go with it.
    EXPECT_TRUE(profile.WriteString("COLORS", "display", "0"));
    EXPECT_TRUE(profile.WriteString("Options", "Mode", "4"));
    ASSERT_TRUE(profile.Save());
    EXPECT_EQ(ReadFileText(File), "; my settings\r\n"
                                  "\r\n"
                                  "[Colors]\r\n"
                                  "  Display = 0\r\n"
                                  "Unknown=keep me\n"
                                  "odd line\n"
                                  "[Options]\n"
                                  "Mode=4");
}

TEST_F(ProfileTest, AddsKeysAtTheEndOfTheirSectionAndSectionsAtTheEnd) {
    // [A] and [a] are the same section to a lookup, and z=3 ends without a line break, so adding a
    // section must first end that line.
    TProfileFile profile = Load("[A]\n"
                                "x=1\n"
                                "; last words of A\n"
                                "\n"
                                "[B]\n"
                                "[a]\n"
                                "z=3");
    EXPECT_TRUE(profile.WriteString("a", "y", "2")); // the first of the two sections
    EXPECT_TRUE(profile.WriteString("B", "w", "4")); // a section with no lines
    EXPECT_TRUE(profile.WriteString("C", "v", "5"));
    EXPECT_TRUE(profile.WriteString("C", "u", "6"));
    // y goes below the comment but above the blank line, which keeps dividing the sections. u
    // needs no second header, because the write of v has already made [C].
    EXPECT_EQ(profile.Text(), "[A]\n"
                              "x=1\n"
                              "; last words of A\n"
                              "y=2\n"
                              "\n"
                              "[B]\n"
                              "w=4\n"
                              "[a]\n"
                              "z=3\n"
                              "\n"
                              "[C]\n"
                              "v=5\n"
                              "u=6\n");
}

TEST_F(ProfileTest, NewLinesFollowTheFilesLineEnds) {
    // The last line is unfinished: it first gets the CR LF of the header line, then y follows with
    // the same end.
    TProfileFile profile = Load("[A]\r\nx=1");
    EXPECT_TRUE(profile.WriteString("A", "y", "2"));
    EXPECT_EQ(profile.Text(), "[A]\r\nx=1\r\ny=2\r\n");
}

TEST_F(ProfileTest, ReadsEveryKindOfLineEndAndWritesInTheFilesOwn) {
    struct TCase {
        const char* Name;
        const char* Text;
        const char* Saved;
    };
    // Saved follows from three writes: x is replaced, z joins the end of [A], and [B] comes after
    // an empty line. In the last row "\r\r\n" is a header ended by CR and then an empty line ended
    // by CR LF, so new lines take CR.
    const TCase cases[] = {
        {"CR", "[A]\rx=1\ry=2", "[A]\rx=9\ry=2\rz=3\r\r[B]\rw=4\r"},
        {"LF", "[A]\nx=1\ny=2\n", "[A]\nx=9\ny=2\nz=3\n\n[B]\nw=4\n"},
        {"CR LF", "[A]\r\nx=1\r\ny=2", "[A]\r\nx=9\r\ny=2\r\nz=3\r\n\r\n[B]\r\nw=4\r\n"},
        // Each line keeps its own end; new lines take the first one's.
        {"mixed", "[A]\rx=1\r\ny=2\n", "[A]\rx=9\r\ny=2\nz=3\r\r[B]\rw=4\r"},
        {"CR before CR LF", "[A]\r\r\nx=1\ry=2\r", "[A]\r\r\nx=9\ry=2\rz=3\r\r[B]\rw=4\r"},
    };
    for (const TCase& c : cases) {
        TProfileFile profile = Load(c.Text);
        EXPECT_EQ(profile.ReadString("A", "x", "-", 10), "1") << c.Name;
        EXPECT_EQ(profile.ReadString("A", "y", "-", 10), "2") << c.Name;
        // Checked before the first write: loading by itself must not turn one kind of line end
        // into another.
        EXPECT_EQ(profile.Text(), c.Text) << c.Name;
        EXPECT_TRUE(profile.WriteString("A", "x", "9"));
        EXPECT_TRUE(profile.WriteString("A", "z", "3"));
        EXPECT_TRUE(profile.WriteString("B", "w", "4"));
        ASSERT_TRUE(profile.Save()) << c.Name;
        EXPECT_EQ(ReadFileText(File), c.Saved) << c.Name;
    }
}

TEST_F(ProfileTest, CreatesTheFileAndItsFolderOnSave) {
    // Neither folder exists yet. Reading from the missing file gives the default, and Save makes
    // both folders.
    std::string path = Temp / "new/deeper/TEST.INI";
    TProfileFile profile(path);
    EXPECT_EQ(profile.ReadString("A", "x", "none", 10), "none");
    EXPECT_TRUE(profile.WriteString("A", "x", "1"));
    ASSERT_TRUE(profile.Save());
    EXPECT_EQ(ReadFileText(path), "[A]\nx=1\n");
    EXPECT_EQ(TProfileFile(path).ReadString("a", "X", "", 10), "1");
}

TEST_F(ProfileTest, SavingWithoutChangesWritesNothing) {
    // Nothing has made the file, so an unconditional write in Save would show as a new empty file.
    TProfileFile profile(File);
    EXPECT_TRUE(profile.Save());
    EXPECT_FALSE(std::filesystem::exists(File));
}

TEST_F(ProfileTest, RefusesNamesThatWouldNotReadBackAndKeepsValuesOnOneLine) {
    TProfileFile profile(File);
    // Each name would come back as something else: blanks are trimmed to nothing, "S]" ends its
    // header early, "k=v" reads as key k, "[k" as a header, ";k" as a comment, and a line break
    // splits the line.
    const std::pair<const char*, const char*> refused[] = {
        {"", "k"},   {"S", ""},   {"  ", "k"},  {"S]", "k"},  {"S", "k=v"},
        {"S", "[k"}, {"S", ";k"}, {"S\n", "k"}, {"S", "k\r"},
    };
    for (auto [section, key] : refused)
        EXPECT_FALSE(profile.WriteString(section, key, "v")) << section << "/" << key;
    // A refusal must come before anything is added, or a header for "S" would stay behind.
    EXPECT_EQ(profile.Text(), "");

    // Each CR or LF becomes one space, so CR LF gives two. Left as they are, they would turn the
    // end of this value into a section and a key of their own.
    EXPECT_TRUE(profile.WriteString("S", "k", "one\ntwo\r\n[S]\r\nk=three"));
    ASSERT_TRUE(profile.Save());
    TProfileFile reread(File);
    EXPECT_EQ(reread.ReadString("S", "k", "", 100), "one two  [S]  k=three");
    EXPECT_EQ(reread.Text(), "[S]\nk=one two  [S]  k=three\n");
}

TEST_F(ProfileTest, ReadsAndRewritesJunkWithoutHarm) {
    // All 256 byte values, among them NUL, CR, LF, "[", "=" and ";", so each copy of it falls
    // apart into several lines.
    std::string junk;
    for (int i = 0; i < 256; ++i)
        junk += static_cast<char>(i);
    const std::string longLine(1 << 20, 'x');
    // The explicit length of 5 keeps the NUL bytes, at which a plain literal would end. The last
    // header has no closing bracket, yet must still open a section, as the lookups of "last" show.
    const std::string text = "[" + junk + "]\n" + junk + "\n" + longLine + "\n" + "[A]\n" + junk +
                             "\n" + "k=" + longLine + "\n" + "=\n" + "]]][[[\n" +
                             std::string("\0\0=\0\n", 5) + "n=5\r\n" + "[" + longLine +
                             "\nlast=end";
    TProfileFile profile = Load(text);
    EXPECT_EQ(profile.ReadInteger("A", "n", -1), 5);
    EXPECT_EQ(profile.ReadString("A", "k", "", 5), "xxxxx");
    // The limit is twice the value's length, so the whole mebibyte must come back.
    EXPECT_EQ(profile.ReadString("A", "k", "", 2 << 20).size(), longLine.size());
    EXPECT_EQ(profile.ReadString(longLine, "last", "", 10), "end");
    EXPECT_EQ(profile.ReadString("A", "last", "none", 10), "none");
    EXPECT_EQ(profile.Text(), text);

    EXPECT_TRUE(profile.WriteString("A", "n", "6"));
    ASSERT_TRUE(profile.Save());
    std::string expected = text;
    // Only these five bytes may differ on disk; everything else, NULs included, must be as loaded.
    expected.replace(expected.find("n=5\r\n"), 5, "n=6\r\n");
    EXPECT_EQ(ReadFileText(File), expected);
}

TEST_F(ProfileTest, SaveFailsWhenTheTargetIsAFolderAndLeavesNoTemporaryFile) {
    auto entries = [this] {
        return std::distance(std::filesystem::directory_iterator(Temp.Path()), {});
    };
    // The folder appears between loading and saving: the replacing step fails.
    TProfileFile early(File);
    // Loaded while nothing was at the path, so this profile has no reason to refuse before it
    // meets the folder in Save.
    EXPECT_TRUE(early.WriteString("A", "x", "1"));
    std::filesystem::create_directory(File);
    EXPECT_FALSE(early.Save());
    EXPECT_TRUE(std::filesystem::is_directory(File));
    // The one entry is the folder itself; a second would be a temporary file.
    EXPECT_EQ(entries(), 1);

    // Loaded from the folder: nothing to read, and saving is refused.
    TProfileFile late(File);
    EXPECT_EQ(late.ReadString("A", "x", "default", 10), "default");
    // Writing changes only the text in memory and succeeds; the refusal comes with Save.
    EXPECT_TRUE(late.WriteString("A", "x", "1"));
    EXPECT_FALSE(late.Save());
    EXPECT_TRUE(std::filesystem::is_directory(File));
    EXPECT_EQ(entries(), 1);
}

TEST_F(ProfileTest, SaveFailsUnderARegularFile) {
    // A regular file stands where the path needs a folder, so the folder cannot be made.
    WriteFileText(Temp / "plain", "not a folder");
    TProfileFile profile(Temp / "plain/TEST.INI");
    EXPECT_TRUE(profile.WriteString("A", "x", "1"));
    EXPECT_FALSE(profile.Save());
    EXPECT_EQ(ReadFileText(Temp / "plain"), "not a folder");
}

TEST_F(ProfileTest, AWriteThatFailsHalfwayLeavesTheOldFileWhole) {
    const std::string old = "[A]\nx=old\n";
    TProfileFile profile = Load(old);
    EXPECT_TRUE(profile.WriteString("A", "x", std::string(100000, 'n')));

    // A file size limit makes the write fail part of the way through.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process, and the whole test run with it. Ignored, it lets
    // the write return an error that Save can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit goes down. The hard one stays, so the old value can be set again without
    // privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Kept and checked after the limit is lifted, so that a failure message written to a file does
    // not run into it.
    const TSaveResult savedOk = profile.Save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(savedOk);
    // The system's reason: the file would grow past what the process may write.
    EXPECT_EQ(savedOk.Error, std::errc::file_too_large) << savedOk.Error.message();
    EXPECT_EQ(ReadFileText(File), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Temp.Path()), {}), 1);
    // Once the limit is gone the same changes save.
    EXPECT_TRUE(profile.Save());
    EXPECT_EQ(TProfileFile(File).ReadString("A", "x", "", 200000).size(), 100000u);
}

TEST_F(ProfileTest, ALinkToADeviceReadsAsEmptyAndTheDeviceIsLeftAlone) {
    // A node of our own with the numbers of the null device: the usual way to switch a file off.
    std::string device = Temp / "null";
    // Making a device node takes privileges that a test run often lacks, hence the skip.
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here";
    std::filesystem::create_symlink(device, File);
    TProfileFile profile(File);
    EXPECT_EQ(profile.ReadString("A", "x", "default", 10), "default");
    EXPECT_TRUE(profile.WriteString("A", "x", "1"));
    EXPECT_FALSE(profile.Save());
    struct stat info {};
    ASSERT_EQ(::stat(device.c_str(), &info), 0);
    // Replacing by name would have put a regular file where the device was.
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_TRUE(std::filesystem::is_symlink(File));
}

TEST_F(ProfileTest, SaveReplacesTheFileALinkPointsAtAndKeepsItsMode) {
    WriteFileText(File, "[A]\nx=1\n");
    ::chmod(File.c_str(), 0640);
    // The save is given the link, not the file. A rename onto the link's own name would leave a
    // regular file there and the old text in the target.
    std::string link = Temp / "LINK.INI";
    std::filesystem::create_symlink(File, link);
    TProfileFile profile(link);
    EXPECT_TRUE(profile.WriteString("A", "x", "2"));
    ASSERT_TRUE(profile.Save());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFileText(File), "[A]\nx=2\n");
    struct stat info {};
    ASSERT_EQ(::stat(File.c_str(), &info), 0);
    // The mask keeps the permission, set-id and sticky bits and drops the file type. 0640 must
    // survive even if a new file takes the old one's place.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

} // namespace
