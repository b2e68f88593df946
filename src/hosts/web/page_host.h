// The web host: the intro compiled to WebAssembly in a page. Mode 0x13 is a canvas, mode 3 and the
// console a text screen of page text; the page's key events become the keyboard byte; the data file
// is fetched once beside the page and served from memory; the music plays through an AudioWorklet.
// The intro's own loop runs as it is and yields to the browser at frame boundaries, which are kept in
// step with performance.now().
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/frame_pacer.h"
#include "host.h"
#include "common/memory_files.h"
#include "web/page_audio.h"
#include "common/picture/changed_rows.h"
#include "common/picture/sharp_lines.h"
#include "layout.h"
#include "vga.h"

namespace hosts::web {

// The picture's taps, lines and changed rows, which every host draws alike.
namespace picture = hosts::picture;

class page_host final : public hw::host {
public:
    // The page's files, by name: what the intro may open.
    void add_file(const std::string& name, std::vector<std::uint8_t> bytes);
    // Key bytes from the page's events, the pause.
    frame_pacer& pacer() { return pacer_; }
    // Before a new run: the previous run's memory, open files and pending keys are dropped.
    void begin_run();
    // The picture on the canvas, for "Save picture": its 64000 indexes, then the DAC's 768 6-bit
    // components as they were when it was shown.
    const std::uint8_t* shown_picture();
    // The picture on the page drawn anew, as the page's canvas has another size now.
    void redraw();
    // Called at every frame boundary, after the frame is shown.
    void watch_frames(void (*watcher)()) { watcher_ = watcher; }

    void frame_boundary(std::uint64_t frame) override;
    void video_mode_set(std::uint8_t mode) override;
    void console_write(const char* bytes, std::size_t count) override;
    [[noreturn]] void end_process(int status) override;
    std::uint8_t* allocate(std::size_t bytes) override;
    page_audio& music() override { return audio_; }
    hw::file_device& files() override { return open_files_; }

private:
    bool present_if_changed();
    // The shown picture's intro rows in `runs` to the page.
    void draw(const std::vector<picture::row_span>& runs);
    // The canvas's size in device pixels, 0 x 0 for none (the page scales the 320x200 frame
    // itself). True when it changed: the next picture is then drawn whole.
    bool set_view_size(int width, int height);

    page_audio audio_;
    void (*watcher_)() = nullptr;
    file_bytes files_;
    memory_files open_files_{files_};
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;

    // performance.now() and the page's yield; the page's events arrive while it yields.
    struct pacing final : frame_pacer::host_side {
        std::int64_t now_us() override;
        void sleep_until(std::int64_t due_us, std::uint64_t frame) override;
    };
    pacing pacing_;
    // Every wake-up of the page is a browser task and a timer: a still picture keeps every 8th
    // boundary; a key wakes the page at once.
    frame_pacer pacer_{pacing_, 8};
    // The picture as shown and what a frame changes of it; nothing is shown yet after a mode switch
    // or a new run, and the next frame is drawn whole.
    picture::changed_rows changed_;
    bool shown_any_ = false;
    // The shown DAC in the canvas's byte order.
    hw::colour_table colours_{};
    // The sharp picture at the canvas's own size in device pixels, drawn here rather than by the
    // browser: Chromium without a GPU composites in software, where scaling a canvas to the page
    // with its linear filter is slow, while a canvas of the page's own size is copied as it is. The
    // picture is the real program's sharp one from the same taps (every intro pixel the same size,
    // an edge blended over one device pixel at most), and only the device lines that show a changed
    // intro row are drawn anew.
    picture::sharp_lines sharp_;
    // Its pixels, RGBA, 16-byte aligned in their block for the widened lines' stores; not cleared
    // when made: the first picture after a change of size is drawn whole.
    std::unique_ptr<std::uint32_t[]> view_block_;
    std::uint32_t* view_ = nullptr;
    // For the page, each run's rows and the device lines that show them, four numbers a run.
    std::vector<std::int32_t> spans_;
    // Arrays in the host's static storage, zeroed with the program's memory and written before they
    // are read: vectors' bytes are made one by one as the program starts, and a memset costs its
    // time too, in WebAssembly's first, unoptimised code.
    alignas(16) std::array<std::uint8_t, 4 * layout::screen_bytes> rgba_;
    std::array<std::uint8_t, layout::screen_bytes + layout::palette_bytes> saved_picture_;
};

}  // namespace hosts::web
