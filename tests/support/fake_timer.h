// Timers for tests: nothing fires by itself; a test fires the running ones when it wants, or
// lets the time pass on the fake clock they read.
#pragma once

#include "platform/timer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TFakeTimers {
public:
    // clock: the milliseconds a timer's time is counted on; read when a timer starts.
    explicit TFakeTimers(const std::uint32_t& clock) : Clock(clock) {}
    TFakeTimers(const TFakeTimers&) = delete;
    TFakeTimers& operator=(const TFakeTimers&) = delete;

    std::unique_ptr<TTimer> Create();
    // Fires every running timer once, as if its time had come; gives how many fired.
    int FireAll();
    // The delays of the running timers, in the order they were made.
    std::vector<int> RunningDelays() const;
    // When the first running timer is due, if that is at most within milliseconds from now.
    std::optional<std::uint32_t> NextDue(std::uint32_t within) const;
    // Fires every running timer whose time has come on the clock; gives how many fired.
    int FireDue();

private:
    class TFakeTimer;
    // Fires the running timers that due answers true for.
    template <class TDue> int Fire(TDue due);

    const std::uint32_t& Clock;
    std::vector<TFakeTimer*> Live;
};
