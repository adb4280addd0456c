// Voice clips: RIFF wave files of at most 64000 bytes, kept in memory as read. Their chunks
// are found by a bounded search, and nothing is ever read past the bytes that were loaded.
#pragma once

#include "platform/wave_out.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr std::size_t MaxClipBytes = 64000;
// Positions searched for a chunk name.
constexpr std::size_t ChunkSearchLength = 256;
constexpr std::size_t FormatRecordSize = 16;

// Where the format record starts: after the first "fmt" at positions 1 to 256, its fourth
// letter and its 32-bit chunk length. None when no name is found there or the record does not
// fit in the bytes.
std::optional<std::size_t> FindFormatRecord(std::span<const std::uint8_t> bytes);

// The format record at recordPos when it is PCM a device plays: tag 1, 8 or 16 bits, one or
// two channels, 8000 to 96000 samples a second. Block size and byte rate are the ones those
// give, whatever the record says.
std::optional<TWaveFormat> ReadPcmFormat(std::span<const std::uint8_t> bytes,
                                         std::size_t recordPos);

struct TSampleRange {
    std::size_t Start = 0;
    std::size_t Length = 0;
    bool operator==(const TSampleRange&) const = default;
};

// The samples after the first "data" at the 256 positions after the format record: they
// start after its 32-bit length and run for that length, but never past the bytes loaded and
// only in whole frames. None when no name is found there or not one frame is left.
std::optional<TSampleRange> FindSamples(std::span<const std::uint8_t> bytes, std::size_t recordPos,
                                        const TWaveFormat& format);

// One of the 33 clip slots; 0 to 21 are filled from TW0.WAV to TW21.WAV, the rest stay empty.
struct TClipSlot {
    std::string Path;
    std::vector<std::uint8_t> Bytes; // the file as read, at most MaxClipBytes
    std::size_t FormatPos = 0;
    TWaveFormat Format;
    // What the device is given: the samples' place in Bytes.
    struct THeader {
        bool Prepared = false;
        TSampleRange Samples;
    } Header;

    bool Loaded() const { return !Bytes.empty(); }
};
