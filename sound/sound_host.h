// What the voice needs of the window that owns it.
#pragma once

#include <cstdint>
#include <string>

// Numbers of the texts the voice shows, in the string table.
enum class TSoundString : int {
    NoSound = 1,        // "No sound will be available"
    NoMemory = 3,       // "No memory"
    WaveOpenFailed = 4, // "Waveform device failed to open code %u - "
};

class TSoundHost {
public:
    virtual ~TSoundHost() = default;
    // A message box titled "Error" with the exclamation icon, over the main window (no owner
    // while the window does not exist yet): OK, or Retry and Cancel. True when Retry was chosen.
    virtual bool ShowSoundError(const std::string& text, bool retryCancel) = 0;
    virtual void CheckMenuItem(int commandId, bool checked) = 0;
    // Milliseconds of a monotonic clock.
    virtual std::uint32_t TickCount() = 0;
    // Waits until an event arrives or timeoutMs have passed, then handles every waiting event
    // except keyboard accelerators.
    virtual void WaitForEvents(std::uint32_t timeoutMs) = 0;
};
