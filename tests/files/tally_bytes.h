// Tally files built byte by byte for the tests, every field as a test wants it, right or
// wrong, so that each fault has its own small file.
#pragma once

#include "files/extended.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline std::string U16(unsigned value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

inline std::string Ext(long double value) {
    const TExtendedBytes bytes = EncodeExtended(value);
    return std::string(bytes.begin(), bytes.end());
}

// A string as the file holds it: length, then the bytes as given (Windows-1252).
inline std::string Str(std::string_view raw) {
    return U16(static_cast<unsigned>(raw.size())) + std::string(raw);
}

// One entry record; the fields a version lacks are left out of it.
struct TRecord {
    unsigned Type = 1001;
    int Version = 3;
    std::string Value = Ext(0);
    unsigned Op = 0;
    unsigned PrevOp = 7;
    std::string Result = Ext(0);
    int Count = 0;
    // Checked, Subtotal, Percent, TaxA, TaxB, TaxC as bytes.
    unsigned char Flags[6] = {};
    std::string Note;
    unsigned char NoteOnResult = 0;

    std::string Bytes() const {
        std::string out = U16(Type) + U16(static_cast<unsigned>(Version & 0xFFFF)) + Value;
        out += static_cast<char>(Op);
        out += static_cast<char>(PrevOp);
        out += Result + U16(static_cast<unsigned>(Count & 0xFFFF));
        out += static_cast<char>(Flags[0]);
        out += static_cast<char>(Flags[1]);
        if (Version >= 1)
            out += std::string{static_cast<char>(Flags[2]), static_cast<char>(Flags[3])};
        if (Version >= 2)
            out +=
                std::string{static_cast<char>(Flags[4]), static_cast<char>(Flags[5])} + Str(Note);
        if (Version >= 3) out += static_cast<char>(NoteOnResult);
        return out;
    }
};

// A value line keyed after a marker: 12 with opStart before it, result 12, count 1.
inline TRecord ValueLine(long double value, unsigned op = 1, unsigned prevOp = 7) {
    TRecord r;
    r.Value = Ext(value);
    r.Op = op;
    r.PrevOp = prevOp;
    r.Result = Ext(value);
    r.Count = 1;
    return r;
}

inline std::string MagicString() {
    return Str("RQD482916TPWS");
}

inline std::string ZeroMemories() {
    return std::string(100, '\0');
}

// A whole file: magic, title, the roll's collection and the memories.
struct TTallyBytes {
    std::string Title;
    std::vector<TRecord> Lines = {TRecord{}};
    std::optional<unsigned> Count; // the line count unless set
    unsigned Limit = 256;
    unsigned Delta = 256;
    unsigned RollType = 50;
    std::string Memories = ZeroMemories();

    std::string Bytes() const {
        std::string out = MagicString() + Str(Title) + U16(RollType) +
                          U16(Count.value_or(static_cast<unsigned>(Lines.size()))) + U16(Limit) +
                          U16(Delta);
        for (const TRecord& r : Lines)
            out += r.Bytes();
        return out + Memories;
    }
};
