// A wave output without a device, for unit tests: it records what it was asked, in order, and
// lets a test make opening or writing fail and decide when a clip's notice arrives.
#pragma once

#include "platform/wave_out.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class TFakeWaveOut : public TWaveOut {
public:
    // "open 22050 Hz 16 bit 1 ch", "open failed 6", "write TW5 1200", "write failed TW5",
    // "reset", "close".
    std::vector<std::string> Log;
    // Names of the clips that started playing, in order.
    std::vector<std::string> Played;
    // Results of the next opens, in order; none queued: success.
    std::deque<unsigned> OpenErrors;
    bool WritesFail = false;
    // The notice of every write arrives at once (it is delivered by the next DeliverNotices,
    // as events are); off, a test lets it arrive with Finish().
    bool NoticesArrive = true;

    bool IsOpen() const { return Listener != nullptr; }
    bool Busy() const { return Writing; }
    // Lets the notice of the clip playing arrive; false when none is playing.
    bool Finish();
    // Notices that have arrived and wait to be delivered.
    int Arrived() const { return ArrivedCount; }
    // The bytes of the last write.
    std::vector<std::uint8_t> LastSamples;
    TWaveFormat LastFormat;

    unsigned Open(const TWaveFormat& format, TWaveListener& listener) override;
    bool Write(const std::uint8_t* samples, std::size_t length, std::string_view name) override;
    void Reset() override;
    void Close() override;
    std::string ErrorText(unsigned code) override { return "device says " + std::to_string(code); }
    void DeliverNotices() override;

private:
    TWaveListener* Listener = nullptr;
    bool Writing = false;
    int ArrivedCount = 0;
};
