/*
 * Reads and writes the macro file and exported macros, sets a damaged macro file aside, and
 * provides the lock and the stamp with which several copies of the program can share one file.
 * Both formats go through WriteMacro and ReadMacroBody, so a change to the record's layout reaches
 * both and must be made in both functions. The bytes are built in full before a file is written,
 * and parsing works on bytes in memory. RenameWithoutReplacing and the try for the lock leave
 * their reason in errno, so no call that could change it may come before the check.
 */
#include "macros/macro_file.h"

#include "files/object_stream.h"
#include "platform/paths.h"
#include "platform/safe_file.h"
#include "platform/strings.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A macro record is its type, its version and three lengths, besides its texts.
constexpr std::size_t EmptyRecordBytes = 10;

// The order of the fields is the file format: ReadMacroBody reads them in the same order, and
// nothing in the record marks which text is which.
void WriteMacro(TObjectWriter& out, const TMacro& macro) {
    out.WriteObjectType(stMacro);
    out.WriteInt16(MacroRecordVersion);
    out.WriteOptionalString(macro.Keystrokes);
    out.WriteOptionalString(macro.Description);
    out.WriteOptionalString(macro.MenuText);
}

std::size_t TextBytes(const TMacro& macro) {
    std::size_t bytes = 0;
    for (const auto* text : {&macro.Keystrokes, &macro.Description, &macro.MenuText})
        if (*text) bytes += (*text)->size();
    return bytes;
}

// A macro record after its type number; nothing (and the stream failed) when it is cut short.
std::optional<TMacro> ReadMacroBody(TObjectReader& in) {
    in.ReadUInt16(); // the version says nothing the reader needs
    TMacro macro;
    macro.Keystrokes = in.ReadString();
    macro.Description = in.ReadString();
    macro.MenuText = in.ReadString();
    if (in.Failed()) return std::nullopt;
    return macro;
}

// A macro record where one must stand: another object, or none, fails the stream.
std::optional<TMacro> ReadMacro(TObjectReader& in) {
    if (!in.ReadObjectType(stMacro)) return std::nullopt;
    return ReadMacroBody(in);
}

} // namespace

std::string MacroFilePath() {
    return DataDir() + "/TAPEWISE.TWM";
}

std::string DamagedMacroFilePath(const std::string& macroFile, int number) {
    return macroFile + ".damaged." + std::to_string(number);
}

namespace {

// The numbers of the kept files beside macroFile, lowest first.
std::vector<int> KeptNumbers(const std::string& macroFile) {
    const std::filesystem::path file(macroFile);
    const std::string prefix = file.filename().string() + ".damaged.";
    std::vector<int> numbers;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        // One to nine digits may follow the prefix: the largest number, 999999999, still fits an
        // int, so stoi cannot overflow.
        if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 ||
            name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size());
        // No kept file is written with a leading zero: 07 would be read as 7 and could get the
        // file .7 removed.
        if (digits[0] == '0' ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        numbers.push_back(std::stoi(digits));
    }
    // Sorted as numbers, so 10 comes after 9; KeepDamagedMacroFile takes the last as the highest
    // and removes from the front.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// A rename that fails rather than replace what holds the new name.
bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two can mean that the call or its flag is not supported, so link is tried, which also
    // refuses a name in use. Any other error is final here, and errno is left for the caller,
    // which tells EEXIST from the rest.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without it: a second name, then the first one goes.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

} // namespace

std::optional<std::string> KeepDamagedMacroFile(const std::string& macroFile) {
    std::vector<int> numbers = KeptNumbers(macroFile);
    // Counts on from the highest number still there, so gaps left by removed files are not filled
    // and a higher number means a later file.
    int next = numbers.empty() ? 1 : numbers.back() + 1;
    std::optional<std::string> kept;
    // A name taken meanwhile (or something that is no kept file) is passed over.
    for (int tries = 0; tries < 100 && !kept; ++tries, ++next) {
        const std::string name = DamagedMacroFilePath(macroFile, next);
        if (RenameWithoutReplacing(macroFile, name)) {
            kept = name;
            numbers.push_back(next);
        } else if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    if (!kept) return std::nullopt;
    const std::size_t keep = static_cast<std::size_t>(KeptDamagedFiles);
    // With 1 to 37 present and 36 to keep, only i = 0 passes the test and .1 goes. The sum avoids
    // a subtraction that would wrap with fewer files than that.
    for (std::size_t i = 0; i + keep < numbers.size(); ++i)
        ::unlink(DamagedMacroFilePath(macroFile, numbers[i]).c_str());
    return kept;
}

bool ReadRefusedByPermission(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno == EACCES;
    // Only a regular file is opened to find out: opening anything else can have effects.
    if (!S_ISREG(info.st_mode)) return false;
    // O_NONBLOCK and O_NOCTTY cover a path that became a pipe or a terminal since the stat: the
    // open then neither waits for a writer nor takes a controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == EACCES || errno == EPERM;
    ::close(fd);
    return false;
}

TMacroFileLock LockMacroFile(const std::string& macroFile, std::chrono::milliseconds wait) {
    const std::filesystem::path file(macroFile);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    const std::string lockPath =
        (file.parent_path() / ("." + file.filename().string() + ".lock")).string();
    // Another copy holds it for one read and one write of a small file.
    using namespace std::chrono_literals;
    const auto giveUp = std::chrono::steady_clock::now() + wait;
    TMacroFileLock result;
    for (;;) {
        // Cleared so that an EWOULDBLOCK left by an earlier call is not taken for a lock held
        // elsewhere.
        errno = 0;
        result.Lock = TFileLock::TryLock(lockPath);
        if (result.Lock || errno != EWOULDBLOCK) return result; // held, or no lock to be had
        // Looked at after the try, so a wait of zero still tries once.
        if (std::chrono::steady_clock::now() >= giveUp) {
            result.TimedOut = true;
            return result;
        }
        std::this_thread::sleep_for(2ms);
    }
}

std::optional<TFileStamp> FileStampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    // Widened to 64 bits before the multiplication; 2 s and 5 ns become 2000000005.
    auto ns = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; };
    return TFileStamp{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino),
                      static_cast<std::int64_t>(info.st_size), ns(info.st_mtim), ns(info.st_ctim)};
}

std::optional<std::string> MacroFileBytes(const TMacroSet& set) {
    TObjectWriter out;
    // The magic's length field, the magic and the collection header: 2 + 16 + 8 = 26 bytes. 256
    // records without text add 2560, for 2586 in all.
    std::size_t size = 2 + MacroFileMagic.size() + 8;
    for (int n = 0; n < TMacroSet::Count; ++n)
        size += EmptyRecordBytes + TextBytes(set[n]);
    out.Reserve(size);
    out.WriteString(MacroFileMagic);
    out.WriteCollectionHeader(TMacroSet::Count, TMacroSet::Count);
    for (int n = 0; n < TMacroSet::Count; ++n)
        WriteMacro(out, set[n]);
    if (out.Failed()) return std::nullopt;
    return out.TakeBytes();
}

TMacroFileRead ParseMacroFile(std::string_view bytes) {
    TMacroFileRead read;
    TObjectReader in(bytes);
    const std::optional<std::string> magic = in.ReadRawString();
    if (!magic || *magic != MacroFileMagic) return read;
    const std::optional<TCollectionHeader> header = in.ReadCollectionHeader();
    if (!header || header->Count != TMacroSet::Count) return read;
    for (int n = 0; n < TMacroSet::Count; ++n) {
        std::optional<TMacro> macro = ReadMacro(in);
        // If the record of slot 5 is bad, the set holds slots 0 to 4 from the file, SlotsRead is 5
        // and Taken stays false.
        if (!macro) return read;
        read.Set.Replace(n, std::move(*macro));
        read.SlotsRead = n + 1;
    }
    read.Taken = true;
    return read;
}

TSaveResult WriteMacroFile(const std::string& path, const TMacroSet& set) {
    const std::optional<std::string> bytes = MacroFileBytes(set);
    // Found out before the path is touched, so a file already there is left as it was.
    if (!bytes) return {std::make_error_code(std::errc::value_too_large)};
    return WriteFileSafely(path, *bytes);
}

std::optional<std::string> ExportFileBytes(const TMacro& macro) {
    TObjectWriter out;
    out.Reserve(2 + ExportFileMagic.size() + EmptyRecordBytes + TextBytes(macro));
    out.WriteString(ExportFileMagic);
    WriteMacro(out, macro);
    if (out.Failed()) return std::nullopt;
    return out.TakeBytes();
}

TExportRead ParseExportFile(std::string_view bytes) {
    TExportRead read;
    TObjectReader in(bytes);
    const std::optional<std::string> magic = in.ReadRawString();
    if (!magic || *magic != ExportFileMagic) {
        read.Message = strNotExportedMacro;
        return read;
    }
    // The type is read here instead of through ReadMacro, which returns the same nothing for a
    // short file and for another type, while the two need different messages.
    const std::uint16_t type = in.ReadUInt16();
    if (in.Failed()) {
        read.Message = strFileReadFailed;
        return read;
    }
    if (type != stMacro) {
        read.Message = strNotExportedMacro;
        return read;
    }
    std::optional<TMacro> macro = ReadMacroBody(in);
    if (!macro) {
        read.Message = strFileReadFailed;
        return read;
    }
    read.Macro = std::move(*macro);
    return read;
}

TExportRead ReadExportFile(const std::string& path) {
    const TFileBytes file = ReadFileBytes(path);
    if (file.Status != rsRead) {
        TExportRead read;
        read.Message = file.TooLarge ? strFileReadFailed : strNotExportedMacro;
        return read;
    }
    return ParseExportFile(file.Bytes);
}

TSaveResult WriteExportFile(const std::string& path, const TMacro& macro) {
    const std::optional<std::string> bytes = ExportFileBytes(macro);
    // As in WriteMacroFile, a text too long for its length field ends the export before anything
    // is written.
    if (!bytes) return {std::make_error_code(std::errc::value_too_large)};
    return WriteFileSafely(path, *bytes, TFolders::MustExist);
}
