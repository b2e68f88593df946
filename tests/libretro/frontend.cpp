/*
 * Runs a libretro core in the test process and records what it hands over. The core's callbacks
 * carry no pointer to their owner, so they find the live frontend through file-level state, which
 * also holds the key callback, the buttons and the frame count. Constructing a frontend resets
 * that run state, registers the callbacks and initialises the core; load must come next, then
 * run_frame, during which the core calls back with pictures and sound. Because the state is
 * shared, only one frontend may live at a time.
 */
#include "frontend.h"

#include <dlfcn.h>
#include <libretro.h>

#include <cstring>
#include <stdexcept>

namespace libretro_tests {

namespace {

// The core's entry points, typed by hand: bind casts whatever symbol it finds, so a signature that
// differs from the core's would go unnoticed by the compiler.
struct core_api {
    void (*set_environment)(retro_environment_t);
    void (*set_video_refresh)(retro_video_refresh_t);
    void (*set_audio_sample)(retro_audio_sample_t);
    void (*set_audio_sample_batch)(retro_audio_sample_batch_t);
    void (*set_input_poll)(retro_input_poll_t);
    void (*set_input_state)(retro_input_state_t);
    void (*init)();
    void (*deinit)();
    void (*get_system_av_info)(retro_system_av_info*);
    bool (*load_game)(const retro_game_info*);
    void (*unload_game)();
    void (*run)();
    std::size_t (*serialize_size)();
    bool (*serialize)(void*, std::size_t);
    bool (*unserialize)(const void*, std::size_t);
};

core_api api;
// Null whenever no frontend lives, so callbacks that go through it may run only between a
// constructor and the end of its destructor.
frontend* current = nullptr;
retro_keyboard_event_t keyboard = nullptr;
bool buttons[16] = {};
// This is libretro's default until a core sets another format, so load returns false for a core
// that never asks for XRGB8888.
unsigned pixel_format = RETRO_PIXEL_FORMAT_0RGB1555;
// The frames run, at the time of the call.
std::size_t frames_run = 0;

template <typename F>
void bind(void* core, F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(core, name));
    if (f == nullptr) throw std::runtime_error(std::string("the core has no ") + name);
}

bool environment(unsigned command, void* data) {
    switch (command) {
        case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
            pixel_format = *static_cast<const retro_pixel_format*>(data);
            return true;
        case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
            // The core receives a pointer into system_folder's own characters, so the string must
            // not change while the core may still read it.
            if (!current->system_folder) return false;
            *static_cast<const char**>(data) = current->system_folder->c_str();
            return true;
        case RETRO_ENVIRONMENT_GET_VARIABLE: {
            auto* variable = static_cast<retro_variable*>(data);
            if (std::strcmp(variable->key, "tarvelox_sound") != 0) return false;
            variable->value = current->sound_option.c_str();
            return true;
        }
        case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
            keyboard = static_cast<const retro_keyboard_callback*>(data)->callback;
            return true;
        case RETRO_ENVIRONMENT_SHUTDOWN:
            // Only the first request is kept. run_frame counts before it calls the core, so a
            // request made during the fifth run records 5.
            if (!current->shutdown_after) current->shutdown_after = frames_run;
            return true;
        case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
        case RETRO_ENVIRONMENT_SET_VARIABLES:
        case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
            return true;
        default:
            return false;
    }
}

// The pitch is in bytes and may exceed a row's pixels, 1280 bytes at width 320, so rows are copied
// one by one and the padding is dropped.
void video(const void* data, unsigned width, unsigned height, std::size_t pitch) {
    picture p{width, height, std::vector<std::uint32_t>(std::size_t{width} * height)};
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(p.pixels.data() + std::size_t{y} * width, static_cast<const std::uint8_t*>(data) + y * pitch,
                    width * sizeof(std::uint32_t));
    current->pictures.push_back(std::move(p));
}

// A frame is a left and a right sample, so 629 frames append 1258 values. The count goes to the
// entry run_frame pushed just before, and returning all frames tells the core that none are left
// over.
std::size_t audio(const std::int16_t* data, std::size_t frames) {
    current->sound.insert(current->sound.end(), data, data + 2 * frames);
    current->frame_sound.back() += frames;
    return frames;
}

// There is nothing to fetch here, as button() writes straight into the array that input_state
// reads.
void input_poll() {}

std::int16_t input_state(unsigned port, unsigned device, unsigned, unsigned id) {
    return port == 0 && device == RETRO_DEVICE_JOYPAD && id < 16 && buttons[id] ? 1 : 0;
}

}  // namespace

frontend::frontend(const std::string& core_path) {
    // The handle outlives each frontend: later ones reuse it and the bound functions, and their
    // core_path goes unread.
    static void* core = nullptr;
    if (core == nullptr) {
        core = dlopen(core_path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (core == nullptr) throw std::runtime_error(std::string("cannot load the core: ") + dlerror());
        bind(core, api.set_environment, "retro_set_environment");
        bind(core, api.set_video_refresh, "retro_set_video_refresh");
        bind(core, api.set_audio_sample, "retro_set_audio_sample");
        bind(core, api.set_audio_sample_batch, "retro_set_audio_sample_batch");
        bind(core, api.set_input_poll, "retro_set_input_poll");
        bind(core, api.set_input_state, "retro_set_input_state");
        bind(core, api.init, "retro_init");
        bind(core, api.deinit, "retro_deinit");
        bind(core, api.get_system_av_info, "retro_get_system_av_info");
        bind(core, api.load_game, "retro_load_game");
        bind(core, api.unload_game, "retro_unload_game");
        bind(core, api.run, "retro_run");
        bind(core, api.serialize_size, "retro_serialize_size");
        bind(core, api.serialize, "retro_serialize");
        bind(core, api.unserialize, "retro_unserialize");
    }
    // The run state is set before set_environment, because a core may call the environment from
    // inside it, and a keyboard callback registered there would be lost if the reset came later.
    current = this;
    keyboard = nullptr;
    std::memset(buttons, 0, sizeof buttons);
    frames_run = 0;
    api.set_environment(environment);
    api.set_video_refresh(video);
    // Single samples are dropped, so only sound sent in batches is recorded.
    api.set_audio_sample([](std::int16_t, std::int16_t) {});
    api.set_audio_sample_batch(audio);
    api.set_input_poll(input_poll);
    api.set_input_state(input_state);
    api.init();
}

frontend::~frontend() {
    // The core may still call back while it unloads and shuts down, so current is cleared last.
    api.unload_game();
    api.deinit();
    current = nullptr;
}

bool frontend::load(const std::optional<std::vector<std::uint8_t>>& content) {
    retro_game_info game{};
    if (content) {
        game.path = "tarvelox.dat";
        game.data = content->data();
        game.size = content->size();
    }
    // A null game is how libretro starts a core without content. The picture and sound figures are
    // asked for only after a successful load, when the API makes them valid.
    if (!api.load_game(content ? &game : nullptr)) return false;
    retro_system_av_info av{};
    api.get_system_av_info(&av);
    fps = av.timing.fps;
    sample_rate = av.timing.sample_rate;
    aspect = av.geometry.aspect_ratio;
    // video copies four bytes a pixel, so any other format would give wrong pictures.
    return pixel_format == RETRO_PIXEL_FORMAT_XRGB8888;
}

void frontend::run_frame() {
    ++frames_run;
    frame_sound.push_back(0);
    api.run();
}

void frontend::key(unsigned retro_key, bool down) {
    // A key sent before the core has registered its callback is dropped.
    if (keyboard != nullptr) keyboard(down, retro_key, 0, 0);
}

// The button stays as set until the next call for it; id must be below 16, the array's size.
void frontend::button(unsigned id, bool down) { buttons[id] = down; }

std::vector<std::uint8_t> frontend::save_state() {
    std::vector<std::uint8_t> state(api.serialize_size());
    if (!api.serialize(state.data(), state.size())) state.clear();
    return state;
}

bool frontend::load_state(const std::vector<std::uint8_t>& state) { return api.unserialize(state.data(), state.size()); }

}  // namespace libretro_tests
