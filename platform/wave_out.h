// Wave output: one clip at a time on the default output device, each write answered by one
// notice on the user-interface thread once its samples have played.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A clip's format record (the contents of its "fmt " chunk).
struct TWaveFormat {
    std::uint16_t FormatTag = 1; // 1: PCM
    std::uint16_t Channels = 1;
    std::uint32_t SamplesPerSec = 22050;
    std::uint32_t AvgBytesPerSec = 44100;
    std::uint16_t BlockAlign = 2;
    std::uint16_t BitsPerSample = 16;
    bool operator==(const TWaveFormat&) const = default;
};

// Milliseconds that length bytes of samples take to play in a format.
inline std::uint32_t WaveDurationMs(const TWaveFormat& format, std::size_t length) {
    const std::uint64_t bytesPerSecond =
        std::uint64_t{format.SamplesPerSec} * format.Channels * (format.BitsPerSample / 8u);
    return bytesPerSecond ? static_cast<std::uint32_t>(length * 1000ull / bytesPerSecond) : 0;
}

class TWaveListener {
public:
    virtual ~TWaveListener() = default;
    // The clip written last has played to its end, or the device stopped or failed under it.
    virtual void OnWaveDone() = 0;
};

// Hands work from the output's own threads to the user-interface thread.
class TNoticeQueue {
public:
    virtual ~TNoticeQueue() = default;
    // Runs notice later on the user-interface thread; may be called from any thread.
    virtual void Post(std::function<void()> notice) = 0;
    // Runs the notices posted so far, and no other queued event.
    virtual void Deliver() = 0;
};

class TWaveOut {
public:
    virtual ~TWaveOut() = default;
    // Opens the default output device for clips of this format; 0, or an error code that
    // ErrorText explains. Notices go to listener until Close.
    virtual unsigned Open(const TWaveFormat& format, TWaveListener& listener) = 0;
    // Starts playing length bytes of samples (whole frames). The bytes stay the caller's and
    // unchanged until the notice, Reset or Close. name says which clip it is ("TW5"), for
    // outputs that keep what they play. False when nothing plays; then no notice comes.
    virtual bool Write(const std::uint8_t* samples, std::size_t length, std::string_view name) = 0;
    // Stops playing at once; the notice of what was playing does not come.
    virtual void Reset() = 0;
    // Closes the device; a notice not yet delivered is dropped.
    virtual void Close() = 0;
    // The device's text for an error code of Open.
    virtual std::string ErrorText(unsigned code) = 0;
    // Delivers the notices that have arrived, and nothing else: for the moments when the
    // program paints without handling input.
    virtual void DeliverNotices() = 0;
};
