/*
 * Builds a whole RIFF wave file in memory: the header is appended field by field, low byte first
 * whatever the machine's own byte order, and the samples follow unchanged.
 */
#include "platform/wave_file.h"

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

// Byte by byte: a range insert of the four letters trips GCC 12's bounds warning, falsely.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

} // namespace

std::vector<std::uint8_t> WaveFileBytes(const TWaveFormat& format, const std::uint8_t* samples,
                                        std::size_t length) {
    std::vector<std::uint8_t> out;
    out.reserve(44 + length);
    PutTag(out, "RIFF");
    // The RIFF size leaves out the tag and itself, 8 of the 44 header bytes: 1000 bytes of samples
    // give 1036 in a file of 1044.
    Put32(out, static_cast<std::uint32_t>(36 + length));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, format.FormatTag);
    Put16(out, format.Channels);
    Put32(out, format.SamplesPerSec);
    Put32(out, format.AvgBytesPerSec);
    Put16(out, format.BlockAlign);
    Put16(out, format.BitsPerSample);
    PutTag(out, "data");
    Put32(out, static_cast<std::uint32_t>(length));
    // With length 0 samples is not touched, and the result is the header alone.
    if (length) out.insert(out.end(), samples, samples + length);
    return out;
}
