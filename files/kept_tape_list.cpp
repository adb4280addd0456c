/*
 * Lists the kept tapes for a menu and reads a tape's file again only when its stamp has changed.
 * Read takes the newest files and their stamps from Find, and Info answers for each from Cache or
 * through ReadInfo. ReadAhead goes the same way but leaves its results in Cache alone, which is
 * why CacheLock guards Cache and not Tapes. KeptTapeWhen and KeptTapeMenuText then turn an entry
 * and the current time into the text of its item.
 */
#include "files/kept_tape_list.h"

#include "core/tape_text.h"
#include "files/kept_tapes.h"
#include "files/tally_file.h"
#include "platform/profile.h"
#include "platform/safe_file.h"
#include "platform/strings.h"

#include <cstdio>
#include <set>
#include <utility>

#include <sys/stat.h>

namespace {

// These stay untranslated here and go through Tr when an item's text is built.
constexpr const char* TodayText = TrNoop("Today");
constexpr const char* YesterdayText = TrNoop("Yesterday");
constexpr const char* OneLineText = TrNoop("1 line");
constexpr const char* LinesText = TrNoop("%d lines");
constexpr const char* CannotOpenText = TrNoop("(cannot be opened)");

// Longer titles are cut, so that the menu stays narrower than the screen.
constexpr std::size_t MenuTitleLength = 40;

bool SameTime(const timespec& a, const timespec& b) {
    // Nanoseconds count too, so that two writes within one second are told apart.
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

TKeptTapeInfo ReadInfo(const std::string& path, std::time_t written) {
    TKeptTapeInfo info;
    info.Path = path;
    info.Written = written;
    // The reader that opens every tally: regular files only, and none of them waits.
    const TFileBytes file = ReadFileBytes(path);
    TTallySummary summary;
    if (file.Status == rsRead) summary = SummarizeTallyFile(file.Bytes);
    // An unreadable or damaged tape returns with only its path and time filled in, so it can still
    // be listed.
    info.Damaged = file.Status != rsRead || summary.Message != 0;
    if (info.Damaged) return info;
    info.Title = std::move(summary.Title);
    info.Lines = summary.Lines;
    info.FirstLine = std::move(summary.FirstLine);
    return info;
}

// localtime_r fills a struct of the caller's own, so KeptTapeWhen can hold several results at once
// and threads do not share a buffer.
std::tm LocalTime(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    return local;
}

bool SameDay(const std::tm& a, const std::tm& b) {
    // The year is needed as well, since 1 January has the same tm_yday in every year.
    return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
}

// A text from a file, fit for a menu item: one line, no mnemonic of its own, not too long.
std::string MenuSafe(std::string_view text) {
    // Cutting comes before the ampersands are doubled, so a pair is never split and the length
    // limit applies to the text as it was.
    const std::string_view cut = CutToCharacters(text, MenuTitleLength);
    std::string out;
    for (const char c : cut) {
        const auto byte = static_cast<unsigned char>(c);
        // Line breaks and tabs become spaces here. The unsigned byte keeps the parts of UTF-8
        // characters, from 0x80 up, out of this test.
        if (byte < 0x20 || byte == 0x7F)
            out += ' ';
        else if (c == '&')
            out += "&&";
        else
            out += c;
    }
    if (cut.size() < text.size()) out += "\u2026";
    return out;
}

} // namespace

bool TKeptTapeList::TStamp::operator==(const TStamp& other) const {
    // Device and inode reveal another file put under the same path; the change time reveals an
    // edit whose modification time was set back.
    return Device == other.Device && Inode == other.Inode && Size == other.Size &&
           SameTime(Modified, other.Modified) && SameTime(Changed, other.Changed);
}

std::vector<std::pair<std::string, TKeptTapeList::TStamp>>
TKeptTapeList::Find(const std::string& folder, std::size_t most) {
    std::vector<std::pair<std::string, TStamp>> found;
    // Oldest first by the time written, as the pruning goes.
    const std::vector<std::string> kept = KeptTapes(folder);
    // Walking from the back gives the newest first. Files skipped below do not count towards most.
    for (auto it = kept.rbegin(); it != kept.rend() && found.size() < most; ++it) {
        struct stat st {};
        // A tape may be removed between the listing and this call; it is then left out.
        if (::stat(it->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        found.emplace_back(*it, TStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim});
    }
    return found;
}

TKeptTapeInfo TKeptTapeList::Info(const std::string& path, const TStamp& stamp) {
    {
        const std::lock_guard<std::mutex> lock(CacheLock);
        const auto cached = Cache.find(path);
        if (cached != Cache.end() && cached->second.Stamp == stamp) return cached->second.Info;
    }
    // Read without the lock: the other thread goes on meanwhile.
    TKeptTapeInfo info = ReadInfo(path, stamp.Modified.tv_sec);
    const std::lock_guard<std::mutex> lock(CacheLock);
    // The stamp was taken before the read, so a file changed meanwhile has a different stamp next
    // time and is read again. If both threads read the same tape, the later result replaces the
    // earlier.
    Cache.insert_or_assign(path, TCached{stamp, info});
    return info;
}

const std::vector<TKeptTapeInfo>& TKeptTapeList::Read(const std::string& folder, std::size_t most) {
    // The reference handed out earlier refers to this same vector, so its contents change with
    // each Read.
    Tapes.clear();
    std::set<std::string> listed;
    for (const auto& [path, stamp] : Find(folder, most)) {
        // Info takes CacheLock itself, so this loop must run before the lock below is held.
        Tapes.push_back(Info(path, stamp));
        listed.insert(path);
    }
    // Tapes pruned since are forgotten.
    const std::lock_guard<std::mutex> lock(CacheLock);
    // Every entry not listed this time goes, also tapes beyond most or in another folder. What
    // ReadAhead read therefore lasts only if it was given the same folder and a most no larger
    // than Read's.
    std::erase_if(Cache, [&](const auto& entry) { return !listed.contains(entry.first); });
    return Tapes;
}

void TKeptTapeList::ReadAhead(const std::string& folder, std::size_t most) {
    for (const auto& [path, stamp] : Find(folder, most))
        Info(path, stamp);
}

std::string KeptTapeWhen(std::time_t written, std::time_t now) {
    const std::tm local = LocalTime(written);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d", local.tm_hour, local.tm_min);
    const std::tm today = LocalTime(now);
    if (SameDay(local, today)) return Tr(TodayText) + " " + time;
    // The day before, whatever the length of the day (a change of summer time).
    std::tm noonBefore = today;
    // Noon keeps clear of clock changes: at 23:30 on a day of 25 hours, going back 24 hours would
    // give 00:30 of the same day.
    noonBefore.tm_hour = 12;
    noonBefore.tm_min = noonBefore.tm_sec = 0;
    // On the 1st this gives day 0, which mktime turns into the last day of the month before.
    noonBefore.tm_mday -= 1;
    // Lets mktime work out whether summer time held on that day, which may differ from today.
    noonBefore.tm_isdst = -1;
    const std::time_t before = std::mktime(&noonBefore);
    if (before != -1 && SameDay(local, LocalTime(before))) return Tr(YesterdayText) + " " + time;
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d %s", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, time);
    return date;
}

std::string KeptTapeMenuText(const TKeptTapeInfo& tape, int n, std::time_t now,
                             TNumberFormat format) {
    // Tape 3 gets "&3", tape 10 gets "1&0" so that the key 0 picks it, and from 11 on there is no
    // mnemonic.
    std::string text = n <= 9 ? "&" + std::to_string(n) : n == 10 ? "1&0" : std::to_string(n);
    text += " " + KeptTapeWhen(tape.Written, now) + " \u2013 ";
    if (tape.Damaged) return text + Tr(CannotOpenText);
    if (!tape.Title.empty()) {
        text += MenuSafe(tape.Title);
    } else if (tape.FirstLine) {
        const std::vector<std::string> rows =
            EntryAsText(*tape.FirstLine, false, false, false, rrView, format);
        // Only the first row of the entry is used, since the item is a single line.
        if (!rows.empty()) text += MenuSafe(WithoutPadding(rows[0]));
    }
    return text + " (" +
           (tape.Lines == 1 ? Tr(OneLineText)
                            : FillPlaceholder(Tr(LinesText), std::to_string(tape.Lines))) +
           ")";
}
