#include "platform/file_lock.h"

#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

std::optional<TFileLock> TFileLock::TryLock(const std::string& path) {
    // Each open is a lock of its own (flock belongs to the open file, not to the process).
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return TFileLock(fd);
}

TFileLock::TFileLock(TFileLock&& other) noexcept : Fd(std::exchange(other.Fd, -1)) {}

TFileLock& TFileLock::operator=(TFileLock&& other) noexcept {
    if (this != &other) {
        if (Fd >= 0) ::close(Fd);
        Fd = std::exchange(other.Fd, -1);
    }
    return *this;
}

TFileLock::~TFileLock() {
    if (Fd >= 0) ::close(Fd);
}
