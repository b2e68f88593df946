// The music kit's device in the page: the set-up dialogue on the text screen, and the module rendered
// by the player on the page's main thread whenever the page's AudioWorklet asks for more. The worklet
// plays silence while the music is stopped.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host.h"
#include "player/module_player.h"
#include "setup_dialogue.h"

namespace hw::web {

class page_audio final : public music_device {
public:
    void setup() override;
    void init() override;
    bool load(std::span<const std::uint8_t> module) override;
    void start() override;
    void stop() override;
    void release() override;

    // `frames` stereo frames of the music, or of silence while it is stopped.
    const std::int16_t* render(std::size_t frames);
    // Closes the page's audio output: the end of a run.
    void shut_down();

private:
    setup_choice choice_;
    bool open_ = false;
    bool playing_ = false;
    std::int32_t rate_ = 0;
    module_player player_;
    std::vector<std::int16_t> pcm_;
};

// The set-up's keys for the address's answers: the device key, then the rate's; empty when the rate
// is not one the dialogue offers, so that the dialogue asks.
std::string answer_keys(bool sound, std::int32_t rate);

}  // namespace hw::web
