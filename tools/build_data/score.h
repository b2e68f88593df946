// The tune's source: instruments as synthesis recipes, patterns as tracker rows, and the order list.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "build_data/text_lines.h"

namespace build_data {

inline constexpr std::size_t channel_count = 4;
inline constexpr std::size_t rows_per_pattern = 64;
inline constexpr std::size_t instrument_slots = 31;
inline constexpr std::size_t max_patterns = 64;   // ProTracker's own limit for "M.K."
inline constexpr std::size_t max_orders = 128;

struct instrument_recipe {
    int slot = 0;  // 1..31
    std::string name;
    std::string kind;
    std::map<std::string, double> params;
    std::size_t line = 0;
};

struct cell {
    std::uint16_t period = 0;  // 0: no note
    std::uint8_t instrument = 0;
    std::uint8_t effect = 0;
    std::uint8_t param = 0;
};

struct pattern {
    std::string name;
    std::array<std::array<cell, channel_count>, rows_per_pattern> rows{};
    std::size_t line = 0;
};

struct score {
    std::string title;
    std::vector<instrument_recipe> instruments;
    std::vector<pattern> patterns;
    std::vector<std::uint8_t> order;  // pattern numbers
};

// Amiga periods at finetune 0, C-1 .. B-3, as ProTracker writes them; 0 when not a note name.
std::uint16_t note_period(const std::string& note);

score parse_score(const source_text& src);

}  // namespace build_data
