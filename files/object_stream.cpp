/*
 * Turns numbers, strings and collection headers into bytes and back. The writer appends to Out,
 * and composite writes go through WriteUInt16, which drops its bytes once Error is set. The reader
 * gets its bytes through Take, which alone moves At and checks the end of the input. Limits are
 * checked on both sides, so a header the writer accepts also passes the reader's checks.
 */
#include "files/object_stream.h"

#include "platform/ansi_text.h"

#include <algorithm>
#include <limits>

namespace {

// Every type a file may hold, registered once for all readers and writers.
constexpr std::uint16_t RegisteredTypes[] = {stCollection, stTallyEntry, stMacro};

constexpr std::size_t MaxStringBytes = std::numeric_limits<std::uint16_t>::max();

} // namespace

bool IsRegisteredType(std::uint16_t type) {
    return std::find(std::begin(RegisteredTypes), std::end(RegisteredTypes), type) !=
           std::end(RegisteredTypes);
}

// ---- writing

void TObjectWriter::WriteByte(std::uint8_t value) {
    if (!Error) Out += static_cast<char>(value);
}

void TObjectWriter::WriteUInt16(std::uint16_t value) {
    if (Error) return;
    // Low byte first: 1001 (0x03E9) is written as E9 03.
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    Out.append(bytes, 2);
}

void TObjectWriter::WriteExtendedBytes(const TExtendedBytes& bytes) {
    if (Error) return;
    for (std::uint8_t b : bytes)
        Out += static_cast<char>(b);
}

void TObjectWriter::WriteString(std::string_view text) {
    // Windows-1252 where it holds the text and reads back as it (its bytes could happen to
    // be UTF-8 of something else); UTF-8 where it does not, which the readers take as such.
    bool lossless = true;
    std::string ansi = Utf8ToAnsi(text, &lossless);
    // "Ã©" becomes C3 A9 in Windows-1252, which would read back as "é", so its UTF-8 bytes are
    // written instead. Malformed text keeps the converted bytes, since its own would not be taken
    // as UTF-8.
    if (lossless ? FileTextToUtf8(ansi) != text : IsUtf8(text)) ansi = text;
    // Measured after conversion and before the length is written: 65536 would wrap to a length of
    // 0.
    if (ansi.size() > MaxStringBytes) {
        Fail();
        return;
    }
    WriteUInt16(static_cast<std::uint16_t>(ansi.size()));
    if (!Error) Out += ansi;
}

void TObjectWriter::WriteObjectType(std::uint16_t type) {
    if (!IsRegisteredType(type)) {
        Fail();
        return;
    }
    WriteUInt16(type);
}

void TObjectWriter::WriteCollectionHeader(std::size_t count, std::size_t limit) {
    // These bounds also keep the casts to 16 bits below from losing anything.
    if (count > limit || limit > MaxCollectionItems) {
        Fail();
        return;
    }
    WriteObjectType(stCollection);
    WriteUInt16(static_cast<std::uint16_t>(count));
    WriteUInt16(static_cast<std::uint16_t>(limit));
    WriteUInt16(static_cast<std::uint16_t>(CollectionDelta));
}

// ---- reading

std::optional<std::string_view> TObjectReader::Take(std::size_t n) {
    if (Error) return std::nullopt;
    // Compared with what remains rather than by adding n to At, which cannot overflow as At never
    // passes the end.
    if (n > Remaining()) {
        // Nothing of a read that runs past the end is taken.
        Fail();
        return std::nullopt;
    }
    std::string_view bytes = In.substr(At, n);
    At += n;
    return bytes;
}

std::uint8_t TObjectReader::ReadByte() {
    const auto bytes = Take(1);
    return bytes ? static_cast<std::uint8_t>((*bytes)[0]) : 0;
}

std::uint16_t TObjectReader::ReadUInt16() {
    const auto bytes = Take(2);
    if (!bytes) return 0;
    // Each char goes through an unsigned byte first; where char is signed, E9 would otherwise
    // extend its sign and spoil the high byte.
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>((*bytes)[0]) |
                                      (static_cast<std::uint8_t>((*bytes)[1]) << 8));
}

TExtendedBytes TObjectReader::ReadExtendedBytes() {
    TExtendedBytes value{};
    if (const auto bytes = Take(value.size()))
        std::copy(bytes->begin(), bytes->end(), value.begin());
    return value;
}

std::optional<std::string> TObjectReader::ReadRawString() {
    const std::uint16_t length = ReadUInt16();
    // The bytes are looked for before any room is made for them.
    const auto bytes = Take(length);
    // An empty string and a failed read look alike here; only Failed() tells them apart.
    if (!bytes || length == 0) return std::nullopt;
    return std::string(*bytes);
}

std::optional<std::string> TObjectReader::ReadString() {
    std::optional<std::string> raw = ReadRawString();
    if (!raw) return std::nullopt;
    return FileTextToUtf8(*raw);
}

bool TObjectReader::ReadObjectType(std::uint16_t expected) {
    const std::uint16_t type = ReadUInt16();
    if (Error) return false;
    if (type != expected || !IsRegisteredType(type)) {
        Fail();
        return false;
    }
    return true;
}

std::optional<TCollectionHeader> TObjectReader::ReadCollectionHeader() {
    if (!ReadObjectType(stCollection)) return std::nullopt;
    TCollectionHeader header;
    header.Count = ReadUInt16();
    header.Limit = ReadUInt16();
    header.Delta = ReadUInt16();
    // Must come before the range check: a header cut short reads as zeros, which would pass as an
    // empty collection.
    if (Error) return std::nullopt;
    if (header.Count > header.Limit || header.Limit > MaxCollectionItems) {
        Fail();
        return std::nullopt;
    }
    return header;
}
