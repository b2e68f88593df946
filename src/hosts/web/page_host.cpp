#include "page_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "vga.h"
#include "vga_clock.h"
#include "page_bridge.h"
#include "layout.h"

namespace hw::web {

namespace {

constexpr int columns = layout::screen_width;
constexpr int rows = layout::screen_height;

}  // namespace

std::int64_t page_host::pacing::now_us() { return static_cast<std::int64_t>(emscripten_get_now() * 1000.0); }

// Yields even when the time is past: the page's events and its drawing happen only then.
void page_host::pacing::sleep_until(std::int64_t due_us, std::uint64_t frame) {
    hw::web::sleep_until(static_cast<double>(due_us) / 1000.0, frame);
}

void page_host::add_file(const std::string& name, std::vector<std::uint8_t> bytes) { files_[name] = std::move(bytes); }

void page_host::begin_run() {
    blocks_.clear();
    open_files_.close_all();
    pacer_.clear();
    shown_screen_ = shown_dac_ = ~0ull;
    shown_any_ = false;
}

void page_host::frame_boundary(std::uint64_t frame) {
    const bool shown = vga.mode == graphics_mode && present_if_changed();
    if (watcher_ != nullptr) watcher_();
    pacer_.frame_boundary(frame, shown);
}

bool page_host::present_if_changed() {
    if (vga.screen_generation == shown_screen_ && vga.dac_generation == shown_dac_) return false;
    shown_screen_ = vga.screen_generation;
    shown_dac_ = vga.dac_generation;
    // The intro rewrites its palette and its screen with what they hold already too, and a fade
    // moves only some colours: only rows that differ from the picture on the page, or that hold a
    // colour that does, are drawn, and no picture when none does.
    std::uint8_t* screen = shown_picture_.data();
    std::uint8_t* dac = screen + layout::screen_bytes;
    colour_table next = dac_colours(vga.dac);
    // 0x00RRGGBB to the canvas's bytes R, G, B, A in memory order: 0xAABBGGRR on little-endian wasm.
    for (std::uint32_t& c : next) c = 0xff000000u | (c & 0xff) << 16 | (c & 0xff00) | (c >> 16 & 0xff);
    std::array<bool, 256> moved{};
    bool any_moved = false;
    for (std::size_t i = 0; i < next.size(); ++i) {
        moved[i] = !shown_any_ || next[i] != colours_[i];
        any_moved = any_moved || moved[i];
    }
    const auto changed = [&](int r) {
        const std::size_t at = static_cast<std::size_t>(r) * columns;
        const std::uint8_t* row = vga.screen.data() + at;
        if (std::memcmp(row, screen + at, columns) != 0) return true;
        return any_moved && std::any_of(row, row + columns, [&](std::uint8_t index) { return moved[index]; });
    };
    runs_.clear();
    for (int r = 0; r < rows;) {
        if (!changed(r)) {
            ++r;
            continue;
        }
        int end = r + 1;
        while (end < rows && changed(end)) ++end;
        runs_.push_back({r, end});
        r = end;
    }
    std::copy_n(vga.dac.begin(), layout::palette_bytes, dac);
    colours_ = next;
    if (runs_.empty()) return false;
    for (const row_run& run : runs_) {
        const std::size_t from = static_cast<std::size_t>(run.first) * columns, to = static_cast<std::size_t>(run.end) * columns;
        std::copy(vga.screen.begin() + static_cast<std::ptrdiff_t>(from), vga.screen.begin() + static_cast<std::ptrdiff_t>(to),
                  screen + from);
    }
    shown_any_ = true;
    draw();
    return true;
}

void page_host::draw() {
    int width = 0, height = 0;
    view_size(width, height);
    // A canvas of another size is drawn whole.
    if (scaler_.set_size(width, height)) runs_.assign(1, {0, rows});
    const std::uint8_t* screen = shown_picture_.data();
    auto* rgba = reinterpret_cast<std::uint32_t*>(rgba_.data());
    spans_.clear();
    for (const row_run& run : runs_) {
        for (std::size_t i = static_cast<std::size_t>(run.first) * columns; i < static_cast<std::size_t>(run.end) * columns; ++i) {
            rgba[i] = colours_[screen[i]];
        }
        const sdl::tap_span lines = scaler_.active() ? scaler_.draw(screen, colours_, run.first, run.end) : sdl::tap_span{0, 0};
        spans_.insert(spans_.end(), {run.first, run.end, lines.first, lines.end});
    }
    if (!scaler_.active()) {
        put_frame(rgba_.data(), nullptr, 0, 0, spans_);
        return;
    }
    put_frame(rgba_.data(), scaler_.pixels(), scaler_.width(), scaler_.height(), spans_);
}

void page_host::redraw() {
    if (!shown_any_ || vga.mode != graphics_mode) return;
    runs_.assign(1, {0, rows});
    draw();
}

void page_host::video_mode_set(std::uint8_t mode) {
    if (mode != graphics_mode) {
        show_text_screen();
        return;
    }
    show_graphics_screen();
    shown_screen_ = shown_dac_ = ~0ull;
    shown_any_ = false;
    // The scaler's picture and taps made now, while the intro's music loads, rather than for the
    // first frame; that frame is drawn whole all the same.
    int width = 0, height = 0;
    view_size(width, height);
    scaler_.set_size(width, height);
    // Real time starts now: the set-up took as long as the visitor liked.
    pacer_.start_clock(clock.now_us);
}

void page_host::console_write(const char* bytes, std::size_t count) { write_text(bytes, count); }

void page_host::end_process(int status) {
    audio_.shut_down();
    throw process_end{status};
}

std::uint8_t* page_host::allocate(std::size_t bytes) {
    blocks_.emplace_back(new (std::nothrow) std::uint8_t[bytes]);
    if (blocks_.back() == nullptr) {
        blocks_.pop_back();
        return nullptr;
    }
    return blocks_.back().get();
}

}  // namespace hw::web
