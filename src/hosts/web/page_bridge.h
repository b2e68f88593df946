// The web host's calls into its page (site/page.js): the screens, the frame, the text console, the
// browser's clock and the sound. The page's side of each lives in one object, `tarvelox_page`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hosts::web {

// Shows the 320x200 canvas (mode 0x13) or the text screen (mode 3, cleared).
void show_graphics_screen();
void show_text_screen();
// Puts a 320x200 RGBA picture on the page: `rgba` the frame itself; `view`, where the page asked for
// the picture at its canvas's size (view_size), view_width x view_height RGBA. `spans` says what is
// new, four numbers a run of changed intro rows: its rows [first, end), then the device lines of
// `view` that show them [first, end) (0, 0 without `view`).
void put_frame(const std::uint8_t* rgba, const std::uint8_t* view, int view_width, int view_height,
               std::span<const std::int32_t> spans);
// The size in device pixels the page shows the sharp picture at; 0 x 0 when it scales the frame itself.
void view_size(int& width, int& height);
// Appends console output to the text screen.
void write_text(const char* bytes, std::size_t count);
// The live region's words: the built-in scripts once a run, then what of them is in view: the page
// whose end-of-page code is at `page_end` - 1 (0: none), or the secret part's first `typed` bytes.
void give_scripts(std::span<const std::uint8_t> page_script, std::span<const std::uint8_t> secret_script);
void show_words(std::uint32_t page_end, std::uint32_t typed, bool secret);

// Yields to the browser until performance.now() reaches `ms` (at once when it has); `frame` is the
// boundary being kept, which the page shows in its status for benchmarks.
void sleep_until(double ms, std::uint64_t frame);
// The next key typed or clicked on the text screen while the set-up asks.
int wait_console_key();
// Offers to start again and yields until the visitor asks for it.
void wait_start_again();

// The set-up's answers from the page's address: sound on (with its rate, 0 when it names none, -1
// when it is not a number) or none; empty when the address gives no answer. `sound_refused` when the
// address names a sound answer that is none of on, default and none.
struct address_answers {
    bool sound = false;
    std::int32_t rate = 0;
    bool sound_refused = false;
};
std::optional<address_answers> answers_from_address();

// The data file fetched beside the page; empty when it could not be had.
std::optional<std::vector<std::uint8_t>> fetch_data_file(const char* name);

// Why the browser can make no sound output here (no AudioWorklet outside a secure context, an
// output that does not start); empty where it can.
std::string sound_missing();
// Opens the page's audio output at `rate` Hz (an AudioWorklet that renders the music with the
// module player's own WebAssembly module). Empty on success, else why the browser offers none.
std::string open_audio(std::int32_t rate);
// Gives the module's bytes to the player (the worklet's, or without sound output one on the page's
// main thread that only judges them); false when they hold no module.
bool load_music(std::span<const std::uint8_t> module);
// The music from its start, or silence.
void set_audio_playing(bool playing);
// The worklet's player lets the module go: silence from then on.
void release_music();
void close_audio();

}  // namespace hosts::web
