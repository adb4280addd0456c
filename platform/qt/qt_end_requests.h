// Requests from outside the window: SIGTERM (kill), SIGINT (Ctrl+C in the terminal) and
// SIGHUP (the terminal gone) to end the program, and the desktop session's request to save.
// They reach the program in its event loop, never inside a signal handler.
#pragma once

#include <QObject>

#include <functional>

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

private:
    std::function<void()> OnEnd;
    std::function<void()> OnSessionSave;
    int ReadEnd = -1;
    int LastSignal = 0;
    QSocketNotifier* Notifier = nullptr; // a child
};
