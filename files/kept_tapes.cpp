#include "files/kept_tapes.h"

#include "platform/paths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Enough for every copy of the program a user could run at once.
constexpr int MaxSlots = 64;

// The time and counter of a kept tape's name; nothing for any other name.
struct TKeptName {
    std::string Stamp;
    int N = 1;
    // The stamp's fields have fixed widths, so comparing it as text compares times. The counter is
    // compared as a number, so _10 comes after _9.
    bool operator<(const TKeptName& other) const {
        return Stamp != other.Stamp ? Stamp < other.Stamp : N < other.N;
    }
};

// Must stay strict, because PruneKeptTapes deletes what is accepted here; running.twc, for one, is
// refused. Digits are checked for their place only, not for being a real date.
std::optional<TKeptName> ParseKeptName(const std::string& name) {
    // YYYY-MM-DD_HH-MM-SS, then "_n" for n > 1, then ".twc".
    constexpr std::string_view Shape = "dddd-dd-dd_dd-dd-dd";
    // At least 19 + 4 = 23 characters, which also keeps the indexing below in range.
    if (name.size() < Shape.size() + 4 || name.compare(name.size() - 4, 4, ".twc") != 0)
        return std::nullopt;
    for (std::size_t i = 0; i < Shape.size(); ++i) {
        const char c = name[i];
        if (Shape[i] == 'd' ? (c < '0' || c > '9') : c != Shape[i]) return std::nullopt;
    }
    TKeptName kept{name.substr(0, Shape.size())};
    const std::string rest = name.substr(Shape.size(), name.size() - 4 - Shape.size());
    if (rest.empty()) return kept;
    // An underscore and one to five digits: n stays at or below 99999, the last counter
    // ReserveName tries, and cannot overflow. A leading zero is refused since KeptTapeName writes
    // none.
    if (rest.size() < 2 || rest.size() > 6 || rest[0] != '_' || rest[1] == '0') return std::nullopt;
    int n = 0;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] < '0' || rest[i] > '9') return std::nullopt;
        n = n * 10 + (rest[i] - '0');
    }
    // The first tape of a second has no suffix, so _1 is not a name made here.
    if (n < 2) return std::nullopt;
    kept.N = n;
    return kept;
}

std::tm LocalTime(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    return local;
}

// The highest counter of the kept tapes named with a stamp; 0 for none.
int LastCounter(const std::string& folder, const std::string& stamp) {
    int last = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (std::optional<TKeptName> kept = ParseKeptName(it->path().filename().string()))
            if (kept->Stamp == stamp) last = std::max(last, kept->N);
    return last;
}

// A leftover of a writer killed before it named its file is removed once it is this old; a
// live writer holds one for the moment a write takes.
constexpr std::time_t LeftoverAge = 3600;
constexpr std::string_view LeftoverPrefix = ".keeping-";

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A tape written completely before it gets a name, so that a kill at any moment leaves the
// whole tape or nothing: a file without a name where the file system makes them, else one
// under a hidden name that no kept tape has.
class TUnnamedFile {
public:
    explicit TUnnamedFile(const std::string& folder) {
        Fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (Fd >= 0) return;
        static std::atomic<unsigned> counter{0};
        TempPath = folder + "/" + std::string(LeftoverPrefix) + std::to_string(::getpid()) + "-" +
                   std::to_string(counter++) + ".tmp";
        Fd = ::open(TempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (Fd < 0) TempPath.clear();
    }
    ~TUnnamedFile() {
        if (Fd >= 0) ::close(Fd);
        if (!TempPath.empty()) ::unlink(TempPath.c_str());
    }
    TUnnamedFile(const TUnnamedFile&) = delete;
    TUnnamedFile& operator=(const TUnnamedFile&) = delete;

    bool Write(std::string_view bytes) const {
        return Fd >= 0 && WriteAll(Fd, bytes) && ::fsync(Fd) == 0;
    }
    // Gives the file the name path; fails with EEXIST when something has it already, which is
    // never replaced.
    bool Name(const std::string& path) const {
        if (!TempPath.empty()) return ::link(TempPath.c_str(), path.c_str()) == 0;
        const std::string self = "/proc/self/fd/" + std::to_string(Fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != ENOENT) return false;
        // No /proc: the same without it, for whoever may.
        return ::linkat(Fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
    }

private:
    int Fd = -1;
    std::string TempPath;
};

// Moves a file to a new name, never replacing one.
bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // A file system without the flag: a second name first, then the old one goes.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// Puts a file under a new name of the given time, after every one of the same second so that
// names keep their order, by the placer given (false with errno EEXIST for a name taken, which
// is then not replaced but the next counter tried). The path, or nothing.
template <typename TPlace>
std::optional<std::string> PlaceUnderNewName(const std::string& folder, std::time_t when,
                                             TPlace place) {
    const std::tm local = LocalTime(when);
    const std::string stamp = KeptTapeName(local).substr(0, 19);
    for (int n = LastCounter(folder, stamp) + 1; n < 100000; ++n) {
        const std::string path = folder + "/" + KeptTapeName(local, n);
        if (place(path)) {
            SyncFolder(folder);
            return path;
        }
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

bool IsLeftover(const std::string& name) {
    return name.starts_with(LeftoverPrefix) && name.ends_with(".tmp");
}

// A kept tape in the folder: its name's parts, its path and when it was last written.
struct TKeptFile {
    TKeptName Name;
    std::string Path;
    timespec Modified{};
    bool Empty = false;
};

// Oldest first by the time each was written: names follow the clock of their day, which may
// have been ahead, or in another time zone. Names order the same moment.
bool WrittenBefore(const TKeptFile& a, const TKeptFile& b) {
    if (a.Modified.tv_sec != b.Modified.tv_sec) return a.Modified.tv_sec < b.Modified.tv_sec;
    if (a.Modified.tv_nsec != b.Modified.tv_nsec) return a.Modified.tv_nsec < b.Modified.tv_nsec;
    return a.Name < b.Name;
}

// The regular files under kept tapes' names, oldest first.
std::vector<TKeptFile> FindKept(const std::string& folder) {
    std::vector<TKeptFile> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::optional<TKeptName> kept = ParseKeptName(it->path().filename().string());
        if (!kept) continue;
        struct stat info {};
        const std::string path = it->path().string();
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        found.push_back({std::move(*kept), path, info.st_mtim, info.st_size == 0});
    }
    std::sort(found.begin(), found.end(), WrittenBefore);
    return found;
}

} // namespace

std::string KeptTapesFolder() {
    return DataDir() + "/recent";
}

std::string KeptTapeName(const std::tm& local, int n) {
    char stamp[64];
    // tm counts years from 1900 and months from 0: 126 and 11 give 2026-12. The zero padding is
    // what lets stamps sort as text.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string name = stamp;
    if (n > 1) name += "_" + std::to_string(n);
    return name + ".twc";
}

std::optional<std::string> KeepTape(const std::string& folder, std::string_view bytes,
                                    std::time_t when) {
    std::error_code error;
    return KeepTape(folder, bytes, when, error);
}

std::optional<std::string> KeepTape(const std::string& folder, std::string_view bytes,
                                    std::time_t when, std::error_code& error) {
    auto failed = [&error] {
        error = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
        return std::nullopt;
    };
    error.clear();
    std::error_code made;
    fs::create_directories(folder, made);
    // One over the count may be left by a keep killed after the naming, before its pruning.
    PruneKeptTapes(folder);
    errno = 0;
    const TUnnamedFile file(folder);
    if (!file.Write(bytes)) return failed();
    errno = 0;
    std::optional<std::string> path =
        PlaceUnderNewName(folder, when, [&](const std::string& name) { return file.Name(name); });
    if (!path) return failed();
    PruneKeptTapes(folder, KeptTapeCount, *path);
    return path;
}

std::error_code CheckKeptTapesFolder(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return error;
    errno = 0;
    // About what a short tape takes, so that a disk with no room left fails here.
    const TUnnamedFile file(folder);
    if (file.Write(std::string(4096, '\0'))) return {};
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

std::optional<std::string> MoveIntoKeptTapes(const std::string& folder, const std::string& path,
                                             std::time_t when) {
    std::error_code error;
    fs::create_directories(folder, error);
    std::optional<std::string> target = PlaceUnderNewName(
        folder, when, [&](const std::string& name) { return MoveWithoutReplacing(path, name); });
    if (target) PruneKeptTapes(folder, KeptTapeCount, *target);
    return target;
}

std::vector<std::string> KeptTapes(const std::string& folder) {
    std::vector<std::string> paths;
    for (TKeptFile& kept : FindKept(folder))
        if (!kept.Empty) paths.push_back(std::move(kept.Path));
    return paths;
}

void PruneKeptTapes(const std::string& folder, std::size_t count, const std::string& keep) {
    std::vector<TKeptFile> kept = FindKept(folder);
    // An empty file holds no tape (a writer of old reserved names so); it never counts.
    std::erase_if(kept, [](const TKeptFile& k) {
        if (k.Empty) ::unlink(k.Path.c_str());
        return k.Empty;
    });
    std::size_t excess = kept.size() > count ? kept.size() - count : 0;
    for (const TKeptFile& k : kept) {
        if (excess == 0) break;
        if (k.Path == keep) continue;
        ::unlink(k.Path.c_str());
        --excess;
    }

    // What a writer killed before naming its file left, once no live writer can hold it.
    const std::time_t now = std::time(nullptr);
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        struct stat info {};
        const std::string path = it->path().string();
        if (IsLeftover(it->path().filename().string()) && ::lstat(path.c_str(), &info) == 0 &&
            S_ISREG(info.st_mode) && info.st_mtime + LeftoverAge < now)
            ::unlink(path.c_str());
    }
}

std::string RunningTapePath(const std::string& folder, int slot) {
    return folder + (slot == 1 ? "/running.twc" : "/running-" + std::to_string(slot) + ".twc");
}

namespace {

// The lock of a slot sits beside its tape, hidden.
std::string SlotLockPath(const std::string& folder, int slot) {
    // The lock needs a file of its own because the tape may be renamed away while its slot is
    // held, as KeepOrphans does.
    return folder + (slot == 1 ? "/.running.lock" : "/.running-" + std::to_string(slot) + ".lock");
}

} // namespace

TRunningTape::TRunningTape(std::string folder, int slot, TFileLock lock)
    : Folder(std::move(folder)), Slot(slot), FilePath(RunningTapePath(Folder, slot)),
      Lock(std::move(lock)) {}

std::optional<TRunningTape> TRunningTape::Claim(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    // The lowest free slot wins, and its lock moves into the object returned.
    for (int slot = 1; slot <= MaxSlots; ++slot)
        if (std::optional<TFileLock> lock = TFileLock::TryLock(SlotLockPath(folder, slot)))
            return TRunningTape(folder, slot, std::move(*lock));
    return std::nullopt;
}

void TRunningTape::ForEachOrphan(const std::function<void(const std::string& path)>& offer) const {
    for (int slot = 1; slot <= MaxSlots; ++slot) {
        if (slot == Slot) continue;
        const std::string path = RunningTapePath(Folder, slot);
        if (::access(path.c_str(), F_OK) != 0) continue;
        if (std::optional<TFileLock> lock = TFileLock::TryLock(SlotLockPath(Folder, slot)))
            offer(path);
    }
}
