// libFuzzer target over the whole intro on the simulated host. An input is a data file followed by
// a short run script:
//
//   [data file bytes] [key 1] ... [key n] [failures] [n]
//
// Each key is three bytes, a frame count after the key before it (16 bits, little-endian, taken
// modulo key_gap_limit) and the byte the keyboard controller then holds: a make or a break code, any
// byte at all. `failures` picks an allocation (low two bits) and an open (next two bits) that fail,
// 0 for none. `n` is taken modulo 9. After the last key ESC is pressed and held, and the run must then
// end in one of the intro's own ends within end_grace_frames: status 36 with the end text, the
// data file message (always for a file shorter than the layout) or the memory message. Any other
// end, or none, is a finding.
//
// The mutator below changes one region of the data file at a time, keeping its length most of the
// time, or the run script; libFuzzer's own mutations (and the MOD dictionary) work inside it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hardware/hardware.h"
#include "layout.h"
#include "common/player/module_player.h"
#include "run_intro.h"
#include "sim/sim_host.h"
#include "support/console_texts.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

namespace {

constexpr std::size_t key_bytes = 3;
constexpr std::size_t max_keys = 8;
constexpr std::uint32_t key_gap_limit = 1024;
// From ESC held to the end of the process at the latest. A fade runs until every component meets
// its target, one pass a frame, and the data file's palette bytes may be anything up to 255: ESC
// just after the title's last key test waits for its fade to white (up to 192 passes), the fade
// from white (192), the page's fade out (255), the slide-in (106 steps) and the fade in (255)
// before the next key test, then the fade to black (255). Palettes made for that end 1268 frames
// after ESC.
constexpr std::uint64_t end_grace_frames = 1400;
constexpr std::uint8_t esc = 1;

struct key {
    std::uint64_t frame;
    std::uint8_t byte;
};

struct run_script {
    std::size_t data_bytes = 0;  // the data file is the input's first data_bytes
    std::vector<key> keys;
    int failing_allocation = 0;
    int failing_open = 0;
};

// The script at the input's end; whatever does not fit is left out.
run_script read_script(const std::uint8_t* data, std::size_t size) {
    run_script s;
    if (size < 2) {
        s.data_bytes = size;
        return s;
    }
    std::size_t n = data[size - 1] % (max_keys + 1);
    n = std::min(n, (size - 2) / key_bytes);
    const std::uint8_t failures = data[size - 2];
    s.failing_allocation = failures & 3;
    s.failing_open = (failures >> 2) & 3;
    s.data_bytes = size - 2 - n * key_bytes;
    std::uint64_t frame = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* k = data + s.data_bytes + i * key_bytes;
        frame += (k[0] | k[1] << 8) % key_gap_limit;
        s.keys.push_back({frame, k[2]});
    }
    return s;
}

[[noreturn]] void finding(const char* what, const hosts::sim::sim_host& host) {
    std::fprintf(stderr, "fuzz_data_file: %s (frame %llu, console \"%s\")\n", what,
                 static_cast<unsigned long long>(host.frame()), host.console.c_str());
    std::abort();
}

// The data file's regions, each a thing of its own for the intro.
struct region {
    std::uint32_t offset, bytes;
    std::size_t weight;  // how often the mutator picks it, against the others
};
constexpr std::array<region, 6> regions = {{
    {layout::module_offset, layout::module_region_bytes, 1},
    {layout::title_picture_offset, layout::picture_bytes, 2},
    {layout::title_palette_offset, layout::palette_bytes, 2},
    {layout::background_picture_offset, layout::picture_bytes, 2},
    {layout::background_palette_offset, layout::palette_bytes, 2},
    {layout::font_sheet_offset, layout::picture_bytes, 2},
}};

// The player's verdict on every module region this process has loaded, by two 64-bit hashes of
// its bytes: an input differs from the corpus entry it grew from mostly in another region, the
// corpus holds many modules, and a load costs several times the rest of a run.
struct module_key {
    std::uint64_t first, second;
    bool operator==(const module_key&) const = default;
};
struct module_key_hash {
    std::size_t operator()(const module_key& k) const { return static_cast<std::size_t>(k.first ^ (k.second << 1)); }
};

bool player_accepts(std::span<const std::uint8_t> bytes) {
    static std::unordered_map<module_key, bool, module_key_hash> seen;
    std::uint64_t fnv = 14695981039346656037ull;
    for (const std::uint8_t b : bytes) fnv = (fnv ^ b) * 1099511628211ull;
    const module_key key{fnv, std::hash<std::string_view>{}(std::string_view(
                                  reinterpret_cast<const char*>(bytes.data()), bytes.size()))};
    if (const auto known = seen.find(key); known != seen.end()) return known->second;
    const bool accepted = hosts::module_player{}.load(bytes);
    if (seen.size() >= 1u << 20) seen.clear();
    seen.emplace(key, accepted);
    return accepted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const run_script script = read_script(data, size);
    hosts::sim::sim_host host;
    host.music_device.accepts = player_accepts;
    host.record_dac_writes = false;
    host.disk["tarvelox.dat"].assign(data, data + script.data_bytes);
    for (const key& k : script.keys) host.key_byte_at(k.frame, k.byte);
    const std::uint64_t esc_frame = (script.keys.empty() ? 0 : script.keys.back().frame) + 1;
    host.key_byte_at(esc_frame, esc);
    if (script.failing_allocation != 0) host.failing_allocations.insert(script.failing_allocation);
    if (script.failing_open != 0) host.failing_opens.insert(script.failing_open);
    host.frame_limit = esc_frame + end_grace_frames;

    int status = 0;
    try {
        status = run::run_intro(host);
    } catch (const hosts::sim::frame_limit_reached&) {
        finding("the run did not end after ESC", host);
    }
    if (status != 36) finding("exit status other than 36", host);
    if (host.modes.empty() || host.modes.back().mode != hw::text_mode) finding("an end outside text mode", host);
    // Which end it must be: a failure the run met ends it at once, with its own message.
    const bool allocation_failed = script.failing_allocation != 0 && host.allocations >= script.failing_allocation;
    const bool open_failed = script.failing_open != 0 && host.opens >= script.failing_open;
    const bool short_file = script.data_bytes < layout::data_file_bytes;
    const std::string& said = host.console;
    if (short_file && said != test_support::module_failure_text)
        finding("a file shorter than the layout that did not end with the data file message", host);
    if (said == test_support::memory_failure_text) {
        if (!allocation_failed) finding("the memory message without a failed allocation", host);
    } else if (said == test_support::module_failure_text) {
        // Only a file shorter than the layout, a module the player refuses or a failed open gives it.
        if (!short_file && !open_failed && !host.music_device.module.empty())
            finding("the data file message for a whole file whose module loaded", host);
        if (allocation_failed) finding("the data file message after a failed allocation", host);
    } else if (said == test_support::end_text) {
        if (allocation_failed || open_failed || short_file) finding("the end text after a failure", host);
    } else {
        finding("an end that is none of the intro's", host);
    }
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                               unsigned int seed) {
    std::minstd_rand rng(seed);
    const auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
    const run_script script = read_script(data, size);
    const std::size_t tail = size - script.data_bytes;
    const std::size_t choice = pick(100);

    if (choice < 20) {
        // The run script: libFuzzer's mutations over it, the data file left as it is. The script is
        // then laid out again as its last byte counts its keys, so that no data file byte is taken
        // for a key nor a key for the file's end (a file cut short ends the run at once).
        const std::size_t room = 2 + max_keys * key_bytes;
        if (script.data_bytes + room > max_size) return size;
        std::vector<std::uint8_t> t(data + script.data_bytes, data + size);
        t.resize(room);
        const std::size_t n = LLVMFuzzerMutate(t.data(), std::max<std::size_t>(tail, 2), room);
        const std::uint8_t count = n > 0 ? t[n - 1] : 0;
        const std::uint8_t failures = n > 1 ? t[n - 2] : 0;
        const std::size_t keys = count % (max_keys + 1);
        std::fill(t.begin() + static_cast<std::ptrdiff_t>(std::min(n > 2 ? n - 2 : 0, keys * key_bytes)), t.end(),
                  std::uint8_t{0});
        t[keys * key_bytes] = failures;
        t[keys * key_bytes + 1] = count;
        std::copy_n(t.begin(), keys * key_bytes + 2, data + script.data_bytes);
        return script.data_bytes + keys * key_bytes + 2;
    }
    if (choice < 25) {
        // The length: cut the data file short, or grow it by a little.
        std::vector<std::uint8_t> t(data + script.data_bytes, data + size);
        std::size_t length = script.data_bytes;
        if (pick(2) == 0) {
            length = pick(script.data_bytes);
        } else {
            length = std::min(script.data_bytes + 1 + pick(4096), max_size - tail);
            for (std::size_t i = script.data_bytes; i < length; ++i) data[i] = static_cast<std::uint8_t>(rng());
        }
        std::copy(t.begin(), t.end(), data + length);
        return length + tail;
    }
    // One region, or the part of it the file still holds: a slice of it mutated in place.
    std::vector<std::size_t> held;
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (regions[i].offset < script.data_bytes) held.push_back(i);
    if (held.empty()) return LLVMFuzzerMutate(data, size, max_size);
    // The module region less often than the pictures: fuzz_module_load works on it alone, and each
    // new module costs a load, more than the rest of a short run.
    std::size_t total = 0;
    for (const std::size_t i : held) total += regions[i].weight;
    std::size_t ticket = pick(total), chosen = 0;
    for (const std::size_t i : held) {
        if (ticket < regions[i].weight) {
            chosen = i;
            break;
        }
        ticket -= regions[i].weight;
    }
    const region r = regions[chosen];
    const std::size_t end = std::min<std::size_t>(r.offset + r.bytes, script.data_bytes);
    const std::size_t width = std::min<std::size_t>(end - r.offset, 16 + pick(1024));
    const std::size_t at = r.offset + pick(end - r.offset - width + 1);
    std::vector<std::uint8_t> slice(data + at, data + at + width);
    slice.resize(width * 2);
    const std::size_t n = LLVMFuzzerMutate(slice.data(), width, slice.size());
    if (n == width || pick(10) != 0) {
        // The layout kept: a slice that shrank is padded with what was there, one that grew cut back.
        std::memcpy(data + at, slice.data(), std::min(n, width));
        return size;
    }
    // Now and then the rest of the file moves by what the slice gained or lost.
    const std::size_t new_size = size - width + n;
    if (new_size > max_size) return size;
    std::memmove(data + at + n, data + at + width, size - at - width);
    std::memcpy(data + at, slice.data(), n);
    return new_size;
}
