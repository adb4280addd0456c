// The sound server's output against a private PulseAudio server with a null sink: a clip's
// notice comes once it has played, and a server that goes away ends the clip too.
#include "platform/pulse/pulse_wave_out.h"
#include "platform/qt/qt_notice_queue.h"
#include "tests/support/scoped_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

namespace {

class TPrivateServer {
public:
    TPrivateServer() {
        const QString socket = Folder.filePath("native");
        Env.Set("PULSE_SERVER", ("unix:" + socket).toStdString());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* sub : {"home", "run", "state"})
            QDir(Folder.path()).mkdir(sub);
        env.insert("HOME", Folder.filePath("home"));
        env.insert("XDG_RUNTIME_DIR", Folder.filePath("run"));
        env.insert("PULSE_RUNTIME_PATH", Folder.filePath("run"));
        env.insert("PULSE_STATE_PATH", Folder.filePath("state"));
        env.remove("DISPLAY");
        Server.setProcessEnvironment(env);
        Server.setProcessChannelMode(QProcess::MergedChannels);
        Server.start("pulseaudio",
                     {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                      "--disable-shm=yes", "-L", "module-null-sink sink_name=tapewise", "-L",
                      "module-native-protocol-unix socket=" + socket + " auth-anonymous=1"});
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(socket) && clock.elapsed() < 10000 &&
               Server.state() != QProcess::NotRunning)
            QThread::msleep(20);
        Ready = QFile::exists(socket);
    }
    ~TPrivateServer() { Stop(); }
    void Stop() {
        if (Server.state() == QProcess::NotRunning) return;
        Server.kill();
        Server.waitForFinished(5000);
    }

    bool Ready = false;

private:
    QTemporaryDir Folder;
    TScopedEnv Env;
    QProcess Server;
};

struct TListener : TWaveListener {
    int Done = 0;
    void OnWaveDone() override { ++Done; }
};

// Handles events until the listener has heard of the clip, or the time is up.
qint64 MsUntilDone(TListener& listener, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!listener.Done && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return clock.elapsed();
}

// 16-bit mono samples at 8000 Hz, ms long, not silent.
std::vector<std::uint8_t> Tone(int ms) {
    std::vector<std::uint8_t> s(static_cast<std::size_t>(ms) * 16);
    for (std::size_t i = 0; i < s.size(); i += 2)
        s[i + 1] = (i / 32) % 2 ? 0x20 : 0xe0;
    return s;
}

const TWaveFormat Format{1, 1, 8000, 16000, 2, 16};

TEST(PulseWaveOut, TheNoticeComesOnceTheClipHasPlayed) {
    TPrivateServer server;
    ASSERT_TRUE(server.Ready) << "pulseaudio did not start";
    TQtNoticeQueue queue;
    TPulseWaveOut wave(queue);
    TListener listener;
    ASSERT_EQ(wave.Open(Format, listener), 0u);
    const std::vector<std::uint8_t> clip = Tone(300);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(wave.Write(clip.data(), clip.size(), "TW1"));
    MsUntilDone(listener, 10000);
    EXPECT_EQ(listener.Done, 1);
    EXPECT_GE(clock.elapsed(), 290);
    wave.Close();

    // Closed before its end: no notice, and the next clip plays in a format of its own.
    ASSERT_EQ(wave.Open(Format, listener), 0u);
    ASSERT_TRUE(wave.Write(clip.data(), clip.size(), "TW2"));
    wave.Close();
    ASSERT_EQ(wave.Open(TWaveFormat{1, 2, 11025, 22050, 2, 8}, listener), 0u);
    MsUntilDone(listener, 500);
    EXPECT_EQ(listener.Done, 1);
}

TEST(PulseWaveOut, AServerThatGoesAwayEndsTheClipPlaying) {
    TPrivateServer server;
    ASSERT_TRUE(server.Ready) << "pulseaudio did not start";
    TQtNoticeQueue queue;
    TPulseWaveOut wave(queue);
    TListener listener;
    ASSERT_EQ(wave.Open(Format, listener), 0u);
    const std::vector<std::uint8_t> clip = Tone(3000);
    ASSERT_TRUE(wave.Write(clip.data(), clip.size(), "TW1"));
    QThread::msleep(100);
    server.Stop();
    EXPECT_LT(MsUntilDone(listener, 2500), 2500);
    EXPECT_EQ(listener.Done, 1);
    // And the next open says why nothing plays.
    EXPECT_NE(wave.Open(Format, listener), 0u);
}

} // namespace
