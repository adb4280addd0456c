/*
 * Stands in for a wave device by storing each clip as a numbered file and timing its notice. Write
 * puts the file in place, takes a ticket from Notices and either posts it at once or starts a
 * thread that waits for the clip's playing time and posts it then. That thread has to be joined
 * before another starts, so Write, Reset, Close and the destructor all go through StopClock.
 */
#include "platform/wave_file_out.h"

#include "platform/wave_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal that arrived before anything was written is no failure: the same bytes are
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // close stands first so that the descriptor is released after a failed write too.
    return ::close(fd) == 0 && ok;
}

} // namespace

TWaveFileOut::TWaveFileOut(std::string folder, bool fast, TNoticeQueue& queue)
    : Folder(std::move(folder)), Fast(fast), Notices(queue) {}

TWaveFileOut::~TWaveFileOut() {
    StopClock();
}

unsigned TWaveFileOut::Open(const TWaveFormat& format, TWaveListener& listener) {
    std::error_code error;
    std::filesystem::create_directories(Folder, error);
    if (error) return static_cast<unsigned>(error.value());
    Format = format;
    IsOpen = true;
    Notices.Open(listener);
    return 0;
}

bool TWaveFileOut::Write(const std::uint8_t* samples, std::size_t length, std::string_view name) {
    if (!IsOpen) return false;
    // Assigning to a thread that is still joinable would end the program, so the previous clock is
    // joined before Clock is set below.
    StopClock();
    char number[16];
    std::snprintf(number, sizeof number, "%04u-", ++Written);
    const std::string file = std::string(number) + std::string(name) + ".wav";
    // Whoever watches the folder sees whole files only.
    const std::string part = Folder + "/." + file + ".part";
    if (!WriteWhole(part, WaveFileBytes(Format, samples, length)) ||
        ::rename(part.c_str(), (Folder + "/" + file).c_str()) != 0) {
        ::unlink(part.c_str());
        return false;
    }
    const unsigned ticket = Notices.Wrote();
    if (Fast) {
        Notices.Post(ticket);
        return true;
    }
    const auto playing = std::chrono::milliseconds(WaveDurationMs(Format, length));
    // No clock thread exists at this point, so the flag needs no lock.
    Stopping = false;
    Clock = std::thread([this, ticket, playing] {
        std::unique_lock lock(Mutex);
        // wait_for gives false when the time ran out with Stopping still unset, and only then is
        // the notice due. In the default format 44100 bytes wait 1000 ms.
        if (!Wake.wait_for(lock, playing, [this] { return Stopping; })) Notices.Post(ticket);
    });
    return true;
}

void TWaveFileOut::StopClock() {
    if (!Clock.joinable()) return;
    {
        // Setting the flag under the lock keeps the clock from missing the wake-up between testing
        // it and going to sleep.
        const std::lock_guard lock(Mutex);
        Stopping = true;
    }
    Wake.notify_all();
    Clock.join();
}

void TWaveFileOut::Reset() {
    StopClock();
    // The clock may have posted just before it was joined; dropping the ticket makes that queued
    // notice do nothing.
    Notices.Drop();
}

void TWaveFileOut::Close() {
    StopClock();
    Notices.Close();
    IsOpen = false;
}

std::string TWaveFileOut::ErrorText(unsigned code) {
    return std::generic_category().message(static_cast<int>(code));
}
