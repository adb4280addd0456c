// A lock one process holds on a file for as long as it runs, so that copies of the program
// running at the same time can tell which files are another live copy's.
#pragma once

#include <optional>
#include <string>

class TFileLock {
public:
    // Takes the lock on the file at path (made, empty, if missing) without waiting; nothing
    // when another holder has it or the file cannot be made. A lock is held by the object
    // alone: a second one on the same file fails even in the same process. A holder that dies
    // lets go at once.
    static std::optional<TFileLock> TryLock(const std::string& path);

    TFileLock(TFileLock&& other) noexcept;
    TFileLock& operator=(TFileLock&& other) noexcept;
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;
    ~TFileLock();

private:
    explicit TFileLock(int fd) : Fd(fd) {}
    int Fd = -1;
};
