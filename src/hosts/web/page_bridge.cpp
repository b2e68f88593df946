/*
 * Carries the web host's calls over to the page: each C++ function wraps a small JavaScript body
 * that calls one method of `tarvelox_page`. Pointers cross as byte addresses into WebAssembly
 * memory, which the bodies turn into typed array views or copies. The EM_JS calls return at once,
 * while the EM_ASYNC_JS ones suspend the C++ caller until the page's promise settles, and browser
 * events run meanwhile. Text and file bytes coming back are allocated on the JavaScript side, then
 * copied and freed here.
 */
#include "web/page_bridge.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

// clang-format off
EM_JS(void, page_show_graphics, (), { tarvelox_page.show_graphics(); });
EM_JS(void, page_show_text, (), { tarvelox_page.show_text(); });
// The subarrays are views, not copies, so they show whatever the memory holds later. 256000 is 320
// x 200 x 4 bytes; `spans >> 2` turns a byte address into an index of 32-bit elements.
EM_JS(void, page_put_frame, (const std::uint8_t* rgba, const std::uint8_t* view, int width, int height,
                             const std::int32_t* spans, std::size_t count), {
    tarvelox_page.put_frame(HEAPU8.subarray(rgba, rgba + 256000),
                            view === 0 ? null : HEAPU8.subarray(view, view + 4 * width * height), width, height,
                            HEAP32.subarray(spans >> 2, (spans >> 2) + count));
});
EM_JS(int, page_view_size, (), { return tarvelox_page.view_size(); });
EM_JS(void, page_write_text, (const char* bytes, std::size_t count), { tarvelox_page.write_text(HEAPU8.subarray(bytes, bytes + count)); });
// slice copies the scripts, so the page's arrays do not depend on the caller's memory after the
// call.
EM_JS(void, page_give_scripts, (const std::uint8_t* page, std::size_t page_size, const std::uint8_t* secret, std::size_t secret_size), {
    tarvelox_page.give_scripts(HEAPU8.slice(page, page + page_size), HEAPU8.slice(secret, secret + secret_size));
});
EM_JS(void, page_show_words, (std::uint32_t page_end, std::uint32_t typed, bool secret), {
    tarvelox_page.show_words(page_end, typed, secret);
});
EM_ASYNC_JS(void, page_sleep_until, (double ms, double frame), { await tarvelox_page.sleep_until(ms, frame); });
EM_ASYNC_JS(int, page_console_key, (), { return await tarvelox_page.console_key(); });
EM_ASYNC_JS(void, page_start_again, (), { await tarvelox_page.start_again(); });
// Returns -1 for no answer, 0 for no sound, 1 for sound and 2 for a refused one; `rate` is written
// only when there is an answer.
EM_JS(int, page_address_sound, (std::int32_t* rate), {
    const answer = tarvelox_page.address_answers();
    if (answer === null) return -1;
    HEAP32[rate >> 2] = answer.rate;
    return answer.sound === null ? 2 : answer.sound ? 1 : 0;
});
// At least one byte is allocated, so an empty file still gives a non-null pointer and 0 means only
// that there was no file.
EM_ASYNC_JS(std::uint8_t*, page_fetch, (const char* name, std::size_t* size), {
    const bytes = await tarvelox_page.fetch_file(UTF8ToString(name));
    if (bytes === null) return 0;
    const at = _malloc(Math.max(bytes.length, 1));
    HEAPU8.set(bytes, at);
    HEAPU32[size >> 2] = bytes.length;
    return at;
});
EM_ASYNC_JS(char*, page_sound_missing, (), {
    const reason = await tarvelox_page.sound_missing();
    return reason === "" ? 0 : allocateUTF8(reason);
});
EM_ASYNC_JS(char*, page_open_audio, (std::int32_t rate), {
    const reason = await tarvelox_page.open_audio(rate);
    return reason === "" ? 0 : allocateUTF8(reason);
});
// The bytes are copied before the wait begins, so the page's loading works on its own array.
EM_ASYNC_JS(int, page_load_music, (const std::uint8_t* bytes, std::size_t size), {
    return await tarvelox_page.load_music(HEAPU8.slice(bytes, bytes + size)) ? 1 : 0;
});
EM_JS(void, page_audio_playing, (bool playing), { tarvelox_page.audio_playing(playing); });
EM_JS(void, page_release_music, (), { tarvelox_page.release_music(); });
EM_JS(void, page_close_audio, (), { tarvelox_page.close_audio(); });
// clang-format on

}  // namespace

namespace hosts::web {

void show_graphics_screen() { page_show_graphics(); }
void show_text_screen() { page_show_text(); }
void put_frame(const std::uint8_t* rgba, const std::uint8_t* view, int view_width, int view_height,
               std::span<const std::int32_t> spans) {
    page_put_frame(rgba, view, view_width, view_height, spans.data(), spans.size());
}
void view_size(int& width, int& height) {
    // Width and height in one number, 16 bits each.
    const int packed = page_view_size();
    // For example, 1280 x 800 arrives as 83886880: shifted right by 16 it gives 1280, and its low
    // 16 bits give 800. The mask also drops the sign bits a width of 32768 or more would bring
    // down.
    width = packed >> 16 & 0xffff;
    height = packed & 0xffff;
}
void write_text(const char* bytes, std::size_t count) { page_write_text(bytes, count); }
void give_scripts(std::span<const std::uint8_t> page_script, std::span<const std::uint8_t> secret_script) {
    page_give_scripts(page_script.data(), page_script.size(), secret_script.data(), secret_script.size());
}
void show_words(std::uint32_t page_end, std::uint32_t typed, bool secret) { page_show_words(page_end, typed, secret); }
// A double holds whole frame numbers exactly up to 2^53.
void sleep_until(double ms, std::uint64_t frame) { page_sleep_until(ms, static_cast<double>(frame)); }
int wait_console_key() { return page_console_key(); }
void wait_start_again() { page_start_again(); }

std::optional<address_answers> answers_from_address() {
    std::int32_t rate = 0;
    const int sound = page_address_sound(&rate);
    if (sound < 0) return std::nullopt;
    // A refused answer (2) leaves `sound` false, so callers must look at `sound_refused` to tell
    // it from none.
    return address_answers{sound == 1, rate, sound == 2};
}

std::optional<std::vector<std::uint8_t>> fetch_data_file(const char* name) {
    std::size_t size = 0;
    std::uint8_t* bytes = page_fetch(name, &size);
    if (bytes == nullptr) return std::nullopt;
    // With `size` 0 this is an empty vector, still a file that was had.
    std::vector<std::uint8_t> file(bytes, bytes + size);
    std::free(bytes);
    return file;
}

namespace {

// A reason the page gave (allocated there), or empty for none.
std::string taken_reason(char* reason) {
    // Null stands for the page's empty reason, so there is nothing to free.
    if (reason == nullptr) return {};
    std::string text = reason;
    std::free(reason);
    return text;
}

}  // namespace

std::string sound_missing() { return taken_reason(page_sound_missing()); }

std::string open_audio(std::int32_t rate) { return taken_reason(page_open_audio(rate)); }

bool load_music(std::span<const std::uint8_t> module) { return page_load_music(module.data(), module.size()) == 1; }

void set_audio_playing(bool playing) { page_audio_playing(playing); }
void release_music() { page_release_music(); }
void close_audio() { page_close_audio(); }

}  // namespace hosts::web
