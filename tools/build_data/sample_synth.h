// Instruments made by code: each recipe kind is a small synthesiser that yields 8-bit sample data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "build_data/score.h"

namespace build_data {

inline constexpr std::size_t max_sample_bytes = 131070;  // 65535 words, the MOD header's limit

struct sample {
    std::string name;
    std::vector<std::int8_t> data;  // even length
    std::size_t loop_start = 0;     // bytes; a loop length of 2 means no loop
    std::size_t loop_length = 2;
    std::uint8_t volume = 64;
};

// Kinds: pulse, saw (looped single- or multi-cycle waves), kick, snare, hat (one-shot drums).
sample synthesize(const instrument_recipe& recipe, const std::string& source);

}  // namespace build_data
