// Reading and writing the program's own files so that what lies on disk cannot hurt: a reader
// that takes regular files only, and a writer that never leaves a half-written file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

enum TReadStatus {
    rsRead,      // the file's bytes are in Bytes
    rsMissing,   // no file of that name
    rsUnreadable // there is something, but it could not be read
};

struct TFileBytes {
    TReadStatus Status = rsMissing;
    std::string Bytes;
    // Unreadable because it holds more than MaxFileBytes.
    bool TooLarge = false;
};

// Files above this size are not read.
constexpr std::size_t MaxFileBytes = std::size_t{64} << 20;

// The whole of a file. Only a regular file (a link to one counts) of at most MaxFileBytes is
// read; anything else, a FIFO or a device included, is unreadable, and none of them waits.
TFileBytes ReadFileBytes(const std::string& path);

// Replaces the file at path with bytes, creating its folder when needed. The bytes go to a
// temporary file beside the target (".NAME.tmp", locked while in use; one left by a writer
// that died is removed) that then takes the target's place, so the old file stays whole if
// anything fails. Links are followed: the file at their end is replaced, or made when it is
// missing and its folder exists (no folder is ever made for a link). Only a regular file that
// the user could also change in place is replaced, keeping its mode and, where the user may,
// its owner. Where the folder does not let the user make the temporary file, such a file is
// written in place instead (flushed and synced; only then can a failure leave it torn). A
// device, FIFO, socket or folder at the target is left alone and counts as a failure.
// Converts to true when the file was written; otherwise Error says why, as the system said
// it (a folder at the target is EISDIR, another kind of file ENOTSUP, a file the user may not
// change EACCES, a writer of the same file that never finishes EBUSY).
struct TSaveResult {
    std::error_code Error;
    explicit operator bool() const { return !Error; }
};
// Whether a missing folder is made: the program's own folders are, a user's file goes only
// into a folder that is there (a folder deleted meanwhile, or the empty mount point of a
// stick taken out, fails with ENOENT instead of taking the file where no one looks).
enum class TFolders { Make, MustExist };
TSaveResult WriteFileSafely(const std::string& path, std::string_view bytes,
                            TFolders folders = TFolders::Make);

// What WriteFileSafely leaves of a save killed before its end: the temporary ".NAME.tmp" beside
// NAME. Removes from folder those of files whose NAME is name (wholeName) or ends in name
// (without regard to case), that are regular files of this user that no live writer holds the
// lock of, and that hold nothing or begin with (a part of) prefix, as every file of the kind
// does. Nothing of another name is opened, and nothing else is removed.
void RemoveLeftoverTemporaries(const std::string& folder, std::string_view name, bool wholeName,
                               std::string_view prefix = {});

// Why a save failed, in the user's language: the disk full, read-only, no permission, a name too
// long, another writer that holds the file, a folder that is not there; otherwise as the
// system says it.
std::string SaveFailureReason(const std::error_code& error);

// "tapewise: MESSAGE: PATH: REASON" on standard error, where a terminal or the session's log
// shows why a save failed; the message box says only that it did.
void PrintSaveFailure(const std::string& message, const std::string& path,
                      const std::error_code& error);
