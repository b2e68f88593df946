#include "web/page_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "vga.h"
#include "vga_clock.h"
#include "web/page_bridge.h"
#include "layout.h"

namespace hosts::web {

namespace {

constexpr int columns = layout::screen_width;
constexpr int rows = layout::screen_height;

}  // namespace

std::int64_t page_host::pacing::now_us() { return static_cast<std::int64_t>(emscripten_get_now() * 1000.0); }

// Yields even when the time is past: the page's events and its drawing happen only then.
void page_host::pacing::sleep_until(std::int64_t due_us, std::uint64_t frame) {
    hosts::web::sleep_until(static_cast<double>(due_us) / 1000.0, frame);
}

void page_host::add_file(const std::string& name, std::vector<std::uint8_t> bytes) { files_[name] = std::move(bytes); }

void page_host::begin_run() {
    blocks_.clear();
    open_files_.close_all();
    pacer_.clear();
    shown_any_ = false;
}

void page_host::frame_boundary(std::uint64_t frame) {
    const bool shown = hw::vga.mode == hw::graphics_mode && present_if_changed();
    if (watcher_ != nullptr) watcher_();
    pacer_.frame_boundary(frame, shown);
}

bool page_host::present_if_changed() {
    const bool whole = !shown_any_;
    const bool any = changed_.update(hw::vga.screen.data(), hw::vga.screen_generation, hw::vga.dac, hw::vga.dac_generation, whole);
    if (whole || changed_.colours_changed()) {
        colours_ = hw::dac_colours(changed_.dac());
        // 0x00RRGGBB to the canvas's bytes R, G, B, A in memory order: 0xAABBGGRR on little-endian wasm.
        for (std::uint32_t& c : colours_) c = 0xff000000u | (c & 0xff) << 16 | (c & 0xff00) | (c >> 16 & 0xff);
    }
    if (!any) return false;
    shown_any_ = true;
    draw(changed_.spans());
    return true;
}

const std::uint8_t* page_host::shown_picture() {
    std::copy(changed_.screen().begin(), changed_.screen().end(), saved_picture_.begin());
    std::copy(changed_.dac().begin(), changed_.dac().end(), saved_picture_.begin() + layout::screen_bytes);
    return saved_picture_.data();
}

bool page_host::set_view_size(int width, int height) {
    if (width < columns || height < rows) width = height = 0;
    if (width == sharp_.width() && height == sharp_.height()) return false;
    view_block_.reset();
    view_ = nullptr;
    // Linear wherever a factor is not whole; where both are, the taps are nearest neighbour anyway.
    sharp_.set_size(width, height, width % columns != 0 || height % rows != 0);
    if (width == 0) return true;
    view_block_.reset(new std::uint32_t[static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 3]);
    const auto at = reinterpret_cast<std::uintptr_t>(view_block_.get());
    view_ = view_block_.get() + ((16 - at % 16) % 16) / 4;
    return true;
}

void page_host::draw(const std::vector<picture::row_span>& runs) {
    int width = 0, height = 0;
    view_size(width, height);
    // A canvas of another size is drawn whole.
    static const std::vector<picture::row_span> all{{0, rows}};
    const std::vector<picture::row_span>& drawn = set_view_size(width, height) ? all : runs;
    const std::uint8_t* screen = changed_.screen().data();
    auto* rgba = reinterpret_cast<std::uint32_t*>(rgba_.data());
    spans_.clear();
    for (const picture::row_span& run : drawn) {
        for (std::size_t i = static_cast<std::size_t>(run.first) * columns; i < static_cast<std::size_t>(run.end) * columns; ++i) {
            rgba[i] = colours_[screen[i]];
        }
        const picture::tap_span lines =
            view_ != nullptr ? sharp_.draw(screen, colours_.data(), run.first, run.end, view_, 4 * std::ptrdiff_t{sharp_.width()})
                             : picture::tap_span{0, 0};
        spans_.insert(spans_.end(), {run.first, run.end, lines.first, lines.end});
    }
    put_frame(rgba_.data(), reinterpret_cast<const std::uint8_t*>(view_), view_ != nullptr ? sharp_.width() : 0,
              view_ != nullptr ? sharp_.height() : 0, spans_);
}

void page_host::redraw() {
    if (!shown_any_ || hw::vga.mode != hw::graphics_mode) return;
    draw({{0, rows}});
}

void page_host::video_mode_set(std::uint8_t mode) {
    if (mode != hw::graphics_mode) {
        show_text_screen();
        return;
    }
    show_graphics_screen();
    shown_any_ = false;
    // The sharp picture's pixels and taps made now, while the intro's music loads, rather than for
    // the first frame; that frame is drawn whole all the same.
    int width = 0, height = 0;
    view_size(width, height);
    set_view_size(width, height);
    // Real time starts now: the set-up took as long as the visitor liked.
    pacer_.start_clock(hw::clock.now_us);
}

void page_host::console_write(const char* bytes, std::size_t count) { write_text(bytes, count); }

void page_host::end_process(int status) {
    audio_.shut_down();
    throw hw::process_end{status};
}

std::uint8_t* page_host::allocate(std::size_t bytes) {
    blocks_.emplace_back(new (std::nothrow) std::uint8_t[bytes]);
    if (blocks_.back() == nullptr) {
        blocks_.pop_back();
        return nullptr;
    }
    return blocks_.back().get();
}

}  // namespace hosts::web
