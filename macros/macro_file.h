// The macro file TAPEWISE.TWM (the whole set) and exported macros (.TWE, one macro), in the
// object stream's byte rules.
#pragma once

#include "macros/macro_set.h"

#include <optional>
#include <string>
#include <string_view>

constexpr std::string_view MacroFileMagic = "RQD482916TPWSMAC";
constexpr std::string_view ExportFileMagic = "RQD482916TPWSEXP";
// The record version written; readers ignore it.
constexpr int MacroRecordVersion = 0;

// TAPEWISE.TWM in the data folder (platform/paths.h).
std::string MacroFilePath();
// Where a macro file that could not be taken is kept: the same name with ".damaged" added.
std::string DamagedMacroFilePath(const std::string& macroFile);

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

// Saves through the safe writer: the old file stays whole if anything fails. False on failure.
bool WriteMacroFile(const std::string& path, const TMacroSet& set);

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
// Through the safe writer; false on failure.
bool WriteExportFile(const std::string& path, const TMacro& macro);
