// Timers for tests: nothing fires by itself; a test fires the running ones when it wants.
#pragma once

#include "platform/timer.h"

#include <memory>
#include <vector>

class TFakeTimers {
public:
    TFakeTimers() = default;
    TFakeTimers(const TFakeTimers&) = delete;
    TFakeTimers& operator=(const TFakeTimers&) = delete;

    std::unique_ptr<TTimer> Create();
    // Fires every running timer once, as if its time had come; gives how many fired.
    int FireAll();
    // The delays of the running timers, in the order they were made.
    std::vector<int> RunningDelays() const;

private:
    class TFakeTimer;
    std::vector<TFakeTimer*> Live;
};
