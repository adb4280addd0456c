// The notices of a wave output: only the notice of the clip written last reaches the listener.
// Notices of earlier writes and of closed devices are dropped, also those still queued when the
// output has gone.
#pragma once

#include "platform/wave_out.h"

#include <memory>

class TWaveNotices {
public:
    explicit TWaveNotices(TNoticeQueue& queue) : Queue(queue) {}

    // User-interface thread.
    void Open(TWaveListener& listener) { State->Listener = &listener; }
    // A write starts: gives its ticket, for Post once its samples have played.
    unsigned Wrote() {
        State->Expected = ++LastTicket;
        return LastTicket;
    }
    // Reset: the write under way gets no notice.
    void Drop() { State->Expected = 0; }
    void Close() {
        Drop();
        State->Listener = nullptr;
    }
    void Deliver() { Queue.Deliver(); }

    // Any thread.
    void Post(unsigned ticket) {
        Queue.Post([state = std::weak_ptr<TState>(State), ticket] {
            const std::shared_ptr<TState> s = state.lock();
            if (!s || s->Expected != ticket || !s->Listener) return;
            s->Expected = 0; // one notice per write, however many ways it ended
            s->Listener->OnWaveDone();
        });
    }

private:
    struct TState {
        TWaveListener* Listener = nullptr;
        unsigned Expected = 0; // ticket of the write that may still be answered; 0: none
    };

    TNoticeQueue& Queue;
    const std::shared_ptr<TState> State = std::make_shared<TState>();
    unsigned LastTicket = 0;
};
