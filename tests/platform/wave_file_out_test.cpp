// The file output that stands in for a device in tests, and the rule that only the notice of
// the clip written last reaches the listener.
#include "platform/wave_file_out.h"

#include "platform/wave_file.h"
#include "platform/wave_notices.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using ::testing::ElementsAre;

namespace {

// Notices handed over from any thread, run when the test delivers them.
class TTestNoticeQueue : public TNoticeQueue {
public:
    void Post(std::function<void()> notice) override {
        // Notices may come from another thread while the test thread delivers, so Posted is
        // touched only under the lock.
        const std::lock_guard lock(Mutex);
        Posted.push_back(std::move(notice));
    }
    void Deliver() override {
        // The waiting notices are swapped out under the lock and run after it is released. A
        // notice that posts another one would otherwise wait for a lock its own thread holds; this
        // way the new one is kept for the next Deliver.
        std::vector<std::function<void()>> now;
        {
            const std::lock_guard lock(Mutex);
            now.swap(Posted);
        }
        for (auto& notice : now)
            notice();
    }
    std::size_t Waiting() {
        const std::lock_guard lock(Mutex);
        return Posted.size();
    }

private:
    std::mutex Mutex;
    std::vector<std::function<void()>> Posted;
};

class TCountingListener : public TWaveListener {
public:
    int Done = 0;
    void OnWaveDone() override { ++Done; }
};

std::vector<std::uint8_t> Samples(std::size_t bytes) {
    std::vector<std::uint8_t> s(bytes);
    // The values wrap at 256: byte 37 is 259 and becomes 3. The pattern repeats only after 256
    // bytes, so samples that were shifted or swapped would show.
    for (std::size_t i = 0; i < bytes; ++i)
        s[i] = static_cast<std::uint8_t>(i * 7);
    return s;
}

std::vector<std::string> Files(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A folder lists its names in no fixed order, and ElementsAre compares them in order.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WaveFileOut, EachClipBecomesANumberedFileOfItsFormatAndSamples) {
    TTempFolder folder;
    TTestNoticeQueue queue;
    TCountingListener listener;
    const std::string out = folder / "spoken";
    TWaveFileOut wave(out, true, queue);
    // The numbers have to agree: two channels of 16 bits make 4 bytes, and 11025 times 4 makes
    // 44100 bytes a second.
    const TWaveFormat stereo{1, 2, 11025, 44100, 4, 16};
    const std::vector<std::uint8_t> a = Samples(400), b = Samples(44);
    ASSERT_EQ(wave.Open(TWaveFormat{}, listener), 0u);
    ASSERT_TRUE(wave.Write(a.data(), a.size(), "TW1"));
    wave.Close();
    // Opening again changes the format but does not restart the numbers, so the next file is 0002.
    ASSERT_EQ(wave.Open(stereo, listener), 0u);
    ASSERT_TRUE(wave.Write(b.data(), b.size(), "TW15"));
    EXPECT_THAT(Files(out), ElementsAre("0001-TW1.wav", "0002-TW15.wav"));
    const std::string second = ReadFileText(out + "/0002-TW15.wav");
    const std::vector<std::uint8_t> expected = WaveFileBytes(stereo, b.data(), b.size());
    EXPECT_EQ(std::vector<std::uint8_t>(second.begin(), second.end()), expected);
}

TEST(WaveFileOut, TheNoticeComesAfterTheClipsPlayingTime) {
    TTempFolder folder;
    TTestNoticeQueue queue;
    TCountingListener listener;
    TWaveFileOut wave(folder.Path().string(), false, queue);
    ASSERT_EQ(wave.Open(TWaveFormat{}, listener), 0u);
    const std::vector<std::uint8_t> tenth = Samples(4410); // 100 ms at 22050 Hz, 16 bits
    // Taken before the write, so the time measured cannot come out shorter than the time since the
    // clip started.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(wave.Write(tenth.data(), tenth.size(), "TW3"));
    // The notice reaches the listener only through DeliverNotices on this thread, so the loop
    // keeps calling it and gives up after five seconds.
    while (listener.Done == 0 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        wave.DeliverNotices();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(listener.Done, 1);
    // Only a lower limit is checked, since a busy machine may deliver late but never has a reason
    // to be early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST(WaveFileOut, AtOnceWhenFastAndNeverAfterResetOrClose) {
    TTempFolder folder;
    TTestNoticeQueue queue;
    TCountingListener listener;
    TWaveFileOut fast(folder.Path().string(), true, queue);
    const std::vector<std::uint8_t> s = Samples(4410);
    ASSERT_EQ(fast.Open(TWaveFormat{}, listener), 0u);
    ASSERT_TRUE(fast.Write(s.data(), s.size(), "TW1"));
    // In fast mode the notice is ready when Write returns, so a single delivery is enough.
    fast.DeliverNotices();
    EXPECT_EQ(listener.Done, 1);

    ASSERT_TRUE(fast.Write(s.data(), s.size(), "TW2"));
    // Drops the notice of TW2 but leaves the output open: TW3 is accepted without another Open.
    fast.Reset();
    fast.DeliverNotices();
    ASSERT_TRUE(fast.Write(s.data(), s.size(), "TW3"));
    fast.Close();
    fast.DeliverNotices();
    EXPECT_EQ(listener.Done, 1);
    EXPECT_FALSE(fast.Write(s.data(), s.size(), "TW4")) << "closed";

    TWaveFileOut slow(folder.Path().string(), false, queue);
    ASSERT_EQ(slow.Open(TWaveFormat{}, listener), 0u);
    ASSERT_TRUE(slow.Write(s.data(), s.size(), "TW5"));
    slow.Close(); // stops the clock at once, long before the clip's time is up
    // Longer than the clip's 100 ms, so a clock that was still running would have sent its notice
    // by now. The listener is the one used above, so its count must stay at 1.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    slow.DeliverNotices();
    EXPECT_EQ(listener.Done, 1);
}

TEST(WaveFileOut, AFolderThatCannotBeMadeFailsToOpenWithItsReason) {
    TTempFolder folder;
    WriteFileText(folder / "file", "in the way");
    TTestNoticeQueue queue;
    TCountingListener listener;
    // "file" is a regular file, so no folder can be made under it, and Open gives the system's
    // error number as its code.
    TWaveFileOut wave((folder.Path() / "file" / "spoken").string(), true, queue);
    const unsigned code = wave.Open(TWaveFormat{}, listener);
    EXPECT_EQ(code, static_cast<unsigned>(ENOTDIR));
    EXPECT_EQ(wave.ErrorText(code), "Not a directory");
    // After a failed Open the output counts as closed and takes no clip.
    const std::vector<std::uint8_t> s = Samples(10);
    EXPECT_FALSE(wave.Write(s.data(), s.size(), "TW1"));
}

TEST(WaveNotices, OnlyTheWriteUnderWayIsAnsweredAndOnlyOnce) {
    TTestNoticeQueue queue;
    TCountingListener listener;
    // Held by pointer so that the test can destroy it while a notice still waits in the queue.
    auto notices = std::make_unique<TWaveNotices>(queue);
    notices->Open(listener);
    // Wrote gives each clip a number, and Post with any number but the latest is not passed on.
    const unsigned first = notices->Wrote();
    const unsigned second = notices->Wrote();
    notices->Post(first); // late: a later clip has started
    notices->Post(second);
    notices->Post(second); // a clip can end two ways, drained and failed
    queue.Deliver();
    EXPECT_EQ(listener.Done, 1);

    // The clip is still under way when Close comes, so its number must no longer count when it is
    // posted.
    const unsigned third = notices->Wrote();
    notices->Close();
    notices->Post(third);
    queue.Deliver();
    EXPECT_EQ(listener.Done, 1);

    notices->Open(listener);
    // Posted in good time but not yet delivered: the queue outlives the object, so the notice must
    // find out that it has gone without using it.
    notices->Post(notices->Wrote());
    notices.reset(); // the output has gone before its notice is delivered
    queue.Deliver();
    EXPECT_EQ(listener.Done, 1);
}

} // namespace
