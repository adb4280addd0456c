/*
 * Finds the format record and the samples inside a wave file already in memory. The position from
 * FindFormatRecord goes to both ReadPcmFormat and FindSamples, and the format read in between
 * gives FindSamples its frame size. Each function checks that a field lies within the bytes before
 * it reads it.
 */
#include "sound/clip.h"

#include <algorithm>
#include <cstring>

namespace {

// Low byte first, as RIFF stores numbers: 0x40 0x1F gives 0x1F40, or 8000. The caller must have
// checked that both bytes exist.
std::uint32_t Read16(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | (std::uint32_t{b[at + 1]} << 8);
}

std::uint32_t Read32(std::span<const std::uint8_t> b, std::size_t at) {
    return Read16(b, at) | (Read16(b, at + 2) << 16);
}

bool NameAt(std::span<const std::uint8_t> b, std::size_t at, const char* name) {
    const std::size_t n = std::strlen(name);
    return at + n <= b.size() && std::memcmp(b.data() + at, name, n) == 0;
}

} // namespace

std::optional<std::size_t> FindFormatRecord(std::span<const std::uint8_t> bytes) {
    for (std::size_t p = 1; p <= ChunkSearchLength; ++p) {
        if (!NameAt(bytes, p, "fmt")) continue;
        // In the usual layout "fmt" stands at 12, so the record starts at 20.
        const std::size_t record = p + 8;
        if (record + FormatRecordSize > bytes.size()) return std::nullopt;
        return record;
    }
    return std::nullopt;
}

std::optional<TWaveFormat> ReadPcmFormat(std::span<const std::uint8_t> bytes,
                                         std::size_t recordPos) {
    if (recordPos + FormatRecordSize > bytes.size()) return std::nullopt;
    TWaveFormat f;
    f.FormatTag = static_cast<std::uint16_t>(Read16(bytes, recordPos));
    f.Channels = static_cast<std::uint16_t>(Read16(bytes, recordPos + 2));
    f.SamplesPerSec = Read32(bytes, recordPos + 4);
    f.BitsPerSample = static_cast<std::uint16_t>(Read16(bytes, recordPos + 14));
    if (f.FormatTag != 1 || (f.BitsPerSample != 8 && f.BitsPerSample != 16) || f.Channels < 1 ||
        f.Channels > 2 || f.SamplesPerSec < 8000 || f.SamplesPerSec > 96000)
        return std::nullopt;
    // Stereo at 16 bits gives 4 bytes a frame, and 44100 samples a second then make 176400 bytes.
    // The limits checked above keep both products within their types.
    f.BlockAlign = static_cast<std::uint16_t>(f.Channels * f.BitsPerSample / 8);
    f.AvgBytesPerSec = f.SamplesPerSec * f.BlockAlign;
    return f;
}

std::optional<TSampleRange> FindSamples(std::span<const std::uint8_t> bytes, std::size_t recordPos,
                                        const TWaveFormat& format) {
    for (std::size_t p = recordPos + 1; p <= recordPos + ChunkSearchLength; ++p) {
        if (!NameAt(bytes, p, "data")) continue;
        // Besides covering the length field, this keeps bytes.size() - start below from wrapping
        // around zero.
        if (p + 8 > bytes.size()) return std::nullopt;
        const std::size_t start = p + 8;
        std::size_t length = std::min<std::size_t>(Read32(bytes, p + 4), bytes.size() - start);
        // With 4-byte frames a length of 1003 becomes 1000.
        if (format.BlockAlign) length -= length % format.BlockAlign;
        if (length == 0) return std::nullopt;
        return TSampleRange{start, length};
    }
    return std::nullopt;
}
