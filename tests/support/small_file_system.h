// A folder on a small file system of its own, for tests of what a full disk does to a save. As
// root it is a tmpfs of a few pages, mounted in a mount namespace of the test's own thread (kept
// private, so nothing of it reaches the machine) and filled to the last byte by Fill(). Where
// mounting is not allowed, every file the process writes is held to a size by RLIMIT_FSIZE
// instead, and Fill() lowers that limit to nothing: writes fail as they would on a full disk
// (EFBIG rather than ENOSPC).
#pragma once

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

class TSmallFileSystem {
public:
    // An empty folder under parent, room for about bytes.
    TSmallFileSystem(const std::filesystem::path& parent, std::size_t bytes)
        : Folder(parent / "small") {
        std::filesystem::create_directories(Folder);
        const std::string size = "size=" + std::to_string(bytes);
        Mounted = ::unshare(CLONE_NEWNS) == 0 &&
                  ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                  ::mount("tapewise-test", Folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                          size.c_str()) == 0;
        if (!Mounted) {
            if (::getrlimit(RLIMIT_FSIZE, &OldLimit) != 0)
                throw std::runtime_error("no way to make a small file system");
            OldXfsz = std::signal(SIGXFSZ, SIG_IGN); // a write beyond the limit fails instead
        }
    }
    ~TSmallFileSystem() {
        if (Mounted) {
            ::umount2(Folder.c_str(), MNT_DETACH);
        } else {
            ::setrlimit(RLIMIT_FSIZE, &OldLimit);
            std::signal(SIGXFSZ, OldXfsz);
        }
    }
    TSmallFileSystem(const TSmallFileSystem&) = delete;
    TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;

    const std::filesystem::path& Path() const { return Folder; }
    std::string operator/(const std::string& name) const { return (Folder / name).string(); }
    // How the disk is made full: "tmpfs" or "RLIMIT_FSIZE".
    const char* Kind() const { return Mounted ? "tmpfs" : "RLIMIT_FSIZE"; }
    // The name of the file that takes up the room left.
    static constexpr const char* FillerName = "filler";

    // Takes up every byte still free; from then on every write of a byte fails.
    void Fill() {
        if (!Mounted) {
            rlimit none = OldLimit;
            none.rlim_cur = 0;
            if (::setrlimit(RLIMIT_FSIZE, &none) != 0) throw std::runtime_error("setrlimit");
            return;
        }
        const int fd = ::open((Folder / FillerName).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) throw std::runtime_error("cannot make the filler");
        const std::vector<char> block(4096, 'x');
        for (std::size_t size = block.size(); size > 0; size /= 2)
            while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
            }
        const int error = errno;
        ::close(fd);
        if (error != ENOSPC)
            throw std::runtime_error("the filler stopped before the disk was full");
    }

private:
    std::filesystem::path Folder;
    bool Mounted = false;
    rlimit OldLimit{};
    void (*OldXfsz)(int) = SIG_DFL;
};
