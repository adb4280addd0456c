// The millisecond clock.
#pragma once

#include <cstdint>

class TClock {
public:
    virtual ~TClock() = default;
    // Milliseconds of a monotonic clock; wraps around.
    virtual std::uint32_t TickCount() = 0;
    // Blocks the calling thread for about ms milliseconds; events wait.
    virtual void Sleep(int ms) = 0;
};
