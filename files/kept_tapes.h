// The tapes kept without asking, in the folder recent/ of the data folder: the tape a New or
// an Open replaces and the one open at Exit, as dated tally files ("2026-12-22_14-03-59.twc",
// "..._2.twc" for a second one in the same second), of which the newest KeptTapeCount stay;
// and, while the program runs, its live tape in running.twc (running-2.twc, ... for further
// copies running at the same time), which a normal close removes.
#pragma once

#include "platform/file_lock.h"

#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

constexpr std::size_t KeptTapeCount = 20;

// DataDir() + "/recent".
std::string KeptTapesFolder();

// The name of a tape kept at a local time; n > 1 for the n-th kept in the same second.
std::string KeptTapeName(const std::tm& local, int n = 1);

// Writes a tape into folder under a new name of the time given and removes the oldest kept
// tapes beyond KeptTapeCount, never this one. The tape is written and synced completely before
// it has its name, and no file is replaced, so a kill at any moment leaves the whole tape or
// none. The path written, or nothing when it could not be.
std::optional<std::string> KeepTape(const std::string& folder, std::string_view bytes,
                                    std::time_t when);
// The same, with why it could not be kept (as the system said it) in error.
std::optional<std::string> KeepTape(const std::string& folder, std::string_view bytes,
                                    std::time_t when, std::error_code& error);
// Whether a tape can be kept in folder now (made when missing): a small file is written and
// synced there, and goes again. Empty when it can; otherwise why not.
std::error_code CheckKeptTapesFolder(const std::string& folder);
// Moves a file into folder as a kept tape of the time given, the same way.
std::optional<std::string> MoveIntoKeptTapes(const std::string& folder, const std::string& path,
                                             std::time_t when);
// Removes the oldest kept tapes beyond count, by the time they were last written, but never
// the one at keep; empty files under kept tapes' names are removed and never count. Only
// regular files under names KeptTapeName makes are looked at.
void PruneKeptTapes(const std::string& folder, std::size_t count = KeptTapeCount,
                    const std::string& keep = "");
// The kept tapes that hold anything, oldest first by the time they were last written.
std::vector<std::string> KeptTapes(const std::string& folder);

// This copy's running tape: the first slot no other running copy holds, held until the
// object goes.
class TRunningTape {
public:
    // Nothing when the folder cannot be made or every slot is taken.
    static std::optional<TRunningTape> Claim(const std::string& folder);

    const std::string& Path() const { return FilePath; }
    // Calls offer with each running tape of a copy that has ended without closing, other than
    // this slot's, lowest slot first, while holding that slot, so that no copy starting
    // meanwhile takes the tape or writes over it.
    void ForEachOrphan(const std::function<void(const std::string& path)>& offer) const;

private:
    TRunningTape(std::string folder, int slot, TFileLock lock);

    std::string Folder;
    int Slot;
    std::string FilePath;
    TFileLock Lock;
};

// The running tape of slot n (1 for the first copy of the program).
std::string RunningTapePath(const std::string& folder, int slot);
