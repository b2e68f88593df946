// The libretro API: the frontend loads the core, hands it the data file (as content, or from its
// system folder when started without content) and calls retro_run once a frame; the intro runs a
// frame each time (core_host), the picture and the sound go out through the frontend's callbacks,
// and the frontend's keyboard and joypad come in as the keyboard controller's bytes. Once the intro
// has ended, its last text stays on the screen a while, then the core asks the frontend to close it.
//
// The intro is deterministic: a saved state is the frames run since power-on and the keys handed
// to the run on the way, and loading it runs the intro again from power-on to that frame, every
// frame and its music as before, without showing them. That costs the work of every frame since
// power-on again: fine for a save state, far too much for rewind or run-ahead, which load one every
// frame, so the .info offers save states alone.
#include <libretro.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "hardware/scan_codes.h"
#include "layout.h"
#include "core_host.h"
#include "key_map.h"
#include "vga_clock.h"

namespace {

using hosts::libretro::core_host;

// The end text stays this long, or until a key or button is pressed.
constexpr unsigned end_hold_frames = 10 * hw::refresh_millihertz / 1000;

struct joypad_key {
    unsigned id;
    std::uint8_t make;
};
// The intro's two keys on a joypad: the secret part and the end.
constexpr joypad_key joypad_keys[] = {
    {RETRO_DEVICE_ID_JOYPAD_A, hw::scan_space},
    {RETRO_DEVICE_ID_JOYPAD_START, hw::scan_esc},
};

// A key byte handed to the run before retro_run number `run`, counted from 1.
struct logged_key {
    std::uint64_t run;
    std::uint8_t byte;
};

// The saved state: a mark and version, whether the run has sound, the frames run, the end text's
// frames, the joypad's buttons, then the keys, nine bytes each. The size is fixed, as frontends ask
// for it before they save: a run with more keys than fit is not saved.
constexpr char state_mark[8] = {'t', 'a', 'r', 'v', 's', 't', '0', '1'};
constexpr std::size_t state_keys = 8192;
constexpr std::size_t state_header = sizeof state_mark + 1 + 8 + 4 + 4 + std::size(joypad_keys) + 1;
constexpr std::size_t state_bytes = state_header + 9 * state_keys;

struct core_state {
    retro_environment_t environment = nullptr;
    retro_video_refresh_t video = nullptr;
    retro_audio_sample_batch_t audio = nullptr;
    retro_input_poll_t input_poll = nullptr;
    retro_input_state_t input_state = nullptr;
    retro_log_printf_t log = nullptr;

    std::unique_ptr<core_host> host;
    bool sound = true;
    bool held[std::size(joypad_keys)] = {};
    // Frames shown since the run ended; a key or button pressed meanwhile ends the wait.
    unsigned end_frames = 0;
    bool pressed_after_end = false;
    bool shutdown_asked = false;
    std::uint64_t frames_run = 0;
    std::vector<logged_key> keys;
    std::vector<std::uint32_t> pixels;
    std::vector<std::int16_t> sound_frames;
};

core_state core;

void say(retro_log_level level, const std::string& text) {
    if (core.log != nullptr) core.log(level, "tarvelox: %s\n", text.c_str());
}

bool sound_option() {
    retro_variable variable{"tarvelox_sound", nullptr};
    if (core.environment != nullptr && core.environment(RETRO_ENVIRONMENT_GET_VARIABLE, &variable) &&
        variable.value != nullptr)
        return std::string(variable.value) != "off";
    return true;
}

bool read_file(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Into the run, and into its record for a saved state.
void hand_key_byte(std::uint8_t byte) {
    core.keys.push_back({core.frames_run + 1, byte});
    core.host->queue_key_byte(byte);
}

void key_event(bool down, unsigned keycode, std::uint32_t, std::uint16_t) {
    if (!core.host) return;
    if (core.host->status()) {
        if (down) core.pressed_after_end = true;
        return;
    }
    if (const auto byte = hosts::libretro::controller_byte(keycode, down)) hand_key_byte(*byte);
}

void start_run(bool sound) {
    core.sound = sound;
    for (bool& h : core.held) h = false;
    core.end_frames = 0;
    core.pressed_after_end = core.shutdown_asked = false;
    core.frames_run = 0;
    core.keys.clear();
    core.host->start(core.sound);
}

// The run from power-on to the end of frame `frames`, its keys handed over as they were, every
// frame's sound rendered for the music's sake and nothing shown.
void run_again(bool sound, std::uint64_t frames, const std::vector<logged_key>& keys) {
    start_run(sound);
    core.keys = keys;
    std::size_t next = 0;
    for (std::uint64_t run = 1; run <= frames; ++run) {
        while (next < keys.size() && keys[next].run == run) core.host->queue_key_byte(keys[next++].byte);
        core.host->run_frame();
        core.host->frame_sound(core.sound_frames);
    }
    core.frames_run = frames;
}

template <typename T>
void put(std::uint8_t*& at, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) *at++ = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
}

template <typename T>
T take(const std::uint8_t*& at) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= std::uint64_t{*at++} << (8 * i);
    return static_cast<T>(value);
}

void poll_joypad() {
    core.input_poll();
    for (std::size_t i = 0; i < std::size(joypad_keys); ++i) {
        const bool down = core.input_state(0, RETRO_DEVICE_JOYPAD, 0, joypad_keys[i].id) != 0;
        if (down == core.held[i]) continue;
        core.held[i] = down;
        if (core.host->status()) {
            if (down) core.pressed_after_end = true;
        } else {
            hand_key_byte(down ? joypad_keys[i].make : static_cast<std::uint8_t>(joypad_keys[i].make | hw::break_bit));
        }
    }
}

}  // namespace

extern "C" {

RETRO_API unsigned retro_api_version() { return RETRO_API_VERSION; }

RETRO_API void retro_set_environment(retro_environment_t environment) {
    core.environment = environment;
    bool no_game = true;
    environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &no_game);
    static const retro_variable variables[] = {
        {"tarvelox_sound", "Sound (from the next start); on|off"},
        {nullptr, nullptr},
    };
    environment(RETRO_ENVIRONMENT_SET_VARIABLES, const_cast<retro_variable*>(variables));
    retro_log_callback log{};
    if (environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log)) core.log = log.log;
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t video) { core.video = video; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t audio) { core.audio = audio; }
RETRO_API void retro_set_input_poll(retro_input_poll_t poll) { core.input_poll = poll; }
RETRO_API void retro_set_input_state(retro_input_state_t state) { core.input_state = state; }

RETRO_API void retro_init() {}
RETRO_API void retro_deinit() { core.host.reset(); }

RETRO_API void retro_get_system_info(retro_system_info* info) {
    info->library_name = "tarvelox";
    info->library_version = TARVELOX_VERSION;
    info->valid_extensions = "dat";
    info->need_fullpath = false;
    info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
    info->geometry.base_width = layout::screen_width;
    info->geometry.base_height = layout::screen_height;
    info->geometry.max_width = hosts::picture::text_screen::width;
    info->geometry.max_height = hosts::picture::text_screen::height;
    // The original display's 4:3, each pixel of mode 0x13 1.2 times as tall as wide; mode 3's
    // 640 x 400 fills the same screen.
    info->geometry.aspect_ratio = 4.0f / 3.0f;
    info->timing.fps = static_cast<double>(hw::refresh_millihertz) / 1000.0;
    info->timing.sample_rate = core_host::audio_rate;
}

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API bool retro_load_game(const retro_game_info* game) {
    retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
    if (!core.environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
        say(RETRO_LOG_ERROR, "the frontend does not take XRGB8888 pictures");
        return false;
    }
    static const retro_input_descriptor descriptors[] = {
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A, "SPACE (the secret part)"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START, "ESC (the end)"},
        {0, 0, 0, 0, nullptr},
    };
    core.environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, const_cast<retro_input_descriptor*>(descriptors));
    retro_keyboard_callback keyboard{key_event};
    core.environment(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);

    core.host = std::make_unique<core_host>();
    // A file that cannot be had is a file that is not there: the intro says what it says then.
    std::vector<std::uint8_t> bytes;
    bool found = false;
    if (game != nullptr && game->data != nullptr) {
        const auto* data = static_cast<const std::uint8_t*>(game->data);
        bytes.assign(data, data + game->size);
        found = true;
    } else if (game != nullptr && game->path != nullptr) {
        found = read_file(game->path, bytes);
    } else {
        const char* system = nullptr;
        if (core.environment(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY, &system) && system != nullptr) {
            const std::string path = std::string(system) + "/" + layout::data_file_name;
            found = read_file(path, bytes);
            if (!found) say(RETRO_LOG_WARN, "no data file at " + path);
        } else {
            say(RETRO_LOG_WARN, "the frontend names no system folder to find the data file in");
        }
    }
    if (found) core.host->set_data_file(std::move(bytes));
    start_run(sound_option());
    return true;
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, std::size_t) { return false; }

RETRO_API void retro_unload_game() {
    if (!core.host) return;
    say(RETRO_LOG_INFO, "ran " + std::to_string(core.frames_run) + " frames");
    core.host.reset();
}

RETRO_API void retro_reset() {
    if (core.host) start_run(sound_option());
}

RETRO_API void retro_run() {
    if (!core.host) return;
    poll_joypad();
    core.host->run_frame();
    ++core.frames_run;
    unsigned width = 0, height = 0;
    core.host->picture(core.pixels, width, height);
    core.video(core.pixels.data(), width, height, width * sizeof(std::uint32_t));
    const std::size_t count = core.host->frame_sound(core.sound_frames);
    for (std::size_t done = 0; done < count;) {
        const std::size_t taken = core.audio(core.sound_frames.data() + 2 * done, count - done);
        if (taken == 0) break;
        done += taken;
    }
    if (!core.host->status() || core.shutdown_asked) return;
    if (++core.end_frames >= end_hold_frames || core.pressed_after_end) {
        core.shutdown_asked = true;
        core.environment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
    }
}

RETRO_API std::size_t retro_serialize_size() { return state_bytes; }

RETRO_API bool retro_serialize(void* data, std::size_t size) {
    if (!core.host || size < state_bytes || core.keys.size() > state_keys) return false;
    auto* at = static_cast<std::uint8_t*>(data);
    std::fill_n(at, state_bytes, std::uint8_t{0});
    std::copy(std::begin(state_mark), std::end(state_mark), at);
    at += sizeof state_mark;
    put<std::uint8_t>(at, core.sound);
    put<std::uint64_t>(at, core.frames_run);
    put<std::uint32_t>(at, core.end_frames);
    put<std::uint32_t>(at, static_cast<std::uint32_t>(core.keys.size()));
    for (const bool h : core.held) put<std::uint8_t>(at, h);
    put<std::uint8_t>(at, core.pressed_after_end);
    for (const logged_key& k : core.keys) {
        put<std::uint64_t>(at, k.run);
        put<std::uint8_t>(at, k.byte);
    }
    return true;
}

RETRO_API bool retro_unserialize(const void* data, std::size_t size) {
    const auto* at = static_cast<const std::uint8_t*>(data);
    if (!core.host || size < state_bytes || !std::equal(std::begin(state_mark), std::end(state_mark), at)) return false;
    at += sizeof state_mark;
    const bool sound = take<std::uint8_t>(at) != 0;
    const auto frames = take<std::uint64_t>(at);
    const auto end_frames = take<std::uint32_t>(at);
    const auto key_count = take<std::uint32_t>(at);
    if (key_count > state_keys) return false;
    bool held[std::size(joypad_keys)];
    for (bool& h : held) h = take<std::uint8_t>(at) != 0;
    const bool pressed_after_end = take<std::uint8_t>(at) != 0;
    std::vector<logged_key> keys(key_count);
    for (logged_key& k : keys) {
        k.run = take<std::uint64_t>(at);
        k.byte = take<std::uint8_t>(at);
    }
    run_again(sound, frames, keys);
    std::copy(std::begin(held), std::end(held), core.held);
    core.end_frames = end_frames;
    core.pressed_after_end = pressed_after_end;
    return true;
}
RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}
RETRO_API unsigned retro_get_region() { return RETRO_REGION_NTSC; }
RETRO_API void* retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API std::size_t retro_get_memory_size(unsigned) { return 0; }

}
