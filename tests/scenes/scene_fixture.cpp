// The scene tests' frame recorder and what they read from a run.
#include "scene_fixture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "driver/data_file.h"
#include "driver/scenes.h"
#include "host.h"
#include "run_intro.h"
#include "sim/sim_host.h"
#include "vga.h"
#include "layout.h"

namespace scenes {

// The palette holds three 6-bit components per colour, and the widening to 8 bits is left to
// hw::dac_rgb, so pictures compared through here use the same conversion as the hardware code.
std::uint32_t rgb(const palette& p, std::uint8_t index) { return hw::dac_rgb(p, index); }

std::vector<std::uint32_t> seen(const std::vector<std::uint8_t>& pic, const palette& p) {
    std::vector<std::uint32_t> out(pic.size());
    std::transform(pic.begin(), pic.end(), out.begin(), [&p](std::uint8_t v) { return rgb(p, v); });
    return out;
}

// The callback stored in the host captures this recorder's address, so the recorder must stay
// where it was built for as long as the host runs frames.
recorder::recorder(hosts::sim::sim_host& host) {
    // A screen or DAC whose generation equals that of the last kept moment shares that moment's
    // copy. The first frame has no moment to share with, so it copies both.
    host.on_frame = [this](std::uint64_t frame) {
        std::shared_ptr<const std::vector<std::uint8_t>> screen;
        std::shared_ptr<const palette> dac;
        if (!moments_.empty() && hw::vga.screen_generation == screen_generation_)
            screen = moments_.back().screen;
        else
            screen = std::make_shared<const std::vector<std::uint8_t>>(hw::vga.screen.begin(),
                                                                      hw::vga.screen.begin() + layout::screen_bytes);
        if (!moments_.empty() && hw::vga.dac_generation == dac_generation_)
            dac = moments_.back().dac;
        else
            dac = std::make_shared<const palette>(hw::vga.dac);
        // Updated only after both comparisons above, which need the generations of the previous
        // moment.
        screen_generation_ = hw::vga.screen_generation;
        dac_generation_ = hw::vga.dac_generation;
        moments_.push_back({frame, std::move(screen), std::move(dac)});
        // Runs after the push, so a probe may already ask for this frame with at() or rgb_at().
        if (probe) probe(frame);
    };
}

namespace {
// These two overloads let one comparator take a moment or a bare frame number on either side,
// which binary_search needs because it compares in both directions.
std::uint64_t frame_of(const recorder::moment& m) { return m.frame; }
std::uint64_t frame_of(std::uint64_t f) { return f; }
}  // namespace

// The binary search relies on moments being kept in rising frame order. A frame that time passed
// over has no moment and throws instead of giving a neighbour.
const recorder::moment& recorder::at(std::uint64_t frame) const {
    const auto it = std::lower_bound(moments_.begin(), moments_.end(), frame,
                                     [](const moment& m, std::uint64_t f) { return m.frame < f; });
    if (it == moments_.end() || it->frame != frame) throw std::out_of_range("frame not recorded");
    return *it;
}

bool recorder::has(std::uint64_t frame) const {
    return std::binary_search(moments_.begin(), moments_.end(), frame,
                              [](const auto& a, const auto& b) { return frame_of(a) < frame_of(b); });
}

std::vector<std::uint32_t> recorder::rgb_at(std::uint64_t frame) const {
    const moment& m = at(frame);
    return seen(*m.screen, *m.dac);
}

// The run lives on the heap because the host's callback points at the recorder inside it. The keys
// callback comes last before the start, since run_intro plays the whole run in one call.
std::unique_ptr<intro_run> record_intro(std::uint64_t frames, const std::function<void(intro_run&)>& keys) {
    auto run = std::make_unique<intro_run>();
    add_data_file(run->host);
    run->host.frame_limit = frames;
    if (keys) keys(*run);
    try {
        run->status = run::run_intro(run->host);
    } catch (const hosts::sim::frame_limit_reached&) {
        // The frame limit arrives as an exception out of the intro, so status keeps its -1.
        run->hit_limit = true;
    }
    return run;
}

std::vector<fade> fades_of(const hosts::sim::sim_host& host) {
    std::vector<fade> fades;
    bool open = false;
    // Blocks A, B, C, C make one fade of four passes, and the block after them opens the next. A
    // run cut off mid-fade leaves a last fade without the repeated block. The stored pointers lead
    // into host.dac_writes, so a fade must not outlive its host.
    for (const auto& w : host.dac_writes) {
        if (w.start != 0 || w.bytes.size() != 240) continue;
        if (!open) {
            fades.push_back({w.frame, w.frame, {}});
            open = true;
        }
        fade& f = fades.back();
        const bool repeats = !f.blocks.empty() && *f.blocks.back() == w.bytes;
        f.blocks.push_back(&w.bytes);
        f.last_frame = w.frame;
        if (repeats) open = false;
    }
    return fades;
}

std::vector<std::uint64_t> black_colour_0_frames(const hosts::sim::sim_host& host) {
    std::vector<std::uint64_t> frames;
    for (const auto& w : host.dac_writes)
        if (w.start == 0 && w.bytes == std::vector<std::uint8_t>{0, 0, 0}) frames.push_back(w.frame);
    return frames;
}

std::uint64_t music_call_frame(const hosts::sim::sim_host& host, const char* name) {
    for (const auto& c : host.music_calls)
        if (c.name == name) return c.frame;
    // The largest value, so a call that was never made compares as later than any real frame.
    return ~0ull;
}

std::array<std::uint8_t, 48> highlight_of(const std::vector<std::uint8_t>& block) {
    std::array<std::uint8_t, 48> out{};
    // Three bytes per colour: colour 32 starts at byte 96, and 16 colours take 48 bytes. The block
    // must hold at least 144 bytes.
    std::copy_n(block.begin() + 96, 48, out.begin());
    return out;
}

std::array<std::uint8_t, 48> base_block() {
    std::array<std::uint8_t, 48> out{};
    // Colours 16 to 31, which start at byte 16 * 3 = 48.
    std::copy_n(background_palette().begin() + 48, 48, out.begin());
    return out;
}

std::array<std::uint8_t, 48> highlight_block() {
    std::array<std::uint8_t, 48> out{};
    std::copy_n(background_palette().begin() + 96, 48, out.begin());
    return out;
}

}  // namespace scenes
