// Voice clips for tests: short tones in the layout of the clips the build makes.
#pragma once

#include "platform/wave_file.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// 16-bit mono samples of a tone, frames long.
inline std::vector<std::uint8_t> ToneSamples(std::size_t frames) {
    std::vector<std::uint8_t> samples;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.3));
        samples.push_back(static_cast<std::uint8_t>(v & 0xff));
        samples.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
    }
    return samples;
}

// A clip file of a tone: 22050 Hz, 16 bits, mono, frames long.
inline std::vector<std::uint8_t> ToneClip(std::size_t frames = 2205) {
    const std::vector<std::uint8_t> samples = ToneSamples(frames);
    return WaveFileBytes(TWaveFormat{}, samples.data(), samples.size());
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// TW0.WAV .. TW21.WAV into folder; clip k holds 2205 + 10 k frames (a tenth of a second and a
// little more), so that each has its own length.
inline void WriteTestClips(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (int k = 0; k < 22; ++k)
        WriteBytes(folder / ("TW" + std::to_string(k) + ".WAV"),
                   ToneClip(2205 + 10 * static_cast<std::size_t>(k)));
}
