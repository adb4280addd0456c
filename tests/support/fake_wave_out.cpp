/*
 * Imitates clip playback: Write marks a clip as playing, Finish turns it into an arrived notice,
 * and DeliverNotices passes the notices to the listener given to Open. Listener doubles as the
 * open state, so a write before Open or after Close fails.
 */
#include "tests/support/fake_wave_out.h"

unsigned TFakeWaveOut::Open(const TWaveFormat& format, TWaveListener& listener) {
    if (!OpenErrors.empty()) {
        const unsigned error = OpenErrors.front();
        OpenErrors.pop_front();
        // A queued 0 is used up and the open succeeds, so {0, 6} fails only the second open.
        if (error) {
            Log.push_back("open failed " + std::to_string(error));
            return error;
        }
    }
    Log.push_back("open " + std::to_string(format.SamplesPerSec) + " Hz " +
                  std::to_string(format.BitsPerSample) + " bit " + std::to_string(format.Channels) +
                  " ch");
    LastFormat = format;
    Listener = &listener;
    return 0;
}

bool TFakeWaveOut::Write(const std::uint8_t* samples, std::size_t length, std::string_view name) {
    if (WritesFail || !Listener) {
        Log.push_back("write failed " + std::string(name));
        return false;
    }
    Log.push_back("write " + std::string(name) + " " + std::to_string(length));
    Played.emplace_back(name);
    LastSamples.assign(samples, samples + length);
    Writing = true;
    if (NoticesArrive) Finish();
    return true;
}

bool TFakeWaveOut::Finish() {
    if (!Writing) return false;
    Writing = false;
    ++ArrivedCount;
    return true;
}

// Drops the playing clip and undelivered notices but keeps the listener, so the output stays open.
void TFakeWaveOut::Reset() {
    Log.push_back("reset");
    Writing = false;
    ArrivedCount = 0;
}

void TFakeWaveOut::Close() {
    Log.push_back("close");
    Listener = nullptr;
    Writing = false;
    ArrivedCount = 0;
}

void TFakeWaveOut::DeliverNotices() {
    // Only what had arrived when the delivery began; a notice of a clip started on the way
    // waits for the next one, as a queued event would.
    for (int n = ArrivedCount; n > 0 && ArrivedCount > 0 && Listener; --n) {
        // Counted down before the call: if OnWaveDone calls Reset, the count stays 0 instead of
        // going to -1.
        --ArrivedCount;
        Listener->OnWaveDone();
    }
}
