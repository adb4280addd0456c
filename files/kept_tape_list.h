// The kept tapes as File > Kept Tapes lists them: newest first, each with when it was kept, its
// title (or first line) and its number of lines, or as a tape that cannot be opened. Only the
// listing: keeping and pruning are kept_tapes.h's.
#pragma once

#include "core/numbers.h"
#include "core/tally_roll.h"
#include "platform/translation.h"

#include <cstddef>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

// The texts of the submenu that are not made from a tape.
inline constexpr const char* KeptTapesNoneText = TrNoop("(No kept tapes)");
inline constexpr const char* KeptTapesFolderText = TrNoop("&All Kept Tapes...");

struct TKeptTapeInfo {
    std::string Path;
    // When the tape was last written, which is when it was kept.
    std::time_t Written = 0;
    // It would not open: damaged, or unreadable.
    bool Damaged = false;
    std::string Title;
    // The lines that are not markers, and the first of them.
    std::size_t Lines = 0;
    std::optional<TTallyEntry> FirstLine;
};

// Reads the list. A file is read whole once (its lines cannot be counted otherwise, and only
// reading it through tells a damaged one), then again only when it has changed: opening the
// menu again costs a look at the folder.
class TKeptTapeList {
public:
    // The newest `most` kept tapes in folder, newest first; none for a folder that is missing
    // or cannot be read. Only what the keeping counts as a kept tape is listed (kept_tapes.h).
    const std::vector<TKeptTapeInfo>& Read(const std::string& folder, std::size_t most);
    // As the last Read gave it.
    const std::vector<TKeptTapeInfo>& Listed() const { return Tapes; }
    // Reads the tapes Read would list that it has not read yet, so that Read finds them read;
    // on any thread, also while Read runs on another.
    void ReadAhead(const std::string& folder, std::size_t most);

private:
    // What tells that a file is the one read before.
    struct TStamp {
        dev_t Device = 0;
        ino_t Inode = 0;
        off_t Size = 0;
        timespec Modified{};
        timespec Changed{};
        bool operator==(const TStamp& other) const;
    };
    struct TCached {
        TStamp Stamp;
        TKeptTapeInfo Info;
    };
    // The kept tapes to list: their paths and stamps, newest first.
    static std::vector<std::pair<std::string, TStamp>> Find(const std::string& folder,
                                                            std::size_t most);
    // The tape at path as read before, when it is still the same; else read now.
    TKeptTapeInfo Info(const std::string& path, const TStamp& stamp);

    std::mutex CacheLock;
    std::map<std::string, TCached> Cache; // under CacheLock
    std::vector<TKeptTapeInfo> Tapes;
};

// When a tape was kept, in local time: "Today 14:03", "Yesterday 09:12", else
// "2026-12-22 14:03" (the date as the kept tapes' names give it).
std::string KeptTapeWhen(std::time_t written, std::time_t now);

// The menu item of the n-th tape (from 1): its number as the mnemonic for 1 to 9 and 10, when
// it was kept, its title or else its first line in the format given, and its number of lines
// ("&1 Today 14:03 – March (12 lines)"), one line as screen readers read it. The title shows as
// it is: an "&" in it marks nothing.
std::string KeptTapeMenuText(const TKeptTapeInfo& tape, int n, std::time_t now,
                             TNumberFormat format);
