/*
 * Keeps a list of the living timers and runs their callbacks only when a test asks. A timer enters
 * its owner's list when made and leaves it when destroyed, so the owner must outlive its timers.
 * Start works out the due time from the shared clock; FireAll and FireDue both go through Fire
 * with a different condition.
 */
#include "tests/support/fake_timer.h"

#include <algorithm>
#include <functional>

class TFakeTimers::TFakeTimer final : public TTimer {
public:
    explicit TFakeTimer(TFakeTimers& owner) : Owner(owner) { Owner.Live.push_back(this); }
    ~TFakeTimer() override { std::erase(Owner.Live, this); }

    void Start(int ms, std::function<void()> onTimeout) override {
        Delay = ms;
        Due = Owner.Clock + static_cast<std::uint32_t>(ms);
        OnTimeout = std::move(onTimeout);
        Active = true;
    }
    void Stop() override { Active = false; }
    bool Running() const override { return Active; }

    TFakeTimers& Owner;
    int Delay = 0;
    std::uint32_t Due = 0;
    std::function<void()> OnTimeout;
    bool Active = false;
};

std::unique_ptr<TTimer> TFakeTimers::Create() {
    return std::make_unique<TFakeTimer>(*this);
}

template <class TDue> int TFakeTimers::Fire(TDue isDue) {
    // A timer may be made, started or gone while another fires: look at a copy.
    std::vector<TFakeTimer*> due;
    for (TFakeTimer* timer : Live)
        if (timer->Active && isDue(*timer)) due.push_back(timer);
    int fired = 0;
    for (TFakeTimer* timer : due) {
        // An earlier callback in this round may have destroyed, stopped or restarted this timer,
        // so its address is looked up before it is touched.
        if (std::find(Live.begin(), Live.end(), timer) == Live.end() || !timer->Active ||
            !isDue(*timer))
            continue;
        // Cleared before the call, with the callback copied, so that the callback may start this
        // timer again or destroy it.
        timer->Active = false;
        std::function<void()> onTimeout = timer->OnTimeout;
        if (onTimeout) onTimeout();
        ++fired;
    }
    return fired;
}

std::vector<int> TFakeTimers::RunningDelays() const {
    std::vector<int> delays;
    for (const TFakeTimer* timer : Live)
        if (timer->Active) delays.push_back(timer->Delay);
    return delays;
}

int TFakeTimers::FireAll() {
    return Fire([](const TFakeTimer&) { return true; });
}

int TFakeTimers::FireDue() {
    // The clock wraps around: a time has come when it lies less than half the clock behind.
    return Fire([this](const TFakeTimer& timer) {
        return static_cast<std::int32_t>(Clock - timer.Due) >= 0;
    });
}

std::optional<std::uint32_t> TFakeTimers::NextDue(std::uint32_t within) const {
    std::optional<std::uint32_t> next;
    for (const TFakeTimer* timer : Live) {
        if (!timer->Active) continue;
        const std::uint32_t in =
            static_cast<std::int32_t>(timer->Due - Clock) < 0 ? 0 : timer->Due - Clock;
        // Distances from the clock are compared, not due times, which keeps the order across the
        // wrap: at clock 0xFFFFFFF0 a due time of 0x10 is 32 ahead.
        if (in <= within && (!next || in < *next - Clock)) next = Clock + in;
    }
    return next;
}
