// The kept tapes as File > Kept Tapes lists them: newest first by the time written, each with
// its title or first line and its count of lines; a damaged or odd file never breaks the list,
// and a folder that is empty, missing or unreadable lists nothing.
#include "files/kept_tape_list.h"
#include "files/kept_tapes.h"
#include "files/tally_file.h"
#include "platform/strings.h"
#include "tests/files/tally_bytes.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

#include <ctime>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A local time as the clock gives it.
std::time_t Local(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

void SetWritten(const std::string& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// "12 + 30 =" and then "7 ×" in a second calculation: three lines and two markers.
TTallyBytes TwoCalculations(std::string title) {
    TTallyBytes file;
    file.Title = std::move(title);
    file.Lines.push_back(ValueLine(12, opAdd));
    file.Lines.push_back(ValueLine(30, opEquals, opAdd));
    file.Lines.push_back(TRecord{});
    file.Lines.push_back(ValueLine(7.5L, opMultiply));
    return file;
}

class KeptTapeListTest : public ::testing::Test {
protected:
    void SetUp() override {
        Env.Set("TZ", "UTC0");
        ::tzset();
    }
    void TearDown() override { ::tzset(); }

    // A file under a kept tape's name of the time given, last written at another.
    std::string Keep(const std::string& bytes, std::time_t named, std::time_t written) {
        std::tm local{};
        ::localtime_r(&named, &local);
        const std::string path = Folder / KeptTapeName(local);
        WriteFileText(path, bytes);
        SetWritten(path, written);
        return path;
    }
    std::vector<std::string> Paths(const std::vector<TKeptTapeInfo>& tapes) {
        std::vector<std::string> paths;
        for (const TKeptTapeInfo& tape : tapes)
            paths.push_back(tape.Path);
        return paths;
    }

    TScopedEnv Env;
    TTempFolder Folder;
    TKeptTapeList List;
};

} // namespace

TEST_F(KeptTapeListTest, NewestFirstByTheTimeWrittenWithTitleOrFirstLineAndCount) {
    const std::time_t now = Local(2026, 12, 22, 15, 0);
    // Named in the other order: a clock that was ahead names a tape later than it was written.
    const std::string march =
        Keep(TwoCalculations("March").Bytes(), Local(2026, 12, 22, 16, 0), now - 3600);
    const std::string untitled =
        Keep(TwoCalculations("").Bytes(), Local(2026, 12, 22, 9, 0), now - 60);
    TTallyBytes one;
    one.Lines.push_back(ValueLine(-4, opAdd));
    one.Lines.back().Flags[0] = 1; // checked
    const std::string single =
        Keep(one.Bytes(), Local(2026, 12, 20, 8, 5), Local(2026, 12, 20, 8, 5));
    // Not kept tapes: the live tape, the user's own file, an empty one.
    WriteFileText(Folder / "running.twc", TwoCalculations("live").Bytes());
    WriteFileText(Folder / "my own.twc", TwoCalculations("mine").Bytes());
    Keep("", Local(2026, 12, 1, 1, 1), now - 5);

    const std::vector<TKeptTapeInfo>& tapes = List.Read(Folder.Path().string(), 20);
    ASSERT_THAT(Paths(tapes), ElementsAre(untitled, march, single));
    EXPECT_EQ(tapes[1].Title, "March");
    EXPECT_EQ(tapes[1].Lines, 3u) << "the markers between calculations are no lines";
    EXPECT_EQ(tapes[2].Lines, 1u);
    EXPECT_EQ(tapes[0].Written, now - 60);

    std::vector<std::string> items;
    for (std::size_t i = 0; i < tapes.size(); ++i)
        items.push_back(KeptTapeMenuText(tapes[i], static_cast<int>(i) + 1, now, {}));
    EXPECT_THAT(items, ElementsAre("&1 Today 14:59 \u2013 12 (3 lines)",
                                   "&2 Today 14:00 \u2013 March (3 lines)",
                                   "&3 2026-12-20 08:05 \u2013 -4 c (1 line)"));
    // The first line in the format in force.
    EXPECT_EQ(KeptTapeMenuText(tapes[0], 1, now, {dmTwoPlaces, ','}),
              "&1 Today 14:59 \u2013 12,00 (3 lines)");

    // At the most as many as asked, the newest.
    EXPECT_THAT(Paths(List.Read(Folder.Path().string(), 2)), ElementsAre(untitled, march));
}

TEST_F(KeptTapeListTest, ItemTextsAreNumberedAndATitleMarksNothing) {
    TKeptTapeInfo tape;
    tape.Written = Local(2026, 12, 22, 10, 30);
    tape.Lines = 12;
    tape.Title = "R&D\tcosts\n" + std::string(60, 'x');
    const std::time_t now = Local(2026, 12, 22, 11, 0);
    EXPECT_EQ(KeptTapeMenuText(tape, 9, now, {}),
              "&9 Today 10:30 \u2013 R&&D costs " + std::string(30, 'x') + "\u2026 (12 lines)");
    tape.Title = "Rent";
    EXPECT_EQ(KeptTapeMenuText(tape, 10, now, {}), "1&0 Today 10:30 \u2013 Rent (12 lines)");
    EXPECT_EQ(KeptTapeMenuText(tape, 11, now, {}), "11 Today 10:30 \u2013 Rent (12 lines)");
    tape.Damaged = true;
    EXPECT_EQ(KeptTapeMenuText(tape, 2, now, {}), "&2 Today 10:30 \u2013 (cannot be opened)");
}

TEST_F(KeptTapeListTest, WhenItWasKeptSaysTodayYesterdayOrTheDate) {
    // Central European time, whose 29 March 2026 has 23 hours.
    Env.Set("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    ::tzset();
    struct TCase {
        std::time_t Written, Now;
        const char* Shown;
    };
    const TCase cases[] = {
        {Local(2026, 12, 22, 0, 0), Local(2026, 12, 22, 23, 59), "Today 00:00"},
        {Local(2026, 12, 21, 23, 59), Local(2026, 12, 22, 0, 1), "Yesterday 23:59"},
        {Local(2026, 12, 21, 0, 1), Local(2026, 12, 22, 23, 59), "Yesterday 00:01"},
        {Local(2026, 12, 20, 23, 59), Local(2026, 12, 22, 0, 1), "2026-12-20 23:59"},
        {Local(2025, 12, 22, 9, 0), Local(2026, 12, 22, 9, 0), "2025-12-22 09:00"},
        {Local(2027, 1, 1, 0, 0), Local(2026, 12, 31, 23, 0), "2027-01-01 00:00"},
        {Local(2026, 12, 31, 22, 0), Local(2027, 1, 1, 1, 0), "Yesterday 22:00"},
        // The day before a short day is yesterday all the same.
        {Local(2026, 3, 29, 0, 10), Local(2026, 3, 30, 0, 30), "Yesterday 00:10"},
        {Local(2026, 3, 28, 23, 50), Local(2026, 3, 30, 0, 30), "2026-03-28 23:50"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(KeptTapeWhen(c.Written, c.Now), c.Shown);
}

TEST_F(KeptTapeListTest, ADamagedOrOddFileIsShownAsNotOpeningOrLeftOut) {
    const std::time_t now = Local(2026, 12, 22, 15, 0);
    TTallyBytes cut = TwoCalculations("cut");
    TTallyBytes nan = TwoCalculations("nan");
    nan.Memories = std::string(98, '\0') + "\xFF\x7F";
    const std::string damaged[] = {
        "12 + 30 = 42\n",                                // text named .twc
        MagicString(),                                   // the magic alone
        cut.Bytes().substr(0, cut.Bytes().size() - 110), // ends inside the roll
        nan.Bytes(),                                     // a memory that is no number
    };
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < std::size(damaged); ++i)
        shown.push_back(Keep(damaged[i], now - 100 + static_cast<std::time_t>(i), now - 100 + i));
    // A file too large to be read at all.
    const std::string large = Keep("", now - 50, now - 50);
    ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(MaxFileBytes) + 1), 0);
    SetWritten(large, now - 50);
    shown.push_back(large);
    // Under kept tapes' names, but no files to read: left out, and none of them waits.
    std::tm local{};
    const std::time_t odd = now - 40;
    ::localtime_r(&odd, &local);
    ASSERT_EQ(::mkfifo((Folder / KeptTapeName(local, 1)).c_str(), 0644), 0);
    fs::create_directory(Folder / KeptTapeName(local, 2));
    fs::create_symlink(shown[0], Folder / KeptTapeName(local, 3));
    const std::string good = Keep(TwoCalculations("good").Bytes(), now - 10, now - 10);

    const std::vector<TKeptTapeInfo>& tapes = List.Read(Folder.Path().string(), 20);
    std::vector<std::string> expected(shown.rbegin(), shown.rend());
    expected.insert(expected.begin(), good);
    ASSERT_EQ(Paths(tapes), expected);
    EXPECT_FALSE(tapes[0].Damaged);
    for (std::size_t i = 1; i < tapes.size(); ++i)
        EXPECT_TRUE(tapes[i].Damaged) << tapes[i].Path;
    // Each agrees with what opening it says.
    for (const TKeptTapeInfo& tape : tapes)
        EXPECT_EQ(tape.Damaged, ReadTallyFile(tape.Path).Message != 0) << tape.Path;
}

TEST_F(KeptTapeListTest, AFolderEmptyMissingOrUnreadableListsNothing) {
    EXPECT_THAT(List.Read(Folder.Path().string(), 20), IsEmpty());
    EXPECT_THAT(List.Read(Folder / "missing", 20), IsEmpty());
    WriteFileText(Folder / "file", "not a folder");
    EXPECT_THAT(List.Read(Folder / "file", 20), IsEmpty());

    // A folder whose tapes the user may not read, or may not even list (root reads anything:
    // the scenario is run as nobody then).
    const bool root = ::geteuid() == 0;
    const std::string tape = Keep(TwoCalculations("x").Bytes(), 1'000'000, 1'000'000);
    ASSERT_EQ(::chmod(Folder.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(tape.c_str(), root ? 0600 : 0), 0);
    EXPECT_TRUE(PassesAsScenarioUser([&] {
        TKeptTapeList list;
        const std::vector<TKeptTapeInfo>& tapes = list.Read(Folder.Path().string(), 20);
        ASSERT_EQ(tapes.size(), 1u);
        EXPECT_TRUE(tapes[0].Damaged);
    }));
    ASSERT_EQ(::chmod(Folder.Path().c_str(), root ? 0700 : 0), 0);
    EXPECT_TRUE(PassesAsScenarioUser(
        [&] { EXPECT_THAT(TKeptTapeList().Read(Folder.Path().string(), 20), IsEmpty()); }));
    ASSERT_EQ(::chmod(Folder.Path().c_str(), 0700), 0);
}

TEST_F(KeptTapeListTest, AFileIsReadAgainOnceItHasChanged) {
    const std::string path = Keep(TwoCalculations("March").Bytes(), 1'000'000, 1'000'000);
    ASSERT_EQ(List.Read(Folder.Path().string(), 20).at(0).Title, "March");
    // The same size and the same time written: only the file's change time tells.
    WriteFileText(path, TwoCalculations("April").Bytes());
    SetWritten(path, 1'000'000);
    EXPECT_EQ(List.Read(Folder.Path().string(), 20).at(0).Title, "April");
    // Another file under the name.
    fs::remove(path);
    WriteFileText(path, "damaged");
    SetWritten(path, 1'000'000);
    EXPECT_TRUE(List.Read(Folder.Path().string(), 20).at(0).Damaged);
}

TEST_F(KeptTapeListTest, ReadingAheadOnAnotherThreadWhileTheMenuReadsGivesTheSameList) {
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i)
        paths.insert(paths.begin(), Keep(TwoCalculations("T" + std::to_string(i)).Bytes(),
                                         1'000'000 + i, 1'000'000 + i));
    std::thread ahead([&] { List.ReadAhead(Folder.Path().string(), 20); });
    for (int i = 0; i < 20; ++i) {
        const std::vector<TKeptTapeInfo>& tapes = List.Read(Folder.Path().string(), 20);
        ASSERT_EQ(Paths(tapes), paths);
        EXPECT_EQ(tapes.front().Title, "T7");
    }
    ahead.join();
}
