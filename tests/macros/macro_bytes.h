// Macro files built byte by byte for the tests, right or wrong, so that each fault has its
// own small file.
#pragma once

#include <string>
#include <string_view>

inline std::string U16(unsigned value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// A string as the file holds it: length, then the bytes as given (Windows-1252).
inline std::string Str(std::string_view raw) {
    return U16(static_cast<unsigned>(raw.size())) + std::string(raw);
}

// One macro record: type 1002, version 0, the three texts.
inline std::string Record(std::string_view keystrokes = {}, std::string_view description = {},
                          std::string_view menuText = {}, unsigned type = 1002) {
    return U16(type) + U16(0) + Str(keystrokes) + Str(description) + Str(menuText);
}

inline std::string MacroMagic(std::string_view magic = "RQD482916TPWSMAC") {
    return Str(magic);
}

// The collection's type, Count, Limit and Delta.
inline std::string Collection(unsigned count, unsigned limit = 256, unsigned delta = 256) {
    return U16(50) + U16(count) + U16(limit) + U16(delta);
}

// n undefined macro records.
inline std::string Records(unsigned n) {
    std::string bytes;
    for (unsigned i = 0; i < n; ++i)
        bytes += Record();
    return bytes;
}

// A macro file: the magic and a collection header of `count`, then the records given.
inline std::string MacroFile(const std::string& records, unsigned count = 256) {
    return MacroMagic() + Collection(count) + records;
}

// The file of `count` undefined macros.
inline std::string MacroFile(unsigned count = 256) {
    return MacroFile(Records(count), count);
}
