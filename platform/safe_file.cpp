#include "platform/safe_file.h"

#include "platform/strings.h"

#include <cctype>
#include <cstdio>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// How long a save waits for another process that is writing the same file.
constexpr auto LiveWriterWait = std::chrono::seconds(5);

// A file descriptor closed with its owner.
class TFd {
public:
    explicit TFd(int fd = -1) : Fd(fd) {}
    ~TFd() { Close(); }
    TFd(TFd&& other) noexcept : Fd(std::exchange(other.Fd, -1)) {}
    TFd& operator=(TFd&& other) noexcept {
        if (this != &other) {
            Close();
            Fd = std::exchange(other.Fd, -1);
        }
        return *this;
    }

    int Get() const { return Fd; }
    bool Valid() const { return Fd >= 0; }
    // False when closing reports an error (a late write error on some file systems).
    bool Close() {
        int fd = Fd;
        Fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int Fd;
};

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name a path leads to once every link on its last part is followed; a missing file
// ends the chain there. False for a loop of links or a path that cannot be looked at.
bool FollowLinks(const std::string& path, fs::path& target) {
    target = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0) return errno == ENOENT;
        if (!S_ISLNK(info.st_mode)) return true;
        std::error_code error;
        fs::path next = fs::read_symlink(target, error);
        if (error) return false;
        target = target.parent_path() / next; // an absolute link replaces the whole path
    }
    return false;
}

bool InGroup(gid_t group) {
    if (group == ::getegid()) return true;
    int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    count = ::getgroups(count, groups.data());
    for (int i = 0; i < count; ++i)
        if (groups[static_cast<std::size_t>(i)] == group) return true;
    return false;
}

// Whether this user could change the file in place. For an ordinary user that is the
// kernel's answer (which also knows access lists and read-only mounts). Root passes those
// checks whatever the mode, so for root the write bit of the class that applies decides:
// the owner's if root owns the file, else the group's if root is in its group, else the
// others'.
bool MayWriteInPlace(const fs::path& path, const struct stat& info) {
    uid_t user = ::geteuid();
    if (user != 0) return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
    if (info.st_uid == user) return info.st_mode & S_IWUSR;
    if (InGroup(info.st_gid)) return info.st_mode & S_IWGRP;
    return info.st_mode & S_IWOTH;
}

// The temporary file of one target: a fixed name beside it, so that a writer killed before
// its rename leaves one file behind, not one per attempt. The writer holds a lock on it for
// as long as it writes; a temporary file nobody holds a lock on was left by a dead writer and
// is removed.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const fs::path& target) {
        // Keeps the name within the longest a folder entry may have.
        std::string name = target.filename().string().substr(0, 250);
        Path = target.parent_path() / ("." + name + ".tmp");
    }
    ~TTemporaryFile() {
        if (Lock.Valid()) ::unlink(Path.c_str());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    // Whether the last Create() failed because the folder does not let this user make the
    // file (as opposed to a live writer that kept it, or anything else).
    bool Refused() const { return RefusedByFolder; }

    // Makes the file and takes its lock, waiting a while for a live writer to finish.
    bool Create() {
        RefusedByFolder = false;
        auto deadline = std::chrono::steady_clock::now() + LiveWriterWait;
        for (int attempt = 0; attempt < 10000; ++attempt) {
            TFd fd(
                ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
            if (fd.Valid()) {
                // Between the open and the lock another writer may have taken the new file
                // for a dead writer's and removed it; then start again.
                if (::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 && StillNamed(fd.Get())) {
                    Lock = TFd(::dup(fd.Get()));
                    if (!Lock.Valid()) {
                        ::unlink(Path.c_str());
                        return false;
                    }
                    Writer = std::move(fd);
                    return true;
                }
                continue;
            }
            if (errno != EEXIST) return Fail(errno);
            switch (RemoveIfDead()) {
            case trRemoved:
                continue;
            case trLive:
                if (std::chrono::steady_clock::now() > deadline) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            case trFailed:
                return Fail(errno);
            }
        }
        return false;
    }

    // Puts the written file in the target's place. The lock is held until the rename is done,
    // so no other writer takes the name meanwhile.
    bool Replace(const fs::path& target) {
        bool ok = Writer.Close() && ::rename(Path.c_str(), target.c_str()) == 0;
        if (!ok) ::unlink(Path.c_str());
        Lock.Close();
        return ok;
    }

    // The descriptor to write through.
    int Fd() const { return Writer.Get(); }

private:
    enum TState { trRemoved, trLive, trFailed };

    bool Fail(int error) {
        RefusedByFolder = error == EACCES || error == EPERM;
        return false;
    }

    // Whether the name still leads to the open file.
    bool StillNamed(int fd) const {
        struct stat opened {
        }, named{};
        return ::fstat(fd, &opened) == 0 && ::lstat(Path.c_str(), &named) == 0 &&
               SameFile(opened, named);
    }

    // Looks at what holds the temporary name and removes it unless a live writer holds it.
    // Anything but a regular file there is no writer's, and is left alone.
    TState RemoveIfDead() const {
        struct stat named {};
        if (::lstat(Path.c_str(), &named) != 0) return errno == ENOENT ? trRemoved : trFailed;
        if (!S_ISREG(named.st_mode)) return trFailed;
        int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        TFd fd(::open(Path.c_str(), O_RDONLY | flags));
        if (!fd.Valid() && errno == EACCES) fd = TFd(::open(Path.c_str(), O_WRONLY | flags));
        if (!fd.Valid()) return errno == ENOENT ? trRemoved : trFailed;
        struct stat opened {};
        if (::fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return trFailed;
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK ? trLive : trFailed;
        if (!StillNamed(fd.Get())) return trRemoved; // replaced meanwhile: look again
        // Still holding the lock, so no writer can have taken the name since.
        return ::unlink(Path.c_str()) == 0 || errno == ENOENT ? trRemoved : trFailed;
    }

    fs::path Path;
    TFd Writer;
    TFd Lock; // shares the writer's lock, and keeps it after the writer is closed
    bool RefusedByFolder = false;
};

// Writes over the file itself, for a file the user may change in a folder where the user may
// not make the temporary file. This cannot keep the old file whole if it fails halfway, so it
// is used only where the only other way is not to save at all. The writers of the same file
// take turns on its lock.
bool WriteInPlace(const fs::path& target, const struct stat& old, std::string_view bytes) {
    TFd fd(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!fd.Valid() || ::fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        !SameFile(opened, old))
        return false;
    auto deadline = std::chrono::steady_clock::now() + LiveWriterWait;
    while (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The new bytes first, then the old tail cut off, so that a failure in between leaves the
    // whole of the new text at the start of the file.
    return WriteAll(fd.Get(), bytes) &&
           ::ftruncate(fd.Get(), static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd.Get()) == 0 &&
           fd.Close();
}

// The test hook TAPEWISE_STOP_IN_SAVE=NAME: a save of a file of that name stops the process
// (SIGSTOP) once its temporary file is written, before it takes the target's place, with every
// lock of the save held; so a test can see what a copy stopped or killed inside its save does
// to the others.
void StopIfAskedTo(const fs::path& target) {
    const char* const asked = std::getenv("TAPEWISE_STOP_IN_SAVE");
    if (asked && *asked && target.filename() == asked) ::raise(SIGSTOP);
}

} // namespace

TFileBytes ReadFileBytes(const std::string& path) {
    TFileBytes result;
    result.Status = rsUnreadable;
    // Look before opening: opening a device can have effects of its own.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) result.Status = rsMissing;
        return result;
    }
    if (!S_ISREG(info.st_mode)) return result;

    // Non-blocking, in case something else has taken the name since.
    TFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.Valid()) {
        if (errno == ENOENT) result.Status = rsMissing;
        return result;
    }
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return result;
    if (static_cast<std::size_t>(info.st_size) > MaxFileBytes) {
        result.TooLarge = true;
        return result;
    }

    // The size is only a hint: the file may grow or shrink while it is read.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return result;
        if (got == 0) break;
        if (bytes.size() + static_cast<std::size_t>(got) > MaxFileBytes) {
            result.TooLarge = true;
            return result;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    result.Status = rsRead;
    result.Bytes = std::move(bytes);
    return result;
}

TSaveResult WriteFileSafely(const std::string& path, std::string_view bytes, TFolders folders) {
    // errno as the step that failed left it; a failure that set none still fails.
    auto failed = [](int fallback = EIO) {
        return TSaveResult{std::error_code(errno != 0 ? errno : fallback, std::generic_category())};
    };
    auto refused = [](std::errc why) { return TSaveResult{std::make_error_code(why)}; };
    errno = 0;
    fs::path target;
    if (!FollowLinks(path, target)) return failed(ELOOP);
    if (!target.has_filename()) return refused(std::errc::is_a_directory);
    fs::path folder = target.parent_path();
    // The program's own folders are made at need; the file at the end of a link is made only
    // in a folder that is there: a link must not be able to make folders anywhere.
    std::error_code error;
    if (!folder.empty() && target == fs::path(path) && folders == TFolders::Make)
        fs::create_directories(folder, error);

    // Only a regular file is replaced, and only one this user could also change in place.
    struct stat old {};
    bool hadFile = ::lstat(target.c_str(), &old) == 0;
    if (!hadFile && errno != ENOENT) return failed();
    if (hadFile && S_ISDIR(old.st_mode)) return refused(std::errc::is_a_directory);
    if (hadFile && !S_ISREG(old.st_mode)) return refused(std::errc::not_supported);
    if (hadFile && !MayWriteInPlace(target, old)) return refused(std::errc::permission_denied);

    TTemporaryFile temp(target);
    errno = 0;
    if (!temp.Create()) {
        const int why = errno;
        if (!hadFile || !temp.Refused())
            return why != 0 ? failed() : refused(std::errc::device_or_resource_busy);
        errno = 0;
        return WriteInPlace(target, old, bytes) ? TSaveResult{} : failed();
    }
    int fd = temp.Fd();
    bool ok = true;
    if (hadFile) {
        // Keep the owner where we may (only root may give a file away), then the mode, which
        // a change of owner can clear parts of.
        ok = ::fchown(fd, old.st_uid, old.st_gid) == 0 || errno == EPERM;
        ok = ok && ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    errno = 0;
    ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (ok) StopIfAskedTo(target);
    if (!ok || !temp.Replace(target)) return failed();

    // Make the rename itself durable.
    TFd folderFd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.Valid()) ::fsync(folderFd.Get());
    return {};
}

namespace {

bool EndsWithAnyCase(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    text.remove_prefix(text.size() - end.size());
    for (std::size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(end[i])))
            return false;
    return true;
}

// Whether a folder entry is the temporary file of a save of a file so named.
bool IsTemporaryOf(std::string_view entry, std::string_view name, bool wholeName) {
    constexpr std::string_view Tail = ".tmp";
    if (entry.size() <= 1 + Tail.size() || entry.front() != '.' || !entry.ends_with(Tail))
        return false;
    const std::string_view saved = entry.substr(1, entry.size() - 1 - Tail.size());
    return wholeName ? saved == name : saved.size() > name.size() && EndsWithAnyCase(saved, name);
}

} // namespace

void RemoveLeftoverTemporaries(const std::string& folder, std::string_view name, bool wholeName,
                               std::string_view prefix) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (!IsTemporaryOf(entry, name, wholeName)) continue;
        const std::string path = it->path().string();
        TFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        if (!fd.Valid() || ::fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            opened.st_uid != ::geteuid())
            continue;
        // A live writer holds its lock for as long as it writes.
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) continue;
        std::string start(prefix.size(), '\0');
        const ssize_t got = ::pread(fd.Get(), start.data(), start.size(), 0);
        if (got < 0 || prefix.substr(0, static_cast<std::size_t>(got)) !=
                           std::string_view(start).substr(0, static_cast<std::size_t>(got)))
            continue;
        // Still the file looked at, and still held: no writer can have taken the name since.
        struct stat named {};
        if (::lstat(path.c_str(), &named) == 0 && SameFile(opened, named)) ::unlink(path.c_str());
    }
}

std::string SaveFailureReason(const std::error_code& error) {
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        switch (error.value()) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return LoadString(strDiskFull);
        case EROFS:
            return LoadString(strDiskReadOnly);
        case EACCES:
        case EPERM:
            return LoadString(strNoWritePermission);
        case ENAMETOOLONG:
            return LoadString(strNameTooLong);
        case EBUSY:
        case EWOULDBLOCK:
            return LoadString(strFileBusy);
        case ENOENT:
        case ENOTDIR:
            return LoadString(strFolderMissing);
        default:
            break;
        }
    return error ? error.message() : std::string();
}

void PrintSaveFailure(const std::string& message, const std::string& path,
                      const std::error_code& error) {
    std::fprintf(stderr, "tapewise: %s: %s: %s\n", message.c_str(), path.c_str(),
                 error ? error.message().c_str() : "failed");
}
