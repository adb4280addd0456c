// Requests from outside the window: SIGTERM (kill), SIGINT (Ctrl+C in the terminal) and
// SIGHUP (the terminal gone) to end the program, and the desktop session's request to save.
// They reach the program in its event loop, never inside a signal handler. A window thread that
// does not take an ending signal up within EndSignalGrace (stuck in a call that never returns,
// such as a look at a file on a hung network mount inside a file dialog) is not waited for:
// the signal then ends the program as it would have without us. What the user keyed is safe by
// then in the live tape, which the next start offers back.
#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

class QSocketNotifier;

class TQtEndRequests : public QObject {
public:
    // Both run in the event loop: onEnd for a signal, onSessionSave when the session asks for
    // everything to be saved. Needs a QGuiApplication that lives longer than this. One at a
    // time in a process.
    TQtEndRequests(std::function<void()> onEnd, std::function<void()> onSessionSave);
    ~TQtEndRequests() override;
    TQtEndRequests(const TQtEndRequests&) = delete;
    TQtEndRequests& operator=(const TQtEndRequests&) = delete;

    // The last signal that asked for the end; 0 while none has.
    int Signal() const { return LastSignal; }
    // Takes the signals that came since, now, without waiting for the loop to get to them.
    void ReadSignals();
    void Watch();

private:
    std::function<void()> OnEnd;
    std::function<void()> OnSessionSave;
    int ReadEnd = -1;
    int LastSignal = 0;
    QSocketNotifier* Notifier = nullptr; // a child
    // The watchdog: a byte for each signal comes through its pipe, and 0 ends it.
    int WatchRead = -1;
    int WatchWriteEnd = -1;
    std::atomic<bool> TakenUp{false};
    std::thread Watchdog;
    // The ending signals blocked on the thread that made this.
    bool BlockedHere = false;
};

constexpr std::chrono::seconds EndSignalGrace{10};
