#include "platform/qt/qt_timer.h"

TQtTimer::TQtTimer() {
    Timer.setSingleShot(true);
    // A coarse timer may fire a little early; a key's flash lasts at least its time.
    Timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&Timer, &QTimer::timeout, [this] {
        // A copy, so that the call may start the timer again with another one.
        std::function<void()> onTimeout = OnTimeout;
        if (onTimeout) onTimeout();
    });
}

void TQtTimer::Start(int ms, std::function<void()> onTimeout) {
    OnTimeout = std::move(onTimeout);
    Timer.start(ms);
}
