#include "page_host.h"

#include <emscripten.h>

#include <algorithm>
#include <new>

#include "vga.h"
#include "vga_clock.h"
#include "page_bridge.h"
#include "layout.h"

namespace hw::web {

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
    colour_table colours = dac_colours(vga.dac);
    // 0x00RRGGBB to the canvas's bytes R, G, B, A in memory order: 0xAABBGGRR on little-endian wasm.
    for (std::uint32_t& c : colours) c = 0xff000000u | (c & 0xff) << 16 | (c & 0xff00) | (c >> 16 & 0xff);
    screen_through(colours, reinterpret_cast<std::uint32_t*>(rgba_.data()));
    std::copy_n(vga.screen.begin(), layout::screen_bytes, shown_picture_.begin());
    std::copy_n(vga.dac.begin(), layout::palette_bytes, shown_picture_.begin() + layout::screen_bytes);
    put_frame(rgba_.data());
    return true;
}

void page_host::video_mode_set(std::uint8_t mode) {
    if (mode != graphics_mode) {
        show_text_screen();
        return;
    }
    show_graphics_screen();
    shown_screen_ = shown_dac_ = ~0ull;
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
