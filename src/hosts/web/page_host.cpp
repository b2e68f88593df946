#include "page_host.h"

#include <emscripten.h>

#include <new>

#include "keyboard.h"
#include "vga.h"
#include "vga_clock.h"
#include "page_bridge.h"
#include "layout.h"

namespace hw::web {

namespace {

constexpr double max_lag_ms = 250;

}  // namespace

void page_host::add_file(const std::string& name, std::vector<std::uint8_t> bytes) { files_[name] = std::move(bytes); }

void page_host::queue_key_byte(std::uint8_t byte) {
    // Key events reach the page only while the intro yields, at frame boundaries: queued, every byte
    // stands for at least a frame, so a tap whose press and release fall between two is still seen.
    if (pending_bytes_.size() == max_pending_bytes) pending_bytes_.pop_front();
    pending_bytes_.push_back(byte);
}

void page_host::begin_run() {
    blocks_.clear();
    open_files_.close_all();
    pending_bytes_.clear();
    shown_screen_ = shown_dac_ = ~0ull;
    still_frames_ = 0;
}

void page_host::frame_boundary(std::uint64_t frame) {
    const bool shown = vga.mode == 0x13 && present_if_changed();
    still_frames_ = shown ? 0 : still_frames_ + 1;
    // A still picture needs no 70 wake-ups a second: every other boundary passes at once, and keys
    // are still seen every 29 ms.
    if (still_frames_ <= 2 || frame % 2 == 0) keep_time(frame);
    if (!pending_bytes_.empty()) {
        keyboard.last_byte = pending_bytes_.front();
        pending_bytes_.pop_front();
    }
}

bool page_host::present_if_changed() {
    if (vga.screen_generation == shown_screen_ && vga.dac_generation == shown_dac_) return false;
    shown_screen_ = vga.screen_generation;
    shown_dac_ = vga.dac_generation;
    std::uint32_t lut[256];
    for (std::size_t i = 0; i < 256; ++i) {
        // 0x00RRGGBB to the canvas's bytes R, G, B, A in memory order: 0xAABBGGRR on little-endian wasm.
        const std::uint32_t rgb = dac_rgb(vga.dac, i);
        lut[i] = 0xff000000u | (rgb & 0xff) << 16 | (rgb & 0xff00) | (rgb >> 16 & 0xff);
    }
    auto* out = reinterpret_cast<std::uint32_t*>(rgba_.data());
    for (std::size_t i = 0; i < layout::screen_bytes; ++i) out[i] = lut[vga.screen[i]];
    put_frame(rgba_.data());
    return true;
}

void page_host::keep_time(std::uint64_t frame) {
    const double due = origin_ms_ + static_cast<double>(frame_start_us(frame)) / 1000.0;
    const double now = emscripten_get_now();
    if (now - due > max_lag_ms) origin_ms_ += now - due;
    // Yields even when late: the page's events and its drawing happen only then.
    sleep_until(due, frame);
}

void page_host::video_mode_set(std::uint8_t mode) {
    if (mode != 0x13) {
        show_text_screen();
        return;
    }
    show_graphics_screen();
    shown_screen_ = shown_dac_ = ~0ull;
    // Real time starts now: the set-up took as long as the visitor liked.
    origin_ms_ = emscripten_get_now() - static_cast<double>(clock.now_us) / 1000.0;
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
