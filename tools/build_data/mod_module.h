// Assembles the four-channel ProTracker "M.K." module and checks it against what the data file allows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "build_data/sample_synth.h"
#include "build_data/score.h"

namespace build_data {

std::vector<std::uint8_t> write_module(const score& s, const std::vector<sample>& samples);

// Fails with a message naming the broken property: size, tag, channel layout, declared lengths.
void check_module(const std::vector<std::uint8_t>& bytes, const std::string& source);

struct compiled_module {
    score tune;
    std::vector<sample> samples;  // index = slot - 1; empty data for unused slots
    std::vector<std::uint8_t> bytes;
};

// The score compiled and checked: samples synthesised, module assembled.
compiled_module compile_module(const source_text& score_source);

// A readable summary (orders, patterns, instruments, effects used) for the previews.
std::string describe_module(const compiled_module& m);

}  // namespace build_data
