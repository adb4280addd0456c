// Sectioned settings files ("[Section]" lines, then "key=value" lines).
#pragma once

#include "platform/safe_file.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The first maxLength characters of text; a UTF-8 sequence counts as one character and is never
// split, any other byte counts as one.
std::string_view CutToCharacters(std::string_view text, std::size_t maxLength);

// One settings file: loaded once, read and changed in memory, written back by Save().
// Section and key names match without regard to case; spaces and tabs around names and values
// are not part of them. Where a section or key appears twice, the first one counts. Lines the
// program does not understand (comments, blank lines, junk) are kept as they were. Lines end at
// CR LF, LF or a lone CR; each keeps its end, and new lines take the file's first one.
class TProfileFile {
public:
    // Loads the file; a missing or unreadable file (also anything but a regular file, and a
    // file too large to be settings) reads as empty.
    explicit TProfileFile(std::string path);
    // The file's text as already read: for a reader that has the bytes in hand.
    TProfileFile(std::string path, std::string_view text);

    const std::string& Path() const { return FilePath; }

    // The value of a key, or defaultValue when the section or key is absent; either way at
    // most maxLength characters (a UTF-8 sequence counts as one and is never split).
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue, std::size_t maxLength) const;

    // Whether the section holds the key.
    bool HasKey(std::string_view section, std::string_view key) const;

    // The run of decimal digits at the start of a key's value (none gives 0, a run too large
    // for an int gives the largest int); defaultValue when the section or key is absent.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;

    // Sets a key, replacing its value in place; a missing key goes at the end of its section
    // and a missing section at the end of the file. Line breaks in the value become spaces, so
    // a value cannot add lines. Refuses (false) an empty name, a section name holding "]" and
    // a key name holding "=" or starting with "[" or ";", which would not read back.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);

    // Writes the file if anything changed, through WriteFileSafely (safe_file.h). False on
    // failure (with the system's reason), also when the file existed but could not be read
    // (saving then would throw away what it held; the reason is then EIO).
    TSaveResult Save();

    // The file's text as Save() would write it.
    std::string Text() const;

private:
    struct TLine {
        std::string Content; // without its line end
        std::string Ending;  // "\n", "\r\n", "\r" or "" for a last line without one
    };
    struct TKeyPlace {
        std::size_t Section;  // index of the section's header line, or npos
        std::size_t Key;      // index of the key's line, or npos
        std::size_t InsertAt; // where a new key of the section goes: after its last non-blank line
    };

    void Parse(std::string_view text);
    TKeyPlace Find(std::string_view section, std::string_view key) const;
    std::string NewLineEnding() const;

    std::string FilePath;
    std::vector<TLine> Lines;
    bool LoadFailed = false;
    bool Changed = false;
};

// Reads the file at path as it is now, lets change alter it and saves it, all under a lock
// that every copy of the program takes for the same path (on the file's folder), so that
// copies saving at the same time each change the file the other one left. Where the folder
// cannot be opened for the lock the change is made all the same; a holder that keeps the lock
// for all of wait (another copy stopped in its save) leaves the file as it is, and the result
// is EBUSY, for the caller to try again later. False, with the reason, when the save fails.
TSaveResult UpdateProfileFile(const std::string& path,
                              const std::function<void(TProfileFile&)>& change,
                              std::chrono::milliseconds wait = std::chrono::seconds(5));
