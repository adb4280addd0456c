// Voice clips: any bytes as a TW*.WAV, as far as the loader keeps them. The format record and
// the samples found lie inside the bytes and inside the windows searched, after the first name
// of their chunk; a format taken is one a device plays, with the block size and byte rate it
// gives; the samples are whole frames inside the bytes.
#include "fuzz/fuzz_check.h"
#include "sound/clip.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace {

bool NameAt(std::span<const std::uint8_t> b, std::size_t at, const char* name) {
    const std::size_t n = std::strlen(name);
    return at + n <= b.size() && std::memcmp(b.data() + at, name, n) == 0;
}

// The first position of name in [from, to], if any.
std::optional<std::size_t> FirstName(std::span<const std::uint8_t> b, std::size_t from,
                                     std::size_t to, const char* name) {
    for (std::size_t p = from; p <= to; ++p)
        if (NameAt(b, p, name)) return p;
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The loader keeps no more than this of a file.
    const std::span<const std::uint8_t> bytes(data, std::min(size, MaxClipBytes));

    const std::optional<std::size_t> record = FindFormatRecord(bytes);
    const std::optional<std::size_t> fmt = FirstName(bytes, 1, ChunkSearchLength, "fmt");
    if (!record) {
        FUZZ_CHECK(!fmt || *fmt + 8 + FormatRecordSize > bytes.size(),
                   "a format record that fits was not found");
        return 0;
    }
    FUZZ_CHECK(fmt && *record == *fmt + 8, "the format record is not after the first \"fmt\"");
    FUZZ_CHECK(*record + FormatRecordSize <= bytes.size(), "a format record past the bytes");

    const std::optional<TWaveFormat> format = ReadPcmFormat(bytes, *record);
    if (!format) return 0;
    FUZZ_CHECK(format->FormatTag == 1, "a format taken that is not PCM");
    FUZZ_CHECK(format->BitsPerSample == 8 || format->BitsPerSample == 16, "odd sample bits taken");
    FUZZ_CHECK(format->Channels == 1 || format->Channels == 2, "odd channels taken");
    FUZZ_CHECK(format->SamplesPerSec >= 8000 && format->SamplesPerSec <= 96000,
               "a sample rate no device plays taken");
    FUZZ_CHECK(format->BlockAlign == format->Channels * format->BitsPerSample / 8,
               "a block size the format does not give");
    FUZZ_CHECK(format->AvgBytesPerSec == format->SamplesPerSec * format->BlockAlign,
               "a byte rate the format does not give");

    const std::optional<TSampleRange> samples = FindSamples(bytes, *record, *format);
    const std::optional<std::size_t> name =
        FirstName(bytes, *record + 1, *record + ChunkSearchLength, "data");
    if (!samples) {
        // Only when there is no name, no room for its length, or not one whole frame.
        FUZZ_CHECK(!name || *name + 8 > bytes.size() ||
                       std::min<std::size_t>(bytes[*name + 4] | (bytes[*name + 5] << 8) |
                                                 (bytes[*name + 6] << 16) |
                                                 (std::size_t{bytes[*name + 7]} << 24),
                                             bytes.size() - (*name + 8)) < format->BlockAlign,
                   "samples there were not found");
        return 0;
    }
    FUZZ_CHECK(name && samples->Start == *name + 8, "the samples are not after the first \"data\"");
    FUZZ_CHECK(samples->Length > 0, "no samples taken as samples");
    FUZZ_CHECK(samples->Start <= bytes.size() && samples->Length <= bytes.size() - samples->Start,
               "samples past the bytes");
    FUZZ_CHECK(samples->Length % format->BlockAlign == 0, "samples that end inside a frame");
    return 0;
}
