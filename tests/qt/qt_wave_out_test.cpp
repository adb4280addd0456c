// Wave notices through Qt's event queue, the blocking wait, the choice of output, and the
// sound server's output where there is no server.
#include "platform/pulse/pulse_wave_out.h"
#include "platform/qt/qt_notice_queue.h"
#include "platform/qt/qt_platform.h"
#include "platform/wave_file_out.h"
#include "tests/support/scoped_env.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Exercises queued notices, the blocking wait and the choice of wave output with real Qt objects.
// Callables posted to a notice queue, from the test's own thread or a worker, run on the test's
// thread, either when Deliver is called or when Qt's event loop turns. The wait test leans on the
// second path, because a posted notice has to end WaitForMessages early. The output tests set
// their environment variables before they build the platform or output that depends on them.
TEST(QtNoticeQueue, DeliverRunsNoticesFromAnyThreadAndNothingElse) {
    TQtNoticeQueue queue;
    std::atomic<int> notices = 0;
    int otherCalls = 0;
    QObject other;
    QMetaObject::invokeMethod(
        &other, [&] { ++otherCalls; }, Qt::QueuedConnection);
    std::thread worker([&] { queue.Post([&] { ++notices; }); });
    // Joining first guarantees the worker's notice is already queued when Deliver runs, so the
    // count of 2 does not depend on timing.
    worker.join();
    queue.Post([&] { ++notices; });
    queue.Deliver();
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(otherCalls, 0) << "the paint step must not run other queued work";
    QCoreApplication::processEvents();
    EXPECT_EQ(otherCalls, 1);
    queue.Post([&] { ++notices; });
    QCoreApplication::processEvents(); // the event loop delivers them too
    EXPECT_EQ(notices, 3);
}

TEST(QtPlatformWait, SleepsUntilTheTimeoutOrUntilANoticeArrives) {
    TQtPlatform platform;
    QElapsedTimer clock;
    clock.start();
    // Events of the application's own may come meanwhile, but a few at most: a wait that
    // spun would come back thousands of times.
    int waits = 0;
    // Each pass asks only for what is left of the 150 ms, so an early return costs one more pass
    // and not another full wait.
    while (clock.elapsed() < 150) {
        platform.WaitForMessages(static_cast<std::uint32_t>(150 - clock.elapsed()));
        ++waits;
    }
    EXPECT_LT(waits, 20);
    EXPECT_LT(clock.elapsed(), 1000);

    TQtNoticeQueue queue;
    bool arrived = false;
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        queue.Post([&] { arrived = true; });
    });
    clock.restart();
    // The 5000 ms bound ends the loop if the notice is lost, so the test fails on arrived instead
    // of hanging.
    while (!arrived && clock.elapsed() < 5000)
        platform.WaitForMessages(5000);
    worker.join();
    EXPECT_TRUE(arrived);
    EXPECT_LT(clock.elapsed(), 1000) << "woken by the notice, not by the timeout";
}

TEST(QtPlatformWave, TheTestOutputWritesFilesWhereTheEnvironmentSays) {
    QTemporaryDir folder;
    TScopedEnv env;
    env.Set("TAPEWISE_WAVE_OUT", folder.path().toStdString());
    env.Set("TAPEWISE_WAVE_FAST", "1");
    TQtPlatform platform;
    TWaveOut& wave = platform.WaveOut();
    EXPECT_NE(dynamic_cast<TWaveFileOut*>(&wave), nullptr);
    EXPECT_EQ(&platform.WaveOut(), &wave) << "one output for the run";

    env.Set("TAPEWISE_WAVE_OUT", std::nullopt);
    TQtPlatform withServer;
    EXPECT_NE(dynamic_cast<TPulseWaveOut*>(&withServer.WaveOut()), nullptr);
}

TEST(PulseWaveOut, WithoutAServerOpeningFailsWithTheServersCodeAndText) {
    TScopedEnv env;
    env.Set("PULSE_SERVER", "unix:/nonexistent/tapewise-test/native");
    TQtNoticeQueue queue;
    TPulseWaveOut wave(queue);
    struct : TWaveListener {
        void OnWaveDone() override { ADD_FAILURE() << "no clip played"; }
    } listener;
    QElapsedTimer clock;
    clock.start();
    const unsigned code = wave.Open(TWaveFormat{}, listener);
    EXPECT_EQ(code, 6u);
    EXPECT_EQ(wave.ErrorText(code), "Connection refused");
    EXPECT_LT(clock.elapsed(), 2000);
    const std::uint8_t samples[4] = {};
    EXPECT_FALSE(wave.Write(samples, sizeof samples, "TW0"));
    // Retry asks again, and fails the same way.
    EXPECT_EQ(wave.Open(TWaveFormat{}, listener), 6u);
    wave.Close();
    // Runs whatever notice is still queued while the listener is alive; a stray "done" would reach
    // OnWaveDone and fail the test.
    queue.Deliver();
}

} // namespace
