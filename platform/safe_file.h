// Reading and writing the program's own files so that what lies on disk cannot hurt: a reader
// that takes regular files only, and a writer that never leaves a half-written file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum TReadStatus : unsigned char {
    rsRead,      // the file's bytes are in Bytes
    rsMissing,   // no file of that name
    rsUnreadable // there is something, but it could not be read
};

struct TFileBytes {
    TReadStatus Status = rsMissing;
    std::string Bytes;
};

// The whole of a file.
TFileBytes ReadFileBytes(const std::string& path);

// Replaces the file at path with bytes, creating its folder when needed. The bytes go to a
// temporary file in the same folder that then takes the file's place, so the old file stays
// whole if anything fails. A link is followed and the file it points at is replaced; the old
// file's mode is kept. False on failure.
bool WriteFileSafely(const std::string& path, std::string_view bytes);
