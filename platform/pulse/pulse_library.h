// The sound server's client library, opened when the first clip is to be played: most runs
// speak nothing, and the library with what it pulls in (its codecs, D-Bus, a resolver) would
// cost every start time and memory.
#pragma once

#include <pulse/pulseaudio.h>

#include <string>

// Every function of the library the wave output calls, under its own name.
#define TAPEWISE_PULSE_FUNCTIONS(F)                                                                \
    F(pa_context_connect)                                                                          \
    F(pa_context_disconnect)                                                                       \
    F(pa_context_errno)                                                                            \
    F(pa_context_get_state)                                                                        \
    F(pa_context_new)                                                                              \
    F(pa_context_set_state_callback)                                                               \
    F(pa_context_unref)                                                                            \
    F(pa_gettimeofday)                                                                             \
    F(pa_operation_cancel)                                                                         \
    F(pa_operation_unref)                                                                          \
    F(pa_rtclock_now)                                                                              \
    F(pa_sample_spec_valid)                                                                        \
    F(pa_strerror)                                                                                 \
    F(pa_stream_connect_playback)                                                                  \
    F(pa_stream_disconnect)                                                                        \
    F(pa_stream_drain)                                                                             \
    F(pa_stream_flush)                                                                             \
    F(pa_stream_get_state)                                                                         \
    F(pa_stream_new)                                                                               \
    F(pa_stream_set_state_callback)                                                                \
    F(pa_stream_unref)                                                                             \
    F(pa_stream_write)                                                                             \
    F(pa_threaded_mainloop_free)                                                                   \
    F(pa_threaded_mainloop_get_api)                                                                \
    F(pa_threaded_mainloop_lock)                                                                   \
    F(pa_threaded_mainloop_new)                                                                    \
    F(pa_threaded_mainloop_signal)                                                                 \
    F(pa_threaded_mainloop_start)                                                                  \
    F(pa_threaded_mainloop_stop)                                                                   \
    F(pa_threaded_mainloop_unlock)                                                                 \
    F(pa_threaded_mainloop_wait)                                                                   \
    F(pa_timeval_add)                                                                              \
    F(pa_usec_to_bytes)

struct TPulseLibrary {
#define TAPEWISE_PULSE_MEMBER(name) decltype(&::name) name = nullptr;
    TAPEWISE_PULSE_FUNCTIONS(TAPEWISE_PULSE_MEMBER)
#undef TAPEWISE_PULSE_MEMBER
};

// The library, opened on the first call (from any thread) and kept to the end; null when it
// is missing or lacks a function, and then Failure says why.
const TPulseLibrary* PulseLibrary();
std::string PulseLibraryFailure();
