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

#include "frame_pacer.h"
#include "host.h"
#include "memory_files.h"
#include "page_audio.h"
#include "page_scaler.h"
#include "layout.h"

namespace hw::web {

class page_host final : public host {
public:
    // The page's files, by name: what the intro may open.
    void add_file(const std::string& name, std::vector<std::uint8_t> bytes);
    // Key bytes from the page's events, the pause.
    frame_pacer& pacer() { return pacer_; }
    // Before a new run: the previous run's memory, open files and pending keys are dropped.
    void begin_run();
    // The picture on the canvas, for "Save picture": its 64000 indexes, then the DAC's 768 6-bit
    // components as they were when it was shown.
    const std::uint8_t* shown_picture() const { return shown_picture_.data(); }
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
    file_device& files() override { return open_files_; }

private:
    bool present_if_changed();
    // The shown picture's intro rows in `runs_` to the page.
    void draw();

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
    // Every wake-up of the page is a browser task and a timer (some 0.4 ms of a core in Chromium):
    // a still picture keeps every 8th boundary (114 ms); a key wakes the page at once.
    frame_pacer pacer_{pacing_, 8};
    std::uint64_t shown_screen_ = ~0ull;
    std::uint64_t shown_dac_ = ~0ull;
    bool shown_any_ = false;
    colour_table colours_{};
    page_scaler scaler_;
    // The runs of intro rows a frame changed, [first, end), top to bottom; and for the page, each
    // run's rows and the device lines that show them, four numbers a run.
    struct row_run {
        int first, end;
    };
    std::vector<row_run> runs_;
    std::vector<std::int32_t> spans_;
    // Arrays in the host's static storage, zeroed with the program's memory and written before they
    // are read: vectors' bytes were made one by one as the program started, and a memset costs
    // its time too, in WebAssembly's first, unoptimised code (some 2 ms of the page's start).
    alignas(16) std::array<std::uint8_t, 4 * layout::screen_bytes> rgba_;
    std::array<std::uint8_t, layout::screen_bytes + layout::palette_bytes> shown_picture_;
};

}  // namespace hw::web
