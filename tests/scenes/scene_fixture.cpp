// The scene tests' fixture data file and frame recorder.
#include "scene_fixture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "driver/data_file.h"
#include "driver/scenes.h"
#include "hardware/host.h"
#include "hardware/sim/run_intro.h"
#include "hardware/vga.h"
#include "layout.h"

namespace scenes {

namespace {

void put_be16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v & 0xFF);
}

palette make_title_palette() {
    palette p{};
    for (int i = 0; i < 16; ++i) {
        const auto k = static_cast<std::size_t>(3 * (64 + i));
        p[k] = static_cast<std::uint8_t>(63 - 4 * i);  // colour 64 is (63, 0, 0): fades of 64 passes
        p[k + 1] = static_cast<std::uint8_t>(4 * i);
        p[k + 2] = static_cast<std::uint8_t>((7 * i) % 64);
    }
    return p;
}

palette make_background_palette() {
    palette p{};
    const auto set = [&p](int colour, int r, int g, int b) {
        const auto k = static_cast<std::size_t>(3 * colour);
        p[k] = static_cast<std::uint8_t>(r);
        p[k + 1] = static_cast<std::uint8_t>(g);
        p[k + 2] = static_cast<std::uint8_t>(b);
    };
    set(0, 10, 20, 30);  // not black, so the slide-in's black colour 0 shows
    set(flat_colour, 50, 0, 50);
    for (int i = 0; i < 16; ++i) {
        set(16 + i, 2 * i, 2 * i + 10, 40);       // base block
        set(32 + i, 2 * i + 33, 2 * i + 10, 20);  // highlight block: 33 apart at most, 34 passes
    }
    for (int i = 0; i < 13; ++i) set(48 + i, (4 * i) % 64, 63 - 4 * i, 10);
    return p;
}

}  // namespace

std::vector<std::uint8_t> tiny_module() {
    constexpr std::size_t header = 1084, pattern = 1024, sample_bytes = 64;
    std::vector<std::uint8_t> m(header + pattern + sample_bytes, 0);
    std::memcpy(m.data(), "SCENE FIXTURE", 13);
    // Sample 1: 32 words, volume 64, looped over its whole length.
    const std::size_t s = 20;
    std::memcpy(m.data() + s, "SQUARE", 6);
    put_be16(m, s + 22, sample_bytes / 2);
    m[s + 25] = 64;
    put_be16(m, s + 26, 0);
    put_be16(m, s + 28, sample_bytes / 2);
    m[950] = 1;    // song length
    m[951] = 127;  // restart byte as trackers write it
    std::memcpy(m.data() + 1080, "M.K.", 4);
    // Row 0, channel 0: sample 1 at period 428.
    m[header] = static_cast<std::uint8_t>(428 >> 8);
    m[header + 1] = static_cast<std::uint8_t>(428 & 0xFF);
    m[header + 2] = 0x10;
    for (std::size_t i = 0; i < sample_bytes; ++i) m[header + pattern + i] = i < sample_bytes / 2 ? 0x40 : 0xC0;
    return m;
}

std::uint8_t title_pixel(int column, int row) {
    return static_cast<std::uint8_t>(64 + (column / 20 + row / 25) % 16);
}

std::uint8_t background_pixel(int column, int row) {
    if (row < 125) return static_cast<std::uint8_t>(16 + (column / 8 + row / 8) % 16);
    if (column == 0 && row == 199) return flat_colour;
    return static_cast<std::uint8_t>(48 + (column + 2 * row) % 13);
}

const palette& title_palette() {
    static const palette p = make_title_palette();
    return p;
}

const palette& background_palette() {
    static const palette p = make_background_palette();
    return p;
}

std::vector<std::uint8_t> picture(std::uint8_t (*pixel)(int, int)) {
    std::vector<std::uint8_t> bytes(64000);
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 320; ++c) bytes[static_cast<std::size_t>(r * 320 + c)] = pixel(c, r);
    return bytes;
}

std::vector<std::uint8_t> font_sheet() {
    std::vector<std::uint8_t> bytes(64000, 0);
    for (int r = 0; r < 200; ++r) {
        for (int c = 0; c < 320; ++c) {
            std::uint8_t v = 0;
            if (r < 31) v = 1;  // page glyphs: solid ink
            if ((r >= 79 && r <= 88) || (r >= 96 && r <= 105))
                v = (c + r) % 2 == 0 ? std::uint8_t{60} : std::uint8_t{22};  // secret cells: checker on 22
            bytes[static_cast<std::size_t>(r * 320 + c)] = v;
        }
    }
    return bytes;
}

std::vector<std::uint8_t> data_file() {
    std::vector<std::uint8_t> file(layout::data_file_bytes, 0);
    const auto module = tiny_module();
    std::copy(module.begin(), module.end(), file.begin());
    const auto put = [&file](std::uint32_t at, const auto& bytes) {
        std::copy(bytes.begin(), bytes.end(), file.begin() + at);
    };
    put(layout::title_picture_offset, picture(title_pixel));
    put(layout::title_palette_offset, title_palette());
    put(layout::background_picture_offset, picture(background_pixel));
    put(layout::background_palette_offset, background_palette());
    put(layout::font_sheet_offset, font_sheet());
    return file;
}

void add_data_file(sim::sim_host& host) { host.files[driver::data_file_name] = data_file(); }

void power_on(sim::sim_host& host) {
    hw::install_host(host);
    hw::reset_machine();
    driver::reset_intro_state();
}

std::uint32_t rgb(const palette& p, std::uint8_t index) { return hw::dac_rgb(p, index); }

std::vector<std::uint32_t> seen(const std::vector<std::uint8_t>& pic, const palette& p) {
    std::vector<std::uint32_t> out(pic.size());
    std::transform(pic.begin(), pic.end(), out.begin(), [&p](std::uint8_t v) { return rgb(p, v); });
    return out;
}

recorder::recorder(sim::sim_host& host) {
    host.on_frame = [this](std::uint64_t frame) {
        std::shared_ptr<const std::vector<std::uint8_t>> screen;
        std::shared_ptr<const palette> dac;
        if (!moments_.empty() && hw::vga.screen_generation == screen_generation_)
            screen = moments_.back().screen;
        else
            screen = std::make_shared<const std::vector<std::uint8_t>>(hw::vga.screen.begin(),
                                                                      hw::vga.screen.begin() + 64000);
        if (!moments_.empty() && hw::vga.dac_generation == dac_generation_)
            dac = moments_.back().dac;
        else
            dac = std::make_shared<const palette>(hw::vga.dac);
        screen_generation_ = hw::vga.screen_generation;
        dac_generation_ = hw::vga.dac_generation;
        moments_.push_back({frame, std::move(screen), std::move(dac)});
        if (probe) probe(frame);
    };
}

const recorder::moment& recorder::at(std::uint64_t frame) const {
    const auto it = std::lower_bound(moments_.begin(), moments_.end(), frame,
                                     [](const moment& m, std::uint64_t f) { return m.frame < f; });
    if (it == moments_.end() || it->frame != frame) throw std::out_of_range("frame not recorded");
    return *it;
}

std::vector<std::uint32_t> recorder::rgb_at(std::uint64_t frame) const {
    const moment& m = at(frame);
    return seen(*m.screen, *m.dac);
}

std::unique_ptr<intro_run> record_intro(std::uint64_t frames, const std::function<void(intro_run&)>& keys) {
    auto run = std::make_unique<intro_run>();
    add_data_file(run->host);
    run->host.frame_limit = frames;
    if (keys) keys(*run);
    try {
        run->status = sim::run_intro(run->host);
    } catch (const sim::frame_limit_reached&) {
        run->hit_limit = true;
    }
    return run;
}

std::vector<fade> fades_of(const sim::sim_host& host) {
    std::vector<fade> fades;
    bool open = false;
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

std::vector<std::uint64_t> black_colour_0_frames(const sim::sim_host& host) {
    std::vector<std::uint64_t> frames;
    for (const auto& w : host.dac_writes)
        if (w.start == 0 && w.bytes == std::vector<std::uint8_t>{0, 0, 0}) frames.push_back(w.frame);
    return frames;
}

std::uint64_t music_call_frame(const sim::sim_host& host, const char* name) {
    for (const auto& c : host.music_calls)
        if (c.name == name) return c.frame;
    return ~0ull;
}

std::array<std::uint8_t, 48> highlight_of(const std::vector<std::uint8_t>& block) {
    std::array<std::uint8_t, 48> out{};
    std::copy_n(block.begin() + 96, 48, out.begin());
    return out;
}

std::array<std::uint8_t, 48> base_block() {
    std::array<std::uint8_t, 48> out{};
    std::copy_n(background_palette().begin() + 48, 48, out.begin());
    return out;
}

std::array<std::uint8_t, 48> highlight_block() {
    std::array<std::uint8_t, 48> out{};
    std::copy_n(background_palette().begin() + 96, 48, out.begin());
    return out;
}

}  // namespace scenes
