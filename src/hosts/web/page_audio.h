// The music kit's device in the page: the set-up dialogue on the text screen, and the module played
// by the page's AudioWorklet, which renders it with the module player built as a WebAssembly module
// of its own (music/music_module.cpp). The worklet plays silence while the music is stopped.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host.h"
#include "common/setup_dialogue.h"

namespace hosts::web {

class page_audio final : public hw::music_device {
public:
    void setup() override;
    void init() override;
    bool load(std::span<const std::uint8_t> module) override;
    void start() override;
    void stop() override;
    void release() override;

    // Closes the page's audio output: the end of a run.
    void shut_down();

private:
    std::vector<std::string> devices_;
    setup_choice choice_;
    bool open_ = false;
};

}  // namespace hosts::web
