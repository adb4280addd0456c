/*
 * Plays clips through one server connection and one playback stream, both driven by the client
 * library's own thread. Open starts that thread if need be, connects or reuses a ready connection,
 * and makes a new stream; Write then hands over a clip and asks for a drain, whose callback marks
 * the clip's end. Ticket ties the two threads together: Write sets it, Ended posts it and clears
 * it, and Open, Reset and Close clear it so that a clip given up posts nothing. The lock guards
 * Ticket and the library's objects, and callbacks already run with it held.
 */
#include "platform/pulse/pulse_wave_out.h"

#include "platform/pulse/pulse_library.h"

namespace {

// Every call into the library is made once Open has found it.
const TPulseLibrary& Pulse() {
    return *PulseLibrary();
}

// What the server may hold ahead of the speaker: small, so a clip starts at once.
constexpr pa_usec_t TargetLatencyUs = 20'000;
// A server that answers nothing for this long is taken as gone.
constexpr pa_usec_t AnswerTimeoutUs = 3'000'000;

// Holds the client thread's lock for a scope, so that each early return gives it back. It is for
// the caller's threads: callbacks run on the client thread, which must not take the lock itself.
class TLoopLock {
public:
    explicit TLoopLock(pa_threaded_mainloop* loop) : Loop(loop) {
        Pulse().pa_threaded_mainloop_lock(Loop);
    }
    ~TLoopLock() { Pulse().pa_threaded_mainloop_unlock(Loop); }
    TLoopLock(const TLoopLock&) = delete;
    TLoopLock& operator=(const TLoopLock&) = delete;

private:
    pa_threaded_mainloop* Loop;
};

// True when waiting longer brings nothing: the connection is ready, or it has failed or ended.
// Connecting and authorizing are good states but not ready, so they keep WaitFor going.
bool Settled(pa_context_state_t state) {
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

bool Settled(pa_stream_state_t state) {
    return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
}

// Zero means success to the caller of Open, so a missing context or an error number of 0 gives the
// fallback: errno 0 with PA_ERR_INTERNAL returns PA_ERR_INTERNAL.
unsigned ErrorOf(pa_context* context, int fallback) {
    const int code = context ? Pulse().pa_context_errno(context) : 0;
    return static_cast<unsigned>(code > 0 ? code : fallback);
}

} // namespace

TPulseWaveOut::TPulseWaveOut(TNoticeQueue& queue) : Notices(queue) {}

TPulseWaveOut::~TPulseWaveOut() {
    if (!Loop) return;
    {
        // The inner block ends the lock before the stop below: stopping waits for the client
        // thread to finish, and that thread needs the lock to do so.
        TLoopLock lock(Loop);
        DropDrain();
        DropStream();
        if (Context) {
            // Cleared first, since disconnecting changes the state and would call back into an
            // object being destroyed.
            Pulse().pa_context_set_state_callback(Context, nullptr, nullptr);
            Pulse().pa_context_disconnect(Context);
            Pulse().pa_context_unref(Context);
            Context = nullptr;
        }
    }
    Pulse().pa_threaded_mainloop_stop(Loop);
    Pulse().pa_threaded_mainloop_free(Loop);
}

unsigned TPulseWaveOut::Open(const TWaveFormat& format, TWaveListener& listener) {
    if (!PulseLibrary()) return PA_ERR_NOTSUPPORTED;
    if (!Loop) {
        Loop = Pulse().pa_threaded_mainloop_new();
        if (!Loop) return PA_ERR_INTERNAL;
        if (Pulse().pa_threaded_mainloop_start(Loop) < 0) {
            Pulse().pa_threaded_mainloop_free(Loop);
            Loop = nullptr;
            return PA_ERR_INTERNAL;
        }
    }
    TLoopLock lock(Loop);
    // The old stream belongs to the old connection, which Connect may replace, so it goes first.
    // With Ticket at 0, a state change while opening posts no notice.
    DropDrain();
    DropStream();
    Ticket = 0;
    if (const unsigned error = Connect()) return error;

    pa_sample_spec spec{};
    spec.format = format.BitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    spec.rate = format.SamplesPerSec;
    spec.channels = static_cast<std::uint8_t>(format.Channels);
    if (format.FormatTag != 1 || (format.BitsPerSample != 8 && format.BitsPerSample != 16) ||
        !Pulse().pa_sample_spec_valid(&spec))
        return PA_ERR_NOTSUPPORTED;
    Stream = Pulse().pa_stream_new(Context, "Voice", &spec, nullptr);
    if (!Stream) return ErrorOf(Context, PA_ERR_INTERNAL);
    Pulse().pa_stream_set_state_callback(Stream, OnStreamState, this);
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    // For 16-bit mono at 22050 samples a second, 20'000 microseconds are 441 samples, or 882
    // bytes. The fields set to -1 leave the choice to the server.
    buffer.tlength = static_cast<std::uint32_t>(Pulse().pa_usec_to_bytes(TargetLatencyUs, &spec));
    buffer.prebuf = static_cast<std::uint32_t>(-1);
    buffer.minreq = static_cast<std::uint32_t>(-1);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    if (Pulse().pa_stream_connect_playback(Stream, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY,
                                           nullptr, nullptr) < 0) {
        // Read before the cleanup, whose own calls could change the context's error number.
        const unsigned error = ErrorOf(Context, PA_ERR_INTERNAL);
        DropStream();
        return error;
    }
    const bool answered = WaitFor([this] { return Settled(Pulse().pa_stream_get_state(Stream)); });
    if (!answered || Pulse().pa_stream_get_state(Stream) != PA_STREAM_READY) {
        const unsigned error =
            answered ? ErrorOf(Context, PA_ERR_UNKNOWN) : static_cast<unsigned>(PA_ERR_TIMEOUT);
        DropStream();
        return error;
    }
    Notices.Open(listener);
    return 0;
}

unsigned TPulseWaveOut::Connect() {
    if (Context && Pulse().pa_context_get_state(Context) == PA_CONTEXT_READY) return 0;
    // A connection that has failed or ended cannot be connected again, so it is given up and a new
    // context is made.
    if (Context) {
        Pulse().pa_context_set_state_callback(Context, nullptr, nullptr);
        Pulse().pa_context_disconnect(Context);
        Pulse().pa_context_unref(Context);
    }
    Context = Pulse().pa_context_new(Pulse().pa_threaded_mainloop_get_api(Loop), "Tapewise");
    if (!Context) return PA_ERR_INTERNAL;
    Pulse().pa_context_set_state_callback(Context, OnContextState, this);
    // No server of our own is started where the desktop has none.
    unsigned error = 0;
    if (Pulse().pa_context_connect(Context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        error = ErrorOf(Context, PA_ERR_CONNECTIONREFUSED);
    else if (!WaitFor([this] { return Settled(Pulse().pa_context_get_state(Context)); }))
        error = PA_ERR_TIMEOUT;
    else if (Pulse().pa_context_get_state(Context) != PA_CONTEXT_READY)
        error = ErrorOf(Context, PA_ERR_CONNECTIONREFUSED);
    if (error) {
        Pulse().pa_context_set_state_callback(Context, nullptr, nullptr);
        Pulse().pa_context_disconnect(Context);
        Pulse().pa_context_unref(Context);
        Context = nullptr;
    }
    return error;
}

// Sleeps on the loop's signal, which the state callbacks give, and tests done() anew after each
// wake, as a signal does not say what changed. The wait releases the lock while it sleeps; without
// that the client thread could make no progress. A state already settled returns true without
// sleeping.
bool TPulseWaveOut::WaitFor(const std::function<bool()>& done) {
    pa_mainloop_api* api = Pulse().pa_threaded_mainloop_get_api(Loop);
    timeval when{};
    Pulse().pa_timeval_add(Pulse().pa_gettimeofday(&when), AnswerTimeoutUs);
    const pa_usec_t deadline = Pulse().pa_rtclock_now() + AnswerTimeoutUs;
    // Wakes the wait below when the server stays silent.
    pa_time_event* alarm = api->time_new(
        api, &when,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* loop) {
            Pulse().pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
        },
        Loop);
    bool ok = true;
    while (!done()) {
        if (Pulse().pa_rtclock_now() >= deadline) {
            ok = false;
            break;
        }
        Pulse().pa_threaded_mainloop_wait(Loop);
    }
    if (alarm) api->time_free(alarm);
    return ok;
}

bool TPulseWaveOut::Write(const std::uint8_t* samples, std::size_t length, std::string_view) {
    if (!Loop || length == 0) return false;
    TLoopLock lock(Loop);
    if (!Stream || Pulse().pa_stream_get_state(Stream) != PA_STREAM_READY) return false;
    DropDrain();
    // The library copies the samples: the clip is the server's from here on.
    if (Pulse().pa_stream_write(Stream, samples, length, nullptr, 0, PA_SEEK_RELATIVE) < 0)
        return false;
    // OnDrained cannot run before Ticket is set below, because the lock is held to the end of
    // Write.
    Drain = Pulse().pa_stream_drain(Stream, OnDrained, this);
    if (!Drain) {
        // The clip plays, but nothing would say when it has: stop it.
        if (pa_operation* flush = Pulse().pa_stream_flush(Stream, nullptr, nullptr))
            Pulse().pa_operation_unref(flush);
        return false;
    }
    Ticket = Notices.Wrote();
    return true;
}

void TPulseWaveOut::Reset() {
    Notices.Drop();
    if (!Loop) return;
    TLoopLock lock(Loop);
    // Cleared under the lock, so a callback that runs later finds nothing to post. The flush
    // discards what is still queued but keeps the stream open for the next Write.
    Ticket = 0;
    DropDrain();
    if (Stream && Pulse().pa_stream_get_state(Stream) == PA_STREAM_READY)
        if (pa_operation* flush = Pulse().pa_stream_flush(Stream, nullptr, nullptr))
            Pulse().pa_operation_unref(flush);
}

void TPulseWaveOut::Close() {
    Notices.Close();
    if (!Loop) return;
    TLoopLock lock(Loop);
    Ticket = 0;
    DropDrain();
    DropStream();
}

std::string TPulseWaveOut::ErrorText(unsigned code) {
    if (!PulseLibrary()) return PulseLibraryFailure();
    const char* text = Pulse().pa_strerror(static_cast<int>(code));
    return text ? text : "";
}

// Cancelling keeps OnDrained from being called for a clip already given up. A finished drain also
// stays in Drain until this gives its reference back.
void TPulseWaveOut::DropDrain() {
    if (!Drain) return;
    Pulse().pa_operation_cancel(Drain);
    Pulse().pa_operation_unref(Drain);
    Drain = nullptr;
}

void TPulseWaveOut::DropStream() {
    if (!Stream) return;
    Pulse().pa_stream_set_state_callback(Stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(Pulse().pa_stream_get_state(Stream)))
        Pulse().pa_stream_disconnect(Stream);
    Pulse().pa_stream_unref(Stream);
    Stream = nullptr;
}

// A lost server can bring a context change, a stream change and the end of the drain for the same
// clip. The first posts the notice and sets Ticket to 0; the others then return at once.
void TPulseWaveOut::Ended() {
    if (!Ticket) return;
    Notices.Post(Ticket);
    Ticket = 0;
}

void TPulseWaveOut::OnContextState(pa_context* context, void* self) {
    auto* out = static_cast<TPulseWaveOut*>(self);
    if (!PA_CONTEXT_IS_GOOD(Pulse().pa_context_get_state(context))) out->Ended();
    // Wakes WaitFor, which looks at the new state itself.
    Pulse().pa_threaded_mainloop_signal(out->Loop, 0);
}

void TPulseWaveOut::OnStreamState(pa_stream* stream, void* self) {
    auto* out = static_cast<TPulseWaveOut*>(self);
    if (!PA_STREAM_IS_GOOD(Pulse().pa_stream_get_state(stream))) out->Ended();
    Pulse().pa_threaded_mainloop_signal(out->Loop, 0);
}

void TPulseWaveOut::OnDrained(pa_stream*, int, void* self) {
    // Played to the end, or the stream went under it: either way the clip is over.
    static_cast<TPulseWaveOut*>(self)->Ended();
}
