// RIFF wave files: a plain 44-byte header ("RIFF", "WAVE", "fmt " of 16 bytes, "data") and
// the samples.
#pragma once

#include "platform/wave_out.h"

#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<std::uint8_t> WaveFileBytes(const TWaveFormat& format, const std::uint8_t* samples,
                                        std::size_t length);
