/*
 * Stores tapes as files whose names alone carry their order, with no index beside them. Keeping a
 * tape first reserves a name by creating an empty file, then writes or moves the tape over it,
 * then prunes the oldest. ParseKeptName reads names back and decides which files count as kept
 * tapes at all. Live tapes use numbered slots instead, each guarded by a lock file; a slot whose
 * lock can be taken has no running owner, and KeepOrphans moves its tape among the kept ones.
 */
#include "files/kept_tapes.h"

#include "platform/paths.h"
#include "platform/safe_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>

#include <fcntl.h>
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

// Takes a new name of the given time, after every one of the same second so that it sorts
// last, by making it, empty, so that no other copy of the program takes it meanwhile.
std::optional<std::string> ReserveName(const std::string& folder, std::time_t when) {
    std::error_code error;
    // An error is not looked at here: without the folder the open below fails and gives nothing.
    fs::create_directories(folder, error);
    const std::tm local = LocalTime(when);
    // The first 19 characters are the date and time, without the ending.
    const std::string stamp = KeptTapeName(local).substr(0, 19);
    // Starts after the highest counter, not in the first gap: with only _3 left of a second, the
    // next is _4, since a reused _2 would sort as older than _3.
    for (int n = LastCounter(folder, stamp) + 1; n < 100000; ++n) {
        const std::string path = folder + "/" + KeptTapeName(local, n);
        // O_EXCL makes creation fail when the name exists, so of two copies trying the same name
        // only one gets it.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a name already taken is worth another try; other errors would come back for the
        // next counter too.
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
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
    std::optional<std::string> path = ReserveName(folder, when);
    if (!path) return std::nullopt;
    // On failure the reserved file has to go, or an empty file would count as a kept tape and push
    // out a real one.
    if (!WriteFileSafely(*path, bytes)) {
        ::unlink(path->c_str());
        return std::nullopt;
    }
    // Comes last, so a tape that could not be kept costs no older one.
    PruneKeptTapes(folder);
    return path;
}

std::optional<std::string> MoveIntoKeptTapes(const std::string& folder, const std::string& path,
                                             std::time_t when) {
    std::optional<std::string> target = ReserveName(folder, when);
    if (!target) return std::nullopt;
    // rename replaces the empty reserved file in one step. When it fails, the source stays where
    // it was.
    if (::rename(path.c_str(), target->c_str()) != 0) {
        ::unlink(target->c_str());
        return std::nullopt;
    }
    PruneKeptTapes(folder);
    return target;
}

std::vector<std::string> KeptTapes(const std::string& folder) {
    std::vector<std::pair<TKeptName, std::string>> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (std::optional<TKeptName> kept = ParseKeptName(name))
            found.emplace_back(std::move(*kept), it->path().string());
    }
    // Sorting the plain names would put _10 before _2, so the parsed names are compared.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> paths;
    for (auto& [name, path] : found)
        paths.push_back(std::move(path));
    return paths;
}

void PruneKeptTapes(const std::string& folder, std::size_t count) {
    const std::vector<std::string> kept = KeptTapes(folder);
    // Written as a sum because kept.size() - count would wrap around with fewer than count tapes.
    // With 23 tapes and a count of 20, indexes 0 to 2 go.
    for (std::size_t i = 0; i + count < kept.size(); ++i)
        ::unlink(kept[i].c_str());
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

void TRunningTape::KeepOrphans(std::time_t when) const {
    for (int slot = 1; slot <= MaxSlots; ++slot) {
        // This slot's tape is the live one.
        if (slot == Slot) continue;
        const std::string path = RunningTapePath(Folder, slot);
        if (::access(path.c_str(), F_OK) != 0) continue;
        // The lock lives until the move is done. Orphans share one time, so two of them are told
        // apart by the counter, in slot order.
        if (std::optional<TFileLock> lock = TFileLock::TryLock(SlotLockPath(Folder, slot)))
            MoveIntoKeptTapes(Folder, path, when);
    }
}
