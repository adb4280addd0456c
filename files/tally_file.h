// Tally files (.TWC): the roll, the title above it and the ten memories, in the object
// stream's byte rules.
#pragma once

#include "core/tally_roll.h"
#include "files/extended.h"
#include "platform/safe_file.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr std::string_view TallyMagic = "RQD482916TPWS";
// The longest title, in characters.
constexpr std::size_t TitleLength = 127;
// The record version written; earlier ones lack the fields added since.
constexpr int TallyEntryVersion = 3;

struct TTally {
    std::string Title;
    std::unique_ptr<TTallyRoll> Roll;
    long double Memory[10] = {};
};

struct TTallyRead {
    // 0 when the file was read completely, else the message that says why not:
    // strNotTallyFile when it is no tally file at all, strFileReadFailed when it is damaged.
    int Message = 0;
    // Whole only when Message is 0. After a failure: the title and the lines read completely
    // before it (no roll when none was), for tools that show what a damaged file still holds.
    TTally Tally;
};

// The numbers as they are stored, for showing a file exactly; filled while reading.
struct TTallyFileDetail {
    std::vector<std::array<TExtendedBytes, 2>> LineValues; // Value and Result of each line read
    std::vector<TExtendedBytes> Memories;                  // empty when the file has none
    std::size_t Limit = 0;
    bool MarkerAdded = false; // line 0 of the roll read is not in the file
};

// The file's bytes. Fails (nothing) when the tally cannot be written as a file: a text too long
// for its length field. The title is cut to TitleLength characters.
std::optional<std::string> TallyFileBytes(std::string_view title, const TTallyRoll& roll,
                                          std::span<const long double, 10> memory);

// Reads a tally from a file's bytes. Refused as damaged (strFileReadFailed) besides a file cut
// short before the end of its roll: a roll that is not a collection of 1 to 16380 entries with
// Count <= Limit <= 16380, an item that is not an entry, an operator above 15, a value, result
// or memory that is not a finite number. A memory block missing or cut short leaves the
// registers 0 (and none in the detail); a record version above 3 reads as 3; a first line that
// is not a marker gets one in front.
TTallyRead ParseTallyFile(std::string_view bytes, TTallyFileDetail* detail = nullptr);

// The same from a file: only a regular file is read, and none above MaxFileBytes (refused as
// damaged); a missing or unreadable file is no tally file.
TTallyRead ReadTallyFile(const std::string& path, TTallyFileDetail* detail = nullptr);

// What a list of tally files shows of one, read without making its roll.
struct TTallySummary {
    // ParseTallyFile's message for the same bytes: 0 when the file opens.
    int Message = 0;
    std::string Title;
    // The lines that are not markers, and the first of them.
    std::size_t Lines = 0;
    std::optional<TTallyEntry> FirstLine;
};
TTallySummary SummarizeTallyFile(std::string_view bytes);

// Saves through the safe writer: the old file stays whole if anything fails. False, with the
// reason, on failure (a text too long for the file is EOVERFLOW, a folder that is no longer
// there ENOENT: a user's folder is never made again).
TSaveResult WriteTallyFile(const std::string& path, std::string_view title, const TTallyRoll& roll,
                           std::span<const long double, 10> memory);
