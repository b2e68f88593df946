// What the hardening tests share on the simulated host: the console texts, a run that presses ESC
// once the music plays, and summaries of what a run recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layout.h"
#include "hardware/scan_codes.h"
#include "sim/sim_host.h"
#include "vga_clock.h"
#include "support/console_texts.h"

namespace hardening {

using hw::scan_esc;
using hw::scan_space;
using test_support::end_text;
using test_support::module_failure_text;

// Virtual frames per second and per minute of the mode 0x13 refresh (70.086 Hz).
inline constexpr std::uint64_t frames_per_minute = hw::refresh_millihertz * 60 / 1000;

inline std::vector<std::string> music_names(const hosts::sim::sim_host& host) {
    std::vector<std::string> names;
    for (const auto& call : host.music_calls) names.push_back(call.name);
    return names;
}

// FNV-1a over a byte range: enough to tell pictures and recordings apart.
inline std::uint64_t fingerprint(const std::uint8_t* data, std::size_t count, std::uint64_t h = 1469598103934665603ull) {
    for (std::size_t i = 0; i < count; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

inline std::uint64_t fingerprint_dac_writes(const hosts::sim::sim_host& host) {
    std::uint64_t h = 1469598103934665603ull;
    for (const auto& w : host.dac_writes) {
        const std::uint8_t head[] = {static_cast<std::uint8_t>(w.frame), static_cast<std::uint8_t>(w.frame >> 8),
                                     static_cast<std::uint8_t>(w.frame >> 16), w.start};
        h = fingerprint(head, sizeof head, h);
        h = fingerprint(w.bytes.data(), w.bytes.size(), h);
    }
    return h;
}

}  // namespace hardening
