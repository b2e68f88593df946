// The music kit's device on SDL audio: the set-up dialogue picks an output device and a replay rate,
// and SDL's audio thread renders the module from a module_player. The thread shares nothing with the
// intro but the play/stop state, changed under the device lock.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host.h"
#include "common/player/module_player.h"
#include "common/setup_dialogue.h"

namespace hosts::sdl {

class audio_output final : public hw::music_device {
public:
    audio_output() = default;
    ~audio_output() override;
    audio_output(const audio_output&) = delete;
    audio_output& operator=(const audio_output&) = delete;

    // Answers for the set-up dialogue's questions from the command line; with any of them the dialogue
    // asks nothing and what is left open takes its default.
    void answer(std::optional<std::string> device, std::optional<std::int32_t> rate);
    // Empty when the answers are on offer; otherwise one line naming the device and what is offered.
    // Brings up the sound system to learn its devices.
    std::string refusal();

    void setup() override;
    void init() override;
    bool load(std::span<const std::uint8_t> module) override;
    void start() override;
    void stop() override;
    void release() override;

    // Closes the device; the end of the process.
    void shut_down();
    // SDL's word that an output device was unplugged: if it is ours, the music goes silent for the
    // rest of the run and one line on stderr says so. The intro is not told; nothing waits on it.
    void device_removed(std::uint32_t which);
    // A paused run: the device stands (SDL plays silence, the callback is not called, the music
    // keeps its place) until let go, and then plays on from there if it was playing.
    void hold(bool held);

private:
    void list_devices();
    static void render(void* self, Uint8* stream, int bytes);
    void lock();
    void unlock();

    // Names of the offered devices; the first is the sound system's default (opened by no name).
    std::vector<std::string> devices_;
    std::string note_;
    bool listed_ = false;
    std::optional<std::string> device_answer_;
    std::optional<std::int32_t> rate_answer_;
    setup_choice choice_;
    SDL_AudioDeviceID device_ = 0;
    std::int32_t rate_ = 0;
    module_player player_;
    bool playing_ = false;  // read by the audio thread under the device lock
    bool held_ = false;
};

}  // namespace hosts::sdl
