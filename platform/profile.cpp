/*
 * Keeps a settings file as a list of lines in memory and answers lookups by parsing those lines
 * anew, so there is no separate index to keep in step with edits. Loading splits the text into
 * lines with their own ends, lookups and writes go through one search for section and key, and
 * joining the lines gives the text that saving hands to the safe file writer. Edits set a flag,
 * and saving does nothing while it is clear. The update function wraps load, change and save in a
 * lock on the file's folder, and that order is what keeps concurrent copies from overwriting one
 * another.
 */
#include "platform/profile.h"

#include "platform/safe_file.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr std::size_t npos = std::string::npos;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view Trim(std::string_view s) {
    s = TrimLeft(s);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Folds ASCII letters without consulting the locale; bytes of UTF-8 sequences pass unchanged, so
// non-ASCII letters in names must match exactly.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// What one line of the file is.
struct TParsedLine {
    enum { plOther, plSection, plKey } Kind = plOther;
    std::string_view Name;   // section or key name
    std::size_t ValueAt = 0; // offset of the key's value in the line (after "=" and blanks)
};

// The name returned is a view into line, so line must outlive the result. For "ab = 17" the name
// is "ab", the equals sign is at 3 and ValueAt is 5.
TParsedLine ParseLine(std::string_view line) {
    TParsedLine parsed;
    std::string_view text = TrimLeft(line);
    if (text.empty() || text.front() == ';') return parsed;
    if (text.front() == '[') {
        text.remove_prefix(1);
        parsed.Kind = TParsedLine::plSection;
        // Without a closing bracket find gives npos and the rest of the line is the name: "[Main"
        // reads as section Main.
        parsed.Name = Trim(text.substr(0, text.find(']')));
        return parsed;
    }
    std::size_t equals = line.find('=');
    if (equals == npos) return parsed;
    parsed.Kind = TParsedLine::plKey;
    parsed.Name = Trim(line.substr(0, equals));
    std::size_t valueAt = equals + 1;
    while (valueAt < line.size() && IsBlank(line[valueAt]))
        ++valueAt;
    // For "key=" this equals the line's length, which substr still accepts and turns into an empty
    // value.
    parsed.ValueAt = valueAt;
    return parsed;
}

// The lock of one settings file, held for as long as the object lives. It is taken on the
// file's folder, which stays while the file itself is replaced by every save, and which leaves
// nothing behind.
class TUpdateLock {
public:
    TUpdateLock(const std::string& path, std::chrono::milliseconds wait) {
        std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (folder.empty()) folder = ".";
        // A flock lock belongs to the open file description, so a descriptor inherited by a
        // started program would keep the lock after our close; O_CLOEXEC prevents that.
        Fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        if (Fd < 0) return;
        auto deadline = std::chrono::steady_clock::now() + wait;
        while (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
            // An error other than contention or a signal ends the attempt without marking the lock
            // busy, so the update goes ahead unlocked.
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            // Checked after a failed attempt, so even a wait of zero tries the lock once.
            if (std::chrono::steady_clock::now() > deadline) {
                HeldByOther = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~TUpdateLock() {
        if (Fd >= 0) ::close(Fd); // lets go of the lock
    }
    TUpdateLock(const TUpdateLock&) = delete;
    TUpdateLock& operator=(const TUpdateLock&) = delete;

    // Another holder kept it for all of the wait.
    bool Busy() const { return HeldByOther; }

private:
    int Fd = -1;
    bool HeldByOther = false;
};

} // namespace

TSaveResult UpdateProfileFile(const std::string& path,
                              const std::function<void(TProfileFile&)>& change,
                              std::chrono::milliseconds wait) {
    TUpdateLock lock(path, wait);
    // What another copy writes meanwhile would be lost under a write of the file as it was.
    if (lock.Busy()) return {std::make_error_code(std::errc::device_or_resource_busy)};
    // Loaded after the lock is taken, so that change sees what the previous holder saved.
    TProfileFile profile(path);
    // The change must not call UpdateProfileFile for a file in the same folder: the second open
    // would contend with this lock until its wait ran out.
    change(profile);
    return profile.Save();
}

std::string_view CutToCharacters(std::string_view s, std::size_t maxLength) {
    std::size_t at = 0;
    for (std::size_t count = 0; at < s.size() && count < maxLength; ++count) {
        auto lead = static_cast<unsigned char>(s[at++]);
        // Continuation bytes a lead byte announces; bytes that lead nothing stand alone.
        std::size_t extra = lead >= 0xF8   ? 0
                            : lead >= 0xF0 ? 3
                            : lead >= 0xE0 ? 2
                            : lead >= 0xC0 ? 1
                                           : 0;
        // Stops at the first byte that is no continuation, so a broken sequence does not swallow
        // its neighbour: C3 41 counts as two characters, C3 A9 as one.
        while (extra-- > 0 && at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80)
            ++at;
    }
    return s.substr(0, at);
}

TProfileFile::TProfileFile(std::string path) : FilePath(std::move(path)) {
    TFileBytes file = ReadFileBytes(FilePath);
    LoadFailed = file.Status == rsUnreadable;
    Parse(file.Bytes);
}

TProfileFile::TProfileFile(std::string path, std::string_view text) : FilePath(std::move(path)) {
    Parse(text);
}

// "a\r\nb" becomes "a" with CR LF and "b" with no end. Text that ends in a line break gets no
// extra empty line after it.
void TProfileFile::Parse(std::string_view text) {
    // A line ends at CR LF, LF or a lone CR; each line keeps its own end for writing back.
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t end = rest.find_first_of("\r\n");
        TLine line;
        line.Content = rest.substr(0, end);
        if (end == npos) {
            rest = {};
        } else {
            std::size_t endLength = rest.compare(end, 2, "\r\n") == 0 ? 2 : 1;
            line.Ending = rest.substr(end, endLength);
            rest.remove_prefix(end + endLength);
        }
        Lines.push_back(std::move(line));
    }
}

// Expects trimmed names. With the lines "[A]", "x=1", "" and "[B]", looking for y in A gives
// InsertAt 2: the index follows the last non-blank line and is raised by one at the end, so a new
// key lands before the blank line.
TProfileFile::TKeyPlace TProfileFile::Find(std::string_view section, std::string_view key) const {
    TKeyPlace place{npos, npos, npos};
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        TParsedLine parsed = ParseLine(Lines[i].Content);
        if (parsed.Kind == TParsedLine::plSection) {
            // The next header ends the search whatever its name, so a repeated section is never
            // merged with the first.
            if (place.Section != npos) break;
            if (SameName(parsed.Name, section)) place.Section = place.InsertAt = i;
            continue;
        }
        if (place.Section == npos) continue;
        if (!Trim(Lines[i].Content).empty()) place.InsertAt = i;
        if (parsed.Kind == TParsedLine::plKey && place.Key == npos && SameName(parsed.Name, key))
            place.Key = i;
    }
    if (place.Section != npos) ++place.InsertAt;
    return place;
}

std::string TProfileFile::ReadString(std::string_view section, std::string_view key,
                                     std::string_view defaultValue, std::size_t maxLength) const {
    TKeyPlace place = Find(Trim(section), Trim(key));
    if (place.Key == npos) return std::string(CutToCharacters(defaultValue, maxLength));
    const std::string& line = Lines[place.Key].Content;
    std::string_view value = Trim(std::string_view(line).substr(ParseLine(line).ValueAt));
    return std::string(CutToCharacters(value, maxLength));
}

bool TProfileFile::HasKey(std::string_view section, std::string_view key) const {
    return Find(Trim(section), Trim(key)).Key != npos;
}

int TProfileFile::ReadInteger(std::string_view section, std::string_view key,
                              int defaultValue) const {
    TKeyPlace place = Find(Trim(section), Trim(key));
    if (place.Key == npos) return defaultValue;
    const std::string& line = Lines[place.Key].Content;
    int value = 0;
    for (std::size_t i = ParseLine(line).ValueAt; i < line.size(); ++i) {
        if (line[i] < '0' || line[i] > '9') break;
        int digit = line[i] - '0';
        // Tested before multiplying, as signed overflow is undefined. With a 32-bit int, 214748364
        // followed by 7 still fits as 2147483647, while followed by 8 the limit drops to 214748363
        // and INT_MAX is returned.
        if (value > (INT_MAX - digit) / 10) return INT_MAX;
        value = value * 10 + digit;
    }
    return value;
}

bool TProfileFile::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    auto breaksLine = [](std::string_view s) { return s.find_first_of("\r\n") != npos; };
    // These names would parse as something else: key "a=b" with value "c" would read back as key
    // "a" with value "b=c".
    if (section.empty() || key.empty() || breaksLine(section) || breaksLine(key) ||
        section.find(']') != npos || key.find('=') != npos || key.front() == '[' ||
        key.front() == ';')
        return false;
    std::string text(value);
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';

    TKeyPlace place = Find(section, key);
    if (place.Key != npos) {
        std::string& line = Lines[place.Key].Content;
        // Keeps the line up to the value, so the key's spelling and the blanks around the equals
        // sign survive: "Key = 1" set to 2 becomes "Key = 2".
        std::string updated = line.substr(0, ParseLine(line).ValueAt) + text;
        if (updated != line) {
            line = std::move(updated);
            Changed = true;
        }
        return true;
    }

    std::string ending = NewLineEnding();
    std::string keyLine = std::string(key) + "=" + text;
    if (place.Section != npos) {
        // Only the file's last line can lack a line end.
        if (Lines[place.InsertAt - 1].Ending.empty()) Lines[place.InsertAt - 1].Ending = ending;
        Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(place.InsertAt),
                     TLine{std::move(keyLine), ending});
    } else {
        if (!Lines.empty()) {
            if (Lines.back().Ending.empty()) Lines.back().Ending = ending;
            // A blank line separates the new section from what precedes it, unless the file
            // already ends in one or is empty.
            if (!Trim(Lines.back().Content).empty()) Lines.push_back(TLine{"", ending});
        }
        Lines.push_back(TLine{"[" + std::string(section) + "]", ending});
        Lines.push_back(TLine{std::move(keyLine), ending});
    }
    Changed = true;
    return true;
}

std::string TProfileFile::NewLineEnding() const {
    for (const TLine& line : Lines)
        if (!line.Ending.empty()) return line.Ending;
    return "\n";
}

std::string TProfileFile::Text() const {
    std::string text;
    for (const TLine& line : Lines)
        text += line.Content + line.Ending;
    return text;
}

TSaveResult TProfileFile::Save() {
    // Tested before LoadFailed, so saving an unreadable file that nobody changed is not an error.
    if (!Changed) return {};
    if (LoadFailed) return {std::make_error_code(std::errc::io_error)};
    TSaveResult saved = WriteFileSafely(FilePath, Text());
    // After a failed write the flag stays set, so a later Save tries again.
    if (saved) Changed = false;
    return saved;
}
