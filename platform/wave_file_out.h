// Wave output into files instead of a device, for tests: every clip written becomes
// <folder>/NNNN-<name>.wav (NNNN counts from 0001 in the order of writing), and its notice
// comes once the clip's playing time has passed, or at once when fast.
#pragma once

#include "platform/wave_notices.h"
#include "platform/wave_out.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class TWaveFileOut final : public TWaveOut {
public:
    TWaveFileOut(std::string folder, bool fast, TNoticeQueue& queue);
    ~TWaveFileOut() override;
    TWaveFileOut(const TWaveFileOut&) = delete;
    TWaveFileOut& operator=(const TWaveFileOut&) = delete;

    // An error code is an errno value: the folder could not be made.
    unsigned Open(const TWaveFormat& format, TWaveListener& listener) override;
    bool Write(const std::uint8_t* samples, std::size_t length, std::string_view name) override;
    void Reset() override;
    void Close() override;
    std::string ErrorText(unsigned code) override;
    void DeliverNotices() override { Notices.Deliver(); }

private:
    void StopClock();

    const std::string Folder;
    const bool Fast;
    TWaveNotices Notices;
    TWaveFormat Format;
    bool IsOpen = false;
    unsigned Written = 0;
    // The playing time of the clip written last, on a thread of its own.
    std::thread Clock;
    std::mutex Mutex;
    std::condition_variable Wake;
    bool Stopping = false;
};
