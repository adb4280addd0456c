#include "platform/qt/qt_end_requests.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace {

constexpr std::array<int, 3> EndSignals = {SIGTERM, SIGINT, SIGHUP};

// The self-pipe's writing end, for the handler: writing one byte is all it does, which is
// safe at any moment the signal may come.
volatile sig_atomic_t WriteEnd = -1;
// The watchdog's pipe, the same way.
volatile sig_atomic_t WatchWrite = -1;

extern "C" void OnEndSignal(int signalNumber) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    if (WriteEnd >= 0) (void)!::write(WriteEnd, &byte, 1);
    if (WatchWrite >= 0) (void)!::write(WatchWrite, &byte, 1);
    errno = saved;
}

} // namespace

TQtEndRequests::TQtEndRequests(std::function<void()> onEnd, std::function<void()> onSessionSave)
    : OnEnd(std::move(onEnd)), OnSessionSave(std::move(onSessionSave)) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        ReadEnd = fds[0];
        WriteEnd = fds[1];
        Notifier = new QSocketNotifier(ReadEnd, QSocketNotifier::Read, this);
        connect(Notifier, &QSocketNotifier::activated, this, [this] { ReadSignals(); });
        struct sigaction action = {};
        action.sa_handler = OnEndSignal;
        sigemptyset(&action.sa_mask);
        // Not reset after the first: the same end often comes twice (Ctrl+C reaches both a
        // starting script and the program), and the second must not cut the first short.
        action.sa_flags = SA_RESTART;
        for (int s : EndSignals)
            ::sigaction(s, &action, nullptr);
        int watch[2];
        if (::pipe2(watch, O_CLOEXEC) == 0) {
            WatchRead = watch[0];
            WatchWrite = WatchWriteEnd = watch[1];
            Watchdog = std::thread([this] { Watch(); });
            // The window's thread takes no ending signal itself: one stuck in a call that never
            // returns would hold the signal with it, and the handler would never run. Another
            // thread runs it (the watchdog at least, made before this); threads made from here
            // on have them blocked too.
            sigset_t ending;
            sigemptyset(&ending);
            for (int s : EndSignals)
                sigaddset(&ending, s);
            BlockedHere = ::pthread_sigmask(SIG_BLOCK, &ending, nullptr) == 0;
        }
    }
    // The session manager asks for a save before it ends the session, and for checkpoints
    // that do not end it; the end itself quits the event loop.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            if (OnSessionSave) OnSessionSave();
        });
}

TQtEndRequests::~TQtEndRequests() {
    if (ReadEnd < 0) return;
    for (int s : EndSignals)
        ::signal(s, SIG_DFL);
    if (BlockedHere) {
        sigset_t ending;
        sigemptyset(&ending);
        for (int s : EndSignals)
            sigaddset(&ending, s);
        ::pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
    }
    if (Watchdog.joinable()) {
        const unsigned char stop = 0;
        (void)!::write(WatchWriteEnd, &stop, 1);
        Watchdog.join();
        if (WatchWrite == WatchWriteEnd) WatchWrite = -1;
        ::close(WatchWriteEnd);
        ::close(WatchRead);
    }
    const int writeEnd = WriteEnd;
    WriteEnd = -1;
    ::close(writeEnd);
    ::close(ReadEnd);
}

void TQtEndRequests::ReadSignals() {
    unsigned char bytes[16];
    bool any = false;
    for (;;) {
        const ssize_t got = ::read(ReadEnd, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        LastSignal = bytes[got - 1];
        any = true;
    }
    if (any) TakenUp.store(true);
    if (any && OnEnd) OnEnd();
}

void TQtEndRequests::Watch() {
    unsigned char byte = 0;
    for (;;) {
        const ssize_t got = ::read(WatchRead, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || byte == 0) return;
        const auto deadline = std::chrono::steady_clock::now() + EndSignalGrace;
        while (!TakenUp.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (TakenUp.load()) return; // the window's thread has it
        // Stuck: the signal does what it would have done without us.
        ::signal(byte, SIG_DFL);
        ::raise(byte);
        ::_exit(128 + byte);
    }
}
