// The byte rules shared by tally files, the macro file and exported macros: 16-bit
// little-endian integers, 10-byte extended numbers, strings with a 16-bit length, objects
// led by a stream type number, and collections of objects. Standard library only, so that
// the command-line tool and the tests use it as the program does.
//
// Both directions keep an error status that sticks: once something has failed, a writer drops
// everything after it and a reader gives zeros and absent strings, until the status is
// cleared. Callers check it once, at the end, and never build anything from what was read
// after a failure.
#pragma once

#include "files/extended.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The registered stream types. 0 stands for no object and has no body.
enum TStreamType : std::uint16_t {
    stNone = 0,
    stCollection = 50,
    stTallyEntry = 1001,
    stMacro = 1002,
};

// Whether a type number is one of the registered ones (0 is not a type).
bool IsRegisteredType(std::uint16_t type);

// A collection holds at most this many objects, and grows by CollectionDelta at a time.
constexpr std::size_t MaxCollectionItems = 16380;
constexpr std::size_t CollectionDelta = 256;

class TObjectWriter {
public:
    void WriteByte(std::uint8_t value);
    void WriteFlag(bool value) { WriteByte(value ? 1 : 0); }
    void WriteUInt16(std::uint16_t value);
    void WriteInt16(std::int16_t value) { WriteUInt16(static_cast<std::uint16_t>(value)); }
    void WriteExtended(long double value) { WriteExtendedBytes(EncodeExtended(value)); }
    void WriteExtendedBytes(const TExtendedBytes& bytes);
    // A UTF-8 text, written as Windows-1252 where that code page holds it (and its bytes read
    // back as the same text), else as UTF-8; malformed UTF-8 is written as Windows-1252 with
    // "?" for each bad byte. Absent and empty both have length 0; a text longer than 65535
    // bytes in the file fails.
    void WriteString(std::string_view text);
    void WriteOptionalString(const std::optional<std::string>& text) {
        WriteString(text ? std::string_view(*text) : std::string_view());
    }
    // The type number that leads an object; an unregistered type (0 included) fails.
    void WriteObjectType(std::uint16_t type);
    // No object where one may stand.
    void WriteNoObject() { WriteUInt16(stNone); }
    // A collection's type number and its Count, Limit and Delta; its items follow, each with
    // its own type number. A count above MaxCollectionItems, or above the limit, fails.
    void WriteCollectionHeader(std::size_t count, std::size_t limit);

    // Makes room for about this many bytes at once, for a writer that knows its size.
    void Reserve(std::size_t bytes) { Out.reserve(bytes); }
    void Fail() { Error = true; }
    bool Failed() const { return Error; }
    // What has been written; only whole when Failed() is false.
    const std::string& Bytes() const { return Out; }
    std::string TakeBytes() { return std::move(Out); }

private:
    std::string Out;
    bool Error = false;
};

struct TCollectionHeader {
    std::uint16_t Count = 0;
    std::uint16_t Limit = 0;
    std::uint16_t Delta = 0; // as found; nothing is sized by it
};

class TObjectReader {
public:
    // Reads the bytes in place: they must outlive the reader.
    explicit TObjectReader(std::string_view bytes) : In(bytes) {}
    explicit TObjectReader(std::string&&) = delete;

    // Reading past the end fails the stream and gives zero, as does every read after a
    // failure.
    std::uint8_t ReadByte();
    // Any byte but 0 is true.
    bool ReadFlag() { return ReadByte() != 0; }
    std::uint16_t ReadUInt16();
    std::int16_t ReadInt16() { return static_cast<std::int16_t>(ReadUInt16()); }
    long double ReadExtended() { return DecodeExtended(ReadExtendedBytes()); }
    TExtendedBytes ReadExtendedBytes();
    // A string as UTF-8: kept when it is UTF-8, else read as Windows-1252; length 0 is absent.
    // A length that runs past the end fails before any room is made for it.
    std::optional<std::string> ReadString();
    // The same without conversion, for magic strings compared byte for byte.
    std::optional<std::string> ReadRawString();

    // An object's type number where one of type `expected` must stand: true when it is that
    // type and its body follows. No object, another type or an unregistered number fail.
    bool ReadObjectType(std::uint16_t expected);
    // A collection's type number and header where a collection must stand. Fails, giving
    // nothing, unless Count <= Limit <= MaxCollectionItems.
    std::optional<TCollectionHeader> ReadCollectionHeader();

    void Fail() { Error = true; }
    bool Failed() const { return Error; }
    void ClearStatus() { Error = false; }
    // Bytes not read yet.
    std::size_t Remaining() const { return In.size() - At; }
    std::size_t Position() const { return At; }

private:
    // The next n bytes, or nothing (and the stream failed) when they are not all there.
    std::optional<std::string_view> Take(std::size_t n);

    std::string_view In;
    std::size_t At = 0;
    bool Error = false;
};
