#include "page_host.h"

#include <emscripten.h>

#include <algorithm>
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
    // The intro rewrites its palette and its screen with what they hold already too: only rows and
    // colours that differ from the picture on the page are drawn, and no picture when none does.
    std::uint8_t* screen = shown_picture_.data();
    std::uint8_t* dac = screen + layout::screen_bytes;
    const bool whole = !shown_any_ || !std::equal(vga.dac.begin(), vga.dac.begin() + layout::palette_bytes, dac);
    int first = 0, end = rows;
    if (!whole) {
        const auto same_row = [&](int r) {
            const std::size_t at = static_cast<std::size_t>(r) * columns;
            return std::memcmp(vga.screen.data() + at, screen + at, columns) == 0;
        };
        while (first < rows && same_row(first)) ++first;
        if (first == rows) return false;
        while (same_row(end - 1)) --end;
    }
    const std::size_t from = static_cast<std::size_t>(first) * columns, to = static_cast<std::size_t>(end) * columns;
    std::copy(vga.screen.begin() + static_cast<std::ptrdiff_t>(from), vga.screen.begin() + static_cast<std::ptrdiff_t>(to),
              screen + from);
    std::copy_n(vga.dac.begin(), layout::palette_bytes, dac);
    if (whole) {
        colours_ = dac_colours(vga.dac);
        // 0x00RRGGBB to the canvas's bytes R, G, B, A in memory order: 0xAABBGGRR on little-endian wasm.
        for (std::uint32_t& c : colours_) c = 0xff000000u | (c & 0xff) << 16 | (c & 0xff00) | (c >> 16 & 0xff);
    }
    shown_any_ = true;
    draw(first, end);
    return true;
}

void page_host::draw(int first_row, int end_row) {
    int width = 0, height = 0;
    view_size(width, height);
    // A canvas of another size is drawn whole.
    if (scaler_.set_size(width, height)) {
        first_row = 0;
        end_row = rows;
    }
    const std::uint8_t* screen = shown_picture_.data();
    auto* rgba = reinterpret_cast<std::uint32_t*>(rgba_.data());
    for (std::size_t i = static_cast<std::size_t>(first_row) * columns; i < static_cast<std::size_t>(end_row) * columns; ++i) {
        rgba[i] = colours_[screen[i]];
    }
    if (!scaler_.active()) {
        put_frame(rgba_.data(), nullptr, 0, 0, 0, 0);
        return;
    }
    const sdl::tap_span lines = scaler_.draw(screen, colours_, first_row, end_row);
    put_frame(rgba_.data(), scaler_.pixels(), scaler_.width(), scaler_.height(), lines.first, lines.end);
}

void page_host::redraw() {
    if (shown_any_ && vga.mode == graphics_mode) draw(0, rows);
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

int page_host::open_file(const char* name) { return open_files_.open(name); }

void page_host::seek_file(int descriptor, std::uint32_t position) { open_files_.seek(descriptor, position); }

std::size_t page_host::read_file(int descriptor, std::uint8_t* destination, std::size_t count) {
    return open_files_.read(descriptor, destination, count);
}

void page_host::close_file(int descriptor) { open_files_.close(descriptor); }

}  // namespace hw::web
