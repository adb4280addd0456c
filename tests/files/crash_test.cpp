// A save killed at any moment leaves the whole old tally or the whole new one, never a mix,
// and no pile of temporary files.
#include "files/kept_tapes.h"
#include "files/tally_file.h"

#include "tests/support/full_roll.h"
#include "tests/support/sanitizer.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A few hundred kills; under the sanitizer, where a save takes twenty times as long, fewer.
#ifdef TW_ADDRESS_SANITIZER
constexpr int Rounds = 50;
#else
constexpr int Rounds = 300;
#endif

// The largest roll, with a note of 100 characters on every tenth line.
std::unique_ptr<TTallyRoll> FullRoll(long double start) {
    return FullNotedRoll([start](int n) { return start + static_cast<long double>(n) / 100; });
}

std::size_t EntriesIn(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

} // namespace

TEST(TallyCrash, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewTally) {
    TTempFolder folder;
    const std::string path = folder / "full.twc";
    const long double memory[2][10] = {{1}, {2}};
    const auto rolls = std::array{FullRoll(1), FullRoll(2)};
    std::string versions[2];
    for (int v = 0; v < 2; ++v)
        versions[v] = *TallyFileBytes("version " + std::to_string(v), *rolls[v], memory[v]);
    // Kills fall anywhere in the first few saves of each child, however long one takes here.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WriteTallyFile(path, "version 0", *rolls[0], memory[0]));
    const auto once = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    const auto span = std::max<long long>(3 * once.count(), 1000);

    std::mt19937 random(4);
    int saw[2] = {};
    for (int round = 0; round < Rounds; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(20); // never outlives a test that went wrong
            for (int i = 0;; ++i)
                WriteTallyFile(path, "version " + std::to_string(i % 2), *rolls[i % 2],
                               memory[i % 2]);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % span));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        const std::string bytes = ReadFileText(path);
        const bool whole = bytes == versions[0] || bytes == versions[1];
        ASSERT_TRUE(whole) << "round " << round << ": " << bytes.size() << " bytes";
        ++saw[bytes == versions[1]];
        // The target and at most the one temporary file a killed save leaves.
        ASSERT_LE(EntriesIn(folder.Path()), 2u) << "round " << round;
    }
    // Both versions were caught in place: the kills fell throughout the saves.
    EXPECT_GT(saw[0], 0);
    EXPECT_GT(saw[1], 0);
    EXPECT_EQ(ReadTallyFile(path).Message, 0);
    ASSERT_TRUE(WriteTallyFile(path, "after", *rolls[0], memory[0]));
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

// A tape kept while the program is killed is there whole or not at all: no empty or partly
// written tape that would count among the kept ones, and nothing else left behind.
TEST(TallyCrash, AKeepKilledAtAnyMomentLeavesWholeTapesOnly) {
    TTempFolder folder;
    const std::string recent = folder / "recent";
    const long double memory[10] = {3};
    const std::string tape = *TallyFileBytes("kept", *FullRoll(1), memory);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(KeepTape(recent, tape, std::time(nullptr)));
    const auto once = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    const auto span = std::max<long long>(3 * once.count(), 1000);

    std::mt19937 random(5);
    for (int round = 0; round < Rounds; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(20);
            for (;;)
                KeepTape(recent, tape, std::time(nullptr));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % span));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        // One more than are kept when the kill fell after a tape was named, before the oldest
        // went; the next keep removes it.
        const std::size_t entries = EntriesIn(recent);
        ASSERT_LE(entries, KeptTapeCount + 1) << "round " << round;
        const std::vector<std::string> kept = KeptTapes(recent);
        ASSERT_EQ(kept.size(), entries) << "round " << round << ": something else is there";
        for (const std::string& path : kept)
            ASSERT_EQ(ReadFileText(path), tape) << "round " << round << ": " << path;
    }
}
