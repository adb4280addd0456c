// A one-shot timer on QTimer, run by the event loop of the user-interface thread.
#pragma once

#include "platform/timer.h"

#include <QTimer>

class TQtTimer final : public TTimer {
public:
    TQtTimer();
    void Start(int ms, std::function<void()> onTimeout) override;
    void Stop() override { Timer.stop(); }
    bool Running() const override { return Timer.isActive(); }

private:
    QTimer Timer;
    std::function<void()> OnTimeout;
};
