// A folder that cannot be written, even by root: a read-only bind mount of itself, in a mount
// namespace of the test's own thread (kept private, so nothing of it reaches the machine).
// Mounting needs root; Mounted() says whether it could be made, and Why() what stopped it.
#pragma once

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <sched.h>
#include <sys/mount.h>

class TReadOnlyFolder {
public:
    // folder is made, and holds what the test puts in it before MakeReadOnly().
    explicit TReadOnlyFolder(std::filesystem::path folder) : Folder(std::move(folder)) {
        std::filesystem::create_directories(Folder);
    }
    ~TReadOnlyFolder() {
        if (Mounted) ::umount2(Folder.c_str(), MNT_DETACH);
    }
    TReadOnlyFolder(const TReadOnlyFolder&) = delete;
    TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;

    // From now on nothing in the folder can be made, changed or removed.
    bool MakeReadOnly() {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(Folder.c_str(), Folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            Reason = std::strerror(errno);
            return false;
        }
        Mounted = true;
        if (::mount(nullptr, Folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
            0) {
            Reason = std::strerror(errno);
            return false;
        }
        return true;
    }
    const std::string& Why() const { return Reason; }
    const std::filesystem::path& Path() const { return Folder; }

private:
    std::filesystem::path Folder;
    bool Mounted = false;
    std::string Reason;
};
