// One-shot timers of the user-interface thread.
#pragma once

#include <functional>
#include <memory>

class TTimer {
public:
    virtual ~TTimer() = default;
    // Runs onTimeout once, on the user-interface thread from its event loop, once at least ms
    // milliseconds have passed; a timer already running starts again.
    virtual void Start(int ms, std::function<void()> onTimeout) = 0;
    virtual void Stop() = 0;
    virtual bool Running() const = 0;
};

class TTimers {
public:
    virtual ~TTimers() = default;
    virtual std::unique_ptr<TTimer> CreateTimer() = 0;
};
