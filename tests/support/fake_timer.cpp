/*
 * Keeps a list of live timers that a test fires by hand. Each timer enters its owner's Live list
 * when constructed and leaves it when destroyed, so the TFakeTimers must outlive the timers it
 * creates.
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
        OnTimeout = std::move(onTimeout);
        Active = true;
    }
    void Stop() override { Active = false; }
    bool Running() const override { return Active; }

    TFakeTimers& Owner;
    int Delay = 0;
    std::function<void()> OnTimeout;
    bool Active = false;
};

std::unique_ptr<TTimer> TFakeTimers::Create() {
    return std::make_unique<TFakeTimer>(*this);
}

int TFakeTimers::FireAll() {
    // A timer may be made, started or gone while another fires: look at a copy.
    std::vector<TFakeTimer*> due;
    for (TFakeTimer* timer : Live)
        if (timer->Active) due.push_back(timer);
    int fired = 0;
    for (TFakeTimer* timer : due) {
        // Looked up in Live before it is dereferenced, since an earlier callback may have
        // destroyed it.
        if (std::find(Live.begin(), Live.end(), timer) == Live.end() || !timer->Active) continue;
        // Cleared before the callback, so a timer that restarts itself stays running for the next
        // FireAll.
        timer->Active = false;
        // A copy, because the callback may replace or destroy the stored function while it runs.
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
