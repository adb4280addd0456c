// The macro file TAPEWISE.TWM (the whole set) and exported macros (.TWE, one macro), in the
// object stream's byte rules.
#pragma once

#include "macros/macro_set.h"
#include "platform/file_lock.h"
#include "platform/safe_file.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr std::string_view MacroFileMagic = "RQD482916TPWSMAC";
constexpr std::string_view ExportFileMagic = "RQD482916TPWSEXP";
// The record version written; readers ignore it.
constexpr int MacroRecordVersion = 0;

// TAPEWISE.TWM in the data folder (platform/paths.h).
std::string MacroFilePath();

// Macro files that could not be taken are kept beside it as TAPEWISE.TWM.damaged.1, .2, ...,
// numbered in the order they were kept; the newest KeptDamagedFiles of them stay.
constexpr int KeptDamagedFiles = 36;
std::string DamagedMacroFilePath(const std::string& macroFile, int number);
// Moves the macro file aside under the next number, never over anything, then removes the
// oldest kept files beyond KeptDamagedFiles. The name it now has; nothing when it could not
// be moved (it is then where it was).
std::optional<std::string> KeepDamagedMacroFile(const std::string& macroFile);

// Whether the file is there but the user may not read it (or its folder): such a file is the
// user's to mend, not damaged.
bool ReadRefusedByPermission(const std::string& path);

// The lock every copy of the program takes around reading the macro file for a change and
// writing it back: a file of its own beside it (".TAPEWISE.TWM.lock"), as the macro file itself
// is replaced by each save. The data folder is made first when it is missing.
struct TMacroFileLock {
    std::optional<TFileLock> Lock;
    // Another copy held it for longer than a save takes: it is stuck, and nothing is written.
    bool TimedOut = false;
};
// Waits at most wait for another copy's save (one that takes longer is stopped or stuck, and
// is waited for by trying again later, never by freezing the window). Where no lock file can
// be made (a folder the user cannot write), there is no lock and the caller goes on without
// it.
TMacroFileLock LockMacroFile(const std::string& macroFile, std::chrono::milliseconds wait);

// What tells one version of a file from the next: every save puts a new file in its place.
struct TFileStamp {
    std::uint64_t Device = 0, Inode = 0;
    std::int64_t Size = 0, Modified = 0, Changed = 0; // the times in nanoseconds
    bool operator==(const TFileStamp&) const = default;
};
// Nothing when there is no file to look at.
std::optional<TFileStamp> FileStampOf(const std::string& path);

// The file's bytes: the magic, then the set as a collection of 256 macro records. Nothing
// when a text is too long for its length field.
std::optional<std::string> MacroFileBytes(const TMacroSet& set);

struct TMacroFileRead {
    // Whether the file holds a whole set: the magic, a collection of exactly 256 items, each a
    // macro record read completely. Only then is Set the file's.
    bool Taken = false;
    TMacroSet Set;
    // Slots read completely, from 0 on, before the reading stopped (256 when Taken).
    int SlotsRead = 0;
};

// The count is checked before any item is read, and nothing is sized by the collection's
// Limit or Delta; a length that runs past the end fails before room is made for it.
TMacroFileRead ParseMacroFile(std::string_view bytes);

// Saves through the safe writer: the old file stays whole if anything fails. False, with the
// reason, on failure (a text too long for the file is EOVERFLOW).
TSaveResult WriteMacroFile(const std::string& path, const TMacroSet& set);

// An exported macro: its magic, then one macro record; the macro's number is not stored.
std::optional<std::string> ExportFileBytes(const TMacro& macro);

struct TExportRead {
    // 0 when the file holds an exported macro read completely; strNotExportedMacro (38) for
    // another magic or a record of another type; strFileReadFailed (5) for a record cut short
    // or a file that cannot be read at all.
    int Message = 0;
    TMacro Macro; // the file's only when Message is 0
};

TExportRead ParseExportFile(std::string_view bytes);
// The same from a file: only a regular file is read, never waiting on it.
TExportRead ReadExportFile(const std::string& path);
// Through the safe writer, into a folder that is there; false, with the reason, on failure.
TSaveResult WriteExportFile(const std::string& path, const TMacro& macro);
