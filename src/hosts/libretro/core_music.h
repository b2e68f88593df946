// The music kit's device in the core: the set-up answered as the page answers it (sound on or off, a
// core option, at the default replay rate), and the module played by the module player every host
// shares, rendered frame by frame for the frontend's audio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/picture/text_screen.h"
#include "common/player/module_player.h"
#include "common/setup_dialogue.h"
#include "host.h"

namespace hosts::libretro {

class core_music final : public hw::music_device {
public:
    // The dialogue's text goes to `screen`.
    explicit core_music(picture::text_screen& screen) : screen_(screen) {}

    // Before a run: whether the set-up answers with sound.
    void answer_with_sound(bool sound) { sound_ = sound; }

    void setup() override;
    void init() override {}
    bool load(std::span<const std::uint8_t> module) override { return player_.load(module); }
    void start() override;
    void stop() override { playing_ = false; }
    void release() override { player_.release(); }

    // `frames` stereo frames at the replay rate: the music while it plays, silence otherwise.
    void render(std::int16_t* interleaved, std::size_t frames);

private:
    picture::text_screen& screen_;
    module_player player_;
    setup_choice choice_;
    bool sound_ = true;
    bool playing_ = false;
};

}  // namespace hosts::libretro
