#include "sdl/audio_output.h"

#include <cstdio>
#include <cstring>

#include "common/system/terminal_console.h"

namespace hosts::sdl {

namespace {

// Some 23 ms at 44100 Hz: the intro's music has nothing to keep in step with the picture.
constexpr Uint16 buffer_frames = 1024;

// Brings SDL audio up on its own (an unknown driver named in the environment would fail a combined
// SDL_Init for video too). Returns a line for the dialogue when the sound system is not the usual one.
std::string start_audio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        const char* driver = SDL_GetCurrentAudioDriver();
        // ALSA starts without a sound card and only fails on open, after filling stderr.
        if (SDL_GetNumAudioDevices(0) != 0 || std::strcmp(driver, "alsa") != 0) {
            return std::string("Sound system: ") + driver;
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetError("no sound card");
    }
    std::string reason = SDL_GetError();
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return "No sound system (" + reason + ", and " + SDL_GetError() + ")";
    }
    return "No usable sound output (" + reason + "): the music plays to nowhere";
}

}  // namespace

audio_output::~audio_output() { shut_down(); }

void audio_output::answer(std::optional<std::string> device, std::optional<std::int32_t> rate) {
    device_answer_ = std::move(device);
    rate_answer_ = rate;
}

void audio_output::list_devices() {
    if (listed_) return;
    listed_ = true;
    note_ = start_audio();
    devices_.clear();
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        devices_.emplace_back("Default output");
        const int count = SDL_GetNumAudioDevices(0);
        for (int i = 0; i < count; ++i) {
            const char* name = SDL_GetAudioDeviceName(i, 0);
            if (name != nullptr) devices_.emplace_back(name);
        }
    }
}

std::string audio_output::refusal() {
    list_devices();
    std::string refused;
    answer_setup(devices_, device_answer_, rate_answer_, refused);
    return refused;
}

void audio_output::setup() {
    list_devices();
    system::terminal_console con;
    if (!device_answer_ && !rate_answer_) {
        choice_ = run_setup_dialogue(con, devices_, note_);
        return;
    }
    std::string refused;
    const auto answered = answer_setup(devices_, device_answer_, rate_answer_, refused);
    // The program refuses answers not on offer before it opens anything, so here they are; without
    // that check a device not offered would mean no sound, as a device that fails to open does.
    choice_ = answered.value_or(setup_choice{std::nullopt, default_replay_rate});
    // Which sound system there is means nothing when no sound was asked for.
    if (!note_.empty() && choice_.device) con.write(note_ + "\n");
    con.write(describe_choice(choice_, devices_));
}

void audio_output::init() {
    if (!choice_.device) return;
    const std::size_t index = *choice_.device;
    SDL_AudioSpec want{};
    want.freq = choice_.replay_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = buffer_frames;
    want.callback = &audio_output::render;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts to whatever the device really takes, so the player always renders what was asked.
    device_ = SDL_OpenAudioDevice(index == 0 ? nullptr : devices_[index].c_str(), 0, &want, &have, 0);
    if (device_ == 0) {
        system::terminal_console con;
        con.write("Cannot open " + devices_[index] + ": " + SDL_GetError() + "\nGoing on without sound.\n\n");
        return;
    }
    rate_ = have.freq;
}

void audio_output::device_removed(std::uint32_t which) {
    if (device_ == 0 || which != device_) return;
    lock();
    playing_ = false;
    unlock();
    SDL_PauseAudioDevice(device_, 1);
    // Forgotten, not closed: closing waits for the device's thread, which may be stuck in a driver
    // that lost its hardware. It ends with the process; until then nothing here touches it.
    device_ = 0;
    std::fputs("tarvelox: the sound device went away; the intro goes on without sound\n", stderr);
    std::fflush(stderr);
}

bool audio_output::load(std::span<const std::uint8_t> module) {
    lock();
    const bool parsed = player_.load(module);
    unlock();
    return parsed;
}

void audio_output::start() {
    if (device_ == 0) return;
    lock();
    player_.restart();
    playing_ = true;
    unlock();
    SDL_PauseAudioDevice(device_, held_ ? 1 : 0);
}

void audio_output::stop() {
    if (device_ == 0) return;
    lock();
    playing_ = false;
    unlock();
    SDL_PauseAudioDevice(device_, 1);
}

void audio_output::hold(bool held) {
    held_ = held;
    if (device_ != 0) SDL_PauseAudioDevice(device_, held_ || !playing_ ? 1 : 0);
}

void audio_output::release() {
    lock();
    player_.release();
    unlock();
}

void audio_output::shut_down() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void audio_output::lock() {
    if (device_ != 0) SDL_LockAudioDevice(device_);
}

void audio_output::unlock() {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void audio_output::render(void* self, Uint8* stream, int bytes) {
    auto& out = *static_cast<audio_output*>(self);
    const std::size_t frames = static_cast<std::size_t>(bytes) / (2 * sizeof(std::int16_t));
    if (!out.playing_) {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        return;
    }
    out.player_.render(reinterpret_cast<std::int16_t*>(stream), frames, out.rate_);
}

}  // namespace hosts::sdl
