#include "common/player/module_player.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>

#include <libopenmpt/libopenmpt.hpp>

namespace hosts {

namespace {

// Where the song starts: order 0, or the first order after it that names a pattern the module
// holds, as libopenmpt's own start passes over orders that name none ("+++" and patterns a damaged
// file lacks). Nothing when the song's end ("---") or the order list's comes first: such a song
// renders nothing. A seek to any other place first plays the song through looking for it, which a
// damaged module can make take seconds.
std::optional<std::int32_t> song_start(openmpt::module& module) {
    constexpr std::int32_t end_of_song = 0xffff;
    for (std::int32_t order = 0; order < module.get_num_orders(); ++order) {
        const std::int32_t pattern = module.get_order_pattern(order);
        if (pattern == end_of_song) break;
        if (module.get_pattern_num_rows(pattern) > 0) return order;
    }
    return std::nullopt;
}

}  // namespace

module_player::module_player() = default;
module_player::~module_player() = default;

bool module_player::load(std::span<const std::uint8_t> bytes) {
    release();
    log_.clear();
    if (bytes.empty()) return false;
    // The music kit played tracker modules as they are. An MO3 file is a packed one, and libopenmpt's
    // unpacker first grows its buffer towards the size the header claims (a header of a few bytes
    // can claim gigabytes): it is refused here, unread.
    if (bytes.size() >= 3 && bytes[0] == 'M' && bytes[1] == 'O' && bytes[2] == '3') {
        log_ = "an MO3 module, which is packed: not played\n";
        return false;
    }
    // The loader's messages go to a stream of our own: the terminal belongs to the intro.
    std::ostringstream log;
    const std::map<std::string, std::string> ctls = {
        // The intro ran on a PC, whose music kits mixed the samples with linear interpolation or
        // none; emulating Paula instead costs many times the whole rest of the replay.
        {"render.resampler.emulate_amiga", "0"},
        // No output dither: libopenmpt seeds it anew for every module, and then no two renders of
        // the same run agree. Without it the simulated host's captures repeat to the sample and the
        // web host's sound equals this one; the noise it would add lies below the 16th bit's step.
        {"dither", "0"},
        // The end of the song is ours to handle: 0 frames there, then we seek to order 0 ourselves.
        {"play.at_end", "continue"},
        // The player never asks for the song's length or its subsongs, and libopenmpt would otherwise
        // play every song through at load to measure them, which a damaged module can make take
        // seconds before the title comes.
        {"load.skip_subsongs_init", "1"},
    };
    try {
        module_ = std::make_unique<openmpt::module>(bytes.data(), bytes.size(), log, ctls);
        module_->set_repeat_count(0);
        module_->set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT, stereo_separation_percent);
        module_->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, interpolation_filter_length);
        start_order_ = song_start(*module_);
    } catch (const std::exception& e) {
        log << e.what() << '\n';
        module_.reset();
    }
    log_ = log.str();
    restarts_ = 0;
    return module_ != nullptr;
}

void module_player::release() { module_.reset(); }

module_player::replay_settings module_player::settings() const {
    return {module_->get_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH),
            module_->ctl_get_boolean("render.resampler.emulate_amiga"),
            module_->get_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT),
            !module_->ctl_get_boolean("load.skip_subsongs_init")};
}

void module_player::restart() {
    restarts_ = 0;
    if (module_ && start_order_) module_->set_position_order_row(*start_order_, 0);
}

void module_player::render(std::int16_t* interleaved, std::size_t frames, std::int32_t rate) {
    std::size_t done = 0;
    // Two empty reads in a row mean a song that renders nothing even from its start: give silence.
    bool empty_after_restart = false;
    while (module_ && done < frames) {
        const std::size_t got = module_->read_interleaved_stereo(rate, frames - done, interleaved + 2 * done);
        if (got > 0) {
            done += got;
            empty_after_restart = false;
            continue;
        }
        if (empty_after_restart || !start_order_) break;
        module_->set_position_order_row(*start_order_, 0);
        ++restarts_;
        empty_after_restart = true;
    }
    std::fill(interleaved + 2 * done, interleaved + 2 * frames, std::int16_t{0});
}

}  // namespace hosts
