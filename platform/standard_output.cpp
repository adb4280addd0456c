#include "platform/standard_output.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

// 0 when text was written whole to fd, else the errno of the failure.
int WriteWhole(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        if (written == 0) return EIO;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

} // namespace

int EndCommandLine(const char* program, std::string_view out, std::string_view err, int status) {
    int failure = WriteWhole(STDOUT_FILENO, out);
    // Some file systems report a failed write only when the file is closed. Nothing else
    // writes to standard output after this.
    if (failure == 0 && ::close(STDOUT_FILENO) != 0 && errno != EBADF && errno != EINTR)
        failure = errno;
    WriteWhole(STDERR_FILENO, err);
    if (failure == 0) return status;
    if (failure != EPIPE) {
        const std::string line =
            std::string(program) + ": standard output: " + std::strerror(failure) + "\n";
        WriteWhole(STDERR_FILENO, line);
    }
    return 1;
}
