// Wave output on the desktop's sound server (PulseAudio, or PipeWire's PulseAudio service).
// The client library's own thread feeds the server; a clip is handed over whole, and its
// notice, once the server has played it, comes back through the notice queue. Nothing
// connects to the server, and the client library is not even opened, until the first clip.
#pragma once

#include "platform/wave_notices.h"
#include "platform/wave_out.h"

#include <functional>

struct pa_context;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;

class TPulseWaveOut final : public TWaveOut {
public:
    explicit TPulseWaveOut(TNoticeQueue& queue);
    ~TPulseWaveOut() override;
    TPulseWaveOut(const TPulseWaveOut&) = delete;
    TPulseWaveOut& operator=(const TPulseWaveOut&) = delete;

    // Error codes are the sound server's (no server: 6, "Connection refused").
    unsigned Open(const TWaveFormat& format, TWaveListener& listener) override;
    bool Write(const std::uint8_t* samples, std::size_t length, std::string_view name) override;
    void Reset() override;
    void Close() override;
    std::string ErrorText(unsigned code) override;
    void DeliverNotices() override { Notices.Deliver(); }

private:
    // All below run with the client thread's lock held.
    unsigned Connect();
    // Waits for the client thread until done() holds; false after a few seconds without.
    bool WaitFor(const std::function<bool()>& done);
    void DropDrain();
    void DropStream();
    // The clip playing has ended, one way or another: its notice goes out.
    void Ended();
    static void OnContextState(pa_context* context, void* self);
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnDrained(pa_stream* stream, int success, void* self);

    TWaveNotices Notices;
    pa_threaded_mainloop* Loop = nullptr;
    pa_context* Context = nullptr;
    pa_stream* Stream = nullptr;
    pa_operation* Drain = nullptr;
    unsigned Ticket = 0; // of the clip playing; 0 for none
};
